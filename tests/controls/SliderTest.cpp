// The slider in a stored form on the headless display, driven by injected mouse and keys and
// the virtual clock.

#include <utility>

#include "controls/Slider.h"
#include "platform/wm/WinUser.h"
#include "tests/controls/ControlsTestSupport.h"

namespace veneer::test {
namespace {

// The demo slider's images: caps 52 x 31 and 27 x 31, track 201 x 31, overlay 201 x 31,
// pointer 15 x 31 (images 0 to 4).
std::vector<TStoredImage> DemoSliderImages() {
  return {{PatternPicture(52, 31, 1)},
          {PatternPicture(27, 31, 2), true},
          {PatternPicture(201, 31, 3)},
          {PatternPicture(201, 31, 4)},
          {PatternPicture(15, 31, 5), true}};
}

// A 329-pixel slider at (10, 10), values 0..255.
std::string SliderText(const std::string& Extra = "", const std::string& Name = "Slider",
                       Integer Left = 10, Integer Top = 10) {
  return "    object " + Name + ": TDIBSlider\n"
         "      Left = " + std::to_string(Left) + "\n      Top = " + std::to_string(Top) + "\n"
         "      Width = 329\n      Height = 20\n"
         "      IndexEnd1 = 0\n      IndexEnd2 = 1\n      IndexMain = 2\n      IndexOverlay = 3\n"
         "      IndexPointer = 4\n      Min = 0\n      Max = 255\n      SmallChange = 1\n"
         "      LargeChange = 50\n      PageSize = 16\n      OverlayOpacity = 128\n"
         "      DIBImageList = Images\n      TabOrder = 0\n" + Extra + "    end\n";
}

class SliderTest : public ControlsTest {
protected:
  TDIBSlider* Load(const std::string& Extra = "") {
    LoadForm(ControlsForm(360, 60, SliderText(Extra), ImageListText("Images", DemoSliderImages())));
    Slider = Find<TDIBSlider>("Slider");
    Slider->OnChange = [this](TObject* Sender) {
      EXPECT_EQ(Sender, Slider);
      Changes.push_back(Slider->Position());
    };
    return Slider;
  }
  /// A slider "Slider" at (10, 10) of a ClientW x ClientH form with Props of its own and
  /// Images in its list.
  TDIBSlider* LoadWith(Integer ClientW, Integer ClientH, const std::string& Props,
                       const std::vector<TStoredImage>& Images) {
    LoadForm(ControlsForm(ClientW, ClientH,
                          "    object Slider: TDIBSlider\n      Left = 10\n      Top = 10\n" + Props +
                              "      DIBImageList = Images\n    end\n",
                          ImageListText("Images", Images)));
    return Slider = Find<TDIBSlider>("Slider");
  }
  // A point of the slider (its own coordinates) in the form's client area.
  Integer X(Integer x) const { return Slider->Left() + x; }
  Integer Y(Integer y) const { return Slider->Top() + y; }

