// The image control in a stored form on the headless display.

#include "controls/Image.h"
#include "tests/controls/ControlsTestSupport.h"

namespace veneer::test {
namespace {

class ImageTest : public ControlsTest {
protected:
  // A 240 x 240 black container with one image control; images: a 103 x 103 logo (masked),
  // a 92 x 10 bar, a 50 x 50 square.
  TDIBImage* Load(const std::string& Props) {
    Logo = PatternPicture(103, 103, 31);
    Bar = PatternPicture(92, 10, 32);
    Square = PatternPicture(50, 50, 33);
    LoadForm(ControlsForm(240, 240,
                          "    object Image: TDIBImage\n      Left = 20\n      Top = 30\n" + Props +
                              "      DIBImageList = Images\n    end\n",
                          ImageListText("Images", {{Logo, true}, {Bar}, {Square}})));
    Image = Find<TDIBImage>("Image");
    return Image;
  }
  TPicture Shown() { return ClientColours(Image->Left(), Image->Top(), Image->Width(), Image->Height()); }

  TDIBImage* Image = nullptr;
  TPicture Logo, Bar, Square;
};

// The demo logo: centred, turned by 45 degrees, its 146 x 146 box drawn from (-22, -22) and
// clipped to the control, so it turns about the control's centre.
TEST_F(ImageTest, CentredLogoTurnsAboutTheControlsCentre) {
  Load("      Width = 103\n      Height = 103\n      IndexImage = 0\n      Center = True\n"
       "      Angle = 45\n");
  TPicture want(103, 103, 0);
  RefDraw(want, RefRotate(Logo, 45, 100, 100, 146, 146, 0), -22, -22, TRefMode::Alpha);
  EXPECT_EQ(FirstDifference(Shown(), Colours(want)), "");
  // Unturned it is drawn as it is; at 180 degrees the box is the image's size again.
  Image->SetAngle(0);
  want = TPicture(103, 103, 0);
  RefDraw(want, Logo, 0, 0, TRefMode::Alpha);
  EXPECT_EQ(FirstDifference(Shown(), Colours(want)), "");
  Image->SetAngle(180 + 360);
  EXPECT_EQ(Image->Angle(), 180);
  want = TPicture(103, 103, 0);
  RefDraw(want, RefRotate(Logo, 180, 100, 100, 103, 103, 0), 0, 0, TRefMode::Alpha);
  EXPECT_EQ(FirstDifference(Shown(), Colours(want)), "");
}

TEST_F(ImageTest, AutoSizeTakesTheTurnedScaledBox) {
  Load("      Width = 5\n      Height = 5\n      IndexImage = 1\n      Angle = 90\n"
       "      Scale = 200\n      AutoSize = True\n");
  EXPECT_EQ(Image->Width(), 20);
  EXPECT_EQ(Image->Height(), 184);
  TPicture want(20, 184, 0);
  RefDraw(want, RefRotate(Bar, 90, 200, 200, 20, 184, Bar.At(0, 9)), 0, 0, TRefMode::Copy);
  EXPECT_EQ(FirstDifference(Shown(), Colours(want)), "");
  // AutoSize and Stretch exclude each other.
  Image->SetStretch(true);
  EXPECT_FALSE(Image->AutoSize());
  Image->SetAutoSize(true);
  EXPECT_FALSE(Image->Stretch());
  Image->SetAngle(0);
  EXPECT_EQ(Image->Width(), 184);
  EXPECT_EQ(Image->Height(), 20);
}

TEST_F(ImageTest, StretchScalesToTheControlInWholePercent) {
  Load("      Width = 75\n      Height = 120\n      IndexImage = 2\n      Stretch = True\n");
  // 150 and 240 percent.
  TPicture want(75, 120, 0);
  RefDraw(want, RefRotate(Square, 0, 150, 240, 75, 120, Square.At(0, 49)), 0, 0, TRefMode::Copy);
  EXPECT_EQ(FirstDifference(Shown(), Colours(want)), "");
  // Setting Scale switches Stretch off.
  Image->SetScale(100);
  EXPECT_FALSE(Image->Stretch());
  want = TPicture(75, 120, 0);
  RefDraw(want, Square, 0, 0, TRefMode::Copy);
  EXPECT_EQ(FirstDifference(Shown(), Colours(want)), "");
}

TEST_F(ImageTest, OpacityFadesTheWholeControl) {
  Load("      Width = 50\n      Height = 50\n      IndexImage = 2\n      Opacity = 100\n");
  TPicture want(50, 50, 0);
  RefDraw(want, Square, 0, 0, TRefMode::Opacity, 100);
  EXPECT_EQ(FirstDifference(Shown(), Colours(want)), "");
}

TEST_F(ImageTest, DeletionLowersALaterIndexAndClearsTheImageShown) {
  Load("      Width = 50\n      Height = 50\n      IndexImage = 2\n");
  TDIBImageList* list = Image->DIBImageList();
  const TPicture square = Shown();
  TPicture empty(50, 50, 0);
  ASSERT_NE(FirstDifference(square, empty), "");
  // Deleting an image before it moves the index down with its image, as the other controls do.
  delete list->DIBImages()->Items(0);
  EXPECT_EQ(Image->IndexImage(), 1);
  EXPECT_EQ(FirstDifference(Shown(), square), "");
  delete list->DIBImages()->Items(1);
  EXPECT_EQ(Image->IndexImage(), -1);
  EXPECT_EQ(FirstDifference(Shown(), empty), "");
  // Detaching the list reports every index deleted.
  Image->SetIndexImage(0);
  Image->SetDIBImageList(nullptr);
  EXPECT_EQ(Image->IndexImage(), -1);
}

TEST_F(ImageTest, ChangedImageResizesAnAutoSizedControl) {
  Load("      IndexImage = 1\n      AutoSize = True\n");
  EXPECT_EQ(Image->Width(), 92);
  TMemoryDIB* dib = Image->DIBImageList()->DIBImages()->Items(1)->DIB();
  TMemoryDIB bigger(30, 40);
  dib->Assign(&bigger);  // reports doChange
  EXPECT_EQ(Image->Width(), 30);
  EXPECT_EQ(Image->Height(), 40);
}

TEST_F(ImageTest, BadSettingsDrawNothingAndKeepTheSize) {
  Load("      Width = 60\n      Height = 40\n      IndexImage = 7\n      AutoSize = True\n");
  EXPECT_EQ(Image->Width(), 60);
  const TPicture empty(60, 40, 0);
  EXPECT_EQ(FirstDifference(Shown(), empty), "");
  Image->SetIndexImage(1);
  for (const double scale : {0.0, -0.0, 1e12, 1e-300}) {
    Image->SetScale(scale);
    EXPECT_EQ(FirstDifference(Shown(), TPicture(Image->Width(), Image->Height(), 0)), "") << scale;
  }
  Image->SetAutoSize(false);
  Image->SetBounds(Image->Left(), Image->Top(), 0, 0);
  Image->SetStretch(true);
  (void)Client();
  Image->SetDIBImageList(nullptr);
  Image->SetIndexImage(0);
  Image->SetBounds(Image->Left(), Image->Top(), 60, 40);
  EXPECT_EQ(FirstDifference(Shown(), empty), "");
}

}  // namespace
}  // namespace veneer::test
