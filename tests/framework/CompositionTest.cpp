// The paint pass: the container composes its background and its windowless children, back to
// front, into one surface and copies the update rectangle to the window; each child paints
// over a copy of what lies under it and is blended back with its Opacity.

#include "tests/framework/FrameworkTestSupport.h"

#include "platform/gdi/Gdi.h"
#include "platform/wm/WinUser.h"

namespace veneer::test {
namespace {

// A 200 x 100 container of colour $00336699 holding two controls that overlap, the first
// partly off the container's left edge.
const std::string kTwoControls =
    ContainerFormText("Composition", 200, 100, "Container", "$00336699",
        TestControlText("Back", -10, 20, 40, 30, "FillColor = $000000FF\nOpacity = 255\nTabOrder = -1") +
        TestControlText("Front", 20, 30, 40, 30, "FillColor = $0000FF00\nOpacity = 100\nTabOrder = -1"));

constexpr Cardinal kBackground = 0x00996633;  // $00336699 as 0x00RRGGBB

class Composition : public FrameworkTest {
protected:
  Cardinal At(const TImage& Image, Integer X, Integer Y) { return Image.Pixel(X, Y) & 0xFFFFFF; }
};

TEST_F(Composition, ChildrenAreBlendedBackToFrontWithTheirOpacity) {
  LoadForm(kTwoControls);
  const TImage image = Client();
  // Background only.
  EXPECT_EQ(At(image, 100, 5), kBackground);
  EXPECT_EQ(At(image, 199, 99), kBackground);
  // Back, 10 pixels off the left edge: Opacity 255 copies its pixels.
  EXPECT_EQ(At(image, 0, 20), 0xFF0000u);
  EXPECT_EQ(At(image, 29, 25), 0xFF0000u);
  EXPECT_EQ(At(image, 10, 49), 0xFF0000u);
  EXPECT_EQ(At(image, 30, 25), kBackground);
  // Front at Opacity 100 over the back control and over the background.
  EXPECT_EQ(At(image, 25, 35), Blend(0x00FF00, 0xFF0000, 100) & 0xFFFFFF);
  EXPECT_EQ(At(image, 50, 55), Blend(0x00FF00, kBackground, 100) & 0xFFFFFF);
  EXPECT_EQ(At(image, 60, 55), kBackground);
}

TEST_F(Composition, ACanvasDrawsIntoTheScratchSurfaceOnlyWhilePainting) {
  LoadForm(kTwoControls);
  auto* front = Find<TTestDIBControl>("Front");
  front->SetOpacity(255);
  front->CanvasRect = Rect(5, 5, 15, 10);
  front->CanvasColor = clBlue;
  front->Invalidate();
  const TImage image = Client();
  EXPECT_EQ(At(image, 25, 35), 0x0000FFu);  // (20, 30) + (5, 5)
  EXPECT_EQ(At(image, 34, 39), 0x0000FFu);
  EXPECT_EQ(At(image, 35, 35), 0x00FF00u);
  EXPECT_FALSE(front->Canvas()->HandleAllocated()) << "unbound after the paint";
  EXPECT_EQ(front->PaintDIB(), nullptr);
}

TEST_F(Composition, OpacityZeroLeavesOnlyTheBlendRounding) {
  LoadForm(kTwoControls);
  Find<TTestDIBControl>("Front")->SetOpacity(0);
  const TImage image = Client();
  // Each colour byte d becomes (d * 255) >> 8.
  EXPECT_EQ(At(image, 50, 55), Blend(0x00FF00, kBackground, 0) & 0xFFFFFF);
  EXPECT_NE(At(image, 50, 55), kBackground);
}

TEST_F(Composition, OnlyTheUpdateRectangleIsComposedAndMissedChildrenAreSkipped) {
  LoadForm(kTwoControls);
  auto* back = Find<TTestDIBControl>("Back");
  auto* front = Find<TTestDIBControl>("Front");
  const Integer backPaints = back->Paints, frontPaints = front->Paints;
  auto* container = Find<TDIBContainer>("Container");
  // Mark the buffer outside the rectangle: a composition that renews more would overwrite it.
  container->BufferDIB()->FillRect(clBlack, 150, 0, 50, 100);
  const RECT r = Rect(50, 50, 60, 60);  // cuts Front only
  InvalidateRect(container->Handle(), &r, FALSE);
  Settle();
  EXPECT_EQ(back->Paints, backPaints);
  EXPECT_EQ(front->Paints, frontPaints + 1);
  EXPECT_EQ(container->BufferDIB()->Pixel(170, 50) & 0xFFFFFF, 0u);
  const TImage image = Client();
  EXPECT_EQ(At(image, 170, 50), kBackground);  // the window still shows the earlier frame
  EXPECT_EQ(At(image, 55, 55), Blend(0x00FF00, kBackground, 100) & 0xFFFFFF);
}

TEST_F(Composition, AChildThatWidensTheRectangleIsComposedWholeOnTheNextPaint) {
  LoadForm(kTwoControls);
  auto* back = Find<TTestDIBControl>("Back");
  auto* front = Find<TTestDIBControl>("Front");
  front->WidensUpdate = true;
  auto* container = Find<TDIBContainer>("Container");
  const Integer backPaints = back->Paints;
  const RECT r = Rect(55, 55, 56, 56);
  InvalidateRect(container->Handle(), &r, FALSE);
  Settle();
  // The widened rectangle (Front's bounds) reaches Back, which is painted too.
  EXPECT_EQ(back->Paints, backPaints + 1);
  EXPECT_EQ(container->UpdateRect(), Rect(20, 30, 60, 60));
}

TEST_F(Composition, ABottomWidenedByTwoPixelsIsComposedAtOnceByThreeOnTheNextPaint) {
  LoadForm(kTwoControls);
  auto* container = Find<TDIBContainer>("Container");
  auto* front = Find<TTestDIBControl>("Front");
  front->WidensUpdate = true;
  Integer paints = 0;
  TWndMethod previous = container->WindowProc();
  container->SetWindowProc([&](TMessage& Message) {
    if (Message.Msg == WM_PAINT) ++paints;
    previous(Message);
  });
  for (auto [bottom, expectedPaints] : {std::pair{62, 1}, {63, 2}}) {
    front->SetBounds(20, 30, 40, bottom - 30);
    Settle();
    paints = 0;
    const RECT r = Rect(20, 30, 60, 60);
    InvalidateRect(container->Handle(), &r, FALSE);
    Settle();
    EXPECT_EQ(paints, expectedPaints) << bottom;
    EXPECT_EQ(container->UpdateRect(), Rect(20, 30, 60, bottom));
  }
  container->SetWindowProc(nullptr);
}

TEST_F(Composition, AWindowPartlyOffTheScreenComposesOnlyItsVisiblePart) {
  LoadForm(kTwoControls);
  auto* container = Find<TDIBContainer>("Container");
  Form->SetBounds(-70, 0, Form->Width(), Form->Height());
  Settle();
  container->Invalidate();
  Settle();
  const Integer offScreen = -container->ClientToScreen(TPoint{0, 0}).X;
  ASSERT_GT(offScreen, 0);
  EXPECT_EQ(container->UpdateRect(), Rect(offScreen, 0, 200, 100));
}

// Images of a list drawn by the controls with their own settings: per-pixel alpha with an image
// opacity, a colour key, then the control's opacity over all of it.
TEST_F(Composition, ImagesWithAlphaKeyAndOpacityFollowTheBlendFormula) {
  LoadForm(kTwoControls);
  auto* back = Find<TTestDIBControl>("Back");
  auto* front = Find<TTestDIBControl>("Front");
  auto* list = new TDIBImageList(Form);
  // Image 0: 40 x 30, alpha growing to the right, drawn masked with image opacity 200.
  TMemoryDIB& alpha = *list->DIBImages()->Add()->DIB();
  alpha.Resize(40, 30);
  for (Integer y = 0; y < 30; ++y)
    for (Integer x = 0; x < 40; ++x) alpha.SetPixel(x, y, (Cardinal(x * 6) << 24) | 0x00C08040u);
  alpha.SetMasked(true);
  alpha.SetOpacity(200);
  // Image 1: 40 x 30 of yellow with a key colour (its first pixel in memory, the bottom-left
  // one) in every other column.
  TMemoryDIB& keyed = *list->DIBImages()->Add()->DIB();
  keyed.Resize(40, 30);
  for (Integer y = 0; y < 30; ++y)
    for (Integer x = 0; x < 40; ++x) keyed.SetPixel(x, y, x % 2 == 0 ? 0xFF102030u : 0xFFFFFF00u);
  keyed.SetTransparent(true);
  back->SetDIBImageList(list);
  back->SetIndexImage(0);
  front->SetDIBImageList(list);
  front->SetIndexImage(1);
  front->SetOpacity(100);
  const TImage image = Client();
  // Back (at -10, 20): client x is image x - 10, over the container colour; opacity 255.
  for (Integer x : {10, 25, 39}) {
    const Cardinal weight = ((Cardinal(x * 6) & 0xFF) * 200) >> 8;
    EXPECT_EQ(At(image, x - 10, 25), Blend(0xC08040, kBackground, weight) & 0xFFFFFF) << x;
  }
  // Front (at 20, 30), over Back where they overlap and over the container elsewhere: key
  // columns keep what lies under them, the others are yellow, all at the control's 100.
  auto underBack = [](Integer clientX) {
    return Blend(0xC08040, kBackground, ((Cardinal((clientX + 10) * 6) & 0xFF) * 200) >> 8);
  };
  EXPECT_EQ(At(image, 22, 35), Blend(underBack(22), underBack(22), 100) & 0xFFFFFF) << "key column";
  EXPECT_EQ(At(image, 23, 35), Blend(0xFFFF00, underBack(23), 100) & 0xFFFFFF);
  EXPECT_EQ(At(image, 40, 55), Blend(kBackground, kBackground, 100) & 0xFFFFFF) << "key column";
  EXPECT_EQ(At(image, 41, 55), Blend(0xFFFF00, kBackground, 100) & 0xFFFFFF);
}

}  // namespace
}  // namespace veneer::test
