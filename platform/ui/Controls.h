#pragma once
// The control classes of the toolkit: TControl (windowless), TWinControl (with a window created
// on demand), TGraphicControl and TCustomControl (both with a canvas and Paint), their message
// dispatch, layout (Align, Anchors, Constraints), mouse routing and capture, focus and tab
// order, and the keyboard hooks the application's message loop uses.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "platform/gdi/WinTypes.h"
#include "platform/ui/ControlMessages.h"
#include "platform/graphics/Graphics.h"
#include "platform/wm/Messages.h"
#include "platform/wm/WinUser.h"

namespace veneer {

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;
class TBasicAction;

// --- enumerations and sets -------------------------------------------------------------------

/// How a control is aligned in its parent: not, to an edge, filling the rest, or by the parent's
/// own rule.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
VENEER_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)

/// An edge a control keeps its distance to when its parent is resized.
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
VENEER_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom)
/// The anchored edges.
using TAnchors = TSet<TAnchorKind>;

/// Horizontal text alignment.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
VENEER_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)
/// The DrawText flag that aligns text as Alignment says.
[[nodiscard]] constexpr UINT AlignmentTextFlag(TAlignment Alignment) {
  return Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
}

/// Reading order and alignment of text.
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
VENEER_ENUM(TBiDiMode, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly)

/// A style flag of a control (what it is and accepts).
enum TControlStyleFlag {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
  csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
  csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents
};
VENEER_ENUM(TControlStyleFlag, csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents,
            csFramed, csSetCaption, csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight,
            csNoDesignVisible, csReplicatable, csNoStdEvents, csDisplayDragImage, csReflector,
            csActionClient, csMenuEvents)
/// The style flags.
using TControlStyle = TSet<TControlStyleFlag>;

/// A state flag of a control (what is happening to it).
enum TControlStateFlag {
  csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating,
  csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking
};
VENEER_ENUM(TControlStateFlag, csLButtonDown, csClicked, csPalette, csReadingState,
            csAlignmentNeeded, csFocusing, csCreating, csPaintCopy, csCustomPaint,
            csDestroyingHandle, csDocking)
/// The state flags.
using TControlState = TSet<TControlStateFlag>;

// TMouseButton (mbLeft, mbRight, mbMiddle) is the window manager's.
using enum TMouseButton;

/// A modifier key or mouse button held with an input event.
enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
VENEER_ENUM(TShiftStateFlag, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)
/// The modifiers held.
using TShiftState = TSet<TShiftStateFlag>;

/// Whether a drag starts by itself on a press.
enum TDragMode { dmManual, dmAutomatic };
VENEER_ENUM(TDragMode, dmManual, dmAutomatic)
/// Whether a drag drags or docks.
enum TDragKind { dkDrag, dkDock };
VENEER_ENUM(TDragKind, dkDrag, dkDock)
/// Where a drag is relative to a control.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
VENEER_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove)

/// Cursor identifiers (negative: the standard cursors); stored by their cr names.
using TCursor = SmallInt;
/// The cursors.
///@{
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;
inline constexpr TCursor crSize = -22;
///@}

/// How help is looked up: by keyword or by context number.
enum THelpType { htKeyword, htContext };
VENEER_ENUM(THelpType, htKeyword, htContext)

/// A position in a parent's tab order, -1 for none.
using TTabOrder = SmallInt;
/// A caption string.
using TCaption = std::string;

// --- events ----------------------------------------------------------------------------------

/// OnMouseDown and OnMouseUp: the button, the modifiers and the client position.
using TMouseEvent = TMethodEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                      Integer X, Integer Y)>;
/// OnMouseMove: the modifiers and the client position.
using TMouseMoveEvent = TMethodEvent<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
/// OnKeyDown and OnKeyUp: a handler may change Key (0 eats it).
using TKeyEvent = TMethodEvent<void(TObject* Sender, Word& Key, TShiftState Shift)>;
/// OnKeyPress: a handler may change the character (0 eats it).
using TKeyPressEvent = TMethodEvent<void(TObject* Sender, char& Key)>;
/// OnContextPopup: setting Handled to true suppresses the popup menu.
using TContextPopupEvent = TMethodEvent<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
/// OnDragDrop: what was dropped where.
using TDragDropEvent = TMethodEvent<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
/// OnDragOver: whether the control accepts what is dragged over it.
using TDragOverEvent = TMethodEvent<void(TObject* Sender, TObject* Source, Integer X, Integer Y,
                                         TDragState State, bool& Accept)>;
/// OnEndDrag and OnEndDock: where the drag ended.
using TEndDragEvent = TMethodEvent<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
/// OnStartDrag and OnStartDock: the handler may supply a drag object.
using TStartDragEvent = TMethodEvent<void(TObject* Sender, TObject*& DragObject)>;

