// The framework in the design state: one stored form loaded designed and at run time, and each
// design-time rule checked against its run-time twin: the dashed outline of the paint pass,
// the whole client area recomposed, controls hidden at run time still shown, features and the
// control's own message handling bypassed, keys given to the active control without dialog
// codes or menus, the plain copy on an 8-bit screen, and the palette's table built in the
// designer and stored with the form; then the state switched off and on again on a live form.

#include <memory>
#include <string>

#include "dib/PaletteTable.h"
#include "platform/core/Filer.h"
#include "platform/core/Stream.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/Menus.h"
#include "platform/wm/WinUser.h"
#include "tests/framework/FrameworkTestSupport.h"

namespace veneer::test {
namespace {

// Mover carries both built-in features and auto-repeats; Hidden is not visible at run time;
// Plain is opaque on a background of $00336699 and first in the tab order, so that the focus
// given at run time leaves Mover unhighlighted.
const char* const kForm = R"(object FrameworkForm: TFrameworkForm
  Left = 0
  Top = 0
  BorderStyle = bsSingle
  Caption = 'Design'
  ClientHeight = 100
  ClientWidth = 200
  object Box: TDIBContainer
    Left = 0
    Top = 0
    Width = 200
    Height = 100
    Align = alClient
    Color = $00336699
    object Mover: TTestDIBControl
      Left = 10
      Top = 10
      Width = 40
      Height = 30
      DIBFeatures = <
        item
          FeatureClassName = 'TMoveableDIB'
        end
        item
          FeatureClassName = 'THighlightDIB'
        end>
      FillColor = $000000FF
      Opacity = 100
      Repeats = True
      TabOrder = 2
    end
    object Hidden: TTestDIBControl
      Left = 110
      Top = 10
      Width = 30
      Height = 30
      FillColor = $0000FF00
      TabOrder = 1
      Visible = False
    end
    object Plain: TTestDIBControl
      Left = 150
      Top = 60
      Width = 40
      Height = 30
      FillColor = $00FF0000
      TabOrder = 0
    end
  end
end
)";

constexpr Cardinal kBackground = 0x996633;  // $00336699 as 0xRRGGBB
constexpr Cardinal kBlue = 0x0000FF;        // Plain's $00FF0000
constexpr Cardinal kGreen = 0x00FF00;       // Hidden's

// Reads the form registered for TFrameworkForm into a new form, designed or not: the design
// state is set before the first property is read, as a designer loads a form.
TFrameworkForm* OpenForm(bool Designing) {
  auto form = std::make_unique<TFrameworkForm>(Application);
  if (Designing) form->SetDesigning(true);
  InitInheritedComponent(form.get(), TForm::StaticClass());
  TFrameworkForm* shown = form.release();
  Application->SetMainForm(shown);
  shown->Show();
  Settle();
  return shown;
}

class DesignTimeBase : public FrameworkTest {
protected:
  void Open(const std::string& Text, bool Designing) {
    delete Form;
    RegisterFormResource("TFrameworkForm", Text);
    Form = OpenForm(Designing);
    Box = Find<TDIBContainer>("Box");
    Mover = Find<TTestDIBControl>("Mover");
    Hidden = Find<TTestDIBControl>("Hidden");
    Plain = Find<TTestDIBControl>("Plain");
  }
  static Cardinal At(const TImage& Image, Integer X, Integer Y) { return Image.Pixel(X, Y) & 0xFFFFFF; }
  void Hold(DWORD Ms) {
    for (DWORD t = 0; t < Ms; t += 10) {
      Display->AdvanceClock(10);
      Settle();
    }
  }

  TDIBContainer* Box = nullptr;
  TTestDIBControl *Mover = nullptr, *Hidden = nullptr, *Plain = nullptr;
};

// Each test runs on the form loaded designed and at run time.
class DesignTime : public DesignTimeBase, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    DesignTimeBase::SetUp();
    Open(kForm, Designing());
  }
  [[nodiscard]] static bool Designing() { return GetParam(); }
};

