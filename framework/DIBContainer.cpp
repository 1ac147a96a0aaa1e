#include "framework/DIBContainer.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/wm/WinUser.h"

namespace veneer {

namespace {

// The composition surface never grows past this on either side; what lies beyond is treated
// like the part of a window off the screen (never composed).
constexpr Integer kMaxBufferSide = 8192;
// A child larger than this on either side is not painted: its scratch surface could not be
// allocated for a size the screen never shows.
constexpr Integer kMaxControlSide = 8192;

bool IsDesigning(const TComponent* C) { return C->ComponentState().Contains(csDesigning); }
bool IsLoading(const TComponent* C) { return C->ComponentState().Contains(csLoading); }

Word BufferSide(Integer Side) { return Word(std::clamp(Side, 1, kMaxBufferSide)); }

bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

}  // namespace

// The published container: the toolkit's usual panel set, then its own event.
VENEER_BEGIN_PROPERTIES(TDIBContainer)
  .Publish("Align", "Anchors", "AutoSize", "BiDiMode", "Color", "Constraints", "UseDockManager",
           "DockSite", "DragCursor", "DragKind", "DragMode", "Enabled", "Font", "ParentBiDiMode",
           "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder",
           "Visible")
  .Property("OnActiveControlChange", &TDIBContainer::OnActiveControlChange, &TDIBContainer::OnActiveControlChange)
  .Publish("OnClick", "OnContextPopup", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDock",
           "OnEndDrag", "OnEnter", "OnExit", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnResize",
           "OnStartDock", "OnStartDrag")
VENEER_END_PROPERTIES

TCustomDIBContainer::TCustomDIBContainer(TComponent* AOwner) : TCustomPanel(AOwner) {
  FControlDIB = std::make_unique<TWinDIB>();
  FBufferDIB = std::make_unique<TWinDIB>();
  FControlStyle.Include(csAcceptsControls);
  SetTabStop(false);
  SetBorderWidth(0);
  SetBorderStyle(bsNone);
  FBufferDIB->Resize(BufferSide(Width()), BufferSide(Height()));
}

TCustomDIBContainer::~TCustomDIBContainer() {
  FTabList.clear();
  FActiveControl = nullptr;
}

// --- tab list --------------------------------------------------------------------------------

void TCustomDIBContainer::RebuildTabList() {
  std::vector<TAbstractDIBControl*> slots(size_t(ControlCount()), nullptr);
  for (Integer i = 0; i < ControlCount(); ++i) {
    auto* c = dynamic_cast<TAbstractDIBControl*>(Controls(i));
    if (c == nullptr || c->FStoredTabOrder == -1) continue;
    const Integer stored = c->FStoredTabOrder;
    if (stored < 0) continue;
    if (size_t(stored) >= slots.size()) slots.resize(size_t(stored) + 1, nullptr);
    slots[size_t(stored)] = c;
  }
  for (size_t k = 0; k < slots.size(); ++k)
    if (slots[k] != nullptr) SetControlTabPosition(slots[k], Integer(k));
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* c = dynamic_cast<TAbstractDIBControl*>(Controls(i))) c->FStoredTabOrder = c->TabOrder();
}

Integer TCustomDIBContainer::TabPositionOf(const TControl* Control) const {
  auto it = std::find(FTabList.begin(), FTabList.end(), Control);
  return it == FTabList.end() ? -1 : Integer(it - FTabList.begin());
}

void TCustomDIBContainer::SetControlTabPosition(TControl* Control, Integer Position) {
  if (Control == nullptr) return;
  const Integer old = TabPositionOf(Control);
  if (old == Position) return;
  if (old >= 0) FTabList.erase(FTabList.begin() + old);
  if (Position >= Integer(FTabList.size())) FTabList.push_back(Control);
  else if (Position >= 0) FTabList.insert(FTabList.begin() + Position, Control);
  SetTabStop(!FTabList.empty());
}

