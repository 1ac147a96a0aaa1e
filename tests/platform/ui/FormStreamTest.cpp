// Forms created from stored forms, the application's loop and its exception handling.

#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/TypInfo.h"
#include "tests/platform/ui/ToolkitTestSupport.h"
#include "tests/support/TextForms.h"

namespace veneer::test {
namespace {

using Strings = std::vector<std::string>;

// One log shared by the form and the probe class, so that the order between their Loaded calls can
// be compared. It lives for the whole run; SetUp empties it before a test.
Strings& LoadLog() {
  static Strings log;
  return log;
}

/// A probe that notes, when Loaded runs, its name, caption and whether it has its parent.
class TLoadProbe : public TProbeControl {
  VENEER_CLASS(TLoadProbe, TProbeControl)
public:
  explicit TLoadProbe(TComponent* AOwner) : TProbeControl(AOwner) {}
  // The inherited part runs first, then the state is recorded, for example "Probe1 'Probe'
  // Panel1". A dash stands for a missing parent.
  void Loaded() override {
    inherited::Loaded();
    LoadLog().push_back(Name() + " '" + Caption() + "' " + (Parent() ? Parent()->Name() : "-"));
  }
};

// The form class behind the stored form kForm1. Its fields and handlers are found by the names
// given in the property table below, and its handlers note their calls in Calls, so a test can see
// what ran and in which order.
class TTestForm1 : public TForm {
  VENEER_CLASS(TTestForm1, TForm)
public:
  explicit TTestForm1(TComponent* AOwner) : TForm(AOwner) {}

  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  TLoadProbe* Probe1 = nullptr;
  Strings Calls;
  bool ThrowOnClick = false;

  // Logs "create 1" if the Probe1 field is already bound when the event fires, otherwise "create
  // 0".
  void FormCreate(TObject*) { Calls.push_back("create " + std::to_string(Probe1 != nullptr)); }
  // The click is logged before the exception is thrown, so Calls shows it even when the handler
  // fails.
  void Probe1Click(TObject* Sender) {
    Calls.push_back("click " + static_cast<TComponent*>(Sender)->Name());
    if (ThrowOnClick) throw EInvalidOperation("Probe refused the click");
  }
  // Action keeps the value it came with, so the toolkit's own choice of what closing does is the
  // one that takes effect.
  void FormClose(TObject*, TCloseAction& Action) {
    Calls.push_back("close");
    (void)Action;
  }
  void Loaded() override {
    inherited::Loaded();
    // Writes one digit for each of the two fields and then the ordinal of Panel1's alignment:
    // "fields 11 align 1" means that both are bound and alTop has been read. An unbound Panel1
    // gives -1.
    LoadLog().push_back(Name() + " fields " + std::to_string(Panel1 != nullptr) +
                        std::to_string(Probe1 != nullptr) + " align " +
                        std::to_string(Panel1 ? int(Panel1->Align()) : -1));
  }
};

// The strings must match the component names and the event values in the stored form, because
// fields and handlers are looked up by this text.
VENEER_BEGIN_PROPERTIES(TTestForm1)
  .Field("Panel1", &TTestForm1::Panel1)
  .Field("Panel2", &TTestForm1::Panel2)
  .Field("Probe1", &TTestForm1::Probe1)
  .Method("FormCreate", &TTestForm1::FormCreate)
  .Method("Probe1Click", &TTestForm1::Probe1Click)
  .Method("FormClose", &TTestForm1::FormClose)
VENEER_END_PROPERTIES

/// A form class that has no stored form.
class TTestForm3 : public TForm {
  VENEER_CLASS(TTestForm3, TForm)
public:
  explicit TTestForm3(TComponent* AOwner) : TForm(AOwner) {}
};

// Panel1 is stored first but has TabOrder 1, while Panel2 has 0, so the tab order can be told
// apart from the order of creation. Other tests make variants by replacing literal pieces of this
// text, line breaks and indentation included; a change in layout here can stop those pieces from
// being found.
const std::string kForm1 = FormHeaderText("TestForm1", "TTestForm1", 10, 20, "Test form", 300, 200) +
                           kDesignedFormColorAndFont + R"(  KeyPreview = True
  OldCreateOrder = False
  Position = poScreenCenter
  OnClose = FormClose
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 300
    Height = 150
    Align = alTop
    BevelOuter = bvLowered
    Caption = 'Panel1'
    TabOrder = 1
    TabStop = True
    object Probe1: TLoadProbe
      Left = 10
      Top = 10
      Width = 30
      Height = 30
      Caption = 'Probe'
      OnClick = Probe1Click
    end
  end
  object Panel2: TPanel
    Left = 0
    Top = 150
    Width = 300
    Height = 50
    Align = alClient
    Caption = 'Panel2'
    Color = clWhite
    TabOrder = 0
    TabStop = True
  end
end
)";

// Changes only the first occurrence. If the text is not found the test fails at the EXPECT and the
// input comes back unchanged, so an outdated pattern cannot pass unnoticed as a valid variant.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class FormStreamTest : public ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // Reading a form finds classes by the names in its text, so the test's own classes have to be
    // registered first.
    RegisterClasses({TLoadProbe::StaticClass(), TTestForm1::StaticClass()});
    // Several tests register other text under this name; doing it again here gives the next test
    // the good form.
    RegisterFormResource("TTestForm1", kForm1);
    LoadLog().clear();
  }
};

