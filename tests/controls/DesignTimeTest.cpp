// The controls in the design state: one stored form read with LoadForm designed and at run
// time, and each control's design-time rule against its run-time twin (the slider's whole
// overlay, the blank button without enabled frames, the button's timer at rest, the shaper of a
// borderless form), then every kind of input sent to the designed form.

#include <algorithm>
#include <memory>
#include <string>

#include "controls/DIBButton.h"
#include "controls/FormShaper.h"
#include "controls/LoadForm.h"
#include "controls/Slider.h"
#include "platform/core/Stream.h"
#include "platform/wm/WinUser.h"
#include "tests/controls/ControlsTestSupport.h"

namespace veneer::test {
namespace {

constexpr Cardinal kOverlay = 0xFF20C0E0;  // opaque, as 0xAARRGGBB
// A TColor is laid out as $00BBGGRR, so $00402010 has red 10, green 20 and blue 40, which is
// 0x102040 in the picture's RRGGBB order.
constexpr Cardinal kBox = 0x102040;  // the container's $00402010
constexpr Cardinal kFrameA = 0xFFC82828, kFrameB = 0xFF28C828;

// Images: 0 track, 1 overlay, 2 pointer, 3 and 4 the looping button's frames, 5 a lens mask.
std::vector<TStoredImage> Images() {
  return {{PatternPicture(100, 20, 7)}, {SolidPicture(100, 20, kOverlay)},
          {SolidPicture(10, 20, 0xFF101010)}, {SolidPicture(30, 30, kFrameA)},
          {SolidPicture(30, 30, kFrameB)}, {SolidPicture(30, 30, 0xFFFFFFFF)}};
}

// Text of a cells object at the form's level, with one item per image index. Cells("Frames", {3,
// 4}) gives two items, so an animation on it shows kFrameA and then kFrameB.
std::string Cells(const std::string& Name, std::initializer_list<Integer> Indexes) {
  std::string text = "  object " + Name + ": TDIBCells\n    Cells = <";
  for (const Integer i : Indexes)
    text += "\n      item\n        IndexImage = " + std::to_string(i) + "\n      end";
  return text + ">\n    DIBImageList = Images\n  end\n";
}

// Every control of the library on one borderless form, its shaper active.
std::string FormText() {
  const std::string controls = R"(    object Volume: TDIBSlider
      Left = 10
      Top = 10
      Width = 120
      Height = 20
      IndexEnd1 = -1
      IndexEnd2 = -1
      IndexMain = 0
      IndexOverlay = 1
      IndexPointer = 2
      Max = 100
      Min = 0
      OverlayOpacity = 255
      Position = 0
      DIBImageList = Images
      TabOrder = 0
    end
    object Looping: TDIBButton
      Left = 10
      Top = 40
      Width = 30
      Height = 30
      AnimEnabled.Cells = Frames
      AnimEnabled.AnimMethod = amForward
      AnimEnabled.FrameDelay = 100
      TabOrder = 2
    end
    object Tick: TDIBCheckBox
      Left = 50
      Top = 40
      Width = 30
      Height = 30
      AnimChecked.Cells = Frames
      AnimUnchecked.Cells = Frames
      TabOrder = 3
    end
    object Turn: TDIBKnob
      Left = 90
      Top = 40
      Width = 30
      Height = 30
      IndexMain = 3
      IndexPointer = 2
      DIBImageList = Images
      TabOrder = 4
    end
    object Logo: TDIBImage
      Left = 140
      Top = 5
      Width = 30
      Height = 30
      IndexImage = 4
      DIBImageList = Images
    end
    object Lens: TDIBMagnifier
      Left = 130
      Top = 40
      Width = 30
      Height = 30
      IndexMain = 5
      DIBImageList = Images
    end
    object Caption: TDIBFadeLabel
      Left = 10
      Top = 75
      Width = 100
      Height = 20
      Caption = 'Design'
    end
)";
  std::string text = ControlsForm(180, 100, controls, ImageListText("Images", Images()) + Cells("Frames", {3, 4}),
                                  "$00402010");
  // Without a border the client area is the whole window. The search must find bsSingle, since
  // replace throws for a position past the end.
  text.replace(text.find("bsSingle"), 8, "bsNone");
  // Cuts off the form's own closing "end" so the shaper can be added as its last component; the
  // return statement puts that "end" back.
  text.erase(text.rfind("end"));
  // Full width down to y = 50, then 10 pixels less on each side, so (5, 60) lies within the form's
  // bounds but outside its shape.
  const std::vector<TRect> rects = {{0, 0, 180, 50}, {10, 50, 170, 100}};
  const std::vector<Byte> shape = BuildFormShape(rects);
  std::string hex;
  for (const Byte b : shape) {
    static const char digits[] = "0123456789ABCDEF";
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return text + "  object Shaper: TDIBFormShaper\n    Active = True\n    FormShape = {" + hex + "}\n  end\nend\n";
}

// Loads the form designed or at run time as the test parameter says, so one test body can state
// both rules by comparing with Designing().
class DesignTime : public ControlsTest, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Set before the form opens, so that errors from its first paint are gathered too.
    Application->OnException = [this](TObject*, const Exception& E) { Errors.push_back(E.Message()); };
    Open(Designing());
  }
  [[nodiscard]] static bool Designing() { return GetParam(); }
  void Open(bool AsDesigned) {
    delete Form;
    const std::string text = FormText();
    TMemoryStream stream(std::vector<Byte>(text.begin(), text.end()));
    TLoadFormOptions options;
    options.FormClass = TFrameworkForm::StaticClass();
    options.Designing = AsDesigned;
    Form = As<TFrameworkForm>(veneer::LoadForm(stream, "DesignTime.txt", options));
    Form->Show();
    Settle();
  }
  // Alpha is dropped, so a constant with an alpha byte has to be masked with 0xFFFFFF before it is
  // compared with this.
  [[nodiscard]] Cardinal At(Integer X, Integer Y) { return ClientPicture().At(X, Y) & 0xFFFFFF; }