/// A window procedure of the toolkit: a replaceable method that handles a message.
using TWndMethod = std::function<void(TMessage& Message)>;

// --- helpers ---------------------------------------------------------------------------------

/// Shift state from the MK_ flags of a mouse message.
[[nodiscard]] TShiftState KeysToShiftState(Word Keys);
/// Shift state from the key data of a key message: Alt from its context bit, Shift and Ctrl
/// from the current key state.
[[nodiscard]] TShiftState KeyDataToShiftState(Integer KeyData);
/// Shift state from the current key state (GetKeyState).
[[nodiscard]] TShiftState KeyboardStateToShiftState();
/// Whether VK is the accelerator character of Str: the character after a single "&" ("&&" is a
/// literal ampersand), compared ignoring letter case.
[[nodiscard]] bool IsAccel(Word VK, const std::string& Str);
/// Str without its accelerator ampersands ("&&" becomes "&").
[[nodiscard]] std::string StripHotkey(const std::string& Str);

/// The value a TMessage's WPARAM/LPARAM carries when it points at a control (CM_CHILDKEY,
/// CM_FOCUSCHANGED, ...).
template <class T>
[[nodiscard]] LPARAM ObjectParam(T* Object) {
  return static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(static_cast<TObject*>(Object)));
}
/// The object passed by ObjectParam.
[[nodiscard]] inline TObject* ParamObject(std::intptr_t Param) {
  return reinterpret_cast<TObject*>(Param);
}

// --- TSizeConstraints ------------------------------------------------------------------------

/// Minimum and maximum width and height of a control; 0 means no limit.
class TSizeConstraints : public TPersistent {
  VENEER_CLASS(TSizeConstraints, TPersistent)
public:
  /// Limits of the control given (none: for the limits alone); all 0.
  explicit TSizeConstraints(TControl* Control = nullptr) : FControl(Control) {}
  /// Copies the four limits of another TSizeConstraints.
  void Assign(TPersistent* Source) override;

  /// The limits, 0 for none.
  ///@{
  [[nodiscard]] Integer MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(Integer Value);
  [[nodiscard]] Integer MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(Integer Value);
  [[nodiscard]] Integer MinHeight() const { return FMinHeight; }
  void SetMinHeight(Integer Value);
  [[nodiscard]] Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value);
  ///@}

  /// Width and height brought within the limits.
  void Constrain(Integer& Width, Integer& Height) const;
  /// Raised after a limit changed.
  TNotifyEvent OnChange;

private:
  void Changed();
  TControl* FControl;
  Integer FMaxHeight = 0;
  Integer FMaxWidth = 0;
  Integer FMinHeight = 0;
  Integer FMinWidth = 0;
};

/// The window procedure of the toolkit's windows.
LRESULT VeneerWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

// --- TControl --------------------------------------------------------------------------------

/// A control: a component with bounds inside a parent window. A TControl has no window of its
/// own; its parent routes mouse messages to it, paints it and invalidates its rectangle for it.
class TControl : public TComponent {
  VENEER_CLASS(TControl, TComponent)
public:
  /// A visible, enabled control without a parent.
  explicit TControl(TComponent* AOwner);
  /// Leaves the parent.
  ~TControl() override;

  // --- messages ----------------------------------------------------------------------------
  /// Sends a message to the control through its WindowProc and returns its result.
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  /// The control's window procedure; starts as WndProc. Replace it to hook the control, and
  /// call the saved previous one for the messages the hook does not eat. Null restores WndProc;
  /// once the control is being destroyed it runs WndProc only and hooks are refused.
  [[nodiscard]] const TWndMethod& WindowProc() const { return FWindowProc; }
  /// Sets WindowProc.
  void SetWindowProc(TWndMethod Value);
  /// Handles a message: the toolkit's pre-processing, then Dispatch.
  virtual void WndProc(TMessage& Message);
  /// Routes a message to the handler of this class or its ancestors; unhandled messages go to
  /// DefaultHandler. Classes override it with a switch over their messages and call
  /// inherited::Dispatch for the others; a handler that wants the ancestor's handling of the
  /// same message calls inherited::Dispatch too.
  virtual void Dispatch(TMessage& Message);
  /// What happens to messages nobody handles: nothing for a windowless control.
  virtual void DefaultHandler(TMessage& Message);