TEST_F(FormStreamTest, CreateFormReadsComponentsBindsFieldsAndEventsThenRunsLoaded) {
  // CreateForm takes the variable itself and sets it; the variable's type tells it which class to
  // create.
  TTestForm1* form = nullptr;
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  // The first form created through the application becomes its main form.
  EXPECT_EQ(Application->MainForm(), form);
  EXPECT_EQ(form->Owner(), static_cast<TComponent*>(Application));
  EXPECT_EQ(form->Name(), "TestForm1");
  EXPECT_EQ(form->Caption(), "Test form");
  EXPECT_TRUE(form->KeyPreview());
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 200);

  // Published fields point at the components of their names; events are bound by name.
  ASSERT_NE(form->Panel1, nullptr);
  ASSERT_NE(form->Probe1, nullptr);
  EXPECT_EQ(form->Probe1->Parent(), form->Panel1);
  EXPECT_EQ(form->Probe1->Owner(), form);
  EXPECT_EQ(form->Probe1->OnClick.MethodName, "Probe1Click");
  EXPECT_EQ(form->Calls, Strings{"create 1"}) << "OnCreate runs after the whole form is read";

  // Loaded runs once everything is in place: the form first, then the children in stream
  // order, each with its properties and parent set.
  EXPECT_EQ(LoadLog(), (Strings{"TestForm1 fields 11 align 1", "Probe1 'Probe' Panel1"}));

  // Alignment, stored tab order and the parent's font took effect.
  EXPECT_EQ(form->Panel1->BoundsRect(), Rect(0, 0, 300, 150));
  // alClient takes what alTop leaves over: 200 - 150 = 50 rows.
  EXPECT_EQ(form->Panel2->BoundsRect(), Rect(0, 150, 300, 200));
  std::vector<TWinControl*> order;
  form->GetTabOrderList(order);
  // Follows the stored TabOrder values, not the stream order, which would put Panel1 first.
  EXPECT_EQ(order, (std::vector<TWinControl*>{form->Panel2, form->Panel1}));
  EXPECT_EQ(form->Probe1->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(form->Panel2->Color(), clWhite);

  // Clicking the probe runs the bound handler; showing centres the form on the screen.
  form->Show();
  Settle();
  // Checked only after Show, since the position is worked out from the screen when the form is
  // shown.
  EXPECT_EQ(form->Left(), (Screen->Width() - form->Width()) / 2);
  // Taken after showing, because centring has moved the form. The point (5, 5) lies inside the 30
  // x 30 probe.
  const TPoint p = form->Probe1->ClientToScreen({5, 5});
  Display->Click(p.X, p.Y);
  Settle();
  EXPECT_EQ(form->Calls.back(), "click Probe1");
}

