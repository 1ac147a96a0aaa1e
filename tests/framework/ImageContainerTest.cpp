// The image container's background: an image of its list, tiled (only the tiles that meet the
// update rectangle) or centred (after a colour fill unless it has the panel's size), the
// colour without an image, and the index following the list's changes.

#include "tests/framework/FrameworkTestSupport.h"

#include "platform/wm/WinUser.h"

namespace veneer::test {
namespace {

const std::string kPanel = FrameworkFormText(
    "Images", 150, 100,
    ObjectText(2, "Images", "TDIBImageContainer", 0, 0, 150, 100,
               "Align = alClient\nColor = clBlue\nDIBImageList = List\nIndexImage = 0\nTileMethod = tmTile") +
        "  object List: TDIBImageList\n  end\n");

// A w x h image whose pixel (x, y) encodes its position and a seed.
Cardinal PatternPixel(Integer X, Integer Y, Byte Seed) {
  return 0xFF000000u | (Cardinal(Byte(X * 3 + Seed)) << 16) | (Cardinal(Byte(Y * 5)) << 8) | Seed;
}

void AddPattern(TDIBImageList& List, Word W, Word H, Byte Seed) {
  TDIBImagesItem* item = List.DIBImages()->Add();
  TMemoryDIB& dib = *item->DIB();
  dib.Resize(W, H);
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) dib.SetPixel(x, y, PatternPixel(x, y, Seed));
}

class ImageContainer : public FrameworkTest {
protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    LoadForm(kPanel);
    Images = Find<TDIBImageContainer>("Images");
    List = Find<TDIBImageList>("List");
  }
  TDIBImageContainer* Images = nullptr;
  TDIBImageList* List = nullptr;
};

TEST_F(ImageContainer, WithoutAnImageThePanelShowsItsColour) {
  EXPECT_EQ(Client().Pixel(75, 50) & 0xFFFFFF, 0x0000FFu);
  AddPattern(*List, 10, 10, 1);
  Images->SetIndexImage(5);  // past the end
  EXPECT_EQ(Client().Pixel(75, 50) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(ImageContainer, TilesCoverThePanelFromItsTopLeftCorner) {
  AddPattern(*List, 64, 40, 7);
  Images->SetIndexImage(0);
  const TImage image = Client();
  for (auto [x, y] : {std::pair{0, 0}, {63, 39}, {64, 0}, {149, 99}, {130, 85}, {70, 45}})
    EXPECT_EQ(image.Pixel(x, y) & 0xFFFFFF, PatternPixel(x % 64, y % 40, 7) & 0xFFFFFF) << x << "," << y;
  // A one-pixel update renews that pixel from its tile and nothing else.
  Images->BufferDIB()->FillRect(clBlack, 0, 0, 150, 100);
  const RECT r = Rect(100, 50, 101, 51);
  InvalidateRect(Images->Handle(), &r, FALSE);
  Settle();
  EXPECT_EQ(Images->BufferDIB()->Pixel(100, 50), PatternPixel(100 % 64, 50 % 40, 7));
  EXPECT_EQ(Images->BufferDIB()->Pixel(101, 50) & 0xFFFFFF, 0u);
  EXPECT_EQ(Images->BufferDIB()->Pixel(99, 51) & 0xFFFFFF, 0u);
}

TEST_F(ImageContainer, ACentredImageIsDrawnOverTheColourUnlessItHasThePanelsSize) {
  Images->SetTileMethod(tmCenter);
  AddPattern(*List, 30, 20, 3);  // smaller: fill, then the image at (60, 40)
  Images->SetIndexImage(0);
  TImage image = Client();
  EXPECT_EQ(image.Pixel(59, 50) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(image.Pixel(60, 40) & 0xFFFFFF, PatternPixel(0, 0, 3) & 0xFFFFFF);
  EXPECT_EQ(image.Pixel(89, 59) & 0xFFFFFF, PatternPixel(29, 19, 3) & 0xFFFFFF);
  AddPattern(*List, 200, 120, 4);  // larger: its middle part
  Images->SetIndexImage(1);
  image = Client();
  EXPECT_EQ(image.Pixel(0, 0) & 0xFFFFFF, PatternPixel(25, 10, 4) & 0xFFFFFF);
  // Exactly the panel's size: no fill happens, the image's own pixels are all there is.
  AddPattern(*List, 150, 100, 5);
  Images->SetIndexImage(2);
  Images->BufferDIB()->Fill(clBlack);
  image = Client();
  EXPECT_EQ(image.Pixel(149, 99) & 0xFFFFFF, PatternPixel(149, 99, 5) & 0xFFFFFF);
}

TEST_F(ImageContainer, TheIndexFollowsTheListsRemovals) {
  for (Byte seed = 0; seed < 5; ++seed) AddPattern(*List, 8, 8, seed);
  Images->SetIndexImage(3);
  delete List->DIBImages()->Items(0);
  EXPECT_EQ(Images->IndexImage(), 2);
  delete List->DIBImages()->Items(3);  // after it: unchanged
  EXPECT_EQ(Images->IndexImage(), 2);
  delete List->DIBImages()->Items(2);
  EXPECT_EQ(Images->IndexImage(), -1);
  // A change of its image repaints; setting the same tile method repaints too.
  Images->SetIndexImage(0);
  Settle();
  List->DIBImages()->Items(0)->DIB()->Fill(clRed);
  Settle();
  EXPECT_EQ(Client().Pixel(3, 3) & 0xFFFFFF, 0xFF0000u);
  Images->SetTileMethod(tmTile);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(Images->Handle(), &update, FALSE));
  // The list going away leaves the colour.
  delete List;
  EXPECT_EQ(Images->DIBImageList(), nullptr);
  EXPECT_EQ(Client().Pixel(3, 3) & 0xFFFFFF, 0x0000FFu);
}

}  // namespace
}  // namespace veneer::test
