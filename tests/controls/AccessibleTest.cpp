// The accessibility tree of a form holding every control class: roles, names, states, values,
// actions, screen geometry (zoom included) and the events that changes emit.

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/DIBCheckBox.h"
#include "controls/DIBFadeLabel.h"
#include "controls/Image.h"
#include "controls/Slider.h"
#include "framework/Accessible.h"
#include "platform/wm/WinUser.h"
#include "platform/wm/Zoom.h"
#include "tests/controls/ControlsTestSupport.h"

namespace veneer::test {
namespace {

// Each test loads one form from the text below, then drives the controls through the accessibility
// calls or ordinary input and compares what those calls report with what the text set up. Controls
// are looked up by name, so the names here are the keys for the whole suite. Events reach a test
// only after it calls Listen, which appends them to a list on the fixture. A test empties that
// list whenever an earlier event could satisfy a later check.
const char* const kChildren = R"(    object Volume: TDIBSlider
      Left = 10
      Top = 10
      Width = 100
      Height = 20
      Hint = 'Volume'
      Max = 50
      Position = 20
      SmallChange = 2
      TabOrder = 0
    end
    object Turn: TDIBKnob
      Left = 120
      Top = 10
      Width = 30
      Height = 30
      Min = -10
      Max = 10
      TabOrder = 1
    end
    object Push: TDIBButton
      Left = 10
      Top = 40
      Width = 30
      Height = 20
      Hint = 'Go'
      Accelerator = 'P'
      ToggleDown = False
      TabOrder = 2
    end
    object Toggle: TDIBButton
      Left = 50
      Top = 40
      Width = 30
      Height = 20
    end
    object Single: TDIBCheckBox
      Left = 90
      Top = 40
      Width = 20
      Height = 20
      TabOrder = 3
    end
    object Radio1: TDIBCheckBox
      Left = 120
      Top = 40
      Width = 20
      Height = 20
      Group = 1
      Checked = True
    end
    object Radio2: TDIBCheckBox
      Left = 150
      Top = 40
      Width = 20
      Height = 20
      Group = 1
    end
    object Caption: TDIBFadeLabel
      Left = 10
      Top = 70
      Width = 120
      Height = 20
      Caption = '&Slow && steady'
    end
    object Logo: TDIBImage
      Left = 10
      Top = 100
      Width = 40
      Height = 40
      Hint = 'Logo'
    end
    object Plain: TDIBImage
      Left = 60
      Top = 100
      Width = 40
      Height = 40
    end
    object Lens: TDIBMagnifier
      Left = 110
      Top = 100
      Width = 40
      Height = 40
    end
)";

using Event = std::pair<std::string, TAccessibleEvent>;

struct Accessible : ControlsTest {
  // Emitted events in order of arrival. The name is that of the emitting control, or
  // "Parent>Child" when the event concerns a child, as in "Box>Extra".
  std::vector<Event> Events;