TEST_P(DesignTime, TheDesignStateOutlinesEachControlWithADashedLine) {
  const TImage image = Client();
  // Plain spans (150, 60) to (189, 89); the outline runs from (0, 0) to (Width - 1, Height - 1)
  // with the toolkit's rectangle rule, so its last column and row stay untouched.
  Integer black = 0, fill = 0;
  for (Integer x = 150; x < 189; ++x) (At(image, x, 60) == 0 ? black : fill) += 1;
  if (Designing()) {
    EXPECT_EQ(At(image, 150, 60), 0u);
    EXPECT_EQ(At(image, 150, 88), 0u) << "the left edge";
    EXPECT_EQ(At(image, 188, 60), 0u) << "the right edge, one pixel in";
    EXPECT_GT(black, 0);
    EXPECT_GT(fill, 0) << "dashed, with the control's own pixels in the gaps";
  } else {
    EXPECT_EQ(black, 0);
  }
  for (Integer y = 60; y < 90; ++y) EXPECT_EQ(At(image, 189, y), kBlue) << y;
  for (Integer x = 150; x < 190; ++x) EXPECT_EQ(At(image, x, 89), kBlue) << x;
  EXPECT_EQ(At(image, 170, 75), kBlue);
  // The outline is part of the control's picture: Mover's Opacity of 100 blends it too.
  EXPECT_EQ(At(image, 10, 10), Blend(Designing() ? 0x000000 : 0xFF0000, kBackground, 100) & 0xFFFFFF);
}

TEST_P(DesignTime, AControlHiddenAtRunTimeIsShownInTheDesignStateUnlessItAsksNotToBe) {
  EXPECT_EQ(At(Client(), 125, 25), Designing() ? kGreen : kBackground);
  EXPECT_EQ(Hidden->Paints > 0, Designing());
  Hidden->SetControlStyle(Hidden->ControlStyle() + TControlStyle{csNoDesignVisible});
  Box->Invalidate();
  EXPECT_EQ(At(Client(), 125, 25), kBackground);
}

TEST_P(DesignTime, TheDesignStateRecomposesTheWholeClientAreaForAnyDamage) {
  (void)Client();
  const Integer moverPaints = Mover->Paints, plainPaints = Plain->Paints;
  const RECT damage = Rect(160, 70, 170, 80);  // inside Plain, far from Mover
  InvalidateRect(Box->Handle(), &damage, FALSE);
  Settle();
  EXPECT_EQ(Plain->Paints, plainPaints + 1);
  EXPECT_EQ(Mover->Paints, moverPaints + (Designing() ? 1 : 0));
}

TEST_P(DesignTime, FeaturesAndTheControlsMouseHandlingRunOnlyAtRunTime) {
  // A hover: THighlightDIB raises the Opacity, the control calls its Highlight hook.
  Mover->Log.clear();
  Mover->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(Mover->Hovered(), !Designing());
  EXPECT_EQ(Mover->Opacity(), Designing() ? 100 : 255);
  EXPECT_EQ(Mover->Entries("highlight").size(), Designing() ? 0u : 1u);
  Mover->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Mover->Opacity(), 100);

  // A held press auto-repeats at run time (every 250 ms) and a drag moves the control.
  Mover->Log.clear();
  Down(20, 20);
  Hold(600);
  Move(50, 45);
  Up(50, 45);
  size_t downs = 0;
  for (const std::string& e : Mover->Log) downs += e.rfind("down ", 0) == 0;
  EXPECT_EQ(downs, Designing() ? 1u : 3u);
  EXPECT_EQ(Mover->BoundsRect(), Designing() ? Rect(10, 10, 50, 40) : Rect(40, 35, 80, 65));
}