Integer TCustomDIBContainer::TabIndexOf(const TControl* Control) const {
  const auto* win = dynamic_cast<const TWinControl*>(Control);
  if (win == nullptr) return TabPositionOf(Control);
  if (win->Parent() != this) return -1;
  return win->TabOrder() + ControlCount();
}

TControl* TCustomDIBContainer::FindNextDIBControl(TControl* Current, bool GoForward) {
  if (FTabList.empty()) return nullptr;
  const Integer count = Integer(FTabList.size());
  Integer start = TabPositionOf(Current);
  if (start < 0) start = GoForward ? count - 1 : 0;
  Integer i = start;
  do {
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    // A hidden control is passed over as a disabled one is: nobody could see its focus.
    if (FTabList[size_t(i)]->Enabled() && FTabList[size_t(i)]->Visible()) return FTabList[size_t(i)];
  } while (i != start);
  return nullptr;
}

TControl* TCustomDIBContainer::FirstTabControl() {
  if (!FTabList.empty()) return FTabList.front();
  return FindNextControl(this, true, true, true);
}

TControl* TCustomDIBContainer::LastTabControl() {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (!list.empty()) return list.back();
  return FTabList.empty() ? nullptr : FTabList.back();
}

TControl* TCustomDIBContainer::FindNextTabControl() {
  TControl* active = FActiveControl;
  const bool windowed = Is<TWinControl>(active);
  TControl* next = nullptr;
  if (!windowed) {
    next = FindNextDIBControl(active, true);
    if (TabIndexOf(next) < TabIndexOf(active)) next = nullptr;
  }
  if (windowed || next == nullptr) {
    TWinControl* win = FindNextControl(this, true, true, true);
    next = win;
    if (win != nullptr && (win->Parent() != this || TabIndexOf(win) < TabIndexOf(active)))
      next = nullptr;
  }
  if (TabIndexOf(next) < TabIndexOf(active)) next = nullptr;
  return next;
}

TControl* TCustomDIBContainer::FindPrevTabControl() {
  TControl* active = FActiveControl;
  auto* activeWin = dynamic_cast<TWinControl*>(active);
  TControl* prev = FindNextControl(activeWin, false, true, true);
  if (prev != nullptr && prev->Parent() != this) prev = nullptr;
  auto rejected = [&](TControl* c) {
    return TabIndexOf(c) > TabIndexOf(active) || TabIndexOf(c) == -1;
  };
  if (rejected(prev)) prev = nullptr;
  if (activeWin == nullptr || prev == nullptr) {
    prev = FindNextDIBControl(active, false);
    if (rejected(prev)) prev = nullptr;
  }
  if (rejected(prev)) prev = nullptr;
  return prev;
}

bool TCustomDIBContainer::SelectNextTabControl() {
  TControl* old = FActiveControl;
  const Integer oldIndex = TabIndexOf(old);
  TControl* next = FindNextTabControl();
  const bool result = next != nullptr && TabIndexOf(next) > oldIndex;
  SetActiveControl(next);
  return result;
}

bool TCustomDIBContainer::SelectPrevTabControl() {
  TControl* old = FActiveControl;
  const Integer oldIndex = TabIndexOf(old);
  TControl* prev = FindPrevTabControl();
  const bool result = prev != nullptr && TabIndexOf(prev) < oldIndex && TabIndexOf(prev) != -1;
  SetActiveControl(prev);
  return result;
}

// --- focus -----------------------------------------------------------------------------------