  std::vector<std::string> Errors;
};

TEST_P(DesignTime, TheSliderShowsItsWholeOverlayOnlyInTheDesignState) {
  auto* slider = Find<TDIBSlider>("Volume");
  ASSERT_EQ(slider->Position(), 0);
  // At Position 0 the run-time fill ends where the pointer starts: at the track's start.
  const TRect overlay = slider->Geometry().OverlayRect;
  const Integer y = slider->Top() + (overlay.Top + overlay.Bottom) / 2;
  // The rectangle is in the slider's own coordinates, hence the added Left and Top. The samples
  // start 20 pixels in, clear of the 10-pixel pointer, and end at Right - 1 because Right is
  // exclusive. Comparing with Designing() demands the overlay in one state and its absence in the
  // other.
  for (const Integer x : {overlay.Left + 20, (overlay.Left + overlay.Right) / 2, overlay.Right - 1})
    EXPECT_EQ(At(slider->Left() + x, y) == (kOverlay & 0xFFFFFF), Designing()) << x;
}

TEST_P(DesignTime, AButtonWithoutEnabledFramesStaysBlankInTheDesignStateAndRaisesAtRunTime) {
  // Dropped onto the form: it lands in the form's container and takes the form's state.
  auto* blank = new TDIBButton(Form);
  // The message expected at run time contains the name, so it is set before the first paint.
  blank->SetName("Blank");
  EXPECT_EQ(blank->ComponentState().Contains(csDesigning), Designing());
  blank->SetBounds(120, 72, 30, 25);
  Settle();
  if (Designing()) {
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(At(135, 85), kBox) << "the container shows through";
    EXPECT_EQ(At(120, 72), 0u) << "under the outline";
  } else {
    EXPECT_EQ(Errors, std::vector<std::string>{"No ENABLED animation has been declared for Blank"});
  }
}

TEST_P(DesignTime, AButtonsAnimationRestsInTheDesignState) {
  auto* looping = Find<TDIBButton>("Looping");
  const Integer x = looping->Left() + 15, y = looping->Top() + 15;
  std::string frames;
  for (int i = 0; i < 4; ++i) {
    // Each reading comes before its wait, at 0, 100, 200 and 300 ms. With a frame delay of 100 ms
    // the running button alternates, while the designed one keeps its first frame.
    frames += At(x, y) == (kFrameA & 0xFFFFFF) ? 'A' : At(x, y) == (kFrameB & 0xFFFFFF) ? 'B' : '?';
    Hold(100);
  }
  EXPECT_EQ(frames, Designing() ? "AAAA" : "ABAB");
}

TEST_P(DesignTime, TheShaperShapesTheBorderlessFormAsStored) {
  // A borderless form has no frame to move the shape past, designed or not.
  ASSERT_EQ(Form->Width(), Form->ClientWidth());
  // GetWindowRgn copies into an existing region, so an empty one is made for it first.
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(Form->Handle(), shape), ERROR);
  // At y = 60 the shape starts at x = 10, so 5 is outside and 15 inside; at y = 40 it has the full
  // width, so 5 is inside.
  EXPECT_TRUE(PtInRegion(shape, 5, 60) == FALSE);
  EXPECT_TRUE(PtInRegion(shape, 15, 60) != FALSE);
  EXPECT_TRUE(PtInRegion(shape, 5, 40) != FALSE);
  DeleteObject(shape);
}

