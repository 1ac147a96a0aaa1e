/*
 * Steps one button animation through its cells and reports the end of each cycle through
 * OnAnimationEnd. The handler may choose another state or destroy this one, so NextFrame either
 * finishes its own changes before raising the event or checks FAlive afterwards. The cells are
 * only referenced: SetCells asks the holder to be told of their destruction, and CellsRemoved then
 * drops the pointer.
 */
#include "controls/DIBButtonState.h"

#include "platform/core/TypInfo.h"

namespace veneer {

TDIBButtonState::TDIBButtonState(TComponent* Button) : FButton(Button) {}

TDIBButtonState::~TDIBButtonState() { *FAlive = false; }

void TDIBButtonState::Assign(TPersistent* Source) {
  if (auto* state = dynamic_cast<TDIBButtonState*>(Source)) {
    // Goes through SetCells rather than the field, so that this state's own holder is also
    // notified when the cells are destroyed.
    SetCells(state->FCells);
    FAnimMethod = state->FAnimMethod;
    FFrameDelay = state->FFrameDelay;
    return;
  }
  inherited::Assign(Source);
}

void TDIBButtonState::SetCells(TDIBCells* Value) {
  FCells = Value;
  // The holder learns of the destruction of cells owned elsewhere; the notification stays
  // when the cells are replaced, since another state of the same holder may still use them.
  if (Value != nullptr && FButton != nullptr) FButton->FreeNotification(Value);
}

void TDIBButtonState::CellsRemoved(TComponent* AComponent) {
  if (AComponent != nullptr && AComponent == FCells) FCells = nullptr;
}

void TDIBButtonState::EndOfCycle() {
  if (OnAnimationEnd) OnAnimationEnd(this);
}

void TDIBButtonState::NextFrame() {
  const Integer count = FrameCount();
  // A state without frames still reports its end, so whoever waits for the animation can move on.
  if (count == 0) {
    EndOfCycle();
    return;
  }
  switch (FAnimMethod) {
    case amForward:
      if (Frame + 1 < count) {
        ++Frame;
      } else {
        Frame = 0;
        EndOfCycle();
      }
      break;
    case amBackward:
      if (Frame - 1 >= 0) {
        --Frame;
      } else {
        Frame = count - 1;
        EndOfCycle();
      }
      break;
    // With three cells the frames run 0, 1, 2, 1, 0; the next step raises the event, turns the
    // direction and shows 1, so neither end frame is shown twice in a row.
    case amPingPong: {
      if (Frame + Step < 0) {
        // The handler runs before the direction turns; it may free this state.
        const std::shared_ptr<bool> alive = FAlive;
        EndOfCycle();
        if (!*alive) return;
      }
      const Integer next = Frame + Step;
      if (next < 0 || next >= count) Step = -Step;
      Frame += Step;
      break;
    }
  }
}

// Under amBackward this needs at least one cell, since a count of 0 gives -1; the check box tests
// HasFrames first.
void TDIBButtonState::Restart() { Frame = FAnimMethod == amBackward ? FrameCount() - 1 : 0; }

bool TDIBButtonState::HasFrames() const {
  if (FCells == nullptr || FCells->Count() <= 0) return false;
  const TCustomDIBImageList* list = FCells->DIBImageList();
  return list != nullptr && list->DIBImages()->Count() > 0;
}

bool TDIBButtonState::GetFrameDIB(TMemoryDIB*& DIB) {
  return FCells != nullptr && FCells->GetCellDIB(Frame, DIB);
}

VENEER_BEGIN_PROPERTIES(TDIBButtonState)
  .Property("Cells", &TDIBButtonState::Cells, &TDIBButtonState::SetCells)
  .Property("AnimMethod", &TDIBButtonState::AnimMethod, &TDIBButtonState::SetAnimMethod)
  .Property("FrameDelay", &TDIBButtonState::FrameDelay, &TDIBButtonState::SetFrameDelay)
VENEER_END_PROPERTIES

}  // namespace veneer