void TCustomDIBContainer::SetActiveControl(TControl* Control) {
  if (FChangingActiveControl) return;
  FChangingActiveControl = true;
  try {
    if (Control != FActiveControl && FActiveControl != nullptr)
      FActiveControl->Perform(WM_KILLFOCUS, 0, 0);
    // The old control's exit handler may have freed the new one.
    if (Control != nullptr && !IsChild(Control)) Control = nullptr;
    FActiveControl = Control;
    auto* window = dynamic_cast<TWinControl*>(Control);
    if (window != nullptr && HandleAllocated() && GetFocus() == Handle() && window->CanFocus()) {
      // The container's window has the keyboard (Tab moved on from a windowless control): the
      // windowed child takes it, so its keys reach it and the form's Tab goes on from it. Its
      // focus change comes back here as CM_FOCUSCHANGED, ignored while this runs.
      window->SetFocus();
    } else if (Control != nullptr) {
      Control->Perform(WM_SETFOCUS, 0, 0);
    }
    if (OnActiveControlChange) OnActiveControlChange(this);
  } catch (...) {
    FChangingActiveControl = false;
    throw;
  }
  FChangingActiveControl = false;
}

void TCustomDIBContainer::DoEnter() {
  if (FActiveControl != nullptr) return;
  if (FTabList.empty()) {
    inherited::DoEnter();
    return;
  }
  SetActiveControl(ShiftDown() ? LastTabControl() : FirstTabControl());
  if (OnEnter) OnEnter(this);
}

void TCustomDIBContainer::DoExit() {
  SetActiveControl(nullptr);
  inherited::DoExit();
}

void TCustomDIBContainer::CMFocusChanged(TMessage& Message) {
  auto* sender = dynamic_cast<TWinControl*>(ParamObject(Message.LParam));
  if (sender != nullptr && sender->Parent() == this) {
    SetActiveControl(sender);
  } else if (sender == this) {
    if (Is<TWinControl>(LastTabControl()) && ShiftDown()) {
      SelectPrevTabControl();
    } else if (Is<TWinControl>(FActiveControl) && !FTabList.empty()) {
      // The focus came back from a windowed child (Tab past the last one wraps to the
      // container, which sees no enter then): the child has lost it, the first control takes
      // it as on entering.
      SetActiveControl(FirstTabControl());
    }
  } else {
    SetActiveControl(nullptr);
  }
}

// --- keyboard --------------------------------------------------------------------------------

bool TCustomDIBContainer::ActiveControlWantsKey(TMessage& Message) {
  if (FActiveControl == nullptr) return false;
  Message.Result = 1;
  auto* control = dynamic_cast<TAbstractDIBControl*>(FActiveControl);
  // A windowed active control has its own window and its own key handling.
  if (control == nullptr) return false;
  TWMKey key(Message);
  // A shortcut runs on the key's press only: asking again for its release would run the item
  // a second time, and a character's code is no key code ('t' is that of F5).
  if (Message.Msg == CN_KEYDOWN && control->IsMenuKey(key)) {
    FMenuKeyHandled = true;
    return false;
  }
  if (IsDesigning(this)) return true;
  if (control->Perform(CM_CHILDKEY, key.CharCode(), ObjectParam(this)) != 0) return false;
  LRESULT mask = 0;
  switch (key.CharCode()) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL:
    case VK_EXECUTE: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  if (mask != 0) {
    const LRESULT code = control->Perform(WM_GETDLGCODE, 0, 0);
    if (code != DLGC_WANTALLKEYS && (code & mask) == 0) return false;
  }
  return true;
}

void TCustomDIBContainer::Deliver(TMessage& Message, UINT Msg) {
  Message.Result = FActiveControl->Perform(Msg, Message.WParam, Message.LParam);
  // A result of 0 lets the message loop dispatch the key message to this window next.
  if (Message.Result == 0) {
    FRoutedMsg = Msg;
    FRoutedKey = Message.WParam;
  }
}

void TCustomDIBContainer::RouteKey(TMessage& Message, UINT Msg) {
  FRoutedMsg = 0;
  if (ActiveControlWantsKey(Message)) Deliver(Message, Msg);
}

void TCustomDIBContainer::CNChar(TMessage& Message) { RouteKey(Message, WM_CHAR); }

void TCustomDIBContainer::CNKeyUp(TMessage& Message) { RouteKey(Message, WM_KEYUP); }

