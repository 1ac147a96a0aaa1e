// The fade label in a stored form on the headless display and the virtual clock: the text's
// colour at every fade step against the ramp's arithmetic, instant highlight, snapping back,
// sizing, alignment and layout, the accelerator and keys, the disabled shadow, transparency and
// captions of any length and bytes.

#include <map>

#include "controls/DIBFadeLabel.h"
#include "controls/FadeRamp.h"
#include "framework/DIBContainer.h"
#include "platform/core/TypInfo.h"
#include "platform/wm/WindowManager.h"
#include "tests/controls/ControlsTestSupport.h"

namespace veneer::test {
namespace {

/// The form of tests/controls/forms/LabelForm.txt: black text on the container's grey, white
/// highlight, 10 frames of 50 ms unless the name says otherwise.
class TLabelForm : public TForm {
  VENEER_CLASS(TLabelForm, TForm)
public:
  explicit TLabelForm(TComponent* AOwner) : TForm(AOwner) {}
  TDIBContainer* Container = nullptr;
  TDIBFadeLabel* Label1 = nullptr;
  TDIBFadeLabel* SlowFade = nullptr;  // "&SLOW FADE", bold 16 pixels, lime, 50 frames
  TDIBFadeLabel* Snap = nullptr;      // FrameCount 1
  TDIBFadeLabel* NoDelay = nullptr;   // FrameDelay 0
  TDIBFadeLabel* Right = nullptr;     // right-justified
  TDIBFadeLabel* Empty = nullptr;     // no caption
  TDIBFadeLabel* Bottom = nullptr;    // 80 x 40, tlBottom
  TDIBFadeLabel* Centre = nullptr;    // 80 x 40, tlCenter
  TDIBFadeLabel* Keyed = nullptr;     // transparent
  TDIBFadeLabel* Shadow = nullptr;    // disabled
  std::vector<std::string> Clicks;
  void LabelClick(TObject* Sender) { Clicks.push_back(static_cast<TComponent*>(Sender)->Name()); }
};

VENEER_BEGIN_PROPERTIES(TLabelForm)
  .Field("Container", &TLabelForm::Container)
  .Field("Label1", &TLabelForm::Label1)
  .Field("SlowFade", &TLabelForm::SlowFade)
  .Field("Snap", &TLabelForm::Snap)
  .Field("NoDelay", &TLabelForm::NoDelay)
  .Field("Right", &TLabelForm::Right)
  .Field("Empty", &TLabelForm::Empty)
  .Field("Bottom", &TLabelForm::Bottom)
  .Field("Centre", &TLabelForm::Centre)
  .Field("Keyed", &TLabelForm::Keyed)
  .Field("Shadow", &TLabelForm::Shadow)
  .Method("LabelClick", &TLabelForm::LabelClick)
VENEER_END_PROPERTIES

constexpr COLORREF kGrey = RGB(128, 128, 128);

struct FadeLabel : DesignedFormTest {
  TLabelForm* Form = nullptr;
  using Strings = std::vector<std::string>;
  void SetUp() override {
    DesignedFormTest::SetUp();
    RegisterClass(TLabelForm::StaticClass());
    Form = As<TLabelForm>(Open("TLabelForm", "LabelForm.txt"));
    ASSERT_NE(Form, nullptr);
    ASSERT_NE(Form->Shadow, nullptr);
  }
  /// The colours inside Label's bounds on the screen other than Background, with their pixel
  /// counts.
  std::map<COLORREF, Integer> Colours(TControl* Label, COLORREF Background = kGrey) {
    std::map<COLORREF, Integer> found;
    const TPoint origin = Label->Parent()->ClientToScreen(TPoint{Label->Left(), Label->Top()});
    for (Integer y = 0; y < Label->Height(); ++y)
      for (Integer x = 0; x < Label->Width(); ++x) {
        const COLORREF c = Display->ScreenPixel(origin.X + x, origin.Y + y);
        if (c != Background) ++found[c];
      }
    return found;
  }
  /// The one colour the text shows now; CLR_INVALID when it shows none or several.
  COLORREF TextColour(TControl* Label) {
    const auto c = Colours(Label);
    return c.size() == 1 ? c.begin()->first : CLR_INVALID;
  }
  /// The rows of Label (0 = its top) that hold text pixels: first and last.
  std::pair<Integer, Integer> TextRows(TControl* Label) {
    const TPoint origin = Label->Parent()->ClientToScreen(TPoint{Label->Left(), Label->Top()});
    Integer first = -1, last = -1;
    for (Integer y = 0; y < Label->Height(); ++y)
      for (Integer x = 0; x < Label->Width(); ++x)
        if (Display->ScreenPixel(origin.X + x, origin.Y + y) != kGrey) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    return {first, last};
  }
};

TEST_F(FadeLabel, LeavingFadesThroughTheRampAndEndsOnTheFontColour) {
  TDIBFadeLabel* l = Form->Label1;
  EXPECT_EQ(TextColour(l), RGB(0, 0, 0));
  Hover(l);
  EXPECT_EQ(TextColour(l), RGB(255, 255, 255)) << "the highlight is instant";
  MoveAway();
  EXPECT_EQ(TextColour(l), RGB(255, 255, 255)) << "the highlight colour stays until the first tick";

  // Each tick shows the next ramp entry from FrameCount - 1 down to 1, then the font colour.
  const std::vector<TColor> ramp = FadeRamp(clBlack, clWhite, 10);
  std::vector<Integer> shown;
  for (Integer tick = 0; tick < 10; ++tick) {
    Tick(50);
    const COLORREF c = TextColour(l);
    EXPECT_EQ(c, COLORREF(tick < 9 ? ramp[std::size_t(9 - tick)] : 0)) << "tick " << tick + 1;
    shown.push_back(Integer(c & 0xFF));
  }
  EXPECT_EQ(shown, (std::vector<Integer>{255, 229, 204, 178, 153, 127, 102, 76, 51, 0}));
  EXPECT_FALSE(l->FadeTimer()->Enabled());
  EXPECT_EQ(TimeToNextTimer(), kWaitForever);
}

TEST_F(FadeLabel, AHighlightDuringTheFadeJumpsBackAtOnce) {
  TDIBFadeLabel* l = Form->Label1;
  Hover(l);
  MoveAway();
  Tick(150);
  EXPECT_EQ(TextColour(l), COLORREF(0xCCCCCC));
  Hover(l);
  EXPECT_EQ(TextColour(l), RGB(255, 255, 255));
  EXPECT_FALSE(l->FadeTimer()->Enabled());
  Tick(200);
  EXPECT_EQ(TextColour(l), RGB(255, 255, 255));
}

TEST_F(FadeLabel, OneFrameOrNoDelaySnapsBack) {
  for (TDIBFadeLabel* l : {Form->Snap, Form->NoDelay}) {
    Hover(l);
    EXPECT_EQ(TextColour(l), RGB(255, 255, 255)) << l->Name();
    MoveAway();
    EXPECT_EQ(TextColour(l), RGB(0, 0, 0)) << l->Name();
    EXPECT_FALSE(l->FadeTimer()->Enabled());
  }
  EXPECT_TRUE(Form->Snap->FadeColors().empty());
}

TEST_F(FadeLabel, ASlowFadeTakesItsFiftyTicksAndItsAcceleratorClicksIt) {
  TDIBFadeLabel* l = Form->SlowFade;
  EXPECT_EQ(l->Height(), 19) << "sized to one line of its bold 16-pixel font";
  Hover(l);
  EXPECT_EQ(TextColour(l), RGB(0, 255, 0));
  MoveAway();
  Tick(49 * 50);
  EXPECT_EQ(TextColour(l), COLORREF(FadeRamp(clBlack, clLime, 50)[1]));
  Tick(50);
  EXPECT_EQ(TextColour(l), RGB(0, 0, 0));

  Display->KeyDown(VK_MENU);
  Display->KeyPress('S');
  Display->KeyUp(VK_MENU);
  Settle();
  EXPECT_EQ(Form->Clicks, Strings{"SlowFade"}) << "the caption's accelerator, letter case ignored";
  l->SetShowAccelChar(false);
  Display->KeyDown(VK_MENU);
  Display->KeyPress('S');
  Display->KeyUp(VK_MENU);
  Settle();
  EXPECT_EQ(Form->Clicks.size(), 1u);
}

TEST_F(FadeLabel, SpaceClicksAFocusedLabelUnlessOnKeyPressTakesTheKey) {
  TDIBFadeLabel* l = Form->Label1;
  l->SetTabOrder(0);
  l->SetFocus();
  Settle();
  EXPECT_EQ(TextColour(l), RGB(255, 255, 255)) << "focus highlights";
  Display->KeyPress(VK_SPACE);
  Settle();
  EXPECT_EQ(Form->Clicks, Strings{"Label1"});
  l->OnKeyPress = [](TObject*, char& Key) { Key = 0; };
  Display->KeyPress(VK_SPACE);
  Settle();
  EXPECT_EQ(Form->Clicks.size(), 1u);
}

TEST_F(FadeLabel, AutoSizeMeasuresTheTextAndARightAlignedLabelKeepsItsRightEdge) {
  EXPECT_GT(Form->Empty->Height(), 0) << "an empty caption still gets one line";
  EXPECT_EQ(Form->Empty->Height(), Form->Label1->Height());
  EXPECT_GT(Form->Empty->Width(), 0);
  TDIBFadeLabel* r = Form->Right;
  const Integer right = r->Left() + r->Width();
  r->SetCaption("Right, and longer");
  EXPECT_EQ(r->Left() + r->Width(), right);
  EXPECT_GT(r->Width(), 40);
  TDIBFadeLabel* l = Form->Label1;
  const Integer width = l->Width();
  l->SetCaption("DIBFadeLabel1 DIBFadeLabel1");
  EXPECT_EQ(l->Left(), 10) << "a left-aligned label grows to the right";
  EXPECT_GT(l->Width(), width);
  l->SetAutoSize(false);
  l->SetCaption("x");
  EXPECT_GT(l->Width(), width) << "without AutoSize the bounds stay";
}

TEST_F(FadeLabel, LayoutPlacesTheTextAtTheBottomOrInTheMiddle) {
  const auto [top1, bottom1] = TextRows(Form->Bottom);
  const auto [top2, bottom2] = TextRows(Form->Centre);
  ASSERT_GE(top1, 0);
  ASSERT_GE(top2, 0);
  EXPECT_GT(top1, 25) << "bottom: the line's cell ends at the label's bottom";
  EXPECT_LE(bottom1, 39);
  EXPECT_GT(top2, 10);
  EXPECT_LT(bottom2, 30);
  EXPECT_EQ(top1 - top2, (40 - 13) - (40 - 13) / 2) << "centre moves half as far";
}

TEST_F(FadeLabel, ADisabledLabelShowsTheFontColourOverAShadowInTheHighlightColour) {
  const auto colours = Colours(Form->Shadow);
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_TRUE(colours.count(RGB(0, 0, 0)));
  EXPECT_TRUE(colours.count(RGB(255, 255, 255)));
  // The shadow lies one pixel right and down: the text's top-left pixel is black, the shadow
  // reaches one row further down.
  const auto [top, bottom] = TextRows(Form->Shadow);
  const TPoint origin = Form->Container->ClientToScreen(TPoint{Form->Shadow->Left(), Form->Shadow->Top()});
  bool shadowBelow = false;
  for (Integer x = 0; x < Form->Shadow->Width(); ++x)
    shadowBelow = shadowBelow || Display->ScreenPixel(origin.X + x, origin.Y + bottom) == RGB(255, 255, 255);
  EXPECT_TRUE(shadowBelow);
  (void)top;
}

TEST_F(FadeLabel, ATransparentLabelComposesOnlyItsText) {
  TDIBFadeLabel* l = Form->Keyed;
  const auto colours = Colours(l);
  ASSERT_EQ(colours.size(), 1u) << "the fill is keyed out: only the text and the grey show";
  EXPECT_EQ(colours.begin()->first, RGB(0, 0, 0));
  l->SetTransparent(false);
  Form->Container->SetColor(clNavy);
  Settle();
  EXPECT_EQ(Colours(l, RGB(0, 0, 0x80)).count(RGB(0, 0, 0)), 1u);
}

TEST_F(FadeLabel, AngleAndScaleTurnAndGrowTheComposedLabelInItsRectangle) {
  TDIBFadeLabel* l = Form->Bottom;  // 80 x 40, the text at the bottom
  const auto [top, bottom] = TextRows(l);
  l->SetAngle(180);
  Settle();
  // Turned about the centre (to the pixel the resampler's centre gives), the text is at the top.
  const auto [turnedTop, turnedBottom] = TextRows(l);
  EXPECT_NEAR(turnedTop, 39 - bottom, 1);
  EXPECT_NEAR(turnedBottom, 39 - top, 1);

  TDIBFadeLabel* c = Form->Centre;  // the text in the middle, so it grows inside the rectangle
  const Integer plain = Colours(c)[RGB(0, 0, 0)];
  c->SetScale(150);
  Settle();
  EXPECT_GT(Colours(c)[RGB(0, 0, 0)], plain * 3 / 2);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(FadeLabel, AFontChangeWhileHoveredKeepsTheHighlight) {
  TDIBFadeLabel* l = Form->Label1;
  Hover(l);
  l->Font()->SetColor(clRed);
  Settle();
  EXPECT_EQ(TextColour(l), RGB(255, 255, 255));
  EXPECT_EQ(l->FadeColors().front(), FadeRamp(clRed, clWhite, 10).front()) << "the ramp is rebuilt";
  MoveAway();
  Tick(500);
  EXPECT_EQ(TextColour(l), RGB(255, 0, 0));
  l->Font()->SetColor(clBlue);
  Settle();
  EXPECT_EQ(TextColour(l), RGB(0, 0, 255)) << "not hovered: the new colour at once";
}

TEST_F(FadeLabel, LoweringFrameCountDuringAFadeEndsItWithoutReadingPastTheRamp) {
  TDIBFadeLabel* l = Form->Label1;
  Hover(l);
  MoveAway();
  Tick(50);
  l->SetFrameCount(3);
  Tick(50);
  EXPECT_EQ(TextColour(l), RGB(0, 0, 0));
  EXPECT_FALSE(l->FadeTimer()->Enabled());
  l->SetFrameCount(0);
  Hover(l);
  MoveAway();
  EXPECT_EQ(TextColour(l), RGB(0, 0, 0));
}

TEST_F(FadeLabel, CaptionsOfAnyLengthAndBytesDrawWithoutHarm) {
  TDIBFadeLabel* l = Form->Label1;
  std::string bytes;
  for (Integer i = 0; i < 256; ++i) bytes += char(i);
  for (const std::string& caption : {bytes, std::string(20000, 'W'), std::string("&"), std::string("&&&"),
                                     std::string("\t\r\n\r\n"), std::string(5000, '\n')}) {
    l->SetCaption(caption);
    Settle();
    EXPECT_TRUE(Errors.empty()) << Errors.front();
    EXPECT_GT(l->Height(), 0);
  }
}

}  // namespace
}  // namespace veneer::test