TEST_F(FormStreamTest, BinaryAndResourceWrappedFormsReadTheSame) {
  TMemoryStream text(std::span<const Byte>(reinterpret_cast<const Byte*>(kForm1.data()), kForm1.size()));
  for (bool resource : {false, true}) {
    // The first conversion leaves the position at the end of the text, so the second round would
    // have nothing to read without this.
    text.SetPosition(0);
    TMemoryStream binary;
    // The flag decides whether the binary form gets a resource header around it; CreateForm has to
    // accept both kinds under the same name.
    FormToBinary(text, binary, resource);
    RegisterFormResource("TTestForm1",
                         std::string(reinterpret_cast<const char*>(binary.Memory()), size_t(binary.Size())));
    LoadLog().clear();
    auto* form = As<TTestForm1>(Application->CreateForm(TTestForm1::StaticClass()));
    EXPECT_EQ(form->Panel2->Caption(), "Panel2");
    // One entry from the form and one from the probe: Loaded ran exactly once for each.
    EXPECT_EQ(LoadLog().size(), 2u);
    // The application owns the form, and deleting it here keeps the second round from running
    // beside the first one's form.
    delete form;
  }
}

TEST_F(FormStreamTest, BadStoredFormsFailWithTheToolkitErrorsAndFreeWhatWasRead) {
  struct Case {
    const char* name;
    std::string text;
    // An empty message means that any toolkit Exception will do; only the cases with a text
    // compare it.
    std::string message;
  };
  // The first pattern spans three lines because "TPanel" alone would hit Panel1. With "Top = 150"
  // it hits Panel2, so Panel1 and its probe have already been read when the unknown class turns up
  // and there is something to free.
  const Case cases[] = {
      {"unknown class", Replace(kForm1, "TPanel\n    Left = 0\n    Top = 150", "TNoSuchPanel\n    Left = 0\n    Top = 150"),
       "Class TNoSuchPanel not found"},
      {"unknown property", Replace(kForm1, "    Caption = 'Probe'", "    Colour = 3"),
       "Property Colour does not exist"},
      {"unknown method", Replace(kForm1, "OnClick = Probe1Click", "OnClick = Missing"), ""},
      {"bad enumeration value", Replace(kForm1, "Align = alTop", "Align = alSideways"), ""},
      {"truncated", kForm1.substr(0, 700), ""},
  };
  // The baseline for every case: a failed form must not stay among the application's components.
  const Integer before = Application->ComponentCount();
  for (const Case& c : cases) {
    RegisterFormResource("TTestForm1", c.text);
    try {
      Application->CreateForm(TTestForm1::StaticClass());
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const Exception& e) {
      if (!c.message.empty()) {
        EXPECT_EQ(e.Message(), c.message) << c.name;
      }
    }
    // Checked after each case, so leftovers are blamed on the case that made them. The half-read
    // form must be gone from its owner, from the main form slot and from the screen's list.
    EXPECT_EQ(Application->ComponentCount(), before) << c.name;
    EXPECT_EQ(Application->MainForm(), nullptr) << c.name;
    EXPECT_EQ(Screen->FormCount(), 0) << c.name;
  }
}

TEST_F(FormStreamTest, AStoredVisibleFormShowsOnceLoadedWithItsActiveControl) {
  // ActiveControl stands ahead of the object it names, so the reference can be resolved only after
  // Panel1 has been read further down.
  RegisterFormResource("TTestForm1",
                       Replace(Replace(kForm1, "  KeyPreview = True", "  ActiveControl = Panel1\n  KeyPreview = True"),
                               "  OldCreateOrder = False", "  OldCreateOrder = False\n  Visible = True"));
  TTestForm1* form = nullptr;
  Application->CreateForm(form);
  // The test has not called Show; the stored Visible = True alone brought the window up.
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  Settle();
  EXPECT_EQ(form->ActiveControl(), form->Panel1);
  EXPECT_EQ(FindControl(GetFocus()), form->Panel1) << "not the first tab stop, Panel2";
}

TEST_F(FormStreamTest, AFormClassWithoutAStoredFormIsNotFound) {
  try {
    // TTestForm3 has no entry from RegisterFormResource. The error names the class whose form was
    // looked for.
    Application->CreateForm(TTestForm3::StaticClass());
    FAIL() << "no exception";
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource TTestForm3 not found");
  }
  // The form object made before the lookup failed must not be left with the application.
  EXPECT_EQ(Application->ComponentCount(), 0);
  // TForm itself needs none.
  EXPECT_NE(Application->CreateForm(TForm::StaticClass()), nullptr);
}