void TCustomDIBContainer::CNKeyDown(TMessage& Message) {
  FMenuKeyHandled = false;
  FRoutedMsg = 0;
  if (ActiveControlWantsKey(Message)) {
    Deliver(Message, WM_KEYDOWN);
    return;
  }
  // The shortcut ran; the toolkit's own handling would ask the menus again.
  if (FMenuKeyHandled) return;
  if (TControl* last = LastTabControl(); last != nullptr && last == Screen->ActiveControl()) {
    inherited::Dispatch(Message);
    return;
  }
  if (Word(Message.WParam) == VK_TAB) {
    const bool handled = ShiftDown() ? SelectPrevTabControl() : SelectNextTabControl();
    if (handled) return;
  }
  inherited::Dispatch(Message);
  if (Screen->ActiveControl() == this) DoEnter();
}

void TCustomDIBContainer::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTALLKEYS; }

// --- mouse -----------------------------------------------------------------------------------

void TCustomDIBContainer::CompleteMouseTracking() {
  TControl* capture = GetCaptureControl();
  if (capture == nullptr) return;
  POINT p{};
  GetCursorPos(&p);
  const TPoint origin = capture->ClientToScreen(TPoint{0, 0});
  const RECT bounds = Bounds(origin.X, origin.Y, capture->Width(), capture->Height());
  if (PtInRect(&bounds, p)) return;
  if (capture->MouseCapture() && capture != this) capture->Perform(CM_MOUSELEAVE, 0, 0);
  if (TWinControl* window = FindVCLWindow(p)) {
    const TPoint client = window->ScreenToClient(p);
    if (TControl* target = window->ControlAtPos(client, false, false))
      target->Perform(CM_MOUSEENTER, 0, 0);
  }
}

void TCustomDIBContainer::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONUP) CompleteMouseTracking();
  inherited::WndProc(Message);
}

void TCustomDIBContainer::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    case WM_ERASEBKGND: return;
    case WM_GETDLGCODE: WMGetDlgCode(Message); return;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      if (Message.Msg == FRoutedMsg && Message.WParam == FRoutedKey) {
        FRoutedMsg = 0;
        DefaultHandler(Message);
        return;
      }
      inherited::Dispatch(Message);
      return;
    case CN_KEYDOWN: CNKeyDown(Message); return;
    case CN_KEYUP: CNKeyUp(Message); return;
    case CN_CHAR: CNChar(Message); return;
    case CM_FOCUSCHANGED: CMFocusChanged(Message); return;
    default: inherited::Dispatch(Message); return;
  }
}

// --- painting --------------------------------------------------------------------------------

void TCustomDIBContainer::WMPaint(TMessage& Message) {
  TWMPaint paint(Message);
  HDC dc = paint.DC();
  PAINTSTRUCT ps{};
  const bool own = !dc;
  HWND wnd = Handle();
  if (own) dc = BeginPaint(wnd, &ps);
  else ps.rcPaint = ClientRect();  // a DC without a paint structure: the whole client area
  bool ended = !own;
  auto endPaint = [&] {
    if (!ended) {
      ended = true;
      EndPaint(wnd, &ps);
    }
  };
  try {
    TRect update = IsDesigning(this) ? ClientRect() : TRect(ps.rcPaint);
    for (Integer i = 0; i < ControlCount(); ++i)
      if (auto* c = dynamic_cast<TAbstractDIBControl*>(Controls(i))) c->AdjustUpdateRect(update);
    // Only the part on the screen is composed.
    TPoint topLeft = ClientToScreen(TPoint{update.Left, update.Top});
    TPoint bottomRight = ClientToScreen(TPoint{update.Right, update.Bottom});
    topLeft.X = std::max(topLeft.X, 0);
    topLeft.Y = std::max(topLeft.Y, 0);
    bottomRight.X = std::min(bottomRight.X, Screen->Width());
    bottomRight.Y = std::min(bottomRight.Y, Screen->Height());
    topLeft = ScreenToClient(topLeft);
    bottomRight = ScreenToClient(bottomRight);
    update = Rect(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);
    update.Left = std::max(update.Left, 0);
    update.Top = std::max(update.Top, 0);
    update.Right = std::min({update.Right, Width(), kMaxBufferSide});
    update.Bottom = std::min({update.Bottom, Height(), kMaxBufferSide});
    FUpdateRect = update;
    const RECT& painted = ps.rcPaint;
    if (!own || (update.Left == painted.Left && update.Top == painted.Top &&
                 update.Right == painted.Right && std::abs(update.Bottom - painted.Bottom) <= 2)) {
      Compose(Message, dc);
    } else {
      // The children widened the rectangle (or the screen cut it): compose it on the next
      // WM_PAINT, whose paint rectangle covers it.
      endPaint();
      ValidateRect(wnd, &painted);
      if (update.Left < update.Right && update.Top < update.Bottom)
        InvalidateRect(wnd, &update, FALSE);
    }
  } catch (...) {
    endPaint();
    throw;
  }
  endPaint();
}

