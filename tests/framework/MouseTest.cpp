// The mouse road: enter and leave from the toolkit's idle tracking, completed on button release;
// the auto-repeat of a held button on the virtual clock; dragging with TMoveableDIB, with the
// Children following (cycles included); THighlightDIB raising the opacity while highlighted.

#include "tests/framework/FrameworkTestSupport.h"

#include "platform/wm/WinUser.h"

namespace veneer::test {
namespace {

using Strings = std::vector<std::string>;

// Handle carries Left and Right as children; Right lists Handle back (a cycle); Far is apart.
const char* const kDragForm = R"(object FrameworkForm: TFrameworkForm
  Left = 0
  Top = 0
  BorderStyle = bsSingle
  Caption = 'Mouse'
  ClientHeight = 200
  ClientWidth = 300
  object Container: TDIBContainer
    Left = 0
    Top = 0
    Width = 300
    Height = 200
    Align = alClient
    Color = clBlack
    object Handle: TTestDIBControl
      Left = 100
      Top = 20
      Width = 60
      Height = 10
      FillColor = clWhite
      Opacity = 128
      Children = <
        item
          Control = Left
        end
        item
          Control = Right
        end>
      DIBFeatures = <
        item
          FeatureClassName = 'TMoveableDIB'
        end
        item
          FeatureClassName = 'THighlightDIB'
        end>
      TabOrder = 0
    end
    object Left: TTestDIBControl
      Left = 100
      Top = 40
      Width = 20
      Height = 20
      FillColor = clRed
      TabOrder = 1
    end
    object Right: TTestDIBControl
      Left = 140
      Top = 40
      Width = 20
      Height = 20
      FillColor = clLime
      Children = <
        item
          Control = Handle
        end>
      TabOrder = 2
    end
    object Far: TTestDIBControl
      Left = 200
      Top = 120
      Width = 40
      Height = 40
      FillColor = clBlue
      Repeats = True
      DIBFeatures = <
        item
          FeatureClassName = 'THighlightDIB'
        end>
      Opacity = 100
      TabOrder = -1
    end
  end
end
)";

class Mouse : public FrameworkTest {
protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    LoadForm(kDragForm);
    Container = Find<TDIBContainer>("Container");
    HandleBar = Find<TTestDIBControl>("Handle");
    LeftBox = Find<TTestDIBControl>("Left");
    RightBox = Find<TTestDIBControl>("Right");
    FarBox = Find<TTestDIBControl>("Far");
  }
  TDIBContainer* Container = nullptr;
  TTestDIBControl *HandleBar = nullptr, *LeftBox = nullptr, *RightBox = nullptr, *FarBox = nullptr;
};