  // --- bounds ------------------------------------------------------------------------------
  /// The position in the parent's client area and the size; each setter is a SetBounds.
  ///@{
  [[nodiscard]] Integer Left() const { return FLeft; }
  void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  [[nodiscard]] Integer Top() const { return FTop; }
  void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  [[nodiscard]] Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  [[nodiscard]] Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  ///@}
  /// Moves and sizes the control (the size kept within Constraints), invalidates the old and
  /// new rectangles, fires OnResize on a size change and asks the parent to realign.
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  /// The bounds as a rectangle (right and bottom exclusive).
  ///@{
  [[nodiscard]] TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  ///@}
  /// (0, 0, ClientWidth, ClientHeight).
  [[nodiscard]] virtual TRect ClientRect();
  /// The client area's size; setting sizes the control so that its client area has it.
  ///@{
  [[nodiscard]] Integer ClientWidth() { return ClientRect().Right; }
  void SetClientWidth(Integer Value) { SetClientSize(Value, ClientHeight()); }
  [[nodiscard]] Integer ClientHeight() { return ClientRect().Bottom; }
  void SetClientHeight(Integer Value) { SetClientSize(ClientWidth(), Value); }
  ///@}
  /// Screen position of the client area's top-left corner.
  [[nodiscard]] virtual TPoint ClientOrigin();
  /// Client coordinates to screen coordinates and back.
  [[nodiscard]] TPoint ClientToScreen(TPoint Point);
  /// Screen coordinates to client coordinates.
  [[nodiscard]] TPoint ScreenToClient(TPoint Point);

  /// How the control is aligned in its parent; setting asks the parent to realign.
  ///@{
  [[nodiscard]] TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  ///@}
  /// The edges the control keeps its distance to.
  ///@{
  [[nodiscard]] TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  ///@}
  /// The size limits; setting copies Value's.
  ///@{
  [[nodiscard]] TSizeConstraints* Constraints() { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
  ///@}

  // --- parent, visibility, state -----------------------------------------------------------
  /// The parent window, null when none.
  [[nodiscard]] TWinControl* Parent() const { return FParent; }
  /// Moves the control into AParent's child list (at the top of its z-order); null removes it.
  /// Raises EInvalidOperation when AParent is the control itself or lies inside it.
  virtual void SetParent(TWinControl* AParent);
  /// Whether the control is shown (when its parents are).
  ///@{
  [[nodiscard]] bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  ///@}
  /// SetVisible(true).
  void Show() { SetVisible(true); }
  /// SetVisible(false).
  void Hide() { SetVisible(false); }
  /// Visible and every parent visible.
  [[nodiscard]] virtual bool Showing() const;
  /// Whether the control takes input.
  [[nodiscard]] bool Enabled() const { return FEnabled; }
  /// Enables or disables the control (CM_ENABLEDCHANGED on a change).
  virtual void SetEnabled(bool Value);
  /// The style flags.
  ///@{
  [[nodiscard]] TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  ///@}
  /// The state flags.
  ///@{
  [[nodiscard]] TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }
  ///@}

  // --- caption, colour, font, hint, bidi ---------------------------------------------------
  /// The caption, the same string as Text.
  ///@{
  [[nodiscard]] const std::string& Caption() const { return FText; }
  void SetCaption(const std::string& Value) { SetText(Value); }
  ///@}
  /// The text.
  [[nodiscard]] const std::string& Text() const { return FText; }
  /// Stores the text and performs CM_TEXTCHANGED on a change.
  void SetText(const std::string& Value);
  /// The background colour; setting it clears ParentColor.
  ///@{
  [[nodiscard]] TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  ///@}
  /// The colour follows the parent's.
  ///@{
  [[nodiscard]] bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  ///@}
  /// The font; setting copies Value's.
  ///@{
  [[nodiscard]] TFont* Font() { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  ///@}
  /// The font follows the parent's.
  ///@{
  [[nodiscard]] bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  ///@}
  /// The tooltip text.
  ///@{
  [[nodiscard]] const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  ///@}
  /// Whether the tooltip shows; setting it clears ParentShowHint.
  ///@{
  [[nodiscard]] bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  ///@}
  /// ShowHint follows the parent's.
  ///@{
  [[nodiscard]] bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  ///@}
  /// Help bindings, stored for the forms that carry them.
  ///@{
  [[nodiscard]] Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  [[nodiscard]] const std::string& HelpKeyword() const { return FHelpKeyword; }
  void SetHelpKeyword(const std::string& Value) { FHelpKeyword = Value; }
  [[nodiscard]] THelpType HelpType() const { return FHelpType; }
  void SetHelpType(THelpType Value) { FHelpType = Value; }
  ///@}
  /// Stored rule of HelpKeyword.
  [[nodiscard]] bool IsHelpKeywordStored() const { return !FHelpKeyword.empty(); }
  /// The context menu of the control (freed with a free notification).
  ///@{
  [[nodiscard]] TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  ///@}
  /// The pointer's shape over the control.
  ///@{
  [[nodiscard]] TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  ///@}
  /// The reading order; setting it clears ParentBiDiMode.
  ///@{
  [[nodiscard]] TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  ///@}
  /// BiDiMode follows the parent's.
  ///@{
  [[nodiscard]] bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  ///@}
  /// Right-to-left reading order and alignment: BiDiMode is bdRightToLeft.
  [[nodiscard]] bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  /// Right-to-left reading order: BiDiMode is not bdLeftToRight.
  [[nodiscard]] bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  /// DrawText flags adjusted for right-to-left: the horizontal alignment mirrored when the
  /// control aligns right to left, DT_RTLREADING added when it reads right to left.
  [[nodiscard]] Integer DrawTextBiDiModeFlags(Integer Flags) const;
  /// The alignment as shown: left and right swapped when UseRightToLeftAlignment.
  [[nodiscard]] TAlignment GetControlsAlignment(TAlignment Value) const;
  /// The action the control clicks when it has no OnClick.
  ///@{
  [[nodiscard]] TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* Value);
  ///@}