  void SetUp() override {
    ControlsTest::SetUp();
    LoadForm(ControlsForm(200, 150, kChildren, ""));
  }
  // The listener holds a raw pointer to this fixture, so it is unhooked before the base teardown
  // and cannot be called during or after it.
  void TearDown() override {
    SetAccessibleListener(nullptr, nullptr);
    ControlsTest::TearDown();
  }
  // Runs after SetUp has loaded the form, so events from loading are not recorded.
  void Listen() {
    SetAccessibleListener(
        [](void* Context, TControl& Control, TAccessibleEvent Event, TControl* Child) {
          auto* self = static_cast<Accessible*>(Context);
          self->Events.emplace_back(Child != nullptr ? Control.Name() + ">" + Child->Name() : Control.Name(), Event);
        },
        this);
  }
  // The form answers to its own name here and other names go through Find. The result is
  // dereferenced unchecked, so the name must exist.
  TControl& C(const std::string& Name) { return Name == Form->Name() ? *Form : *Find<TControl>(Name); }
  TAccessibleInfo Info(const std::string& Name) { return DescribeAccessible(&C(Name)); }
  // Looks for an exact name and event pair anywhere in the list. Order and repetition are ignored,
  // so a match may date from any step since the last clear.
  [[nodiscard]] bool Saw(const std::string& Name, TAccessibleEvent What) const {
    return std::find(Events.begin(), Events.end(), Event{Name, What}) != Events.end();
  }
};

TEST_F(Accessible, EveryControlClassHasItsRoleNameStatesAndActions) {
  using R = TAccessibleRole;
  using A = TAccessibleAction;
  struct Case {
    const char* Control;
    R Role;
    const char* Name;
    TAccessibleStates States;  // of focusable, checkable, checked, pressed
    std::vector<A> Actions;
  };
  // The properties in the form text decide these rows. A TabOrder goes with asFocusable and
  // SetFocus, ToggleDown = False makes Push a push button where Toggle is a toggle button, and a
  // Group turns a check box into a radio button. A Hint replaces the component name, so Push is
  // called "Go". In the caption a single "&" is dropped and "&&" becomes "&".
  const Case cases[] = {
      {"Volume", R::Slider, "Volume", {asFocusable}, {A::SetFocus}},
      {"Turn", R::Slider, "Turn", {asFocusable}, {A::SetFocus}},
      {"Push", R::PushButton, "Go", {asFocusable}, {A::Press, A::SetFocus}},
      {"Toggle", R::ToggleButton, "Toggle", {}, {A::Press}},
      {"Single", R::CheckBox, "Single", {asFocusable, asCheckable}, {A::Press, A::SetFocus}},
      {"Radio1", R::RadioButton, "Radio1", {asCheckable, asChecked}, {A::Press}},
      {"Radio2", R::RadioButton, "Radio2", {asCheckable}, {A::Press}},
      {"Caption", R::Label, "Slow & steady", {}, {}},
      {"Logo", R::Image, "Logo", {}, {}},
      {"Plain", R::Image, "Plain", {}, {}},
      {"Lens", R::Image, "Lens", {}, {}},
      {"Box", R::Panel, "Box", {}, {}},
      {"FrameworkForm", R::Frame, "Controls", {}, {}},
  };
  // Masks the reported states down to the four that differ between controls. The states shared by
  // every row are checked separately as a subset.
  const TAccessibleStates own{asFocusable, asCheckable, asChecked, asPressed};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Control);
    const TAccessibleInfo info = Info(c.Control);
    EXPECT_EQ(AccessibleRoleName(info.Role), std::string(AccessibleRoleName(c.Role)));
    EXPECT_EQ(info.Name, c.Name);
    EXPECT_EQ((info.States * own).Bits(), c.States.Bits());
    EXPECT_TRUE((TAccessibleStates{asEnabled, asVisible, asShowing} <= info.States));
    EXPECT_EQ(info.Actions, c.Actions);
  }
  EXPECT_EQ(Info("Push").KeyBinding, "<Alt>P");
  EXPECT_EQ(Info("Caption").Text, "Slow & steady");
  // Lens has the same role as the plain images, so only its description tells it apart.
  EXPECT_NE(Info("Lens").Description.find("Magnifier"), std::string::npos);
  EXPECT_TRUE(Info("Logo").Description.empty());
}

TEST_F(Accessible, TreeRunsFromTheApplicationThroughTheFormToEachControl) {
  // A null control stands for the application, both as an argument and as the parent returned for
  // a form.
  EXPECT_EQ(DescribeAccessible(nullptr).Role, TAccessibleRole::Application);
  const auto forms = AccessibleChildren(nullptr);
  ASSERT_NE(std::find(forms.begin(), forms.end(), Form), forms.end());
  EXPECT_EQ(AccessibleParent(*Form), nullptr);
  const auto top = AccessibleChildren(Form);
  // Box is the form's only direct child, and it holds the eleven controls of the form text. The
  // assertion also guards the indexing that follows.
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0], &C("Box"));
  const auto controls = AccessibleChildren(&C("Box"));
  EXPECT_EQ(controls.size(), 11u);
  for (TControl* c : controls) EXPECT_EQ(AccessibleParent(*c), &C("Box"));
  EXPECT_TRUE(AccessibleChildren(&C("Volume")).empty());
}