void TCustomDIBContainer::Compose(TMessage& Message, HDC DC) {
  if (FUpdateRect.Left >= FUpdateRect.Right || FUpdateRect.Top >= FUpdateRect.Bottom) return;
  if (!IsLoading(this) && (FBufferDIB->Width() != BufferSide(Width()) ||
                           FBufferDIB->Height() != BufferSide(Height())))
    FBufferDIB->Resize(BufferSide(Width()), BufferSide(Height()));
  // The one place the framework's rectangles (right and bottom exclusive) meet the surface's
  // clip rectangle, which is inclusive on every side.
  FBufferDIB->SetClipRect(
      Rect(FUpdateRect.Left, FUpdateRect.Top, FUpdateRect.Right - 1, FUpdateRect.Bottom - 1));
  const WPARAM kept = Message.WParam;
  Message.WParam = WPARAM(FBufferDIB->Handle().Value);
  FComposing = true;
  try {
    PaintHandler(Message);
  } catch (...) {
    FComposing = false;
    Message.WParam = kept;
    throw;
  }
  FComposing = false;
  Message.WParam = kept;
  CopyToWindow(DC, FUpdateRect);
}

bool TCustomDIBContainer::ShownForPaint(const TControl* Control) const {
  if (!FComposing) return inherited::ShownForPaint(Control);
  return Control->Visible() ||
         (IsDesigning(Control) && !Control->ControlStyle().Contains(csNoDesignVisible));
}

bool TCustomDIBContainer::HidesBackground(const TControl* Control) const {
  if (!FComposing) return inherited::HidesBackground(Control);
  // Windowed children too: a composition under them is not seen.
  return ShownForPaint(Control) && Control->ControlStyle().Contains(csOpaque);
}

bool TCustomDIBContainer::InPaintArea(const TControl* Control) const {
  if (!FComposing) return inherited::InPaintArea(Control);
  RECT bounds = Control->BoundsRect();
  // A windowed child is asked about for its 3-D frame, which lies one pixel around it: a
  // rectangle that meets only the frame renews it too.
  if (Is<TWinControl>(Control)) InflateRect(&bounds, 1, 1);
  const RECT update = FUpdateRect;
  RECT common{};
  return IntersectRect(&common, &bounds, &update) != FALSE;
}

bool TCustomDIBContainer::PaintControl(HDC DC, TControl* Control) {
  auto* dibControl = dynamic_cast<TAbstractDIBControl*>(Control);
  if (!FComposing || dibControl == nullptr) return inherited::PaintControl(DC, Control);
  if (Control->Width() > kMaxControlSide || Control->Height() > kMaxControlSide) return true;
  // An image control paints into the scratch surface, which its WM_PAINT takes with
  // PaintSurfaces, not on the DC, so the DC needs no origin or clip of its own for it.
  FControlDIB->Resize(Word(Control->Width()), Word(Control->Height()));
  FControlDIB->SetDefaults();
  FControlDIB->UpdateDrawMethod();
  const auto alive = dibControl->FAlive;
  FPaintingControl = dibControl;
  try {
    Control->Perform(WM_PAINT, WPARAM(DC.Value), 0);
  } catch (...) {
    FPaintingControl = nullptr;
    throw;
  }
  FPaintingControl = nullptr;
  return *alive;
}

