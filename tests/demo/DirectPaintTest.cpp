// The container's direct paint (a qualifying child draws straight into the composition surface)
// against the step-by-step pass, on the demo form, which holds every control class of the
// library: random positions (overlapping, partly outside), opacities, turned and scaled
// images, button states and update rectangles, composed both ways, byte for byte.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "demo/Form1.h"
#include "dib/Combiners.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Gdi.h"
#include "platform/wm/WinUser.h"

namespace veneer::demo {
namespace {

class DirectPaint : public ::testing::Test {
protected:
  void SetUp() override {
    UseHeadlessDisplay();
    RegisterDemo();
    Application->Initialize();
    Application->CreateForm(Form);
    Form->Show();
    Application->ProcessMessages();
    Box = Form->DIBImageContainer1;
  }
  void TearDown() override { DoneApplication(); }

  // Composes R (container client coordinates) with the direct paint on or off, including the
  // second WM_PAINT that a rectangle widened by the magnifier takes.
  void Compose(const RECT& R, bool Direct) {
    Box->SetDirectPaint(Direct);
    InvalidateRect(Box->Handle(), &R, FALSE);
    UpdateWindow(Box->Handle());
    UpdateWindow(Box->Handle());
  }
  [[nodiscard]] std::vector<Byte> Buffer() const {
    const TWinDIB& b = *Box->BufferDIB();
    return {b.Bits(), b.Bits() + std::size_t(b.Width()) * b.Height() * 4};
  }
  [[nodiscard]] std::vector<TAbstractDIBControl*> Children() const {
    std::vector<TAbstractDIBControl*> all;
    for (Integer i = 0; i < Box->ControlCount(); ++i)
      if (auto* c = dynamic_cast<TAbstractDIBControl*>(Box->Controls(i))) all.push_back(c);
    return all;
  }