TEST_F(FormStreamTest, ClosingTheMainFormEndsRun) {
  TTestForm1* form = nullptr;
  // Created first, so this is the main form and the one whose closing ends Run.
  Application->CreateForm(form);
  // A second form does not end the loop when it closes; it hides.
  auto* other = As<TForm>(Application->CreateForm(TForm::StaticClass()));
  other->Show();
  // Posted rather than sent, so both messages wait in the queue until Run fetches them. The second
  // form's comes first: if its closing ended the loop, the main form would never log "close".
  PostMessage(other->Handle(), WM_CLOSE, 0, 0);
  PostMessage(form->Handle(), WM_CLOSE, 0, 0);
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(form->Calls.back(), "close");
  // The test itself never shows the main form, and closing it ends the loop without hiding it.
  EXPECT_TRUE(IsWindowVisible(form->Handle())) << "Run showed the main form";
  EXPECT_FALSE(other->Visible());
  EXPECT_TRUE(IsWindow(form->Handle()));
}

TEST_F(FormStreamTest, ExceptionsFromHandlersReachOnExceptionOrStandardError) {
  TTestForm1* form = nullptr;
  Application->CreateForm(form);
  form->ThrowOnClick = true;
  form->Show();
  Settle();
  const TPoint p = form->Probe1->ClientToScreen({5, 5});

  Strings reported;
  // Sender is Panel1 and not the probe: the probe has no window, so the mouse message that led to
  // the exception was delivered to the panel holding it.
  Application->OnException = [&](TObject* Sender, const Exception& E) {
    reported.push_back(std::string(E.ClassName()) + ": " + E.Message() + " from " +
                       (Sender ? static_cast<TComponent*>(Sender)->Name() : "?"));
  };
  Display->Click(p.X, p.Y);
  Settle();
  EXPECT_EQ(reported, Strings{"EInvalidOperation: Probe refused the click from Panel1"});
  EXPECT_EQ(GetCaptureControl(), nullptr) << "the failed click left no capture behind";

  // Without a handler the message goes to standard error, and the loop goes on.
  Application->OnException = nullptr;
  Display->AdvanceClock(1000);  // not a double click
  ::testing::internal::CaptureStderr();
  Display->Click(p.X, p.Y);
  Settle();
  // The handler's message has no full stop; the application adds it together with the line break.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Probe refused the click.\n");
  // The same probe is clicked once more without the exception, to show that neither failure left
  // the application unable to deliver clicks.
  form->ThrowOnClick = false;
  Display->AdvanceClock(1000);
  Display->Click(p.X, p.Y);
  Settle();
  EXPECT_EQ(form->Calls.back(), "click Probe1");
}

}  // namespace
}  // namespace veneer::test