TDIBPaintSurfaces TCustomDIBContainer::PaintSurfaces(const TAbstractDIBControl& Control) const {
  if (FPaintingControl != &Control) return {};
  return {FBufferDIB.get(), FControlDIB.get()};
}

void TCustomDIBContainer::Paint() {
  const TRect& r = FUpdateRect;
  const TColor color = ColorToRGB(Color());
  if (r.Left == 0 && r.Top == 0 && r.Right == Width() && r.Bottom == Height())
    FBufferDIB->Fill(color);
  else
    FBufferDIB->FillRect(color, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

void TCustomDIBContainer::CopyToWindow(HDC DC, const TRect& Rect) {
  if (!IsDesigning(this) && GetDeviceCaps(DC, BITSPIXEL) == 8) {
    PaintPalettized(DC, Rect);
    return;
  }
  BitBlt(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), FBufferDIB->Handle(), Rect.Left,
         Rect.Top, SRCCOPY);
}

void TCustomDIBContainer::PaintPalettized(HDC DC, const TRect& Rect) {
  if (FPalette == nullptr) {
    BitBlt(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), FBufferDIB->Handle(), Rect.Left,
           Rect.Top, SRCCOPY);
    return;
  }
  const int caps = GetDeviceCaps(DC, RASTERCAPS);
  const bool table = FPalette->UseTable() && (caps & RC_PALETTE) && (caps & RC_DIBTODEV);
  const HPALETTE old = SelectPalette(DC, FPalette->Handle(), FALSE);
  try {
    if (table)
      FBufferDIB->Render8Bit(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Word(Rect.Left),
                             Word(Rect.Top), SRCCOPY, *FPalette);
    else
      BitBlt(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), FBufferDIB->Handle(), Rect.Left,
             Rect.Top, SRCCOPY);
  } catch (...) {
    SelectPalette(DC, old, TRUE);
    throw;
  }
  SelectPalette(DC, old, TRUE);
}

void TCustomDIBContainer::PaletteNotification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opInsert) {
    // Only a palette that has finished its constructor is recognised (it announces itself
    // again then); on removal the derived parts may be gone, so addresses are compared.
    if (auto* palette = dynamic_cast<TDIBPalette*>(AComponent)) FPalette = palette;
  } else if (AComponent == FPalette) {
    FPalette = nullptr;
  }
}

// --- size, loading, notifications ------------------------------------------------------------

void TCustomDIBContainer::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!IsLoading(this) && FBufferDIB != nullptr)
    FBufferDIB->Resize(BufferSide(Width()), BufferSide(Height()));
}

void TCustomDIBContainer::Loaded() {
  inherited::Loaded();
  FBufferDIB->Resize(BufferSide(Width()), BufferSide(Height()));
  RebuildTabList();
}

void TCustomDIBContainer::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (AComponent == this || ComponentState().Contains(csDestroying)) return;
  PaletteNotification(AComponent, Operation);
  // On removal the component's derived parts may be gone already: compare addresses only.
  if (Operation == opRemove) ForgetComponent(AComponent);
}

void TCustomDIBContainer::ForgetControl(TControl* Control) {
  ForgetComponent(Control);
}

void TCustomDIBContainer::ForgetComponent(const TComponent* Component) {
  if (std::erase_if(FTabList,
                    [&](TControl* c) { return static_cast<TComponent*>(c) == Component; }) > 0)
    SetTabStop(!FTabList.empty());
  if (FActiveControl != nullptr && static_cast<TComponent*>(FActiveControl) == Component)
    FActiveControl = nullptr;
}

bool TCustomDIBContainer::IsChild(const TControl* Control) const {
  for (Integer i = 0; i < ControlCount(); ++i)
    if (Controls(i) == Control) return true;
  return false;
}

}  // namespace veneer