TEST_F(Accessible, ValuesAreReadAndSetWithinTheRange) {
  Listen();
  TAccessibleInfo volume = Info("Volume");
  ASSERT_TRUE(volume.Value);
  EXPECT_EQ(volume.Value->Minimum, 0);
  EXPECT_EQ(volume.Value->Maximum, 50);
  EXPECT_EQ(volume.Value->Current, 20);
  EXPECT_EQ(volume.Value->Step, 2);
  // 32.6 rounds to 33, which is not a multiple of the step of 2, so the step does not restrict
  // values that are set directly.
  ASSERT_TRUE(SetAccessibleValue(C("Volume"), 32.6));
  EXPECT_EQ(Find<TDIBSlider>("Volume")->Position(), 33);
  EXPECT_TRUE(Saw("Volume", TAccessibleEvent::Value));
  // Past the ends it clamps; a value the control cannot hold is refused.
  EXPECT_TRUE(SetAccessibleValue(C("Turn"), -1e12));
  EXPECT_EQ(Info("Turn").Value->Current, -10);
  // NaN compares false with both limits, so clamping alone would not catch it.
  EXPECT_FALSE(SetAccessibleValue(C("Turn"), std::nan("")));
  EXPECT_FALSE(SetAccessibleValue(C("Push"), 1));
  EXPECT_FALSE(Info("Push").Value);
  // The same value again is no change and no event.
  Events.clear();
  // The slider already stands at 33. The call still succeeds, since the requested value holds.
  EXPECT_TRUE(SetAccessibleValue(C("Volume"), 33));
  EXPECT_TRUE(Events.empty());
}

TEST_F(Accessible, PressingChecksAndReleasesTheGroupWithStateEvents) {
  Listen();
  ASSERT_TRUE(DoAccessibleAction(C("Single"), TAccessibleAction::Press));
  Settle();
  EXPECT_TRUE(Info("Single").States.Contains(asChecked));
  EXPECT_TRUE(Saw("Single", TAccessibleEvent::State));
  ASSERT_TRUE(DoAccessibleAction(C("Radio2"), TAccessibleAction::Press));
  Settle();
  EXPECT_TRUE(Info("Radio2").States.Contains(asChecked));
  // Radio1 starts checked in the form text, so pressing Radio2 changes both and each must emit its
  // own State event.
  EXPECT_FALSE(Info("Radio1").States.Contains(asChecked));
  EXPECT_TRUE(Saw("Radio1", TAccessibleEvent::State));
  EXPECT_TRUE(Saw("Radio2", TAccessibleEvent::State));
  ASSERT_TRUE(DoAccessibleAction(C("Toggle"), TAccessibleAction::Press));
  Settle();
  EXPECT_TRUE(Info("Toggle").States.Contains(asPressed));
  // No press where there is none to do, and none while disabled.
  EXPECT_FALSE(DoAccessibleAction(C("Logo"), TAccessibleAction::Press));
  EXPECT_FALSE(DoAccessibleAction(C("Logo"), TAccessibleAction::SetFocus));
  // The earlier press already logged a State event for Single, which would satisfy the next check
  // without this clear.
  Events.clear();
  C("Single").SetEnabled(false);
  EXPECT_TRUE(Saw("Single", TAccessibleEvent::State));
  EXPECT_FALSE(Info("Single").States.Contains(asEnabled));
  EXPECT_FALSE(DoAccessibleAction(C("Single"), TAccessibleAction::Press));
  // Still checked from the first press, so neither disabling nor the refused press changed it.
  EXPECT_TRUE(Info("Single").States.Contains(asChecked));
}