  // --- drag and dock: stored, with the manual drag start --------------------------------------
  /// How a drag starts, what it does and its cursor; stored and published.
  ///@{
  [[nodiscard]] TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }
  [[nodiscard]] TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }
  [[nodiscard]] TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  ///@}
  /// Starts a drag of the control: fires OnStartDrag and marks the control as dragging until
  /// EndDrag, which fires OnEndDrag.
  void BeginDrag(bool Immediate, Integer Threshold = -1);
  /// Ends the drag; Drop tells whether it ended on a target.
  void EndDrag(bool Drop);
  /// Whether a drag is running.
  [[nodiscard]] bool Dragging() const { return FDragging; }

  // --- painting ----------------------------------------------------------------------------
  /// Marks the control's rectangle for repainting (in its parent's window for a windowless
  /// control), erasing the background under it unless the control is opaque.
  virtual void Invalidate();
  /// Paints what is invalid now.
  virtual void Update();
  /// Invalidate and Update.
  virtual void Repaint();
  /// Repaint.
  void Refresh() { Repaint(); }
  /// Puts the control in front of its siblings.
  void BringToFront();
  /// Puts the control behind its siblings.
  void SendToBack();

  // --- mouse -------------------------------------------------------------------------------
  /// Whether the control has the mouse capture; setting takes or releases it.
  ///@{
  [[nodiscard]] bool MouseCapture();
  void SetMouseCapture(bool Value);
  ///@}
  /// Fires OnClick, or executes the Action when no OnClick is assigned.
  virtual void Click();
  /// Fires OnDblClick.
  virtual void DblClick();

  // --- published events ------------------------------------------------------------------------
  /// The click, double-click and resize events.
  ///@{
  TNotifyEvent OnClick, OnDblClick, OnResize;
  ///@}
  /// Raised by MouseDown and MouseUp.
  ///@{
  TMouseEvent OnMouseDown, OnMouseUp;
  ///@}
  /// Raised by MouseMove.
  TMouseMoveEvent OnMouseMove;
  /// Raised before the context menu shows.
  TContextPopupEvent OnContextPopup;
  /// Raised when something is dropped on the control.
  TDragDropEvent OnDragDrop;
  /// Raised while something is dragged over the control.
  TDragOverEvent OnDragOver;
  /// Raised when a drag or dock of the control ends.
  ///@{
  TEndDragEvent OnEndDrag, OnEndDock;
  ///@}
  /// Raised when a drag or dock of the control starts.
  ///@{
  TStartDragEvent OnStartDrag, OnStartDock;
  ///@}

  // --- component hooks ---------------------------------------------------------------------
  /// A control is stored inside its parent.
  bool HasParent() const override { return true; }
  /// The parent window.
  ///@{
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  ///@}
  /// Takes the parent's colour, font, hint setting and reading order where they follow the
  /// parent, once everything is read.
  void Loaded() override;
  /// Forgets a freed popup menu or action.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  /// Renames the control; a caption equal to the old name follows the new one (csSetCaption, not
  /// while loading).
  void SetName(const std::string& NewName) override;

  /// Stored rules of the properties that can come from the parent.
  ///@{
  [[nodiscard]] bool IsFontStored() const { return !FParentFont; }
  [[nodiscard]] bool IsColorStored() const { return !FParentColor; }
  [[nodiscard]] bool IsShowHintStored() const { return !FParentShowHint; }
  [[nodiscard]] bool IsBiDiModeStored() const { return !FParentBiDiMode; }
  ///@}
  /// Anchors are stored when they are not the ones Align implies.
  [[nodiscard]] bool IsAnchorsStored() const;

  /// The form the control sits on (walking up the parents), or null.
  [[nodiscard]] TCustomForm* GetParentForm() const;