INSTANTIATE_TEST_SUITE_P(, DesignTime, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return std::string(Info.param ? "Designing" : "Running");
                         });

using DesignedForm = DesignTime;

TEST_P(DesignedForm, TakesEveryKindOfInputWithoutAnError) {
  auto* blank = new TDIBButton(Form);  // no frames: it would raise on every paint at run time
  blank->SetBounds(120, 72, 30, 25);
  auto* slider = Find<TDIBSlider>("Volume");
  Find<TDIBContainer>("Box")->SetActiveControl(slider);
  // Sweeps the mouse over the form on a slanted path that wraps: x = 28 gives y = 84, x = 35 gives
  // 105 % 100 = 5.
  for (Integer x = 0; x < 180; x += 7) Move(x, (x * 3) % 100);
  // Two points on the slider, then one each on the button, check box, knob, magnifier, image,
  // blank button and label.
  for (const TPoint p : {TPoint{20, 20}, TPoint{60, 20}, TPoint{25, 55}, TPoint{65, 55}, TPoint{105, 55},
                         TPoint{145, 55}, TPoint{155, 20}, TPoint{135, 85}, TPoint{50, 85}}) {
    Down(p.X, p.Y);
    Hold(300);
    // 30 pixels sideways takes the drag off a 30-pixel control pressed at its middle, so the
    // release happens outside it.
    Move(p.X + 30, p.Y + 10);
    Up(p.X + 30, p.Y + 10);
    // The display takes screen points, while Down, Move and Up take client points.
    Display->DoubleClick(ScreenPoint(p.X, p.Y).X, ScreenPoint(p.X, p.Y).Y);
    Display->Click(ScreenPoint(p.X, p.Y).X, ScreenPoint(p.X, p.Y).Y, TMouseButton::mbRight);
    Display->Wheel(120);
    Display->Wheel(-240);
    Settle();
  }
  for (const Word k : {Word(VK_TAB), Word(VK_RIGHT), Word(VK_DOWN), Word(VK_NEXT), Word(VK_END),
                       Word(VK_RETURN), Word(VK_SPACE), Word(VK_ESCAPE), Word('A')}) {
    Key(k);
    Key(k, true);
  }
  Display->TypeText("design &time");
  Hold(500);
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(ClientPicture().Width, 180) << "and still paints";
}

TEST_P(DesignedForm, SwitchedOutOfTheDesignStateAndBackFollowsEachStatesRules) {
  auto* slider = Find<TDIBSlider>("Volume");
  auto* looping = Find<TDIBButton>("Looping");
  auto* box = Find<TDIBContainer>("Box");
  const Cardinal overlay = kOverlay & 0xFFFFFF;
  const Integer y = slider->Top() + 10;
  const auto frames = [&] {
    std::string shown;
    for (int i = 0; i < 4; ++i) {
      const Cardinal c = At(looping->Left() + 15, looping->Top() + 15);
      shown += c == (kFrameA & 0xFFFFFF) ? 'A' : c == (kFrameB & 0xFFFFFF) ? 'B' : '?';
      Hold(100);
    }
    return shown;
  };
  box->SetActiveControl(slider);
  Key(VK_RIGHT);
  EXPECT_EQ(slider->Position(), 1) << "keys reach the designed slider's own handler";

  Form->SetDesigning(false);
  // The box is redrawn so that the pixel read next is composed under the new state.
  box->Invalidate();
  // 60 is the middle of the 120-pixel slider, far beyond the fill for position 1 of 100.
  EXPECT_NE(At(slider->Left() + 60, y), overlay) << "the run-time fill";
  Click(slider->Left() + 90, y);
  EXPECT_GT(slider->Position(), 1);
  EXPECT_EQ(frames(), "ABAB");

  Form->SetDesigning(true);
  box->Invalidate();
  EXPECT_EQ(At(slider->Left() + 60, y), overlay);
  const std::string resting = frames();
  // The animation may rest on either frame, depending on the moment of the switch, so the readings
  // are compared with the first one and not with a fixed letter.
  EXPECT_EQ(resting, std::string(4, resting[0]));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The alias gives these tests a suite of their own on the same fixture, so they run with the
// designed form only and not in both states like the suite above.
INSTANTIATE_TEST_SUITE_P(, DesignedForm, ::testing::Values(true), [](const auto&) { return std::string("Designing"); });

}  // namespace
}  // namespace veneer::test
