#pragma once
// The windowless image control base. A control has no window: it lives in a TCustomDIBContainer,
// which composes the container's background and every child into one surface. The control
// paints into a scratch surface that already holds what lies under it, and the container blends
// that back with the control's Opacity. The base also gives every control a windowless focus
// and a hover state (one "highlighted" state with two hooks), key events, shortcut tests, an
// Accelerator character, a tab position kept by the container, mouse auto-repeat, its features
// (which see every message first) and its Children (controls that move with it).

#include <memory>
#include <typeinfo>

#include "dib/SuperDIB.h"
#include "framework/DIBFeature.h"
#include "framework/DIBTimer.h"
#include "platform/core/Events.h"
#include "platform/ui/Controls.h"
#include "platform/graphics/Graphics.h"
#include "platform/wm/Messages.h"
#include "resources/DIBImageList.h"

namespace veneer {

class TCustomDIBContainer;

/// The container a control owned by Owner goes into: Owner itself when it is a container, else
/// the first container Owner owns; null when there is none.
[[nodiscard]] TCustomDIBContainer* OwnerContainer(TComponent* Owner);

/// The special keys a control wants routed to it (its answer to WM_GETDLGCODE).
enum TDIBWantedKey { wkTab, wkArrows, wkAll };
VENEER_ENUM(TDIBWantedKey, wkTab, wkArrows, wkAll)
/// A set of wanted keys.
using TDIBWantedKeys = TSet<TDIBWantedKey>;

/// The base of every windowless image control. Its parent is always a TCustomDIBContainer (or
/// none). It publishes nothing itself: it defines Accelerator, Children, DIBFeatures, Opacity,
/// TabOrder and its events (TCustomDIBControl also DIBImageList), always stored, and each
/// control publishes them by name beside the toolkit's own:
///   .Publish("Accelerator", "Children", "DIBFeatures", "DIBImageList", "Opacity", "TabOrder")
class TAbstractDIBControl : public TControl {
  VENEER_CLASS(TAbstractDIBControl, TControl)

public:
  /// AOwner must be a TCustomDIBContainer or own one: nil raises Exception "Owner cannot be
  /// nil", an owner without a container "Parent must be a TDIBContainer". A new control is
  /// 32 x 32 at (0, 0), Opacity 255, not in the tab order, wanting the arrow keys.
  explicit TAbstractDIBControl(TComponent* AOwner);
  /// Frees the repeat timer, Children, DIBFeatures, the image list link and the canvas.
  ~TAbstractDIBControl() override;

  // --- state and properties --------------------------------------------------------------
  /// The parent container, or null.
  [[nodiscard]] TCustomDIBContainer* Container() const;
  /// Performs WM_SETFOCUS on the control itself.
  void SetFocus();
  /// The auto-repeat timer is running.
  [[nodiscard]] bool IsAutoRepeating() const;

  ///@{
  [[nodiscard]] Byte Opacity() const { return FOpacity; }
  /// On a change: store and Invalidate.
  void SetOpacity(Byte Value);
  ///@}
  /// Alt + this character (compared exactly) clicks the control; 0 for none.
  ///@{
  [[nodiscard]] char Accelerator() const { return FAccelerator; }
  void SetAccelerator(char Value) { FAccelerator = Value; }
  ///@}
  /// The index in the container's tab list, -1 when not in it (or without a parent). Writing
  /// while loading only keeps the value for the container (applied after loading); otherwise
  /// moves the control to that position (negative removes it, past the end appends it).
  ///@{
  [[nodiscard]] TTabOrder TabOrder() const;
  void SetTabOrder(TTabOrder Value);
  ///@}
  /// The tab position read from the stream (-1 none); after loading, the position held.
  [[nodiscard]] TTabOrder StoredTabOrder() const { return FStoredTabOrder; }
  /// Controls that move with this one (SetBounds moves them by the same delta); Assign copies the
  /// list.
  ///@{
  [[nodiscard]] TControlList* Children() const { return FChildren.get(); }
  void SetChildren(TControlList* Value) { FChildren->Assign(Value); }
  ///@}
  /// The features attached to the control, which see each of its messages first; Assign copies the
  /// list.
  ///@{
  [[nodiscard]] TDIBFeatures* DIBFeatures() const { return FDIBFeatures.get(); }
  void SetDIBFeatures(TDIBFeatures* Value) { FDIBFeatures->Assign(Value); }
  ///@}
  /// The linked image list (read-only here; TCustomDIBControl makes it writable).
  [[nodiscard]] TDIBImageList* DIBImageList() const;
  /// The link through which the image list reports removed and changed images.
  [[nodiscard]] TDIBImageListLink* ImageListLink() const { return FImageListLink.get(); }