protected:
  /// Fires OnMouseDown.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  /// Fires OnMouseMove.
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  /// Fires OnMouseUp.
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  /// Fires OnContextPopup.
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  /// Fires OnResize.
  virtual void Resize();
  /// Sizes the control for that client area.
  virtual void SetClientSize(Integer AWidth, Integer AHeight);
  /// Asks the parent to realign because this control's bounds, alignment or visibility changed.
  void RequestAlign();
  /// Records the distances that Anchors keep, from the current bounds and parent size.
  void UpdateAnchorRules();
  /// Invalidates the control's bounds in the parent's window when IsVisible, erasing the
  /// background unless IsOpaque (or the parent is opaque).
  void InvalidateControl(bool IsVisible, bool IsOpaque);

  // message handlers
  /// The message handlers Dispatch routes to: the mouse buttons and moves, and the parent's font,
  /// colour, hint and reading order changes.
  ///@{
  void WMLButtonDown(TMessage& Message);
  void WMLButtonDblClk(TMessage& Message);
  void WMLButtonUp(TMessage& Message);
  void WMRButtonDown(TMessage& Message);
  void WMRButtonUp(TMessage& Message);
  void WMMButtonDown(TMessage& Message);
  void WMMButtonUp(TMessage& Message);
  void WMMouseMove(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  void CMParentColorChanged(TMessage& Message);
  void CMParentShowHintChanged(TMessage& Message);
  void CMParentBiDiModeChanged(TMessage& Message);
  ///@}

  /// \cond
  TWinControl* FParent = nullptr;
  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
  std::string FText;
  TColor FColor = clWindow;
  bool FVisible = true;
  bool FEnabled = true;
/// \endcond

private:
  /// BringToFront and SendToBack: to the end (top) or start (bottom) of the parent's list.
  void MoveInZOrder(bool ToFront);
  friend class TWinControl;
  friend class TSizeConstraints;
  void FontChanged(TObject* Sender);
  // The setters of the values a control may take from its parent (colour, hint, bidi mode) and
  // of their "Parent..." flags share these steps.
  template <class T>
  void SetOwnValue(T& Field, bool& ParentFlag, T Value, UINT Msg) {
    if (Field == Value && !ParentFlag) return;
    Field = Value;
    ParentFlag = false;
    Perform(Msg, 0, 0);
  }
  void SetParentFlag(bool& Flag, bool Value, UINT Msg);
  void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
  void DoMouseUp(TMessage& Message, TMouseButton Button);
  void ConstraintsChanged();

  TWndMethod FWindowProc;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TPoint FAnchorRules;
  TPoint FOriginalParentSize;
  bool FAnchorMove = false;
  std::unique_ptr<TSizeConstraints> FConstraints;
  bool FParentColor = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TPopupMenu* FPopupMenu = nullptr;
  Integer FHelpContext = 0;
  std::string FHelpKeyword;
  THelpType FHelpType = htContext;
  TCursor FCursor = crDefault;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TBasicAction* FAction = nullptr;
  TDragMode FDragMode = dmManual;
  TDragKind FDragKind = dkDrag;
  TCursor FDragCursor = crDrag;
  bool FDragging = false;
};

// --- TWinControl -----------------------------------------------------------------------------

/// A control with a window of its own, created when Handle is first asked for (or when the
/// control becomes showing inside a parent with a window). It holds child controls in z-order
/// (first = bottom), keeps the tab order of its windowed children, routes mouse messages to
/// its windowless children, paints them after itself, and takes part in the focus and keyboard
/// flow of its form.
class TWinControl : public TControl {
  VENEER_CLASS(TWinControl, TControl)
public:
  /// A control without a window yet (the window is made on demand).
  explicit TWinControl(TComponent* AOwner);
  /// Destroys the window; the children stay with their owner, detached.
  ~TWinControl() override;

  // --- window --------------------------------------------------------------------------------
  /// The window, created on demand; raises EInvalidOperation "Control 'X' has no parent window"
  /// when a child control has no parent with a window.
  HWND Handle();
  /// Whether the window exists.
  [[nodiscard]] bool HandleAllocated() const { return FHandle != HWND{}; }
  /// Makes the window when it does not exist.
  void HandleNeeded() { (void)Handle(); }
  /// A window outside the toolkit that the control's window becomes a child of.
  [[nodiscard]] HWND ParentWindow() const { return FParentWindow; }
  /// Sets the outside parent window.
  void SetParentWindow(HWND Value);
  /// Destroys the window (children first); it is re-created on demand.
  void DestroyHandle();