TEST_P(DesignTime, KeysReachTheActiveControlWithoutDialogCodesOrMenus) {
  auto* menu = new TPopupMenu(Form);
  auto* item = new TMenuItem(menu);
  item->SetShortCut(ShortCut('K', false, true, false));
  Integer menuClicks = 0;
  item->OnClick = [&](TObject*) { ++menuClicks; };
  menu->Items()->Add(item);
  Box->SetPopupMenu(menu);
  // The application's hook is asked in both states.
  Application->OnShortCut = [](TMessage& Message, bool& Handled) { Handled = Message.WParam == VK_F5; };
  Box->SetActiveControl(Mover);
  ASSERT_EQ(Box->ActiveControl(), Mover);

  struct Case {
    Word Key;
    bool Ctrl;
    bool SeenDesigning, SeenRunning;
  };
  // Mover asks for arrows only: Tab, Enter and Escape take the dialog path at run time.
  for (const Case& c : {Case{VK_RIGHT, false, true, true}, Case{VK_RETURN, false, true, false},
                        Case{VK_ESCAPE, false, true, false}, Case{VK_TAB, false, true, false},
                        Case{'K', true, true, false}, Case{VK_F5, false, false, false}}) {
    Box->SetActiveControl(Mover);
    Mover->Log.clear();
    if (c.Ctrl) Display->KeyDown(VK_CONTROL);
    Key(c.Key);
    if (c.Ctrl) Display->KeyUp(VK_CONTROL);
    Settle();
    const std::string seen = "keydown " + std::to_string(c.Key);
    EXPECT_EQ(Mover->Entries(seen).size(), (Designing() ? c.SeenDesigning : c.SeenRunning) ? 1u : 0u)
        << seen;
  }
  EXPECT_EQ(menuClicks, Designing() ? 0 : 1) << "the popup menu's shortcut";
  Application->OnShortCut = nullptr;
}

INSTANTIATE_TEST_SUITE_P(, DesignTime, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return std::string(Info.param ? "Designing" : "Running");
                         });

TEST_F(DesignTimeBase, SwitchingTheDesignStateOffAndOnAgainSwitchesTheRules) {
  Open(kForm, true);
  Form->SetDesigning(false);
  EXPECT_FALSE(Mover->ComponentState().Contains(csDesigning));
  Box->Invalidate();
  TImage image = Client();
  EXPECT_EQ(At(image, 150, 60), kBlue) << "no outline";
  EXPECT_EQ(At(image, 125, 25), kBackground) << "Hidden is hidden";
  Down(20, 20);
  Move(30, 20);
  Up(30, 20);
  EXPECT_EQ(Mover->Left(), 20) << "the features run";

  Form->SetDesigning(true);
  Box->Invalidate();
  image = Client();
  EXPECT_EQ(At(image, 150, 60), 0u);
  EXPECT_EQ(At(image, 125, 25), kGreen);
  Down(25, 20);
  Move(45, 20);
  Up(45, 20);
  EXPECT_EQ(Mover->Left(), 20) << "the features rest";
  // Input of every kind on the designed form is taken quietly.
  Display->Wheel(120);
  Display->Wheel(-120);
  Display->DoubleClick(ScreenPoint(170, 75).X, ScreenPoint(170, 75).Y);
  Display->Click(ScreenPoint(5, 5).X, ScreenPoint(5, 5).Y, TMouseButton::mbRight);
  for (Word k : {Word(VK_TAB), Word(VK_LEFT), Word(VK_SPACE), Word(VK_RETURN), Word('A')}) Key(k);
  Display->TypeText("x ");
  Settle();
  EXPECT_EQ(Mover->Left(), 20);
}

// The form with a palette component of the default grey ramp.
std::string PaletteForm(bool UseTable) {
  std::string text = kForm;
  text.erase(text.rfind("end"));
  return text + "  object Palette: TDIBPalette\n    UseTable = " + (UseTable ? "True" : "False") + "\n  end\nend\n";
}