  /// True from construction until Loaded has run.
  [[nodiscard]] bool Initializing() const { return FInitializing; }
  /// The control holds the container's windowless focus.
  [[nodiscard]] bool Focused() const { return FFocused; }
  /// Logical hover: set on mouse enter, cleared by a leave while the mouse is not captured.
  [[nodiscard]] bool Hovered() const { return FHovered; }
  /// The pointer is over the control.
  [[nodiscard]] bool MouseInside() const { return FMouseInside; }
  /// Focused or hovered.
  [[nodiscard]] bool Highlighted() const { return FFocused || FHovered; }
  /// False once the control is destroyed: descendants that fire an event whose handler may
  /// free the control keep a copy and look at it before touching the control again.
  [[nodiscard]] std::shared_ptr<const bool> AliveToken() const { return FAlive; }

  /// The surface the control paints into while its paint pass runs (the container's scratch
  /// surface, which WM_PAINT takes from the container), null outside it. The origin is the
  /// control's top-left corner and the size exactly Width x Height. For a control whose
  /// PaintsWithDrawOnly is true it may instead be a view on the container's composition
  /// surface with the same origin (TAreaView), clipped to the control and the update area.
  [[nodiscard]] TAbstractSuperDIB* PaintDIB() const { return FPaintDIB; }
  /// Bound to PaintDIB's device context only while Paint runs (not when PaintDIB is the direct
  /// view: drawing on the canvas then raises EInvalidOperation).
  [[nodiscard]] TCanvas* Canvas() const { return FCanvas.get(); }

  /// While the left button is held on the control, its press message is sent again every
  /// RepeatInterval (paused while the pointer is outside).
  ///@{
  [[nodiscard]] bool AutoRepeat() const { return FAutoRepeat; }
  void SetAutoRepeat(bool Value) { FAutoRepeat = Value; }
  ///@}
  /// Milliseconds between repeats of a held left button (the first repeat too).
  ///@{
  [[nodiscard]] Cardinal RepeatInterval() const { return FRepeatInterval; }
  void SetRepeatInterval(Cardinal Value) { FRepeatInterval = Value; }
  ///@}
  /// The special keys the control wants (its answer to WM_GETDLGCODE); arrows by default.
  ///@{
  [[nodiscard]] TDIBWantedKeys WantedKeys() const { return FWantedKeys; }
  void SetWantedKeys(TDIBWantedKeys Value) { FWantedKeys = Value; }
  ///@}

  /// Raised when the control takes and loses the windowless focus.
  ///@{
  TNotifyEvent OnEnter, OnExit;
  ///@}
  /// Raised when the pointer enters the control, and when it leaves with the mouse not captured.
  ///@{
  TNotifyEvent OnMouseEnter, OnMouseLeave;
  ///@}
  /// Raised by KeyDown and KeyUp with the key and shift state; a handler may change Key (0 eats
  /// it).
  ///@{
  TKeyEvent OnKeyDown, OnKeyUp;
  ///@}
  /// Raised by KeyPress with the character; a handler may change it (0 eats it).
  TKeyPressEvent OnKeyPress;

  // --- hooks (in this order; a descendant's first new virtual follows StopAutoRepeat) -----
  /// Before each composition, with the rectangle about to be recomposed (container client
  /// coordinates). An override may only enlarge it. The base does nothing.
  virtual void AdjustUpdateRect(TRect& Rect);
  /// The control became highlighted (mouse entered or focus arrived while neither).
  virtual void Highlight();
  /// The control stopped being highlighted (neither focused nor hovered any more).
  virtual void Unhighlight();
  /// WM_SETFOCUS: Highlight if neither, Focused, the container's SetActiveControl and window
  /// focus, OnEnter.
  virtual void DoEnter();
  /// WM_KILLFOCUS: clears Focused, OnExit, Unhighlight if neither.
  virtual void DoExit();
  /// WM_KEYDOWN: the form's key preview, then KeyDown unless csNoStdEvents. True = handled
  /// (the key became 0).
  virtual bool DoKeyDown(TWMKey& Message);
  /// WM_CHAR: as DoKeyDown with KeyPress; the possibly changed character is written back.
  virtual bool DoKeyPress(TWMKey& Message);
  /// WM_KEYUP: as DoKeyDown with KeyUp.
  virtual bool DoKeyUp(TWMKey& Message);
  /// CM_MOUSEENTER: Highlight if neither, MouseInside and Hovered set, OnMouseEnter.
  virtual void MouseEnter();
  /// CM_MOUSELEAVE: clears MouseInside; unless the mouse is captured, clears Hovered, fires
  /// OnMouseLeave and calls Unhighlight if neither.
  virtual void MouseLeave();
  /// The image list for image Index: DIBImageList whatever the index.
  virtual TDIBImageList* ImageListAt(Integer Index);
  /// The linked list reports image Index removed or changed (not while destroying). Nothing.
  virtual void ImageChanged(TDIBImageIndex Index, TDIBOperation Operation);
  /// Whether the key is a shortcut that must not reach the control: a popup menu of the
  /// control or a parent (with a window), the form's shortcuts, or the application's key hook.
  virtual bool IsMenuKey(TWMKey& Message);
  /// Draws the control into PaintDIB (which already holds the background) or through Canvas.
  /// The base draws nothing.
  virtual void Paint();
  /// Asks the auto-repeat to stop at its next tick.
  virtual void StopAutoRepeat();