  // --- children ------------------------------------------------------------------------------
  /// The number of children, windowless and windowed.
  [[nodiscard]] Integer ControlCount() const;
  /// Children in z-order: windowless ones first (bottom), then windowed ones, each group in the
  /// order they were inserted or brought to front.
  [[nodiscard]] TControl* Controls(Integer Index) const;
  /// Whether Control is this control or one of its descendants.
  [[nodiscard]] bool ContainsControl(const TControl* Control) const;
  /// The child at Pos (client coordinates): visible ones only, enabled ones unless
  /// AllowDisabled, windowless ones only unless AllowWinControls; the topmost wins.
  [[nodiscard]] TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false);
  /// Makes AControl a child (SetParent calls it).
  void InsertControl(TControl* AControl);
  /// Takes AControl out of the children.
  void RemoveControl(TControl* AControl);
  /// Sends Message to every child (windowless and windowed) until one sets a non-zero Result;
  /// children that an earlier handler freed or took away are skipped.
  void Broadcast(TMessage& Message);

  // --- layout --------------------------------------------------------------------------------
  /// Holds realigning back until the matching EnableAlign.
  void DisableAlign() { ++FAlignLevel; }
  /// Ends a DisableAlign; the last one realigns.
  void EnableAlign();
  /// Lays out the aligned and anchored children inside the client area.
  void Realign();
  /// Whether realigning is held back.
  [[nodiscard]] bool AlignDisabled() const { return FAlignLevel > 0; }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  TRect ClientRect() override;
  TPoint ClientOrigin() override;

  // --- focus and tab order -------------------------------------------------------------------
  /// The position among the parent's windowed children in tab order, -1 for none.
  ///@{
  [[nodiscard]] TTabOrder TabOrder() const;
  void SetTabOrder(TTabOrder Value);
  ///@}
  /// Whether Tab stops at the control.
  ///@{
  [[nodiscard]] bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  ///@}
  /// The windowed descendants in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& List);
  /// The next (or previous) focusable control of the tab order list after CurControl, wrapping
  /// round; only tab stops when CheckTabStop, only direct children when CheckParent.
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                               bool CheckParent);
  /// Gives the focus to FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop).
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  /// Whether the control and all its parents are visible and enabled.
  [[nodiscard]] virtual bool CanFocus();
  /// The control's window has the window system's focus.
  [[nodiscard]] virtual bool Focused();
  /// Gives the control the focus through its form (or, outside a form, its window through
  /// ParentWindow); raises EInvalidOperation when there is neither.
  virtual void SetFocus();

  // --- painting ------------------------------------------------------------------------------
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  /// Paints the control on the DC of WM_PAINT's WParam (or between BeginPaint and EndPaint
  /// when it is 0): the window's own painting (PaintWindow, with the children that
  /// HidesBackground names excluded from the clip), then PaintControls.
  void PaintHandler(TMessage& Message);
  /// Paints the windowless children from First (all when null) onwards, bottom first: each one
  /// the pass reaches (InPaintArea), that is shown (ShownForPaint) and meets the DC's clip goes
  /// to PaintControl; then the 3D frames of the csFramed windowed children the pass reaches.
  void PaintControls(HDC DC, TControl* First);

  /// The three-dimensional look; stored and used for the frame of csFramed children.
  ///@{
  [[nodiscard]] bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value) { FCtl3D = Value; FParentCtl3D = false; Invalidate(); }
  [[nodiscard]] bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value) { FParentCtl3D = Value; }
  ///@}
  /// Docking settings; stored and published.
  ///@{
  [[nodiscard]] bool DockSite() const { return FDockSite; }
  void SetDockSite(bool Value) { FDockSite = Value; }
  [[nodiscard]] bool UseDockManager() const { return FUseDockManager; }
  void SetUseDockManager(bool Value) { FUseDockManager = Value; }
  ///@}

  /// Raised when the control's window gets and loses the focus.
  ///@{
  TNotifyEvent OnEnter, OnExit;
  ///@}
  /// Raised by KeyDown and KeyUp.
  ///@{
  TKeyEvent OnKeyDown, OnKeyUp;
  ///@}
  /// Raised by KeyPress.
  TKeyPressEvent OnKeyPress;

  /// Key processing of a WM_KEYDOWN / WM_KEYUP / WM_CHAR message: the form's key preview first
  /// (when KeyPreview is set), then KeyDown / KeyUp / KeyPress and their events unless the
  /// control style has csNoStdEvents. True when the key was eaten (set to 0); the message's
  /// key or character is updated in place.
  ///@{
  bool DoKeyDown(TMessage& Message);
  bool DoKeyUp(TMessage& Message);
  bool DoKeyPress(TMessage& Message);
  ///@}

  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  /// Unhandled messages go to the platform's default window procedure.
  void DefaultHandler(TMessage& Message) override;
  void SetParent(TWinControl* AParent) override;
  bool Showing() const override;
  /// Puts the loaded tab order in place and realigns the children.
  void Loaded() override;
  /// The children this component stores: its child controls owned by Root.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  /// Moves a child control to Order in z-order.
  void SetChildOrder(TComponent* Child, Integer Order) override;
  /// As TControl::SetEnabled.
  void SetEnabled(bool Value) override;

  /// The toolkit control whose window is Wnd, or null.
  static TWinControl* FromHandle(HWND Wnd);