  TForm1* Form = nullptr;
  TDIBImageContainer* Box = nullptr;
};

// Where the first difference of two buffers of the container lies, or "".
std::string FirstDifference(const std::vector<Byte>& A, const std::vector<Byte>& B, Integer W,
                            Integer H) {
  for (std::size_t i = 0; i < A.size(); i += 4)
    if (std::memcmp(&A[i], &B[i], 4) != 0) {
      const Integer p = Integer(i / 4);
      Cardinal a, b;
      std::memcpy(&a, &A[i], 4);
      std::memcpy(&b, &B[i], 4);
      return "pixel " + std::to_string(p % W) + "," + std::to_string(H - 1 - p / W) + ": " +
             std::to_string(a) + " direct, " + std::to_string(b) + " step by step";
    }
  return "";
}

TEST_F(DirectPaint, GivesTheStepByStepPixelsForRandomScenesOfEveryControlClass) {
  std::mt19937 rng(4177);
  const Integer w = Box->Width(), h = Box->Height();
  const std::vector<TAbstractDIBControl*> children = Children();
  ASSERT_GT(children.size(), 20u);
  for (int round = 0; round < 40; ++round) {
    for (TAbstractDIBControl* c : children) {
      if (rng() % 2) c->SetOpacity(rng() % 2 ? Byte(255) : Byte(rng()));
      if (rng() % 3 == 0)
        c->SetBounds(Integer(rng() % (w + 60)) - 40, Integer(rng() % (h + 60)) - 40, c->Width(),
                     c->Height());
      if (auto* image = dynamic_cast<TDIBImage*>(c); image && rng() % 3 == 0) {
        image->SetAngle(TAngle(rng() % 4 ? 0 : rng() % 360));
        image->SetScale(rng() % 3 ? 100.0 : double(40 + rng() % 200));
        image->SetStretch(rng() % 4 == 0);
        image->SetCenter(rng() % 2);
      }
      if (auto* button = dynamic_cast<TCustomDIBButton*>(c); button && rng() % 4 == 0)
        button->SetEnabled(!button->Enabled());
    }
    // Partly beyond the panel, down to one pixel.
    const Integer x = Integer(rng() % (w + 20)) - 10, y = Integer(rng() % (h + 20)) - 10;
    const RECT r{x, y, x + 1 + Integer(rng() % (rng() % 2 ? 40 : w)),
                 y + 1 + Integer(rng() % (rng() % 2 ? 40 : h))};
    Compose(r, true);
    const std::vector<Byte> direct = Buffer();
    Compose(r, false);
    ASSERT_EQ(FirstDifference(direct, Buffer(), w, h), "")
        << "round " << round << " at " << ActiveKernels().Level << ", rectangle " << r.Left << ","
        << r.Top << "-" << r.Right << "," << r.Bottom;
  }
}

// The comparison above is only worth something if the direct paint runs: a control that
// qualifies leaves the scratch surface as it was; one that does not, or is translucent, takes
// it.
TEST_F(DirectPaint, RunsForTheControlsThatQualifyAndOnlyAtFullOpacity) {
  struct Case {
    TAbstractDIBControl* Control;
    Byte Opacity;
    bool Direct;
  };
  const Case cases[] = {
      {Form->DIBSlider1, 255, true},     {Form->dkLogo, 255, true},
      {Form->diLogo, 255, true},         {Form->DIBButton1, 255, true},
      {Form->DIBCheckBox1, 255, true},   {Form->DIBButton1, 254, false},
      {Form->DIBMagnifier1, 255, false}, {Form->DIBFadeLabel1, 255, false},
  };
  for (const Case& c : cases) {
    c.Control->SetOpacity(c.Opacity);
    // One pixel of the control that no other control covers.
    const TRect b = c.Control->BoundsRect();
    RECT spot{};
    for (Integer y = b.Top; y < b.Bottom && spot.Right == 0; ++y)
      for (Integer x = b.Left; x < b.Right && spot.Right == 0; ++x) {
        bool alone = true;
        for (TAbstractDIBControl* other : Children()) {
          const RECT o = other->BoundsRect();
          if (other != c.Control && other->Visible() && PtInRect(&o, POINT{x, y})) alone = false;
        }
        if (alone) spot = {x, y, x + 1, y + 1};
      }
    ASSERT_NE(spot.Right, 0) << c.Control->Name();
    Box->ControlDIB()->Resize(1, 1);
    Compose(spot, true);
    EXPECT_EQ(Box->ControlDIB()->Width() == 1, c.Direct) << c.Control->Name();
  }
}

// A descendant of a qualifying class that paints in its own way (here on the canvas after the
// image) is not taken for its parent: it keeps the step-by-step pass, so its canvas is bound and
// its drawing shows.
class TCanvasImage : public TDIBImage {
public:
  using TDIBImage::TDIBImage;

protected:
  void Paint() override {
    TDIBImage::Paint();
    Canvas()->Brush()->SetColor(0x0000FF);  // red
    Canvas()->FillRect(TRect{0, 0, 4, 4});
  }
};

TEST_F(DirectPaint, ADescendantThatPaintsOnTheCanvasKeepsTheStepByStepPass) {
  auto* image = new TCanvasImage(Form);
  image->SetDIBImageList(Form->diLogo->DIBImageList());
  image->SetIndexImage(Form->diLogo->IndexImage());
  image->SetBounds(0, 0, 20, 20);
  image->SetParent(Box);
  Box->ControlDIB()->Resize(1, 1);
  const RECT r{0, 0, 20, 20};
  ASSERT_NO_THROW(Compose(r, true));
  EXPECT_NE(Box->ControlDIB()->Width(), 1);
  const auto* pixel = reinterpret_cast<const Cardinal*>(Box->BufferDIB()->ScanLine(1)) + 1;
  EXPECT_EQ(*pixel & 0x00FFFFFF, 0x00FF0000u) << std::hex << *pixel;
}

}  // namespace
}  // namespace veneer::demo
