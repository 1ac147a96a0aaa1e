#pragma once
// One animation of the animated button: the frames of a cells component, the order they play
// in, the delay between two of them, and where the animation stands.

#include <memory>

#include "platform/core/Events.h"
#include "platform/core/Persistent.h"
#include "resources/DIBCells.h"

namespace veneer {

/// Playing order of an animation.
enum TAnimMethod : Byte { amForward, amBackward, amPingPong };
VENEER_ENUM(TAnimMethod, amForward, amBackward, amPingPong)

/// One animation state: cell i of Cells is frame i. Cells, AnimMethod and FrameDelay are
/// published (as sub-properties of the button property that holds the state); Frame, Step and
/// OnAnimationEnd are not stored.
class TDIBButtonState : public TPersistent {
  VENEER_CLASS(TDIBButtonState, TPersistent)

public:
  /// Button is the control that holds the state (may be null); it is asked for free
  /// notification of the cells component, so that it can clear Cells when that goes away.
  explicit TDIBButtonState(TComponent* Button);
  ~TDIBButtonState() override;
  TDIBButtonState(const TDIBButtonState&) = delete;
  TDIBButtonState& operator=(const TDIBButtonState&) = delete;

  /// Copies Cells, AnimMethod and FrameDelay from another state; Frame and Step stay.
  void Assign(TPersistent* Source) override;

  /// The image cells that hold the frames (not owned); null when none, or once that component is
  /// freed.
  ///@{
  [[nodiscard]] TDIBCells* Cells() const { return FCells; }
  void SetCells(TDIBCells* Value);
  ///@}
  /// The order in which the frames play.
  ///@{
  [[nodiscard]] TAnimMethod AnimMethod() const { return FAnimMethod; }
  void SetAnimMethod(TAnimMethod Value) { FAnimMethod = Value; }
  ///@}
  /// Milliseconds between two frames.
  ///@{
  [[nodiscard]] Word FrameDelay() const { return FFrameDelay; }
  void SetFrameDelay(Word Value) { FFrameDelay = Value; }
  ///@}

  /// Index of the frame shown.
  Integer Frame = 0;
  /// Direction of a ping-pong animation, +1 or -1.
  Integer Step = 1;
  /// Raised with the state as Sender each time one cycle of the animation completes.
  TNotifyEvent OnAnimationEnd;

  /// The number of frames: Cells.Count, 0 without a cells component.
  [[nodiscard]] Integer FrameCount() const { return FCells != nullptr ? FCells->Count() : 0; }
  /// Advances one frame in the playing order; raises OnAnimationEnd at the end of a cycle (for
  /// ping-pong before the direction turns). Without frames it only raises OnAnimationEnd. The
  /// handler may free the state: nothing here touches it afterwards.
  void NextFrame();
  /// Frame := the last cell for amBackward, 0 otherwise; Step stays.
  void Restart();
  /// There are cells, the cells name an image list and that list holds an image.
  [[nodiscard]] bool HasFrames() const;
  /// The cells' drawable surface of the current frame (the image list's shared view, with the
  /// cell's settings applied); False when there is none.
  bool GetFrameDIB(TMemoryDIB*& DIB);

  /// Forgets Cells when it is the component going away (the holder's Notification calls it).
  void CellsRemoved(TComponent* AComponent);

private:
  void EndOfCycle();

  TComponent* FButton;
  TDIBCells* FCells = nullptr;
  TAnimMethod FAnimMethod = amForward;
  Word FFrameDelay = 100;
  // Cleared by the destructor, so a step can tell whether its end handler freed the state.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace veneer