  TDIBSlider* Slider = nullptr;
  std::vector<Integer> Changes;
};

TEST_F(SliderTest, StoredDemoSliderLaysOutItsPartsAndSizesItself) {
  Load("      Position = 255\n");
  // AutoSize fits the height to the images.
  EXPECT_EQ(Slider->Height(), 31);
  const TSliderGeometry& g = Slider->Geometry();
  EXPECT_EQ(g.End1Rect, Rect(0, 0, 51, 30));
  EXPECT_EQ(g.End2Rect, Rect(301, 0, 327, 30));
  EXPECT_EQ(g.TrackRect, Rect(51, 0, 301, 30));
  EXPECT_EQ(Slider->TrackLength(), 236);
  EXPECT_EQ(Slider->Position(), 255);
  EXPECT_EQ(Slider->PointerPos(), 235);
  EXPECT_EQ(g.PointerRect, Rect(286, 0, 300, 30));
  // Loading makes the stored value the last reported one.
  EXPECT_EQ(Slider->LastPosition(), 255);
  EXPECT_TRUE(Changes.empty());
}

TEST_F(SliderTest, DraggingThePointerMovesTheValuePixelByPixel) {
  Load();
  Down(X(55), Y(15));  // inside the pointer at (51, 0), 4 pixels from its left edge
  EXPECT_TRUE(Slider->PointerDragging());
  EXPECT_EQ(Slider->GrabOffset(), Point(4, 15));
  EXPECT_TRUE(Changes.empty());
  Move(X(55 + 100), Y(15));
  EXPECT_EQ(Slider->PointerPos(), 100);
  EXPECT_EQ(Slider->Position(), 256 * 100 / 236);
  // Far past the track's end: the pointer stops at the end and the value at Max.
  Move(X(500), Y(40));
  EXPECT_EQ(Slider->PointerPos(), 236);
  EXPECT_EQ(Slider->Position(), 255);
  Move(X(600), Y(40));
  Up(X(600), Y(40));
  EXPECT_FALSE(Slider->PointerDragging());
  EXPECT_EQ(Changes, (std::vector<Integer>{108, 255}));
  // After the release the mouse no longer drags.
  Move(X(100), Y(15));
  EXPECT_EQ(Slider->Position(), 255);
}

// A held press on the track pages toward the mouse every 250 ms until the pointer is under
// the mouse, and then turns into a drag.
TEST_F(SliderTest, HeldTrackClickPagesTowardTheMouseUntilThePointerArrives) {
  Load();
  // 100 pixels right of the pointer's centre (51 + 7): min(256 * 100 / 236, 50) = 50.
  Down(X(158), Y(15));
  EXPECT_EQ(Changes, (std::vector<Integer>{50}));
  Hold(240);
  EXPECT_EQ(Changes, (std::vector<Integer>{50}));
  Hold(20);
  // Pointer at 236 * 50 / 256 = 46, centre 104: 54 pixels give a step of 58, cut to 50.
  EXPECT_EQ(Changes, (std::vector<Integer>{50, 100}));
  Hold(250);
  // Pointer at 92, centre 150: 8 pixels give 8.
  EXPECT_EQ(Changes, (std::vector<Integer>{50, 100, 108}));
  EXPECT_FALSE(Slider->PointerDragging());
  Hold(250);
  // The pointer (150..164) is now under the mouse: the repeat becomes a drag and stops.
  EXPECT_TRUE(Slider->PointerDragging());
  Hold(1000);
  EXPECT_EQ(Changes, (std::vector<Integer>{50, 100, 108}));
  EXPECT_FALSE(Slider->IsAutoRepeating());
  // The next mouse move drags: pixel 99 (where 108 put the pointer) reads back as 107.
  Up(X(158), Y(15));
  EXPECT_EQ(Changes, (std::vector<Integer>{50, 100, 108, 107}));
}

// A track click pages toward the mouse by the values its distance stands for, whether the
// range starts below, at or above 0.
TEST_F(SliderTest, TrackClickPagesTowardTheMouseWhereverTheRangeStarts) {
  for (const Integer min : {-128, 0, 50}) {
    SCOPED_TRACE(min);
    const std::string m = std::to_string(min);
    Load("      Min = " + m + "\n      Max = " + std::to_string(min + 255) + "\n      Position = " + m + "\n");
    // The pointer at pixel 0 has its centre at 51 + 7; 8 pixels right of it stand for
    // 256 * 8 / 236 = 8 values.
    Click(X(66), Y(15));
    // Now at 236 * 8 / 256 = 7, centre 65: 8 pixels left page back.
    Click(X(57), Y(15));
    EXPECT_EQ(Changes, (std::vector<Integer>{min + 8, min}));
    Changes.clear();
    delete Form;
    Form = nullptr;
  }
}

// Upright, the value grows downward: the same drags and pages along Y.
TEST_F(SliderTest, VerticalSliderDragsAndPagesAlongItsHeight) {
  LoadWith(60, 360,
           "      Width = 20\n      Height = 329\n      IndexEnd1 = 0\n"
           "      IndexEnd2 = 1\n      IndexMain = 2\n      IndexPointer = 3\n"
           "      Max = 255\n      LargeChange = 50\n      SliderType = stVertical\n",
           {{PatternPicture(31, 52, 1)}, {PatternPicture(31, 27, 2)}, {PatternPicture(31, 201, 3)},
            {PatternPicture(31, 15, 5)}});
  EXPECT_EQ(Slider->Width(), 31);
  EXPECT_EQ(Slider->Geometry().TrackRect, Rect(0, 51, 30, 301));
  EXPECT_EQ(Slider->Geometry().PointerRect, Rect(0, 51, 30, 65));
  Down(X(15), Y(55));
  Move(X(15), Y(155));
  Up(X(15), Y(155));
  EXPECT_EQ(Slider->PointerPos(), 100);
  EXPECT_EQ(Slider->Position(), 108);
  // A click below the pointer's centre pages down (the value grows).
  Click(X(15), Y(290));
  EXPECT_EQ(Slider->Position(), 158);
  Click(X(15), Y(60));
  EXPECT_EQ(Slider->Position(), 108);
}

TEST_F(SliderTest, CapsStepBySmallChangeAndRepeatWhileHeld) {
  Load("      Position = 10\n");
  Click(X(5), Y(15));
  EXPECT_EQ(Slider->Position(), 9);
  Click(X(310), Y(15));
  EXPECT_EQ(Slider->Position(), 10);
  // The last column of a cap is outside it by the hit-test rule: that is the track.
  Down(X(327), Y(15));
  Up(X(327), Y(15));
  EXPECT_EQ(Slider->Position(), 60);
  Down(X(310), Y(15));
  Hold(1000);
  Up(X(310), Y(15));
  EXPECT_EQ(Changes, (std::vector<Integer>{9, 10, 60, 61, 62, 63, 64, 65}));
  // At the range's start the first cap changes nothing and reports nothing.
  Slider->SetPosition(0);
  Changes.clear();
  Click(X(5), Y(15));
  EXPECT_EQ(Slider->Position(), 0);
  EXPECT_TRUE(Changes.empty());
}

TEST_F(SliderTest, KeysStepThePositionAndStopAtTheRangeEnds) {
  struct Case {
    TSliderType Type;
    Word Key;
    Integer Delta;
  };
  const Case cases[] = {
      {stHorizontal, VK_LEFT, -1}, {stHorizontal, VK_RIGHT, 1}, {stHorizontal, VK_UP, 0},
      {stHorizontal, VK_DOWN, 0},  {stHorizontal, VK_PRIOR, -16}, {stHorizontal, VK_NEXT, 16},
      {stHorizontal, VK_HOME, -100}, {stHorizontal, VK_END, 155},   {stVertical, VK_LEFT, 0},
      {stVertical, VK_RIGHT, 0},   {stVertical, VK_UP, -1},       {stVertical, VK_DOWN, 1},
      {stVertical, VK_PRIOR, -16}, {stVertical, VK_NEXT, 16},
      {stVertical, VK_HOME, -100}, {stVertical, VK_END, 155},  // Min 0 and Max 255
  };
  Load("      Position = 100\n");
  Slider->SetFocus();
  Settle();
  for (const Case& c : cases) {
    Slider->SetSliderType(c.Type);
    Slider->SetPosition(100);
    Key(c.Key);
    EXPECT_EQ(Slider->Position(), 100 + c.Delta) << c.Type << " key " << c.Key;
  }
  // At the ends the value stays and nothing is reported.
  Slider->SetSliderType(stHorizontal);
  ExpectKeysStopAt(Slider, Changes, 255, {VK_RIGHT, VK_NEXT});
  ExpectKeysStopAt(Slider, Changes, 0, {VK_LEFT, VK_PRIOR});
}

TEST_F(SliderTest, PositionMinAndMaxKeepTheirOrder) {
  Load("      Position = 100\n");
  Slider->SetPosition(1000);
  EXPECT_EQ(Slider->Position(), 255);
  EXPECT_EQ(Slider->PointerPos(), 236);  // a request past Max: the track's very end
  EXPECT_EQ(Changes, (std::vector<Integer>{255}));
  Slider->SetPosition(255);
  EXPECT_EQ(Slider->PointerPos(), 235);
  Slider->SetMax(-5);
  EXPECT_EQ(Slider->Min(), -6);
  EXPECT_EQ(Slider->Position(), -5);
  Slider->SetMin(10);
  EXPECT_EQ(Slider->Max(), 11);
  EXPECT_EQ(Slider->Position(), 10);
  // The ends of the Integer range do not overflow.
  Slider->SetMax(INT32_MIN);
  EXPECT_LT(Slider->Min(), Slider->Max());
  Slider->SetMin(INT32_MAX);
  EXPECT_LT(Slider->Min(), Slider->Max());
  Slider->SetMin(INT32_MIN);
  Slider->SetPosition(INT32_MIN);
  Slider->SetFocus();
  Key(VK_PRIOR);
  EXPECT_EQ(Slider->Position(), INT32_MIN);
}

TEST_F(SliderTest, StoredRangeWithMinAboveMaxIsPutInOrder) {
  // Read after the stored 0..255: Min 10 pulls Position up to 10, Max 5 pushes Min down to 4
  // and Position down to 5.
  Load("      Min = 10\n      Max = 5\n");
  EXPECT_EQ(Slider->Min(), 4);
  EXPECT_EQ(Slider->Max(), 5);
  EXPECT_EQ(Slider->Position(), 5);
}

TEST_F(SliderTest, WithoutAPointerItIsAProgressBarThatIgnoresTheMouse) {
  LoadWith(360, 60,
           "      Width = 320\n      Height = 25\n      IndexEnd1 = 0\n"
           "      IndexEnd2 = 1\n      IndexMain = 2\n      IndexOverlay = 3\n"
           "      Max = 255\n      Position = 255\n      OverlayBorderY = 7\n"
           "      OverlayOpacity = 255\n",
           {{SolidPicture(78, 25, 0xFF102030)}, {SolidPicture(27, 25, 0xFF203040)},
            {SolidPicture(10, 25, 0xFF405060)}, {SolidPicture(10, 11, 0xFFC0D0E0)}});
  EXPECT_EQ(Slider->Geometry().TrackRect, Rect(77, 0, 292, 24));
  EXPECT_EQ(Slider->Geometry().OverlayRect, Rect(77, 7, 292, 17));
  EXPECT_EQ(Slider->TrackLength(), 215);
  EXPECT_EQ(Slider->PointerPos(), 214);
  Click(X(100), Y(12));
  EXPECT_EQ(Slider->Position(), 255);
  // The fill covers 214 pixels of the overlay from the track's start (77); the caps, drawn
  // after it, cover the track's first and last column.
  const TPicture strip = ClientColours(X(77), Y(12), 216, 1);
  for (Integer x = 0; x < 216; ++x)
    EXPECT_EQ(strip.At(x, 0), x == 0 ? 0x102030u : x < 214 ? 0xC0D0E0u : x < 215 ? 0x405060u : 0x203040u) << x;
  Slider->SetFocus();
  Key(VK_PRIOR);
  EXPECT_EQ(Slider->Position(), 250);
}

// The demo slider at value 128 in a black container, against the reference drawing of its
// parts.
TEST_F(SliderTest, PaintsItsKnownLayout) {
  Load("      Position = 128\n");
  const std::vector<TStoredImage> images = DemoSliderImages();
  const Integer pointerPos = 236 * 128 / 256;
  const auto expected = [&](TRefMode PointerMode, Byte PointerOpacity) {
    TPicture want(329, 31, 0);  // the container's black
    RefDraw(want, RefStretch(images[2].Picture, 251, 31), 51, 0, TRefMode::Copy);
    RefDraw(want, RefCrop(RefStretch(images[3].Picture, 251, 31), pointerPos, 31), 51, 0,
            TRefMode::Opacity, 128);
    RefDraw(want, images[0].Picture, 0, 0, TRefMode::Copy);
    RefDraw(want, images[1].Picture, 301, 0, TRefMode::Alpha);
    RefDraw(want, images[4].Picture, 51 + pointerPos, 0, PointerMode, PointerOpacity);
    return Colours(want);
  };
  EXPECT_EQ(FirstDifference(ClientColours(X(0), Y(0), 329, 31),
                            expected(TRefMode::AlphaOpacity, 196)), "");
  // While dragged the pointer is drawn at opacity 255.
  Down(X(51 + pointerPos + 2), Y(5));
  EXPECT_EQ(FirstDifference(ClientColours(X(0), Y(0), 329, 31), expected(TRefMode::Alpha, 255)), "");
  Up(X(51 + pointerPos + 2), Y(5));
  EXPECT_EQ(FirstDifference(ClientColours(X(0), Y(0), 329, 31),
                            expected(TRefMode::AlphaOpacity, 196)), "");
}

// The stretched track is kept between paints; a change of its image is shown at once.
TEST_F(SliderTest, AChangedTrackImageIsRestretched) {
  Load("      Position = 128\n      IndexPointer = -1\n      IndexOverlay = -1\n");
  const TPicture before = ClientColours(X(100), Y(15), 1, 1);
  TMemoryDIB replacement;
  LoadPicture(replacement, SolidPicture(201, 31, 0xFF123456));
  Slider->DIBImageList()->DIBImages()->Items(2)->DIB()->Assign(&replacement);  // reports doChange
  EXPECT_NE(ClientColours(X(100), Y(15), 1, 1).At(0, 0), before.At(0, 0));
  EXPECT_EQ(ClientColours(X(100), Y(15), 1, 1).At(0, 0), 0x123456u);
  // Filled in place, with its change reported.
  Slider->DIBImageList()->DIBImages()->Items(2)->DIB()->Fill(TColor(0x00ABCDEF));
  EXPECT_EQ(ClientColours(X(100), Y(15), 1, 1).At(0, 0), 0xEFCDABu);
}

TEST_F(SliderTest, DeletedImagesMoveTheIndexes) {
  Load();
  TDIBImageList* list = Slider->DIBImageList();
  Slider->SetIndexMain(3);
  Slider->SetIndexEnd2(2);
  delete list->DIBImages()->Items(2);
  EXPECT_EQ(Slider->IndexMain(), 2);
  EXPECT_EQ(Slider->IndexEnd2(), -1);
  EXPECT_EQ(Slider->IndexEnd1(), 0);
  EXPECT_EQ(Slider->IndexPointer(), 3);
  // Detaching reports every index deleted from 0 upward: 1, 2, 3, 4 become 0, -1, 1, -1.
  Slider->SetIndexEnd1(1);
  Slider->SetIndexEnd2(2);
  Slider->SetIndexMain(3);
  Slider->SetIndexPointer(4);
  (void)list->DIBImages()->Add();  // five entries again
  Slider->SetDIBImageList(nullptr);
  EXPECT_EQ(Slider->IndexEnd1(), 0);
  EXPECT_EQ(Slider->IndexEnd2(), -1);
  EXPECT_EQ(Slider->IndexMain(), 1);
  EXPECT_EQ(Slider->IndexPointer(), -1);
  // Without a list the slider paints nothing and takes no mouse input.
  Click(X(100), Y(10));
  EXPECT_EQ(Slider->Position(), 0);
}

TEST_F(SliderTest, AutoSizeFitsTheCrossSizeWithinTheConstraints) {
  // Upright, the widest part is the 201-pixel track image; the constraint raises it.
  Load("      SliderType = stVertical\n      Constraints.MinWidth = 250\n");
  EXPECT_EQ(Slider->Width(), 250);
  Slider->Constraints()->SetMinWidth(0);
  Slider->SetAutoSize(true);
  EXPECT_EQ(Slider->Width(), 201);
  Slider->SetAutoSize(false);
  Slider->SetSliderType(stHorizontal);
  EXPECT_EQ(Slider->Height(), 20);
}

// A change handler may free the slider it reports on: by key, by a drag, by a held track click.
TEST_F(SliderTest, AChangeHandlerMayFreeTheSlider) {
  // The slider is at (10, 10).
  ExpectChangeHandlerMayFree(Slider, [this] { Load(); },
                             {{VK_RIGHT},
                              {0, {10 + 55, 10 + 15}, {10 + 155, 10 + 15}},
                              {0, {10 + 158, 10 + 15}, {10 + 158, 10 + 15}, 600}});
}

}  // namespace
}  // namespace veneer::test