TEST_F(Mouse, DraggingMovesTheControlAndItsChildrenByTheSameDeltaCyclesIncluded) {
  Down(110, 25);
  Move(130, 25);
  Move(150, 45);
  Up(150, 45);
  EXPECT_EQ(HandleBar->BoundsRect(), Rect(140, 40, 200, 50));
  EXPECT_EQ(LeftBox->BoundsRect(), Rect(140, 60, 160, 80));
  EXPECT_EQ(RightBox->BoundsRect(), Rect(180, 60, 200, 80));
  // Moving the one that lists the handle back moves the handle once and, through it, Left.
  RightBox->SetLeft(RightBox->Left() + 5);
  EXPECT_EQ(HandleBar->Left(), 145);
  EXPECT_EQ(LeftBox->Left(), 145);
  EXPECT_EQ(RightBox->Left(), 185);
  // The picture follows: the handle's old place shows the background again.
  const TImage image = Client();
  EXPECT_EQ(image.Pixel(105, 25) & 0xFFFFFF, 0u);
  EXPECT_EQ(image.Pixel(150, 65) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(Mouse, SnapStepsAxesAndArrowKeys) {
  auto* move = dynamic_cast<TMoveableDIB*>(HandleBar->DIBFeatures()->Items(0)->Feature());
  ASSERT_NE(move, nullptr);
  move->SetSnapSize(8);
  move->SetAllowVertical(false);
  struct Step {
    Integer ToX, ToY, ExpectedLeft;
  };
  Down(110, 25);
  // Grabbed at x = 10: differences of 7, 8, 7, 8, -15, -15 pixels.
  for (Step s : {Step{117, 25, 100}, {118, 40, 108}, {125, 40, 108}, {126, 30, 116}, {111, 25, 108},
                 {103, 25, 100}})
  {
    Move(s.ToX, s.ToY);
    EXPECT_EQ(HandleBar->Left(), s.ExpectedLeft) << s.ToX;
    EXPECT_EQ(HandleBar->Top(), 20);
  }
  Up(103, 25);
  // Keys move the focused control by the snap size; the control sees the key too.
  Container->SetActiveControl(HandleBar);
  HandleBar->Log.clear();
  Key(VK_RIGHT);
  Key(VK_DOWN);
  EXPECT_EQ(HandleBar->Left(), 108);
  EXPECT_EQ(HandleBar->Top(), 20);
  EXPECT_EQ(HandleBar->Entries("keydown 39").size(), 1u);
  EXPECT_EQ(LeftBox->Left(), 108) << "children follow key moves too";
  move->SetSnapSize(0);
  Key(VK_LEFT);
  EXPECT_EQ(HandleBar->Left(), 108);
}

TEST_F(Mouse, AMovedControlKeepsAGrabAreaInsideItsContainer) {
  // The 60 x 10 handle in a 300 x 200 container: 8 pixels across and its whole height stay in.
  Down(110, 25);
  Move(500, -100);
  EXPECT_EQ(HandleBar->Left(), 300 - 8);
  EXPECT_EQ(HandleBar->Top(), 8 - 10);
  EXPECT_EQ(LeftBox->Left(), 300 - 8) << "the children move by the limited amount";
  Move(-400, 700);
  EXPECT_EQ(HandleBar->Left(), 8 - 60);
  EXPECT_EQ(HandleBar->Top(), 200 - 8);
  Up(-400, 700);
  // Arrow keys stop at the same limits; a move inside them is unchanged.
  Container->SetActiveControl(HandleBar);
  Key(VK_LEFT);
  EXPECT_EQ(HandleBar->Left(), 8 - 60);
  Key(VK_DOWN);
  EXPECT_EQ(HandleBar->Top(), 200 - 8);
  Key(VK_RIGHT);
  Key(VK_UP);
  EXPECT_EQ(HandleBar->Left(), 8 - 60 + 1);
  EXPECT_EQ(HandleBar->Top(), 200 - 8 - 1);
}

TEST_F(Mouse, HoverAndFocusRaiseTheOpacityUntilTheLastOfThemEnds) {
  // The handle, first in the tab order, took the focus when the form showed.
  EXPECT_EQ(HandleBar->Opacity(), 255);
  Container->SetActiveControl(nullptr);
  EXPECT_EQ(HandleBar->Opacity(), 128);
  Move(110, 25);
  EXPECT_TRUE(HandleBar->Hovered());
  EXPECT_EQ(HandleBar->Opacity(), 255);
  Container->SetActiveControl(HandleBar);
  EXPECT_EQ(HandleBar->Opacity(), 255);
  Move(5, 150);
  EXPECT_EQ(HandleBar->Opacity(), 255) << "still focused";
  Container->SetActiveControl(LeftBox);
  EXPECT_EQ(HandleBar->Opacity(), 128);
  // A change made while highlighted gives way to the saved value.
  Move(110, 25);
  HandleBar->SetOpacity(50);
  Move(5, 150);
  EXPECT_EQ(HandleBar->Opacity(), 128);
  // Pixels: the handle over black at 128, then at 255.
  EXPECT_EQ(Client().Pixel(130, 25) & 0xFF, Blend(0xFFFFFF, 0, 128) & 0xFF);
  Move(130, 25);
  EXPECT_EQ(Client().Pixel(130, 25) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(Mouse, ALeaveDuringAPressCompletesAtTheReleaseAndTheControlUnderThePointerIsEntered) {
  Move(220, 140);
  EXPECT_EQ(FarBox->Opacity(), 255);
  Display->Press();
  Settle();
  FarBox->Log.clear();
  LeftBox->Log.clear();
  // Out of Far while it holds the capture: it stays hovered and highlighted, and Left, now
  // under the pointer, hears nothing yet.
  Move(110, 50);
  EXPECT_TRUE(FarBox->Hovered());
  EXPECT_FALSE(FarBox->MouseInside());
  EXPECT_EQ(FarBox->Opacity(), 255);
  EXPECT_TRUE(LeftBox->Log.empty());
  Display->Release();
  Settle();
  EXPECT_FALSE(FarBox->Hovered());
  EXPECT_EQ(FarBox->Opacity(), 100) << "restored at the release";
  EXPECT_EQ(FarBox->Entries("unhighlight").size(), 1u);
  EXPECT_TRUE(LeftBox->Hovered());
  EXPECT_EQ(LeftBox->Entries("mouseenter").size(), 1u);
  EXPECT_EQ(LeftBox->Entries("highlight").size(), 1u);
}

TEST_F(Mouse, AHeldButtonRepeatsOnTheClockUntilReleaseOrLeave) {
  Move(220, 140);
  Display->Press();
  Settle();
  EXPECT_TRUE(FarBox->IsAutoRepeating());
  FarBox->Log.clear();
  Display->Run(240);
  EXPECT_TRUE(FarBox->Entries("down 20,20").empty());
  Display->Run(20);
  EXPECT_EQ(FarBox->Entries("down 20,20").size(), 1u);
  Display->Run(500);
  EXPECT_EQ(FarBox->Entries("down 20,20").size(), 3u);
  // The repeated press carries the latest position.
  Move(230, 150);
  Display->Run(250);
  EXPECT_EQ(FarBox->Entries("down 30,30").size(), 1u);
  // Out: the repeat stops; back in while still holding: it starts again.
  Move(10, 10);
  EXPECT_FALSE(FarBox->IsAutoRepeating());
  Move(220, 140);
  EXPECT_TRUE(FarBox->IsAutoRepeating());
  // A requested stop ends it at the next tick without a press.
  FarBox->Log.clear();
  FarBox->StopAutoRepeat();
  Display->Run(260);
  EXPECT_FALSE(FarBox->IsAutoRepeating());
  EXPECT_TRUE(FarBox->Entries("down 20,20").empty());
  Display->Release();
  Settle();
}

TEST_F(Mouse, FreeingAChildRemovesItFromEveryList) {
  delete LeftBox;
  LeftBox = nullptr;
  ASSERT_EQ(HandleBar->Children()->Count(), 1);
  EXPECT_EQ(HandleBar->Children()->Items(0)->Control(), RightBox);
  delete HandleBar;
  HandleBar = nullptr;
  EXPECT_EQ(RightBox->Children()->Count(), 0);
  RightBox->SetLeft(0);
  (void)Client();
}

}  // namespace
}  // namespace veneer::test