protected:
  /// What CreateWnd makes the window with.
  struct TCreateParams {
    /// The window's text.
    std::string Caption;
    /// WS_ and WS_EX_ styles.
    ///@{
    DWORD Style = 0;
    DWORD ExStyle = 0;
    ///@}
    /// The window's position and size.
    ///@{
    Integer X = 0, Y = 0, Width = 0, Height = 0;
    ///@}
    /// The parent window.
    HWND WndParent{};
  };
  /// The window's styles and position; descendants add their own styles.
  virtual void CreateParams(TCreateParams& Params);
  /// Makes the window from CreateParams.
  virtual void CreateWnd();
  /// Destroys the window.
  virtual void DestroyWnd();
  /// After the window exists: children with windows get theirs when showing.
  virtual void CreateHandle();
  /// Paints the control itself; the base erases nothing and draws nothing.
  virtual void PaintWindow(HDC DC);
  /// Lays out the children in Rect (the client rectangle, after AdjustClientRect).
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  /// Shrinks the rectangle the children are aligned in (a panel takes its borders off).
  virtual void AdjustClientRect(TRect& Rect);
  /// Aligns the children after AControl changed.
  void AlignControl(TControl* AControl);

  /// Fires OnEnter.
  virtual void DoEnter();
  /// Fires OnExit.
  virtual void DoExit();
  /// Fires OnKeyDown.
  virtual void KeyDown(Word& Key, TShiftState Shift);
  /// Fires OnKeyUp.
  virtual void KeyUp(Word& Key, TShiftState Shift);
  /// Fires OnKeyPress.
  virtual void KeyPress(char& Key);
  /// Whether the key is a shortcut of a popup menu of the control or its parents, of the form,
  /// or of the application; such keys do not reach the control.
  virtual bool IsMenuKey(TMessage& Message);
  /// Moves the focus to this control's window (platform SetFocus) when it can take it.
  void SetWindowFocus();

  // message handlers
  /// The message handlers Dispatch routes to: painting, focus, size and move, keys (WM_ and their
  /// CN_ forms), destruction, the cursor, and the toolkit's enter, exit, dialog-key, focus,
  /// visibility, enabled, text, showing, colour and font changes.
  ///@{
  void WMPaint(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMMove(TMessage& Message);
  void WMKeyDown(TMessage& Message);
  void WMKeyUp(TMessage& Message);
  void WMChar(TMessage& Message);
  void WMSysKeyDown(TMessage& Message);
  void WMSysChar(TMessage& Message);
  void WMNCDestroy(TMessage& Message);
  void WMSetCursor(TMessage& Message);
  void CNKeyDown(TMessage& Message);
  void CNKeyUp(TMessage& Message);
  void CNChar(TMessage& Message);
  void CNSysKeyDown(TMessage& Message);
  void CNSysChar(TMessage& Message);
  void CMEnter(TMessage& Message);
  void CMExit(TMessage& Message);
  void CMDialogKey(TMessage& Message);
  void CMDialogChar(TMessage& Message);
  void CMFocusChanged(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMTextChanged(TMessage& Message);
  void CMShowingChanged(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  ///@}

  /// \cond
  TTabOrder FStoredTabOrder = -1;
/// \endcond

  // --- the paint pass's hooks, asked per child by PaintHandler and PaintControls ---------------
  /// Whether a child counts as shown: Visible.
  [[nodiscard]] virtual bool ShownForPaint(const TControl* Control) const;
  /// Whether the window's own painting leaves out the child's rectangle: a shown, opaque
  /// windowless child.
  [[nodiscard]] virtual bool HidesBackground(const TControl* Control) const;
  /// Whether the pass reaches the child at all (its paint, or a windowed child's frame): always.
  [[nodiscard]] virtual bool InPaintArea(const TControl* Control) const;
  /// Paints one windowless child: its WM_PAINT on DC with the DC's origin moved to the child's
  /// top-left corner and the clip cut to its bounds, the DC's state restored afterwards. Returns
  /// whether the child is still one of the children (its paint may free or move it).
  virtual bool PaintControl(HDC DC, TControl* Control);

private:
  /// DoKeyDown and DoKeyUp: the form's key preview, then KeyDown or KeyUp.
  bool DoKeyUpDown(TMessage& Message, bool Down);
  friend class TControl;
  friend LRESULT VeneerWindowProc(HWND, UINT, WPARAM, LPARAM);
  void UpdateShowing();
  void UpdateBounds();
  void FixupTabList();
  void InsertIntoTabList(TWinControl* Control);
  void RemoveFromTabList(TWinControl* Control);
  bool IsControlMouseMsg(TMessage& Message);
  /// Whether Control is one of the children now (by address; it may have been freed).
  [[nodiscard]] bool HasChild(const TControl* Control) const;
  /// Sends Message to every child that is still one when its turn comes; with StopOnResult,
  /// until one sets a non-zero Result.
  void SendToChildren(TMessage& Message, bool StopOnResult);

  HWND FHandle{};
  HWND FParentWindow{};
  std::vector<TControl*> FControls;    // windowless children, bottom first
  std::vector<TWinControl*> FWinControls;  // windowed children, bottom first
  std::vector<TWinControl*> FTabList;
  Integer FAlignLevel = 0;
  bool FTabStop = false;
  bool FShowing = false;
  bool FDockSite = false;
  bool FUseDockManager = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  bool FInDestroyWnd = false;
};

// --- TGraphicControl and TCustomControl ----------------------------------------------------

/// A canvas that draws on a control: bound to the paint DC while the control paints, or to a
/// DC of the control's window (its parent's, moved to the control, for a windowless control)
/// when drawing starts outside painting.
class TControlCanvas : public TCanvas {
  VENEER_CLASS(TControlCanvas, TCanvas)
public:
  /// A canvas for Control (none yet: set it with SetControl).
  explicit TControlCanvas(TControl* Control = nullptr) : FControl(Control) {}
  /// Releases the DC it got.
  ~TControlCanvas() override;
  /// The control drawn on; setting releases the DC the canvas got first.
  ///@{
  [[nodiscard]] TControl* Control() const { return FControl; }
  void SetControl(TControl* Value) { FreeHandle(); FControl = Value; }
  ///@}
  /// Releases a DC the canvas got for itself.
  void FreeHandle();

protected:
  /// Gets a DC of the control's window (for a windowless control, its parent's, moved to the
  /// control).
  void CreateHandle() override;

private:
  TControl* FControl;
  HWND FWindow{};
  HDC FDeviceContext{};
};

/// A windowless control with a canvas: its parent's WM_PAINT paints it through Paint, with the
/// canvas bound to the parent's DC moved to the control's origin.
class TGraphicControl : public TControl {
  VENEER_CLASS(TGraphicControl, TControl)
public:
  /// A control with its canvas.
  explicit TGraphicControl(TComponent* AOwner);
  /// Frees the canvas.
  ~TGraphicControl() override;
  /// The canvas Paint draws on.
  [[nodiscard]] TCanvas* Canvas() { return FCanvas.get(); }
  void Dispatch(TMessage& Message) override;

protected:
  /// Draws the control on Canvas; the base draws nothing.
  virtual void Paint();
  /// Binds the canvas to the paint DC and calls Paint.
  void WMPaint(TMessage& Message);

private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

/// A windowed control with a canvas: PaintWindow binds the canvas to the paint DC and calls
/// Paint.
class TCustomControl : public TWinControl {
  VENEER_CLASS(TCustomControl, TWinControl)
public:
  /// A control with its canvas.
  explicit TCustomControl(TComponent* AOwner);
  /// Frees the canvas.
  ~TCustomControl() override;
  /// The canvas Paint draws on.
  [[nodiscard]] TCanvas* Canvas() { return FCanvas.get(); }
  void Dispatch(TMessage& Message) override;

protected:
  /// Draws the control on Canvas; the base draws nothing.
  virtual void Paint();
  void PaintWindow(HDC DC) override;

private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// --- capture, lookup, hidden windows ---------------------------------------------------------

/// The control that has the mouse captured: a windowless control whose parent's window holds
/// the capture, or the windowed control whose window does.
[[nodiscard]] TControl* GetCaptureControl();
/// Gives the capture to Control (its parent's window for a windowless control); null releases.
void SetCaptureControl(TControl* Control);
/// The form Control sits on, or null (also for a null Control).
[[nodiscard]] inline TCustomForm* GetParentForm(const TControl* Control) {
  return Control != nullptr ? Control->GetParentForm() : nullptr;
}
/// The toolkit control whose window is Wnd.
[[nodiscard]] TWinControl* FindControl(HWND Wnd);
/// The toolkit window under the screen point Pos.
[[nodiscard]] TWinControl* FindVCLWindow(TPoint Pos);
/// The control under the screen point Pos: a windowless child of the window there, or the
/// window's control itself.
[[nodiscard]] TControl* FindDragTarget(TPoint Pos, bool AllowDisabled);

/// Forgets a control that is being destroyed or taken off its parent wherever the application,
/// the screen and its form refer to it or to a control inside it (mouse tracking, active and
/// focused control).
void ControlDestroying(TControl* Control);

/// A hidden message-only window whose messages go to Method (Message.Result is returned).
HWND AllocateHWnd(TWndMethod Method);
/// Destroys a window from AllocateHWnd.
void DeallocateHWnd(HWND Wnd);

/// The WM_GETDLGCODE flag a control answers to get a special key: DLGC_WANTTAB for Tab,
/// DLGC_WANTARROWS for the arrows, DLGC_WANTALLKEYS for Return, Escape, Cancel and Execute;
/// 0 for any other key.
[[nodiscard]] LRESULT SpecialKeyDialogCode(Word Key);

}  // namespace veneer
