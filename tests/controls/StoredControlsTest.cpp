// The controls' published properties in stored forms: every one written, also at its start
// value, and read back to the same bytes.

#include "controls/Image.h"
#include "controls/Knob.h"
#include "controls/Magnifier.h"
#include "controls/Slider.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/wm/WinUser.h"
#include "tests/controls/ControlsTestSupport.h"

namespace veneer::test {
namespace {

// Line breaks are fixed to LF, so two writings can be compared byte for byte and a written text
// can go straight back into LoadForm.
std::string WriteText(TComponent* Root) { return FormToText(Root, TObjectTextOptions{lbLF}); }

// The four controls at their start values (only bounds and the list stored).
const char* const kControls =
    "    object Slider: TDIBSlider\n      Left = 0\n      Top = 0\n      Width = 100\n"
    "      Height = 20\n      DIBImageList = Images\n    end\n"
    "    object Knob: TDIBKnob\n      Left = 0\n      Top = 30\n      Width = 20\n"
    "      Height = 20\n      DIBImageList = Images\n    end\n"
    "    object Image: TDIBImage\n      Left = 30\n      Top = 30\n      Width = 20\n"
    "      Height = 20\n      DIBImageList = Images\n    end\n"
    "    object Lens: TDIBMagnifier\n      Left = 60\n      Top = 30\n      Width = 20\n"
    "      Height = 20\n      DIBImageList = Images\n    end\n";

class StoredControlsTest : public ControlsTest {};

TEST_F(StoredControlsTest, EveryPropertyIsWrittenAndReadsBackToTheSameBytes) {
  // kControls leaves out nearly every property, so what the writer adds below comes from the
  // controls' start values.
  LoadForm(ControlsForm(100, 60, kControls, ImageListText("Images", {{PatternPicture(4, 4, 1)}})));
  // The search covers the whole form's text, so a hit does not tell which control wrote it. Scale
  // is looked for twice, as 100 and as 200, because the controls do not all start at the same
  // scale.
  const std::string text = WriteText(Form);
  // Start values are written too: no property of the controls declares a stored default.
  for (const char* p :
       {"IndexEnd1 = -1", "IndexOverlay = -1", "Min = 0", "Max = 100", "Position = 0",
        "SmallChange = 1", "LargeChange = 5", "PageSize = 5", "SliderType = stHorizontal",
        "AutoSize = True", "OverlayBorderX = 0", "OverlayOpacity = 64", "PointerOffset = 0",
        "PointerOpacityLow = 196", "PointerOpacityHigh = 0", "BorderSize = 0", "Angle = 0",
        "Scale = 100", "Scale = 200", "Center = False", "Stretch = False", "IndexMagnifyMask = -1",
        "MagnifyOpacity = 255", "Opacity = 255", "Accelerator = #0", "TabOrder = -1"})
    EXPECT_NE(text.find(p), std::string::npos) << p;

  // Changed values survive a round trip, and the second writing gives the same text.
  auto* slider = Find<TDIBSlider>("Slider");
  slider->SetAutoSize(false);  // an upright slider would otherwise fit its width when read
  slider->SetSliderType(stVertical);
  slider->SetMin(-10);
  slider->SetPosition(7);
  slider->SetPointerOpacityHigh(90);
  auto* knob = Find<TDIBKnob>("Knob");
  knob->SetBorderSize(3);
  // 300 does not fit in a byte; a value narrowed on the way would come back as 300 - 256 = 44.
  knob->SetLargeChange(300);
  // 37.5 is exact in binary floating point, so the value read back can be compared without a
  // tolerance.
  Find<TDIBImage>("Image")->SetScale(37.5);
  Find<TDIBMagnifier>("Lens")->SetAngle(30);
  // The text has to be taken before the form is deleted, as it is the only source for the second
  // load.
  const std::string changed = WriteText(Form);
  // This also ends the life of the controls, so slider and knob dangle from here on and each
  // control is looked up again after the reload.
  delete Form;
  Form = nullptr;
  LoadForm(changed);
  EXPECT_EQ(WriteText(Form), changed);
  // Equal texts alone would not reveal a property that the writer leaves out both times, so the
  // changed values are also read from the new controls.
  slider = Find<TDIBSlider>("Slider");
  EXPECT_EQ(slider->SliderType(), stVertical);
  EXPECT_EQ(slider->Min(), -10);
  EXPECT_EQ(slider->Position(), 7);
  EXPECT_EQ(slider->PointerOpacityHigh(), 90);
  EXPECT_EQ(Find<TDIBKnob>("Knob")->BorderSize(), 3);
  EXPECT_EQ(Find<TDIBKnob>("Knob")->LargeChange(), 300);
  EXPECT_EQ(Find<TDIBImage>("Image")->Scale(), 37.5);
  EXPECT_EQ(Find<TDIBMagnifier>("Lens")->Angle(), 30);
}

TEST_F(StoredControlsTest, PublishedEventsFollowEachControlsList) {
  // Event holds the name of any published property, not just of an event: Constraints, Align and
  // Children are looked up in the same way. Published false means that FindPropInfo must return
  // null.
  struct Case {
    TClass Class;
    const char* Event;
    bool Published;
  };
  const Case cases[] = {
      {TDIBSlider::StaticClass(), "OnChange", true},      {TDIBSlider::StaticClass(), "OnClick", false},
      {TDIBSlider::StaticClass(), "Children", false},     {TDIBSlider::StaticClass(), "Constraints", true},
      {TDIBKnob::StaticClass(), "Constraints", false},    {TDIBKnob::StaticClass(), "OnResize", false},
      {TDIBImage::StaticClass(), "OnResize", true},       {TDIBImage::StaticClass(), "OnDblClick", true},
      {TDIBMagnifier::StaticClass(), "Align", false},     {TDIBMagnifier::StaticClass(), "OnResize", false},
      {TDIBMagnifier::StaticClass(), "OnClick", true},    {TDIBMagnifier::StaticClass(), "Children", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindPropInfo(c.Class, c.Event) != nullptr, c.Published) << c.Class->Name << " " << c.Event;
  // The knob's start-drag event keeps its published spelling; names match without regard to case.
  const TPropInfo* startDrag = FindPropInfo(TDIBKnob::StaticClass(), "OnStartDrag");
  // ASSERT ends the test here on a null result, because the next line dereferences the pointer.
  ASSERT_NE(startDrag, nullptr);
  EXPECT_EQ(startDrag->Name, "OnstartDrag");
}

// Zero, negative and huge sizes, indexes past the list: painted, clicked and keyed without a
// fault, without drawing outside the control, and with the value kept in its range.
TEST_F(StoredControlsTest, DegenerateSizesAndIndexesAreNoFault) {
  // Only indexes 0 and 1 exist, so the knob's IndexPointer = 9 below points past the list.
  const std::vector<TStoredImage> images{{PatternPicture(6, 8, 1)}, {PatternPicture(3, 3, 2)}};
  for (const char* size : {"Width = 0\n      Height = 0", "Width = -5\n      Height = -7",
                           "Width = 1\n      Height = 1", "Width = 70000\n      Height = 3"}) {
    const std::string common = std::string("      Left = 5\n      Top = 5\n      ") + size +
                               "\n      DIBImageList = Images\n      TabOrder = 0\n";
    // Each object is named C, so one lookup serves all four classes. PointerOffset and BorderSize
    // sit at the ends of the 32-bit range, which puts the layout arithmetic at its limits.
    for (const std::string& object :
         {"    object C: TDIBSlider\n" + common + "      IndexEnd1 = 0\n      IndexMain = 0\n"
          "      IndexOverlay = 1\n      IndexPointer = 1\n      AutoSize = False\n"
          "      OverlayBorderX = 200\n      PointerOffset = -2147483648\n    end\n",
          "    object C: TDIBKnob\n" + common + "      IndexMain = 0\n      IndexPointer = 9\n"
          "      BorderSize = 2147483647\n      AutoSize = False\n    end\n",
          "    object C: TDIBImage\n" + common + "      IndexImage = 0\n      Stretch = True\n    end\n",
          "    object C: TDIBMagnifier\n" + common + "      IndexMain = 0\n      IndexMagnifyMask = 1\n"
          "    end\n"}) {
      SCOPED_TRACE(object);
      LoadForm(ControlsForm(100, 60, object, ImageListText("Images", images)));
      auto* control = Find<TControl>("C");
      // The casts give null for the other classes, and so select which value checks run in this
      // pass.
      auto* slider = dynamic_cast<TDIBSlider*>(control);
      auto* knob = dynamic_cast<TDIBKnob*>(control);
      // With the control at (5, 5) this is its own point (1, 1). A 1 x 1 control covers only pixel
      // (5, 5), so there the click falls beside it.
      EXPECT_NO_THROW(Click(6, 6));
      // Read after the click, which may itself move the slider; the key check is then relative to
      // this value.
      const Integer clicked = slider != nullptr ? slider->Position() : 0;
      EXPECT_NO_THROW(Key(VK_RIGHT));
      EXPECT_NO_THROW(Key(VK_NEXT));
      if (slider != nullptr) {
        // 1 is the start value of SmallChange and 5 that of PageSize, as neither is stored here.
        // From 0 the two keys lead to 6.
        EXPECT_EQ(slider->Position(), clicked + 1 + 5) << "Right and Page Down each step up";
      }
      if (knob != nullptr) {
        EXPECT_EQ(knob->Position(), 0) << "Right, then Page Down back to Min";
      }
      // Nothing lands outside the control: the rest of the black box stays black.
      const TPicture shown = ClientColours(0, 0, 100, 60);
      // Uses the size the control really has, not the stored one. Without a positive width or
      // height the edge stays at 5, so every pixel of the box must be black. For 70000 x 3 the
      // edges are 70005 and 8, which leaves only rows 5 to 7 from column 5 on free to be painted.
      const Integer right = control->Width() > 0 ? 5 + control->Width() : 5;
      const Integer bottom = control->Height() > 0 ? 5 + control->Height() : 5;
      // Counting first gives one failure message per control instead of one for each of up to 6000
      // pixels.
      Integer outside = 0;
      for (Integer y = 0; y < 60; ++y)
        for (Integer x = 0; x < 100; ++x)
          if ((x < 5 || y < 5 || x >= right || y >= bottom) && shown.At(x, y) != 0) ++outside;
      EXPECT_EQ(outside, 0) << "pixels drawn outside a control of " << control->Width() << " x " << control->Height();
      // Each pass loads a form of its own, so the old one goes first, and control, slider and knob
      // with it.
      delete Form;
      Form = nullptr;
    }
  }
}

TEST_F(StoredControlsTest, OutOfRangeStoredValuesAreBroughtIntoRange) {
  // The objects name no image list and the form has none, so the corrections checked below do not
  // depend on any images.
  LoadForm(ControlsForm(100, 60,
                        "    object Slider: TDIBSlider\n      SmallChange = 0\n"
                        "      PageSize = 40000\n      IndexMain = -5\n    end\n"
                        "    object Image: TDIBImage\n      Angle = 400\n    end\n",
                        ""));
  auto* slider = Find<TDIBSlider>("Slider");
  // Limits apply at both ends: a step of 0 is raised to 1, a page of 40000 is cut to 32767, and an
  // index below -1 becomes -1, the value for no image.
  EXPECT_EQ(slider->SmallChange(), 1);
  EXPECT_EQ(slider->PageSize(), 32767);
  EXPECT_EQ(slider->IndexMain(), -1);
  // An angle wraps around instead of stopping at a limit: 400 - 360 = 40.
  EXPECT_EQ(Find<TDIBImage>("Image")->Angle(), 40);
}

}  // namespace
}  // namespace veneer::test
