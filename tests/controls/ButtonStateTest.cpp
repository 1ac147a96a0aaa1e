// Animation states of the button: the frames each playing order shows, where the end of a
// cycle is reported, when a state has frames, and the fade ramp of the label.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/DIBButtonState.h"
#include "controls/FadeRamp.h"
#include "platform/graphics/Colors.h"

namespace veneer::test {
namespace {

/// A component holding one state, clearing its cells when they go away.
class TStateHolder : public TComponent {
  VENEER_CLASS(TStateHolder, TComponent)
public:
  explicit TStateHolder(TComponent* AOwner) : TComponent(AOwner) {}
  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove) State.CellsRemoved(AComponent);
  }
  TDIBButtonState State{this};
};

struct ButtonState : ::testing::Test {
  TComponent Root{nullptr};
  TDIBImageList* List = new TDIBImageList(&Root);
  TDIBCells* Cells = new TDIBCells(&Root);
  TStateHolder* Holder = new TStateHolder(&Root);
  TDIBButtonState& State = Holder->State;
  std::vector<Integer> Ends;  // the frame at each end event

  void SetUp() override {
    TDIBImagesItem* entry = List->DIBImages()->Add();
    entry->DIB()->Resize(2, 2);
    Cells->SetDIBImageList(List);
    State.SetCells(Cells);
    State.OnAnimationEnd = [this](TObject* Sender) {
      EXPECT_EQ(Sender, &State);
      Ends.push_back(State.Frame);
    };
  }
  void SetCellCount(Integer Count) {
    Cells->Cells()->Clear();
    for (Integer i = 0; i < Count; ++i) Cells->Cells()->Add()->IndexImage = 0;
  }
  /// The frames after each of Steps calls of NextFrame, with "|" after a step that ended a
  /// cycle.
  std::string Play(Integer Steps) {
    std::string shown;
    for (Integer i = 0; i < Steps; ++i) {
      const size_t ends = Ends.size();
      State.NextFrame();
      shown += std::to_string(State.Frame);
      if (Ends.size() != ends) shown += "|";
      shown += " ";
    }
    return shown;
  }
};

TEST_F(ButtonState, EachPlayingOrderShowsItsFramesAndReportsTheEndOfEveryCycle) {
  struct Case {
    TAnimMethod Method;
    Integer Count;
    const char* Shown;
  };
  const Case cases[] = {
      {amForward, 3, "1 2 0| 1 2 0| "},
      {amForward, 1, "0| 0| 0| 0| 0| 0| "},
      {amBackward, 3, "1 0 2| 1 0 2| "},
      {amBackward, 1, "0| 0| 0| 0| 0| 0| "},
      // 0, 1, 2, 1, 0, then the step below 0 ends the cycle and stands at 1.
      {amPingPong, 3, "1 2 1 0 1| 2 "},
      {amPingPong, 2, "1 0 1| 0 1| 0 "},
      // One frame alternates between 0 and -1 and ends every second step.
      {amPingPong, 1, "-1 0| -1 0| -1 0| "},
      // No cells: every step only ends.
      {amForward, 0, "0| 0| 0| 0| 0| 0| "},
      {amPingPong, 0, "0| 0| 0| 0| 0| 0| "},
  };
  for (const Case& c : cases) {
    SetCellCount(c.Count);
    State.SetAnimMethod(c.Method);
    State.Step = 1;
    State.Restart();
    ASSERT_EQ(State.Frame, c.Method == amBackward ? c.Count - 1 : 0);
    EXPECT_EQ(Play(6), c.Shown) << Integer(c.Method) << " with " << c.Count << " cells";
  }
}

TEST_F(ButtonState, PingPongReportsItsEndBeforeTurningAndRestartKeepsTheDirection) {
  SetCellCount(3);
  State.SetAnimMethod(amPingPong);
  State.Restart();
  Play(4);  // 1 2 1 0, Step -1
  EXPECT_EQ(State.Step, -1);
  State.NextFrame();
  ASSERT_EQ(Ends, std::vector<Integer>{0}) << "the handler sees the frame before the turn";
  EXPECT_EQ(State.Frame, 1);
  EXPECT_EQ(State.Step, 1);

  Play(2);  // 2, 1: Step -1 again
  State.Restart();
  EXPECT_EQ(State.Frame, 0);
  EXPECT_EQ(State.Step, -1) << "Restart leaves Step";
}