namespace veneer::test {
namespace {

// A round trip: a form is built in code, written as binary, turned into text for inspection, then
// registered as a stored form and created again from that text.
TEST_F(FormStreamTest, AFormBuiltInCodeIsWrittenAndReadBackTheSame) {
  // Constructed directly and without an owner, so the unique_ptr frees it; the components below
  // name the form as their owner.
  auto form = std::make_unique<TTestForm1>(nullptr);
  form->SetName("TestForm1");
  form->SetBorderStyle(bsDialog);
  form->SetCaption("Written");
  form->SetClientWidth(240);
  form->SetClientHeight(120);
  form->SetPosition(poScreenCenter);
  auto* panel = new TPanel(form.get());
  // The names Panel1 and Probe1 match the class's published fields, which is what lets the copy's
  // fields be bound when it is read back.
  panel->SetName("Panel1");
  panel->SetParent(form.get());
  panel->SetAlign(alClient);
  panel->SetBevelOuter(bvNone);
  panel->Font()->SetStyle({fsBold});
  auto* probe = new TLoadProbe(form.get());
  probe->SetName("Probe1");
  probe->SetParent(panel);
  probe->SetBounds(4, 5, 6, 7);
  // MethodByName returns the handler in a std::any, and any_cast needs exactly the stored
  // std::function type. The event also gets the method's name, since that name is what the writer
  // stores. If the method is not found the event stays empty, and the search for OnClick below
  // fails.
  probe->OnClick = MethodByName(form.get(), "Probe1Click").Code.has_value()
                       ? TNotifyEvent(std::any_cast<std::function<void(TObject*)>>(
                                          MethodByName(form.get(), "Probe1Click").Code),
                                      "Probe1Click", form.get())
                       : TNotifyEvent();
  auto* popup = new TPopupMenu(form.get());
  popup->SetName("Popup1");
  // A reference to another component, stored by name. The popup is written after the panel, so on
  // reading the name comes before the object.
  panel->SetPopupMenu(popup);

  TMemoryStream binary;
  {
    // The writer is destroyed at the end of this block, before the stream is rewound and read.
    TWriter writer(binary);
    writer.WriteRootComponent(form.get());
  }
  // Writing left the position at the end of the data.
  binary.SetPosition(0);
  TMemoryStream text;
  // Plain line feeds are asked for, so that a search starting with "\n" behaves the same on each
  // platform.
  ObjectBinaryToText(binary, text, TObjectTextOptions{lbLF});
  const std::string written(reinterpret_cast<const char*>(text.Memory()), size_t(text.Size()));
  // The non-visual component follows the controls; properties that come from the parent or
  // keep their defaults are left out.
  EXPECT_NE(written.find("  object Popup1: TPopupMenu"), std::string::npos) << written;
  EXPECT_LT(written.find("object Panel1"), written.find("object Popup1")) << written;
  EXPECT_NE(written.find("    Font.Style = [fsBold]"), std::string::npos) << written;
  // Six spaces is the indentation of the probe's properties. The panel's own Font.Style line has
  // only four and does not match.
  EXPECT_EQ(written.find("      Font."), std::string::npos) << "the probe's font is its parent's";
  EXPECT_NE(written.find("  BorderStyle = bsDialog"), std::string::npos) << written;
  EXPECT_NE(written.find("  ClientWidth = 240"), std::string::npos) << written;
  // The line break and two spaces pin the search to the form's own level: ClientWidth and the
  // probe's deeper Width line do not match.
  EXPECT_EQ(written.find("\n  Width = "), std::string::npos) << "forms store their client size";
  EXPECT_NE(written.find("      OnClick = Probe1Click"), std::string::npos) << written;
  EXPECT_NE(written.find("    PopupMenu = Popup1"), std::string::npos) << written;
  EXPECT_EQ(written.find("Anchors"), std::string::npos) << "alClient implies its anchors";

  // Takes the place of kForm1 under the same name, so CreateForm now reads what was just written.
  RegisterFormResource("TTestForm1", written);
  auto* copy = As<TTestForm1>(Application->CreateForm(TTestForm1::StaticClass()));
  EXPECT_EQ(copy->BorderStyle(), bsDialog);
  EXPECT_EQ(copy->ClientWidth(), 240);
  // No bounds of the original panel are compared; alClient has to fill the copy's 240 x 120 client
  // area.
  EXPECT_EQ(copy->Panel1->BoundsRect(), Rect(0, 0, 240, 120));
  EXPECT_TRUE(copy->Panel1->Font()->Style().Contains(fsBold));
  EXPECT_TRUE(copy->Probe1->Font()->Style().Contains(fsBold)) << "taken from its parent";
  // Bounds takes a width and a height, so this is the rectangle from (4, 5) to (10, 12).
  EXPECT_EQ(copy->Probe1->BoundsRect(), Bounds(4, 5, 6, 7));
  ASSERT_NE(copy->Panel1->PopupMenu(), nullptr);
  EXPECT_EQ(copy->Panel1->PopupMenu()->Name(), "Popup1");
  // Calls the event directly, with no window or mouse needed. The entry must appear in the copy's
  // Calls, which shows that the handler was bound to the new form and not to the one it was
  // written from.
  copy->Probe1->Click();
  EXPECT_EQ(copy->Calls.back(), "click Probe1");
}

}  // namespace
}  // namespace veneer::test