TEST_F(Accessible, FocusFollowsTabAndTheFocusAction) {
  Listen();
  auto* box = Find<TCustomDIBContainer>("Box");
  Key(VK_TAB);
  Settle();
  // Whichever control Tab reaches is accepted, but it must not be Single, because the steps below
  // move focus from it to Single.
  TControl* first = box->ActiveControl();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Saw(first->Name(), TAccessibleEvent::Focus));
  EXPECT_TRUE(Info(first->Name()).States.Contains(asFocused));
  Events.clear();
  ASSERT_TRUE(DoAccessibleAction(C("Single"), TAccessibleAction::SetFocus));
  Settle();
  EXPECT_EQ(box->ActiveControl(), &C("Single"));
  EXPECT_TRUE(Saw("Single", TAccessibleEvent::Focus));
  // Gaining focus emits Focus, while the control that loses it emits State.
  EXPECT_TRUE(Saw(first->Name(), TAccessibleEvent::State));
  EXPECT_TRUE(Info("Single").States.Contains(asFocused));
  EXPECT_FALSE(Info(first->Name()).States.Contains(asFocused));
  // Keys on the focused slider move it and say so.
  Events.clear();
  // The key goes to the focused control, so focus has to move first. Volume stands at 20 of 50,
  // which leaves room to move right.
  ASSERT_TRUE(DoAccessibleAction(C("Volume"), TAccessibleAction::SetFocus));
  Key(VK_RIGHT);
  Settle();
  EXPECT_TRUE(Saw("Volume", TAccessibleEvent::Value));
}

TEST_F(Accessible, NameChildrenAndFormEvents) {
  Listen();
  Find<TDIBFadeLabel>("Caption")->SetCaption("Fast");
  EXPECT_TRUE(Saw("Caption", TAccessibleEvent::Name));
  EXPECT_EQ(Info("Caption").Text, "Fast");
  Form->SetCaption("Renamed");
  EXPECT_TRUE(Saw("FrameworkForm", TAccessibleEvent::Name));
  auto* extra = new TDIBImage(Form);
  // Named before it is parented, because the listener reads the child's name as soon as ChildAdded
  // arrives.
  extra->SetName("Extra");
  extra->SetParent(Find<TWinControl>("Box"));
  EXPECT_TRUE(Saw("Box>Extra", TAccessibleEvent::ChildAdded));
  // The name must still be readable when ChildRemoved is emitted during destruction, as the
  // listener builds "Box>Extra" from it.
  delete extra;
  EXPECT_TRUE(Saw("Box>Extra", TAccessibleEvent::ChildRemoved));
  Form->Hide();
  EXPECT_TRUE(Saw("FrameworkForm", TAccessibleEvent::Closed));
  // Only the form was hidden, yet a control inside it stops showing too.
  EXPECT_FALSE(Info("Volume").States.Contains(asShowing));
  Form->Show();
  EXPECT_TRUE(Saw("FrameworkForm", TAccessibleEvent::Shown));
}

TEST_F(Accessible, BoundsAreOnTheScreenInDevicePixels) {
  // The Left and Top of Logo, converted before zooming so that the origin can be scaled by hand
  // below.
  const TPoint origin = ScreenPoint(10, 100);
  EXPECT_EQ(Info("Logo").Bounds, (TRect{origin.X, origin.Y, origin.X + 40, origin.Y + 40}));
  // At 1.5x the window's origin and the offset inside it are scaled apart, sizes round up.
  ASSERT_TRUE(SetWindowZoom(Form->Handle(), 6));
  Settle();
  RECT window{};
  GetWindowRect(Form->Handle(), &window);
  // Each part is rounded separately, so the sum can differ from scaling the total. With a window
  // at 101 and an offset of 11, the parts become 151.5 and 16.5. Rounding both down gives 167 and
  // both up gives 169, while 112 scaled at once is 168.
  const Integer x = ZoomToDevice(window.Left, 6) + ZoomToDevice(origin.X - window.Left, 6);
  const Integer y = ZoomToDevice(window.Top, 6) + ZoomToDevice(origin.Y - window.Top, 6);
  EXPECT_EQ(Info("Logo").Bounds, (TRect{x, y, x + 60, y + 60}));
}

}  // namespace
}  // namespace veneer::test