  // --- toolkit overrides -------------------------------------------------------------------
  /// Inherited OnClick; then SetFocus when TabOrder >= 0.
  void Click() override;
  /// Reads the features' stored parameters and ends Initializing.
  void Loaded() override;
  /// Removes a freed control from Children.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  /// A parent that is not a container is replaced by the first container it owns; none raises
  /// "Parent must be a TDIBContainer". Null is accepted.
  void SetParent(TWinControl* AParent) override;
  /// Features first, then the repeat and hover bookkeeping, then the handlers.
  void WndProc(TMessage& Message) override;
  /// Sends WM_PAINT to the paint pass, focus messages to DoEnter and DoExit, key messages to
  /// DoKeyDown, DoKeyUp and DoKeyPress (the default handling only when they leave the key),
  /// WM_GETDLGCODE and CM_DIALOGCHAR to their handlers.
  void Dispatch(TMessage& Message) override;
  /// Moves the Children by the same delta (re-entry guarded, which also stops cycles).
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

protected:
  /// Fire OnKeyDown / OnKeyUp / OnKeyPress.
  ///@{
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  ///@}
  /// WM_MOUSEWHEEL over the control, WheelDelta in WHEEL_DELTA units per notch (positive:
  /// away from the user). True when the control used it; an unused wheel goes on to the
  /// container. The base uses none.
  virtual bool MouseWheel(TShiftState Shift, Integer WheelDelta);

  /// Whether Paint draws only with Draw (or DrawAlpha) of other surfaces into PaintDIB, in
  /// PaintDIB's coordinates, and does nothing else with it (reads no pixel, changes no
  /// setting, uses no canvas) nor with Opacity. Then, at Opacity 255 and at run time, drawing
  /// straight into the composition surface clipped to the control and the update area gives
  /// the very pixels of the step-by-step pass (whose blend back is then an exact copy), and
  /// the pass skips its two copies. The base says false. A library class whose Paint
  /// qualifies says true for itself only (IsExactly), so a descendant that paints in its own
  /// way (on the canvas, say) keeps the step-by-step pass unless it says true itself.
  [[nodiscard]] virtual bool PaintsWithDrawOnly() const;
  /// Whether the control is an object of one of the classes Ts itself, not of a descendant.
  template <class... Ts>
  [[nodiscard]] bool IsExactly() const {
    return ((typeid(*this) == typeid(Ts)) || ...);
  }

  /// The paint pass of WM_PAINT: fetch the background from the container's buffer into the
  /// scratch surface, Paint, blend back with Opacity; or, where PaintsWithDrawOnly allows it,
  /// Paint straight into the buffer.
  void WMPaint(TMessage& Message);
  /// Answers with WantedKeys.
  void WMGetDlgCode(TMessage& Message);
  /// Alt + Accelerator clicks an enabled, visible control whose container can take the focus.
  void CMDialogChar(TMessage& Message);

  /// The writer of DIBImageList, published by TCustomDIBControl.
  void SetDIBImageList(TDIBImageList* Value);

private:
  /// DoKeyDown and DoKeyUp: the form's key preview, then KeyDown or KeyUp.
  bool DoKeyUpDown(TWMKey& Message, bool Down);
  void ImageListChanged(TObject* Sender, TDIBImageIndex ID, TDIBOperation Operation);
  /// False once the destructor ran: code that fires an event whose handler may free the
  /// control keeps a copy and checks it before touching the control again.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  void RepeatTick(TObject* Sender);

  std::unique_ptr<TCanvas> FCanvas;
  TAbstractSuperDIB* FPaintDIB = nullptr;
  std::unique_ptr<TDIBImageListLink> FImageListLink;
  char FAccelerator = 0;
  bool FInitializing = true;
  bool FFocused = false;
  bool FStopRepeatPending = false;
  bool FInSetBounds = false;
  std::unique_ptr<TControlList> FChildren;
  bool FAutoRepeat = false;
  Cardinal FRepeatInterval = 250;
  std::unique_ptr<TDIBTimer> FRepeatTimer;
  TMessage FRepeatMessage{};
  bool FMouseInside = false;
  bool FHovered = false;
  std::unique_ptr<TDIBFeatures> FDIBFeatures;
  Byte FOpacity = 255;
  TTabOrder FStoredTabOrder = -1;
  TDIBWantedKeys FWantedKeys{wkArrows};
  friend class TCustomDIBContainer;
};

/// The base of every shipped control: DIBImageList is writable.
class TCustomDIBControl : public TAbstractDIBControl {
  VENEER_CLASS(TCustomDIBControl, TAbstractDIBControl)

public:
  /// Creates the control (see TAbstractDIBControl).
  explicit TCustomDIBControl(TComponent* AOwner) : TAbstractDIBControl(AOwner) {}
  using TAbstractDIBControl::SetDIBImageList;
};

}  // namespace veneer