TEST_F(ButtonState, AnEndHandlerMayFreeItsState) {
  SetCellCount(2);
  auto* owned = new TDIBButtonState(nullptr);
  owned->SetCells(Cells);
  owned->SetAnimMethod(amPingPong);
  owned->Frame = 0;
  owned->Step = -1;
  Integer ends = 0;
  owned->OnAnimationEnd = [&](TObject* Sender) {
    ++ends;
    delete static_cast<TDIBButtonState*>(Sender);
  };
  owned->NextFrame();  // sanitizers report any touch of the freed state
  EXPECT_EQ(ends, 1);
}

TEST_F(ButtonState, HasFramesNeedsCellsAListAndAnImage) {
  SetCellCount(0);
  EXPECT_FALSE(State.HasFrames()) << "no cells";
  SetCellCount(1);
  EXPECT_TRUE(State.HasFrames());
  Cells->Cells()->Items(0)->IndexImage = 7;
  EXPECT_TRUE(State.HasFrames()) << "a cell past the list still counts; it only draws nothing";
  TMemoryDIB* dib = nullptr;
  EXPECT_FALSE(State.GetFrameDIB(dib));
  Cells->Cells()->Items(0)->IndexImage = 0;
  ASSERT_TRUE(State.GetFrameDIB(dib));
  EXPECT_EQ(dib->Width(), 2);
  State.Frame = -1;
  EXPECT_FALSE(State.GetFrameDIB(dib));

  List->DIBImages()->Clear();
  EXPECT_FALSE(State.HasFrames()) << "empty image list";
  Cells->SetDIBImageList(nullptr);
  EXPECT_FALSE(State.HasFrames()) << "no image list";
  State.SetCells(nullptr);
  EXPECT_FALSE(State.HasFrames()) << "no cells component";
  EXPECT_FALSE(State.GetFrameDIB(dib));
}

TEST_F(ButtonState, CellsOwnedElsewhereAreForgottenWhenTheyAreDestroyed) {
  auto foreign = std::make_unique<TDIBCells>(nullptr);
  State.SetCells(foreign.get());
  foreign.reset();
  EXPECT_EQ(State.Cells(), nullptr);
  EXPECT_FALSE(State.HasFrames());

  State.SetCells(Cells);
  delete Cells;  // owned by the same root
  EXPECT_EQ(State.Cells(), nullptr);
}

TEST_F(ButtonState, AssignCopiesTheStoredSettingsOnly) {
  TDIBButtonState other(nullptr);
  other.SetCells(Cells);
  other.SetAnimMethod(amBackward);
  other.SetFrameDelay(0);
  other.Frame = 5;
  State.SetCells(nullptr);
  State.Frame = 1;
  State.Assign(&other);
  EXPECT_EQ(State.Cells(), Cells);
  EXPECT_EQ(State.AnimMethod(), amBackward);
  EXPECT_EQ(State.FrameDelay(), 0);
  EXPECT_EQ(State.Frame, 1);
  EXPECT_THROW(State.Assign(List), EConvertError);
}

TEST(FadeRamp, StepsEachChannelTowardsTheHighlightAndEndsOnIt) {
  const std::vector<TColor> ramp = FadeRamp(clBlack, clWhite, 10);
  const Integer grey[] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
  ASSERT_EQ(ramp.size(), 10u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(ramp[i], grey[i] * 0x010101) << i;

  // Falling and mixed channels truncate toward zero, channel by channel.
  const std::vector<TColor> mixed = FadeRamp(0x0000FF, 0x00FF00, 4);  // red to lime
  const TColor expected[] = {0x003FBF, 0x007F7F, 0x00BF3F, 0x00FF00};
  ASSERT_EQ(mixed.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(mixed[i], expected[i]) << i;

  EXPECT_TRUE(FadeRamp(clBlack, clWhite, 1).empty());
  EXPECT_TRUE(FadeRamp(clBlack, clWhite, 0).empty());
  EXPECT_TRUE(FadeRamp(clBlack, clWhite, -5).empty());
  EXPECT_EQ(FadeRamp(clBlack, clWhite, 255).back(), clWhite);
  EXPECT_EQ(FadeRamp(clRed, clRed, 50), std::vector<TColor>(50, clRed));
}

TEST(FadeRamp, SystemColoursAreResolvedFirst) {
  const std::vector<TColor> ramp = FadeRamp(clWindowText, clBtnFace, 2);
  ASSERT_EQ(ramp.size(), 2u);
  EXPECT_EQ(ramp.back(), ColorToRGB(clBtnFace));
}

}  // namespace
}  // namespace veneer::test
