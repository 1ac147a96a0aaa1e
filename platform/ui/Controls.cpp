/*
 * Implements the behaviour shared by all controls: bounds, parent, inherited properties, painting
 * requests and mouse events. A setter stores its value, then sends a CM_ message through Perform;
 * that runs FWindowProc, by default WndProc, which filters mouse messages and hands the rest to
 * Dispatch. A control here has no window of its own, so it invalidates and paints through its
 * parent's window and does nothing visible without one. Colour, font, hint and reading direction
 * follow the parent while their Parent flag is on. During loading, resizing events and fetching
 * from the parent are held back, and Loaded catches up on the inherited values.
 */
#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/AccessibleEvents.h"
#include "platform/ui/ControlsPrivate.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/wm/WinUser.h"

namespace veneer {

// --- published properties ------------------------------------------------------------------
// TControl publishes only what every control shows (bounds, cursor, hint). It defines the rest
// of its properties once, with their defaults and stored rules, for descendants to publish by
// name in their own tables, as the toolkit's classes do.

VENEER_BEGIN_PROPERTIES(TSizeConstraints)
  .Property("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0)
  .Property("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0)
  .Property("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0)
  .Property("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TControl)
  .Property("Left", &TControl::Left, &TControl::SetLeft)
  .Property("Top", &TControl::Top, &TControl::SetTop)
  .Property("Width", &TControl::Width, &TControl::SetWidth)
  .Property("Height", &TControl::Height, &TControl::SetHeight)
  .Property("Cursor", &TControl::Cursor, &TControl::SetCursor).TypeName("TCursor").Default(crDefault)
  .Property("Hint", &TControl::Hint, &TControl::SetHint)
  .Property("HelpType", &TControl::HelpType, &TControl::SetHelpType).Default(htContext)
  .Property("HelpKeyword", &TControl::HelpKeyword, &TControl::SetHelpKeyword)
      .Stored(&TControl::IsHelpKeywordStored)
  .Property("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).Default(0)
  .Define("Align", &TControl::Align, &TControl::SetAlign).Default(alNone)
  .Define("Anchors", &TControl::Anchors, &TControl::SetAnchors).Stored(&TControl::IsAnchorsStored).Default(TAnchors{akLeft, akTop})
  .Define("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).Stored(&TControl::IsBiDiModeStored)
  .Define("Caption", &TControl::Caption, &TControl::SetCaption)
  .Define("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight)
  .Define("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth)
  .Define("Color", &TControl::Color, &TControl::SetColor).TypeName("TColor").Stored(&TControl::IsColorStored)
  .Define("Constraints", &TControl::Constraints, &TControl::SetConstraints)
  .Define("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor).TypeName("TCursor").Default(crDrag)
  .Define("DragKind", &TControl::DragKind, &TControl::SetDragKind).Default(dkDrag)
  .Define("DragMode", &TControl::DragMode, &TControl::SetDragMode).Default(dmManual)
  .Define("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true)
  .Define("Font", &TControl::Font, &TControl::SetFont).Stored(&TControl::IsFontStored)
  .Define("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(true)
  .Define("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false)
  .Define("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true)
  .Define("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true)
  .Define("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu)
  .Define("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Stored(&TControl::IsShowHintStored)
  .Define("Visible", &TControl::Visible, &TControl::SetVisible).Default(true)
  .Define("OnClick", &TControl::OnClick, &TControl::OnClick)
  .Define("OnContextPopup", &TControl::OnContextPopup, &TControl::OnContextPopup)
  .Define("OnDblClick", &TControl::OnDblClick, &TControl::OnDblClick)
  .Define("OnDragDrop", &TControl::OnDragDrop, &TControl::OnDragDrop)
  .Define("OnDragOver", &TControl::OnDragOver, &TControl::OnDragOver)
  .Define("OnEndDock", &TControl::OnEndDock, &TControl::OnEndDock)
  .Define("OnEndDrag", &TControl::OnEndDrag, &TControl::OnEndDrag)
  .Define("OnMouseDown", &TControl::OnMouseDown, &TControl::OnMouseDown)
  .Define("OnMouseMove", &TControl::OnMouseMove, &TControl::OnMouseMove)
  .Define("OnMouseUp", &TControl::OnMouseUp, &TControl::OnMouseUp)
  .Define("OnResize", &TControl::OnResize, &TControl::OnResize)
  .Define("OnStartDock", &TControl::OnStartDock, &TControl::OnStartDock)
  .Define("OnStartDrag", &TControl::OnStartDrag, &TControl::OnStartDrag)
VENEER_END_PROPERTIES

namespace {

// The anchors each alignment implies. SetAlign installs them, and IsAnchorsStored compares against
// them to decide whether Anchors needs saving.
TAnchors AnchorAlign(TAlign Align) {
  switch (Align) {
    case alTop: return {akLeft, akTop, akRight};
    case alBottom: return {akLeft, akRight, akBottom};
    case alLeft: return {akLeft, akTop, akBottom};
    case alRight: return {akRight, akTop, akBottom};
    case alClient: return {akLeft, akTop, akRight, akBottom};
    default: return {akLeft, akTop};
  }
}

}  // namespace

using ui::gCaptureControl;
using ui::IsLoading;

// --- helpers ---------------------------------------------------------------------------------

TShiftState KeysToShiftState(Word Keys) {
  // The key word of a mouse message has no bit for Alt, so Alt is read from the keyboard state; a
  // negative GetKeyState means the key is down.
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TShiftState KeyDataToShiftState(Integer KeyData) {
  // Shift and Ctrl are read from the key state because a key message's data does not carry them.
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (LPARAM(KeyData) & KF_ALTDOWN) s.Include(ssAlt);
  return s;
}

TShiftState KeyboardStateToShiftState() {
  // For callers with no message at hand: keys and mouse buttons all come from the key state.
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
  return s;
}

namespace {
/// The character after the first single "&" of Str, or 0.
char HotKeyOf(const std::string& Str) {
  // Stopping one short of the end means a trailing "&" marks nothing. A doubled "&&" is a literal
  // ampersand and both are skipped: "A&&B&C" gives 'C'.
  for (size_t i = 0; i + 1 < Str.size(); ++i) {
    if (Str[i] != '&') continue;
    if (Str[i + 1] == '&') {
      ++i;
      continue;
    }
    return Str[i + 1];
  }
  return 0;
}
// Changes only a to z, so the result does not depend on the locale.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
}  // namespace

bool IsAccel(Word VK, const std::string& Str) {
  const char hot = HotKeyOf(Str);
  // Codes above 0xFF are refused because the cast to char would drop the high byte: 0x153 would
  // pass for 0x53, 'S'.
  if (hot == 0 || VK > 0xFF) return false;
  return UpperAscii(char(VK)) == UpperAscii(hot);
}

std::string StripHotkey(const std::string& Str) {
  std::string out;
  for (size_t i = 0; i < Str.size(); ++i) {
    if (Str[i] == '&') {
      // "&&" becomes one "&" and a single "&" disappears, so "&Save && E&xit" gives "Save & Exit".
      if (i + 1 < Str.size() && Str[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += Str[i];
  }
  return out;
}

// --- TSizeConstraints ------------------------------------------------------------------------

void TSizeConstraints::Assign(TPersistent* Source) {
  // The four fields are copied directly so that Changed runs once, after the whole set is in
  // place; through the setters the control would be refitted to half-copied limits.
  if (auto* src = dynamic_cast<TSizeConstraints*>(Source)) {
    FMaxHeight = src->FMaxHeight;
    FMaxWidth = src->FMaxWidth;
    FMinHeight = src->FMinHeight;
    FMinWidth = src->FMinWidth;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TSizeConstraints::SetMaxHeight(Integer Value) {
  if (Value == FMaxHeight) return;
  FMaxHeight = Value;
  // Zero means no limit. A new maximum below the minimum pulls the minimum down: with a minimum of
  // 50, setting 30 makes both 30. The other setters keep the same rule, minimum not above a
  // nonzero maximum.
  if (Value > 0 && Value < FMinHeight) FMinHeight = Value;
  Changed();
}

void TSizeConstraints::SetMaxWidth(Integer Value) {
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  if (Value > 0 && Value < FMinWidth) FMinWidth = Value;
  Changed();
}

void TSizeConstraints::SetMinHeight(Integer Value) {
  if (Value == FMinHeight) return;
  FMinHeight = Value;
  // The limit set last wins: with a maximum of 100, a minimum of 120 raises the maximum to 120. A
  // maximum of 0 stays unlimited.
  if (FMaxHeight > 0 && Value > FMaxHeight) FMaxHeight = Value;
  Changed();
}

void TSizeConstraints::SetMinWidth(Integer Value) {
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  if (FMaxWidth > 0 && Value > FMaxWidth) FMaxWidth = Value;
  Changed();
}

void TSizeConstraints::Constrain(Integer& Width, Integer& Height) const {
  // With widths limited to 100 to 200, 250 becomes 200 and 60 becomes 100; a limit of 0 is
  // skipped.
  if (FMaxWidth > 0 && Width > FMaxWidth) Width = FMaxWidth;
  if (FMinWidth > 0 && Width < FMinWidth) Width = FMinWidth;
  if (FMaxHeight > 0 && Height > FMaxHeight) Height = FMaxHeight;
  if (FMinHeight > 0 && Height < FMinHeight) Height = FMinHeight;
}

void TSizeConstraints::Changed() {
  // The control is refitted first, so an OnChange handler sees its new size.
  if (FControl != nullptr) FControl->ConstraintsChanged();
  if (OnChange) OnChange(this);
}

// --- TControl --------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      FWindowProc([this](TMessage& m) { WndProc(m); }),
      FConstraints(std::make_unique<TSizeConstraints>(this)),
      FFont(std::make_unique<TFont>()) {
  // Every change to the font object, including one made directly on it, arrives at FontChanged,
  // which ends following the parent's font.
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

TControl::~TControl() {
  // Comes first because it needs the parent link that RemoveControl undoes at the end.
  ControlDestroying(this);
  // The capture is given up here so that no later mouse message is sent to a destroyed control.
  if (gCaptureControl == this) {
    gCaptureControl = nullptr;
    ReleaseCapture();
  }
  if (FParent != nullptr) FParent->RemoveControl(this);
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  // Runs the current procedure directly, so a hook installed with SetWindowProc sees these
  // messages too, and the result is ready on return.
  FWindowProc(m);
  return m.Result;
}

void TControl::SetWindowProc(TWndMethod Value) {
  // A control being destroyed keeps its own procedure: the components that hooked it may go
  // first, and a procedure one of them restores may be the hook of another already freed.
  if (!Value || ComponentState().Contains(csDestroying)) Value = [this](TMessage& m) { WndProc(m); };
  // An empty Value was replaced above, so FWindowProc can be called without a test.
  FWindowProc = std::move(Value);
}

void TControl::WndProc(TMessage& Message) {
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
    // Without csDoubleClicks a double-click counts as another press. The double-click number is 2
    // above the press for each button, so subtracting 2 turns 0x203 into 0x201 and 0x206 into
    // 0x204.
    if (!FControlStyle.Contains(csDoubleClicks)) {
      switch (Message.Msg) {
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK: Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN; break;
      }
    }
    switch (Message.Msg) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // With automatic dragging the press starts a drag and goes no further: no OnMouseDown, no
        // capture and no click follow from it. In the designer the press is handled normally.
        if (FDragMode == dmAutomatic && !ComponentState().Contains(csDesigning)) {
          BeginDrag(true);
          return;
        }
        FControlState.Include(csLButtonDown);
        break;
      case WM_LBUTTONUP: FControlState.Exclude(csLButtonDown); break;
    }
  }
  Dispatch(Message);
}

// Sends each message to its handler. Right and middle double-clicks run the same handler as a
// press; only the left button has one of its own.
void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(Message); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); return;
    case WM_LBUTTONUP: WMLButtonUp(Message); return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: WMRButtonDown(Message); return;
    case WM_RBUTTONUP: WMRButtonUp(Message); return;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: WMMButtonDown(Message); return;
    case WM_MBUTTONUP: WMMButtonUp(Message); return;
    case WM_MOUSEMOVE: WMMouseMove(Message); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); return;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(Message); return;
    case CM_VISIBLECHANGED:
      // Shown or hidden, the control's area changes either way.
      InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque));
      DefaultHandler(Message);
      return;
    // The new value is already stored when these arrive, so a repaint is all that is left to do.
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
      Invalidate();
      DefaultHandler(Message);
      return;
    default: DefaultHandler(Message); return;
  }
}

// Leaves the message's Result untouched. The mouse handlers call it before their own work, so an
// override acts ahead of the events.
void TControl::DefaultHandler(TMessage&) {}

// bounds

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Limits are applied before the comparison, so a request that is cut back to the present bounds
  // does nothing.
  FConstraints->Constrain(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool sized = AWidth != FWidth || AHeight != FHeight;
  // The old area is invalidated before the fields change and the new one after. Opaque is passed
  // as false here because whatever lay behind the control must be redrawn.
  InvalidateControl(FVisible, false);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // The bounds just set become the new reference for the anchors, before the parent lays out its
  // controls again.
  UpdateAnchorRules();
  Invalidate();
  RequestAlign();
  // A move alone does not fire OnResize, nor does reading the bounds while loading.
  if (sized && !IsLoading(this)) Resize();
}

// The whole control is client area here, with its own top left corner as the origin.
TRect TControl::ClientRect() { return Rect(0, 0, FWidth, FHeight); }

void TControl::SetClientSize(Integer AWidth, Integer AHeight) {
  const TRect client = ClientRect();
  // Whatever the control has beyond its client area is kept: at width 200 with a client width of
  // 192, asking for 300 gives 308.
  SetBounds(FLeft, FTop, FWidth - client.Right + AWidth, FHeight - client.Bottom + AHeight);
}

TPoint TControl::ClientOrigin() {
  // ClientToScreen and ScreenToClient call this, so they throw as well for a control without a
  // parent.
  if (FParent == nullptr)
    throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
  // Each level adds its own offset: a parent origin of (100, 50) with Left 10 and Top 20 gives
  // (110, 70).
  TPoint p = FParent->ClientOrigin();
  p.X += FLeft;
  p.Y += FTop;
  return p;
}

TPoint TControl::ClientToScreen(TPoint Point) {
  const TPoint origin = ClientOrigin();
  return {Point.X + origin.X, Point.Y + origin.Y};
}

TPoint TControl::ScreenToClient(TPoint Point) {
  const TPoint origin = ClientOrigin();
  return {Point.X - origin.X, Point.Y - origin.Y};
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  const TAlign old = FAlign;
  FAlign = Value;
  // Any anchors set before are replaced by those the new alignment implies, so Anchors must be set
  // after Align.
  FAnchors = AnchorAlign(Value);
  if (!IsLoading(this)) {
    const bool wasHorizontal = old == alTop || old == alBottom;
    const bool isVertical = Value == alLeft || Value == alRight;
    // True only when the control turns between a horizontal and a vertical band. Width and height
    // are then swapped to keep its thickness: 300 by 40 at the top becomes 40 by 300 at the left.
    // Top to bottom, or left to right, swaps nothing.
    if (wasHorizontal == isVertical && old != alNone && old != alClient && Value != alNone &&
        Value != alClient)
      SetBounds(FLeft, FTop, FHeight, FWidth);
  }
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  UpdateAnchorRules();
}

void TControl::UpdateAnchorRules() {
  // While FAnchorMove is set, a change of bounds must not overwrite the recorded reference, or
  // rounding would build up from one resize to the next.
  if (FAnchorMove) return;
  // Left and top anchors keep the control where it is, so there is nothing to record; a parent
  // size of zero stands for that.
  if (FAnchors == TAnchors{akLeft, akTop}) {
    FOriginalParentSize = {0, 0};
    return;
  }
  // What is recorded depends on the anchors: the width when both sides are anchored, the left edge
  // for the right side only, otherwise the centre. With Left 20 and Width 101 these are 101, 20
  // and 70. The vertical rule works the same way.
  if (FAnchors.Contains(akRight))
    FAnchorRules.X = FAnchors.Contains(akLeft) ? FWidth : FLeft;
  else
    FAnchorRules.X = FLeft + FWidth / 2;
  if (FAnchors.Contains(akBottom))
    FAnchorRules.Y = FAnchors.Contains(akTop) ? FHeight : FTop;
  else
    FAnchorRules.Y = FTop + FHeight / 2;
  if (FParent != nullptr) {
    // The parent's client size at this moment is what later sizes are measured against.
    const TRect client = FParent->ClientRect();
    FOriginalParentSize = {client.Right, client.Bottom};
  }
}

void TControl::ConstraintsChanged() {
  // New limits apply at once to the present size; while loading, the size may not have been read
  // yet.
  if (!IsLoading(this)) {
    Integer w = FWidth, h = FHeight;
    FConstraints->Constrain(w, h);
    SetBounds(FLeft, FTop, w, h);
  }
}

void TControl::RequestAlign() {
  // The parent does the layout, since one control's change can move its neighbours.
  if (FParent != nullptr) FParent->AlignControl(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// parent and state

void TControl::SetParent(TWinControl* AParent) {
  // The checks come before any change, so a refused parent leaves the control where it was.
  if (FParent == AParent) return;
  // A parent inside this control would make a loop of parents that nothing walking up ends.
  for (const TControl* p = AParent; p != nullptr; p = p->FParent)
    if (p == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // Leaving the old parent first keeps the control from being listed by two parents. A null
  // AParent stops here and leaves it without one.
  if (FParent != nullptr) FParent->RemoveControl(this);
  if (AParent != nullptr) {
    AParent->InsertControl(this);
    // The anchor reference is taken again because the new parent may have another client size.
    UpdateAnchorRules();
  }
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  // A component that is not a TWinControl, or null, is ignored, so this call cannot detach a
  // control.
  if (auto* parent = dynamic_cast<TWinControl*>(Value)) SetParent(parent);
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // The flag is already stored when the message goes out, then the parent closes or opens the gap,
  // and assistive technology is told last, when the layout is done.
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
  RequestAlign();
  NotifyAccessible(*this, TAccessibleEvent::State);
}

// One hidden ancestor is enough to make this false, as is having no parent, even while Visible is
// true.
bool TControl::Showing() const { return FVisible && FParent != nullptr && FParent->Showing(); }

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
  NotifyAccessible(*this, TAccessibleEvent::State);
}

void TControl::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  // Equal text returned above, so repainting and the name event happen only for a real change.
  Perform(CM_TEXTCHANGED, 0, 0);
  NotifyAccessible(*this, TAccessibleEvent::Name);
}

void TControl::SetColor(TColor Value) { SetOwnValue(FColor, FParentColor, Value, CM_COLORCHANGED); }

// Switching a "Parent..." flag on while placed fetches the parent's value at once.
void TControl::SetParentFlag(bool& Flag, bool Value, UINT Msg) {
  if (Flag == Value) return;
  Flag = Value;
  // The message is sent when the flag goes off too, but TControl's handlers return at once then,
  // so the present value stays. While loading, the fetch is left to Loaded.
  if (FParent != nullptr && !IsLoading(this)) Perform(Msg, 0, 0);
}

void TControl::SetParentColor(bool Value) { SetParentFlag(FParentColor, Value, CM_PARENTCOLORCHANGED); }

void TControl::FontChanged(TObject*) {
  // A font set on the control itself wins over the parent's. CMParentFontChanged turns the flag on
  // again after it has copied the parent's font.
  FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) { SetParentFlag(FParentFont, Value, CM_PARENTFONTCHANGED); }

void TControl::SetShowHint(bool Value) { SetOwnValue(FShowHint, FParentShowHint, Value, CM_SHOWHINTCHANGED); }

void TControl::SetParentShowHint(bool Value) { SetParentFlag(FParentShowHint, Value, CM_PARENTSHOWHINTCHANGED); }

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  // The control asks to be told when the menu is freed, so that Notification can clear the
  // pointer; the request to the old menu is withdrawn first.
  if (FPopupMenu != nullptr) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetBiDiMode(TBiDiMode Value) { SetOwnValue(FBiDiMode, FParentBiDiMode, Value, CM_BIDIMODECHANGED); }

void TControl::SetParentBiDiMode(bool Value) { SetParentFlag(FParentBiDiMode, Value, CM_PARENTBIDIMODECHANGED); }

Integer TControl::DrawTextBiDiModeFlags(Integer Flags) const {
  Integer result = Flags;
  // Left alignment has no bit of its own, it is the absence of DT_RIGHT and DT_CENTER. So
  // mirroring clears DT_RIGHT if set, sets it if neither is set, and leaves centred text alone.
  if (UseRightToLeftAlignment()) {
    if ((result & Integer(DT_RIGHT)) == Integer(DT_RIGHT))
      result &= ~Integer(DT_RIGHT);
    else if ((result & Integer(DT_CENTER)) != Integer(DT_CENTER))
      result |= Integer(DT_RIGHT);
  }
  if (UseRightToLeftReading()) result |= Integer(DT_RTLREADING);
  return result;
}

TAlignment TControl::GetControlsAlignment(TAlignment Value) const {
  // Left and right trade places in a right-to-left layout; centred stays centred.
  if (!UseRightToLeftAlignment()) return Value;
  if (Value == taLeftJustify) return taRightJustify;
  if (Value == taRightJustify) return taLeftJustify;
  return Value;
}

void TControl::SetAction(TBasicAction* Value) {
  if (FAction == Value) return;
  // Follows the same free notification pattern as SetPopupMenu; Click would otherwise execute a
  // freed action.
  if (FAction != nullptr) FAction->RemoveFreeNotification(this);
  FAction = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TControl::BeginDrag(bool, Integer) {
  // A second call before EndDrag is ignored, so the start event fires once per drag. DragKind
  // selects the dock or the drag event.
  if (FDragging) return;
  FDragging = true;
  TObject* dragObject = nullptr;
  if (FDragKind == dkDock) {
    if (OnStartDock) OnStartDock(this, dragObject);
  } else if (OnStartDrag) {
    OnStartDrag(this, dragObject);
  }
}

void TControl::EndDrag(bool) {
  if (!FDragging) return;
  // Cleared before the event, so a handler may start a new drag. The handler receives a null
  // target and position 0, 0.
  FDragging = false;
  if (FDragKind == dkDock) {
    if (OnEndDock) OnEndDock(this, nullptr, 0, 0);
  } else if (OnEndDrag) {
    OnEndDrag(this, nullptr, 0, 0);
  }
}

// painting

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  // Without a parent window there is nothing to repaint, and no window is created just for this.
  if (!IsVisible || FParent == nullptr || !FParent->HandleAllocated()) return;
  // The bounds are already in the parent's client coordinates, as InvalidateRect expects. The
  // background is erased unless the control or its parent paints its whole area.
  const RECT r = BoundsRect();
  InvalidateRect(FParent->Handle(), &r,
                 (IsOpaque || FParent->ControlStyle().Contains(csOpaque)) ? FALSE : TRUE);
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Update() {
  if (FParent != nullptr) FParent->Update();
}

void TControl::Repaint() {
  if (!FVisible || FParent == nullptr || !FParent->HandleAllocated()) return;
  // An opaque control can be painted straight away, over what is there. Any other needs the
  // background behind it redrawn first, so its area is invalidated and the parent updated.
  if (FControlStyle.Contains(csOpaque)) {
    HWND wnd = FParent->Handle();
    HDC dc = GetDC(wnd);
    // The clip keeps the parent's painting within this control's bounds.
    IntersectClipRect(dc, FLeft, FTop, FLeft + FWidth, FTop + FHeight);
    FParent->PaintControls(dc, this);
    ReleaseDC(wnd, dc);
  } else {
    Invalidate();
    Update();
  }
}

void TControl::BringToFront() { MoveInZOrder(true); }

void TControl::SendToBack() { MoveInZOrder(false); }

void TControl::MoveInZOrder(bool ToFront) {
  if (FParent == nullptr) return;
  // The end of the parent's list is the front. Moving the pointer within the list changes neither
  // the parent nor the layout, so only a repaint is needed.
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) {
    list.erase(it);
    list.insert(ToFront ? list.end() : list.begin(), this);
    Invalidate();
  }
}

// mouse

bool TControl::MouseCapture() { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  // Returning when nothing changes also means that passing false does not take the capture away
  // from another control.
  if (MouseCapture() == Value) return;
  if (Value) SetCaptureControl(this);
  else SetCaptureControl(nullptr);
}

void TControl::Click() {
  // The control's own OnClick replaces the action; the action runs only without one, and not in
  // the designer.
  if (OnClick) OnClick(this);
  else if (FAction != nullptr && !ComponentState().Contains(csDesigning)) FAction->Execute();
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
  // csNoStdEvents silences the events only; capture and click tracking in the callers still
  // happen.
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TWMMouse m(Message);
  // Shift adds what the message's key word cannot tell, such as ssDouble for a double-click.
  MouseDown(Button, KeysToShiftState(Word(m.Keys())) + Shift, m.XPos(), m.YPos());
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TWMMouse m(Message);
  MouseUp(Button, KeysToShiftState(Word(m.Keys())), m.XPos(), m.YPos());
}

void TControl::WMLButtonDown(TMessage& Message) {
  DefaultHandler(Message);
  // Capture is taken before the events, so the release arrives here even if the pointer has left
  // the control by then. csClicked remembers the press for WMLButtonUp.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
  DoMouseDown(Message, mbLeft, {});
}

void TControl::WMLButtonDblClk(TMessage& Message) {
  DefaultHandler(Message);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  // csClicked is not set, so the release after a double-click makes no second click. The order of
  // events is OnMouseDown, OnClick, OnMouseUp, OnDblClick, OnMouseDown, OnMouseUp.
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMLButtonUp(TMessage& Message) {
  DefaultHandler(Message);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  // A click needs a press that began on this control and a release inside it. The mark is cleared
  // in either case, so dragging off the control cancels the click. OnClick fires before OnMouseUp.
  if (FControlState.Contains(csClicked)) {
    FControlState.Exclude(csClicked);
    const RECT client = ClientRect();
    if (PtInRect(&client, TWMMouse(Message).Pos())) Click();
  }
  DoMouseUp(Message, mbLeft);
}

void TControl::WMRButtonDown(TMessage& Message) {
  DefaultHandler(Message);
  DoMouseDown(Message, mbRight, {});
}

void TControl::WMRButtonUp(TMessage& Message) {
  DefaultHandler(Message);
  DoMouseUp(Message, mbRight);
  // The context popup: OnContextPopup may handle it, else the popup menu shows.
  const TPoint pos = TWMMouse(Message).Pos();
  // Starts false, so without a handler the popup menu shows.
  bool handled = false;
  DoContextPopup(pos, handled);
  // The parent is tested because ClientToScreen needs one. The menu is told which control it was
  // opened for before it pops up, so its handlers can ask.
  if (!handled && FPopupMenu != nullptr && FPopupMenu->AutoPopup() && FParent != nullptr) {
    const TPoint screen = ClientToScreen(pos);
    FPopupMenu->SetPopupComponent(this);
    FPopupMenu->Popup(screen.X, screen.Y);
  }
}

void TControl::WMMButtonDown(TMessage& Message) {
  DefaultHandler(Message);
  DoMouseDown(Message, mbMiddle, {});
}

void TControl::WMMButtonUp(TMessage& Message) {
  DefaultHandler(Message);
  DoMouseUp(Message, mbMiddle);
}

void TControl::WMMouseMove(TMessage& Message) {
  DefaultHandler(Message);
  // DefaultHandler has still seen the move; only the event is left out.
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TWMMouse m(Message);
  MouseMove(KeysToShiftState(Word(m.Keys())), m.XPos(), m.YPos());
}

void TControl::CMParentFontChanged(TMessage&) {
  if (!FParentFont || FParent == nullptr) return;
  FFont->Assign(FParent->Font());
  // Assign reports its change through FontChanged, which clears the flag; without this line the
  // control would follow its parent only once.
  FParentFont = true;
}

void TControl::CMParentColorChanged(TMessage&) {
  if (!FParentColor || FParent == nullptr) return;
  SetColor(FParent->Color());
  // Set again after the setter, which also works on this flag, so that later changes of the
  // parent's colour still arrive. The hint and reading direction handlers below do the same.
  FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || FParent == nullptr) return;
  SetShowHint(FParent->ShowHint());
  FParentShowHint = true;
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!FParentBiDiMode || FParent == nullptr) return;
  SetBiDiMode(FParent->BiDiMode());
  FParentBiDiMode = true;
}

// component hooks

void TControl::Loaded() {
  inherited::Loaded();
  if (FParent != nullptr) {
    // Properties inherited from the parent are taken once everything is read.
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
    if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    if (FParentBiDiMode) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
  }
  // Bounds, anchors and parent have all been read by now, so the anchor reference is taken from
  // the final values and not from the order in which they were loaded.
  UpdateAnchorRules();
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Only the address is compared, as the component is on its way out. This relies on the
  // FreeNotification requests made by SetPopupMenu and SetAction.
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (AComponent == FAction) FAction = nullptr;
}

void TControl::SetName(const std::string& NewName) {
  // The caption follows the name only while the two are equal: renaming Button1 to OkButton
  // changes a caption of "Button1" but leaves "Save" alone. This must be worked out before the
  // inherited call, which changes the name compared here.
  const bool changeText = FControlStyle.Contains(csSetCaption) && !IsLoading(this) &&
                          Name() == FText &&
                          (Owner() == nullptr || dynamic_cast<TControl*>(Owner()) == nullptr ||
                           !IsLoading(Owner()));
  inherited::SetName(NewName);
  if (changeText) SetText(NewName);
}

// For alTop, left, top and right anchors are implied and are not saved; any other set is.
bool TControl::IsAnchorsStored() const { return FAnchors != AnchorAlign(FAlign); }

TCustomForm* TControl::GetParentForm() const {
  // Climbs to the topmost control, so a form placed inside another is passed over. The result is
  // null when the top of the chain is not a form.
  const TControl* c = this;
  while (c->FParent != nullptr) c = c->FParent;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

}  // namespace veneer