TEST_F(DesignTimeBase, APaletteFreedAfterTheDesignStateWasSwitchedOnGivesTheFormItsWindowProcedureBack) {
  // Loaded at run time, the palette hooks the form; freed once the form is designed, it must
  // still unhook, or the form's messages would reach the freed component.
  Open(PaletteForm(false), false);
  Form->SetDesigning(true);
  delete Find<TDIBPalette>("Palette");
  EXPECT_EQ(Form->Perform(WM_QUERYNEWPALETTE, 0, 0), 0);
  Form->SetDesigning(false);
  Form->Perform(WM_PALETTECHANGED, 0, 0);
  // Loaded designed, it never hooked: switched to run time and freed, it leaves the form alone.
  Open(PaletteForm(false), true);
  Form->SetDesigning(false);
  delete Find<TDIBPalette>("Palette");
  Form->Perform(WM_QUERYNEWPALETTE, 0, 0);
}

TEST_F(DesignTimeBase, AnEightBitScreenGetsThePlainCopyInTheDesignStateAndTheTableAtRunTime) {
  for (const bool designing : {true, false}) {
    SCOPED_TRACE(designing ? "designing" : "running");
    delete Form;
    Form = nullptr;
    DoneApplication();
    THeadlessOptions o;
    o.BitsPerPixel = 8;
    Display = &UseHeadlessDisplay(o);
    Application->Initialize();
    Open(PaletteForm(true), designing);
    auto* palette = Find<TDIBPalette>("Palette");
    ASSERT_EQ(Box->Palette(), palette);
    palette->SetUseTable(true);  // the stored form carries no table: build it
    Box->Invalidate();
    const TImage shown = Client();
    // The background, Plain, and Mover's red blended over the background.
    const Cardinal mover = Blend(0xFF0000, kBackground, 100) & 0xFFFFFF;
    for (const auto& [p, truth] : {std::pair{TPoint{100, 50}, kBackground}, std::pair{TPoint{170, 75}, kBlue},
                                   std::pair{TPoint{30, 25}, mover}}) {
      const Cardinal pixel = At(shown, p.X, p.Y);
      // The palette is the default grey ramp: through the table a pixel shows the grey of its
      // cell, while the plain copy matches the screen's static colours, and none of these
      // three is near a grey.
      const PALETTEENTRY& e = palette->Entries()[palette->Table()[PaletteCellOfPixel(truth)]];
      const Cardinal throughTable = Cardinal(e.peBlue) << 16 | Cardinal(e.peGreen) << 8 | e.peRed;
      const bool grey = (pixel >> 16) == (pixel & 0xFF) && ((pixel >> 8) & 0xFF) == (pixel & 0xFF);
      if (designing) EXPECT_FALSE(grey) << p.X << "," << p.Y << " " << std::hex << pixel;
      else EXPECT_EQ(pixel, throughTable) << p.X << "," << p.Y;
    }
  }
}

TEST_F(DesignTimeBase, ThePaletteTableSwitchedOnInTheDesignerIsStoredWithTheForm) {
  Open(PaletteForm(false), true);
  auto* palette = Find<TDIBPalette>("Palette");
  EXPECT_EQ(palette->Table(), nullptr);
  palette->SetUseTable(true);
  ASSERT_NE(palette->Table(), nullptr);
  for (const Cardinal colour : {0x000000u, 0xFFFFFFu, 0x336699u, 0x808080u})
    EXPECT_EQ(palette->Table()[PaletteCellOfPixel(colour)], palette->NearestEntry(colour & 0xFCFCFC)) << colour;
  const std::vector<Byte> built(palette->Table(), palette->Table() + kPaletteTableSize);

  TMemoryStream stored;
  {
    TWriter w(stored);
    w.WriteRootComponent(Form);
  }
  Open(std::string(reinterpret_cast<const char*>(stored.Memory()), size_t(stored.Size())), false);
  palette = Find<TDIBPalette>("Palette");
  ASSERT_TRUE(palette->UseTable());
  ASSERT_NE(palette->Table(), nullptr);
  EXPECT_TRUE(std::equal(built.begin(), built.end(), palette->Table())) << "read back, not rebuilt";
}

}  // namespace
}  // namespace veneer::test
