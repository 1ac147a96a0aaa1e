#include "platform/ui/Controls.h"

#include <algorithm>
#include <map>

#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/wm/WinUser.h"

namespace veneer {

// --- published properties ------------------------------------------------------------------
// TControl publishes only what every control shows (bounds, cursor, hint); descendants publish
// the rest of the public properties in their own tables, as the toolkit's classes do.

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
VENEER_END_PROPERTIES

namespace {

const TIdentMapEntry kCursors[] = {
    {crDefault, "crDefault"},   {crArrow, "crArrow"},       {crCross, "crCross"},
    {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"},
    {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},     {crUpArrow, "crUpArrow"},
    {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},       {crNoDrop, "crNoDrop"},
    {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},     {crMultiDrag, "crMultiDrag"},
    {crSQLWait, "crSQLWait"},   {crNo, "crNo"},             {crAppStart, "crAppStart"},
    {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"},
    {crNone, "crNone"},
};

[[maybe_unused]] const bool kCursorsRegistered = [] {
  RegisterIntegerConsts("TCursor", kCursors);
  return true;
}();

TControl* gCaptureControl = nullptr;
TWinControl* gCreationControl = nullptr;
constexpr const char* kControlProp = "VeneerControl";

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

bool IsLoading(const TComponent* C) { return C->ComponentState().Contains(csLoading); }
bool IsDestroying(const TComponent* C) { return C->ComponentState().Contains(csDestroying); }

void EnsureWindowClass(const std::string& Name, WNDPROC Proc) {
  WNDCLASS wc;
  if (GetClassInfo(0, Name.c_str(), &wc)) return;
  wc = WNDCLASS{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = Name.c_str();
  RegisterClass(&wc);
}

void MoveWindowOrg(HDC DC, Integer DX, Integer DY) {
  POINT p{};
  GetWindowOrgEx(DC, &p);
  SetWindowOrgEx(DC, p.X - DX, p.Y - DY, nullptr);
}

LPARAM PointToLParam(TPoint P) { return MakeLParam(P.X, P.Y); }

// Hidden utility windows: each HWND's method.
std::map<HWND, TWndMethod>& UtilMethods() {
  static std::map<HWND, TWndMethod> methods;
  return methods;
}
/// Creation messages go to the default procedure: the method takes over once the window exists.
LRESULT UtilWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto& methods = UtilMethods();
  auto it = methods.find(Wnd);
  if (it == methods.end() || !it->second) return DefWindowProc(Wnd, Msg, WParam, LParam);
  TWndMethod method = it->second;
  TMessage m{Msg, WParam, LParam, 0};
  try {
    method(m);
  } catch (...) {
    Application->HandleException(nullptr);
  }
  return m.Result;
}

}  // namespace

/// The window procedure of every toolkit window: binds the window to the control being created
/// on its first message, then hands each message to the control's WindowProc. Exceptions that
/// escape a handler are reported by the application and do not unwind into the window manager.
LRESULT VeneerWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* control = static_cast<TWinControl*>(GetProp(Wnd, kControlProp));
  if (control == nullptr && gCreationControl != nullptr) {
    control = gCreationControl;
    gCreationControl = nullptr;
    control->FHandle = Wnd;
    SetProp(Wnd, kControlProp, control);
  }
  if (control == nullptr) return DefWindowProc(Wnd, Msg, WParam, LParam);
  TMessage m{Msg, WParam, LParam, 0};
  try {
    control->WindowProc()(m);
  } catch (...) {
    Application->HandleException(control);
  }
  if (Msg == WM_NCDESTROY) {
    RemoveProp(Wnd, kControlProp);
    if (control->FHandle == Wnd) control->FHandle = HWND{};
  }
  return m.Result;
}

// --- helpers ---------------------------------------------------------------------------------

TShiftState KeysToShiftState(Word Keys) {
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
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (LPARAM(KeyData) & KF_ALTDOWN) s.Include(ssAlt);
  return s;
}

TShiftState KeyboardStateToShiftState() {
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
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
}  // namespace

bool IsAccel(Word VK, const std::string& Str) {
  const char hot = HotKeyOf(Str);
  if (hot == 0 || VK > 0xFF) return false;
  return UpperAscii(char(VK)) == UpperAscii(hot);
}

std::string StripHotkey(const std::string& Str) {
  std::string out;
  for (size_t i = 0; i < Str.size(); ++i) {
    if (Str[i] == '&') {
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
  if (FMaxWidth > 0 && Width > FMaxWidth) Width = FMaxWidth;
  if (FMinWidth > 0 && Width < FMinWidth) Width = FMinWidth;
  if (FMaxHeight > 0 && Height > FMaxHeight) Height = FMaxHeight;
  if (FMinHeight > 0 && Height < FMinHeight) Height = FMinHeight;
}

void TSizeConstraints::Changed() {
  if (FControl != nullptr) FControl->ConstraintsChanged();
  if (OnChange) OnChange(this);
}

// --- TControl --------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      FWindowProc([this](TMessage& m) { WndProc(m); }),
      FConstraints(std::make_unique<TSizeConstraints>(this)),
      FFont(std::make_unique<TFont>()) {
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

TControl::~TControl() {
  ControlDestroying(this);
  if (gCaptureControl == this) {
    gCaptureControl = nullptr;
    ReleaseCapture();
  }
  if (FParent != nullptr) FParent->RemoveControl(this);
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  FWindowProc(m);
  return m.Result;
}

void TControl::SetWindowProc(TWndMethod Value) {
  // A control being destroyed keeps its own procedure: the components that hooked it may go
  // first, and a procedure one of them restores may be the hook of another already freed.
  if (!Value || ComponentState().Contains(csDestroying)) Value = [this](TMessage& m) { WndProc(m); };
  FWindowProc = std::move(Value);
}

void TControl::WndProc(TMessage& Message) {
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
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

void TControl::DefaultHandler(TMessage&) {}

// bounds

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  FConstraints->Constrain(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool sized = AWidth != FWidth || AHeight != FHeight;
  InvalidateControl(FVisible, false);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  UpdateAnchorRules();
  Invalidate();
  RequestAlign();
  if (sized && !IsLoading(this)) Resize();
}

TRect TControl::ClientRect() { return Rect(0, 0, FWidth, FHeight); }

void TControl::SetClientSize(Integer AWidth, Integer AHeight) {
  const TRect client = ClientRect();
  SetBounds(FLeft, FTop, FWidth - client.Right + AWidth, FHeight - client.Bottom + AHeight);
}

TPoint TControl::ClientOrigin() {
  if (FParent == nullptr)
    throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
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
  FAnchors = AnchorAlign(Value);
  if (!IsLoading(this)) {
    const bool wasHorizontal = old == alTop || old == alBottom;
    const bool isVertical = Value == alLeft || Value == alRight;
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
  if (FAnchorMove) return;
  if (FAnchors == TAnchors{akLeft, akTop}) {
    FOriginalParentSize = {0, 0};
    return;
  }
  if (FAnchors.Contains(akRight))
    FAnchorRules.X = FAnchors.Contains(akLeft) ? FWidth : FLeft;
  else
    FAnchorRules.X = FLeft + FWidth / 2;
  if (FAnchors.Contains(akBottom))
    FAnchorRules.Y = FAnchors.Contains(akTop) ? FHeight : FTop;
  else
    FAnchorRules.Y = FTop + FHeight / 2;
  if (FParent != nullptr) {
    const TRect client = FParent->ClientRect();
    FOriginalParentSize = {client.Right, client.Bottom};
  }
}

void TControl::ConstraintsChanged() {
  if (!IsLoading(this)) {
    Integer w = FWidth, h = FHeight;
    FConstraints->Constrain(w, h);
    SetBounds(FLeft, FTop, w, h);
  }
}

void TControl::RequestAlign() {
  if (FParent != nullptr) FParent->AlignControl(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// parent and state

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  // A parent inside this control would make a loop of parents that nothing walking up ends.
  for (const TControl* p = AParent; p != nullptr; p = p->FParent)
    if (p == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent != nullptr) FParent->RemoveControl(this);
  if (AParent != nullptr) {
    AParent->InsertControl(this);
    UpdateAnchorRules();
  }
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  if (auto* parent = dynamic_cast<TWinControl*>(Value)) SetParent(parent);
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
  RequestAlign();
}

bool TControl::Showing() const { return FVisible && FParent != nullptr && FParent->Showing(); }

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) { SetOwnValue(FColor, FParentColor, Value, CM_COLORCHANGED); }

// Switching a "Parent..." flag on while placed fetches the parent's value at once.
void TControl::SetParentFlag(bool& Flag, bool Value, UINT Msg) {
  if (Flag == Value) return;
  Flag = Value;
  if (FParent != nullptr && !IsLoading(this)) Perform(Msg, 0, 0);
}

void TControl::SetParentColor(bool Value) { SetParentFlag(FParentColor, Value, CM_PARENTCOLORCHANGED); }

void TControl::FontChanged(TObject*) {
  FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) { SetParentFlag(FParentFont, Value, CM_PARENTFONTCHANGED); }

void TControl::SetShowHint(bool Value) { SetOwnValue(FShowHint, FParentShowHint, Value, CM_SHOWHINTCHANGED); }

void TControl::SetParentShowHint(bool Value) { SetParentFlag(FParentShowHint, Value, CM_PARENTSHOWHINTCHANGED); }

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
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
  if (!UseRightToLeftAlignment()) return Value;
  if (Value == taLeftJustify) return taRightJustify;
  if (Value == taRightJustify) return taLeftJustify;
  return Value;
}

void TControl::SetAction(TBasicAction* Value) {
  if (FAction == Value) return;
  if (FAction != nullptr) FAction->RemoveFreeNotification(this);
  FAction = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TControl::BeginDrag(bool, Integer) {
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
  FDragging = false;
  if (FDragKind == dkDock) {
    if (OnEndDock) OnEndDock(this, nullptr, 0, 0);
  } else if (OnEndDrag) {
    OnEndDrag(this, nullptr, 0, 0);
  }
}

// painting

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  if (!IsVisible || FParent == nullptr || !FParent->HandleAllocated()) return;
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
  if (FControlStyle.Contains(csOpaque)) {
    HWND wnd = FParent->Handle();
    HDC dc = GetDC(wnd);
    IntersectClipRect(dc, FLeft, FTop, FLeft + FWidth, FTop + FHeight);
    FParent->PaintControls(dc, this);
    ReleaseDC(wnd, dc);
  } else {
    Invalidate();
    Update();
  }
}

void TControl::BringToFront() {
  if (FParent == nullptr) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) {
    list.erase(it);
    list.push_back(this);
    Invalidate();
  }
}

void TControl::SendToBack() {
  if (FParent == nullptr) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) {
    list.erase(it);
    list.insert(list.begin(), this);
    Invalidate();
  }
}

// mouse

bool TControl::MouseCapture() { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  if (MouseCapture() == Value) return;
  if (Value) SetCaptureControl(this);
  else SetCaptureControl(nullptr);
}

void TControl::Click() {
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
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TWMMouse m(Message);
  MouseDown(Button, KeysToShiftState(Word(m.Keys())) + Shift, m.XPos(), m.YPos());
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TWMMouse m(Message);
  MouseUp(Button, KeysToShiftState(Word(m.Keys())), m.XPos(), m.YPos());
}

void TControl::WMLButtonDown(TMessage& Message) {
  DefaultHandler(Message);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
  DoMouseDown(Message, mbLeft, {});
}

void TControl::WMLButtonDblClk(TMessage& Message) {
  DefaultHandler(Message);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMLButtonUp(TMessage& Message) {
  DefaultHandler(Message);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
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
  bool handled = false;
  DoContextPopup(pos, handled);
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
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TWMMouse m(Message);
  MouseMove(KeysToShiftState(Word(m.Keys())), m.XPos(), m.YPos());
}

void TControl::CMParentFontChanged(TMessage&) {
  if (!FParentFont || FParent == nullptr) return;
  FFont->Assign(FParent->Font());
  FParentFont = true;
}

void TControl::CMParentColorChanged(TMessage&) {
  if (!FParentColor || FParent == nullptr) return;
  SetColor(FParent->Color());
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
  UpdateAnchorRules();
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (AComponent == FAction) FAction = nullptr;
}

void TControl::SetName(const std::string& NewName) {
  const bool changeText = FControlStyle.Contains(csSetCaption) && !IsLoading(this) &&
                          Name() == FText &&
                          (Owner() == nullptr || dynamic_cast<TControl*>(Owner()) == nullptr ||
                           !IsLoading(Owner()));
  inherited::SetName(NewName);
  if (changeText) SetText(NewName);
}

bool TControl::IsAnchorsStored() const { return FAnchors != AnchorAlign(FAlign); }

TCustomForm* TControl::GetParentForm() const {
  const TControl* c = this;
  while (c->FParent != nullptr) c = c->FParent;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

// --- TWinControl -----------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Forget the focus and tracking references while the parent chain is still intact, also
  // those that destroying the windows brings (the focus may fall back on this window).
  FControlState.Include(csDestroyingHandle);
  ControlDestroying(this);
  DestroyHandle();
  ControlDestroying(this);
  // The parent link is not owning: children stay with their owner, detached.
  for (TControl* c : FControls) c->FParent = nullptr;
  for (TWinControl* c : FWinControls) c->FParent = nullptr;
  FControls.clear();
  FWinControls.clear();
  FTabList.clear();
  if (FParent != nullptr) FParent->RemoveControl(this);
}

TWinControl* TWinControl::FromHandle(HWND Wnd) {
  if (!Wnd) return nullptr;
  return static_cast<TWinControl*>(GetProp(Wnd, kControlProp));
}

HWND TWinControl::Handle() {
  if (!FHandle) CreateHandle();
  return FHandle;
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (FVisible) Params.Style |= WS_VISIBLE;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  if (FParent != nullptr) Params.WndParent = FParent->Handle();
  else Params.WndParent = FParentWindow;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // Asking for the parent's window creates the parent's children with it, this one included.
  if (FHandle) return;
  if ((params.Style & WS_CHILD) && !params.WndParent)
    throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
  const std::string className = ClassName();
  EnsureWindowClass(className, &VeneerWindowProc);
  FControlState.Include(csCreating);
  gCreationControl = this;
  HWND wnd = CreateWindowEx(params.ExStyle, className.c_str(), params.Caption.c_str(), params.Style,
                            params.X, params.Y, params.Width, params.Height, params.WndParent, 0, 0,
                            nullptr);
  gCreationControl = nullptr;
  FControlState.Exclude(csCreating);
  if (!wnd) throw EInvalidOperation("Error creating window");
  FHandle = wnd;
  SetProp(wnd, kControlProp, this);
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  // Windowed children get their windows with the parent's, bottom first.
  for (TWinControl* child : std::vector<TWinControl*>(FWinControls)) child->CreateHandle();
}

void TWinControl::DestroyWnd() {
  if (!FHandle) return;
  HWND wnd = FHandle;
  DestroyWindow(wnd);
  if (FHandle == wnd) {
    RemoveProp(wnd, kControlProp);
    FHandle = HWND{};
  }
}

void TWinControl::DestroyHandle() {
  if (!FHandle || FInDestroyWnd) return;
  FInDestroyWnd = true;
  for (TWinControl* child : FWinControls) child->DestroyHandle();
  DestroyWnd();
  FInDestroyWnd = false;
}

void TWinControl::SetParentWindow(HWND Value) {
  if (FParent != nullptr || FParentWindow == Value) return;
  FParentWindow = Value;
  if (FHandle) ::veneer::SetParent(FHandle, Value);
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  inherited::SetParent(AParent);
  // The window follows the control into a parent that has one; otherwise it goes, to be made
  // again with the new parent's window.
  if (AParent == nullptr || !AParent->HandleAllocated()) DestroyHandle();
  else if (HandleAllocated()) ::veneer::SetParent(FHandle, AParent->Handle());
  else CreateHandle();
}

bool TWinControl::Showing() const {
  return FHandle && IsWindowVisible(FHandle) != FALSE;
}

TControl* TWinControl::Controls(Integer Index) const {
  const Integer n = Integer(FControls.size());
  if (Index >= 0 && Index < n) return FControls[size_t(Index)];
  if (Index >= n && Index < ControlCount()) return FWinControls[size_t(Index - n)];
  throw EListError(Format("List index out of bounds (%d)", Index));
}

Integer TWinControl::ControlCount() const { return Integer(FControls.size() + FWinControls.size()); }

bool TWinControl::ContainsControl(const TControl* Control) const {
  while (Control != nullptr && Control != this) Control = Control->FParent;
  return Control == this;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) {
  auto hit = [&](TControl* c) {
    if (!c->FVisible || (!c->FEnabled && !AllowDisabled)) return false;
    const RECT r = c->BoundsRect();
    if (!PtInRect(&r, Pos)) return false;
    TMessage m{CM_HITTEST, 0, PointToLParam({Pos.X - c->FLeft, Pos.Y - c->FTop}), 0};
    // A control that does not answer CM_HITTEST is hit everywhere inside its bounds.
    m.Result = HTCLIENT;
    c->WindowProc()(m);
    return m.Result != 0;
  };
  if (AllowWinControls) {
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (hit(*it)) return *it;
  }
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (hit(*it)) return *it;
  return nullptr;
}

void TWinControl::InsertControl(TControl* AControl) {
  if (AControl == nullptr) return;
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(win);
    FTabList.push_back(win);
  } else {
    FControls.push_back(AControl);
  }
  AControl->FParent = this;
  if (!IsLoading(AControl)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    if (dynamic_cast<TWinControl*>(AControl) == nullptr) AControl->Invalidate();
    AlignControl(AControl);
  }
  Perform(CM_CONTROLCHANGE, WPARAM(ObjectParam(AControl)), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (AControl == nullptr || AControl->FParent != this) return;
  // Off the form, the control (and what it holds) can no longer have the form's focus.
  ControlDestroying(AControl);
  Perform(CM_CONTROLCHANGE, WPARAM(ObjectParam(AControl)), 0);
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    if (win->HandleAllocated() && !IsDestroying(this)) {
      // The child's window leaves this window with it.
      win->DestroyHandle();
    }
    FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), win), FWinControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), win), FTabList.end());
  } else {
    AControl->InvalidateControl(AControl->FVisible, false);
  }
  // A windowless control being destroyed is no longer a TWinControl here; erase it by address.
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  AControl->FParent = nullptr;
  if (!IsDestroying(this)) Realign();
}

bool TWinControl::HasChild(const TControl* Control) const {
  // Compares addresses only: Control may already be freed.
  if (std::find(FControls.begin(), FControls.end(), Control) != FControls.end()) return true;
  return std::any_of(FWinControls.begin(), FWinControls.end(),
                     [Control](const TWinControl* w) { return static_cast<const TControl*>(w) == Control; });
}

void TWinControl::SendToChildren(TMessage& Message, bool StopOnResult) {
  // A copy: handlers may change the child lists, and a child that a handler freed or took
  // away meanwhile is skipped.
  std::vector<TControl*> children(FControls.begin(), FControls.end());
  children.insert(children.end(), FWinControls.begin(), FWinControls.end());
  for (TControl* c : children) {
    if (!HasChild(c)) continue;
    c->WindowProc()(Message);
    if (StopOnResult && Message.Result != 0) return;
  }
}

void TWinControl::Broadcast(TMessage& Message) { SendToChildren(Message, true); }

// layout

void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* AControl) {
  if (IsDestroying(this)) return;
  if (FAlignLevel != 0 || IsLoading(this)) {
    FControlState.Include(csAlignmentNeeded);
    return;
  }
  DisableAlign();
  TRect r = ClientRect();
  AlignControls(AControl, r);
  FControlState.Exclude(csAlignmentNeeded);
  EnableAlign();
}

void TWinControl::AdjustClientRect(TRect&) {}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  AdjustClientRect(Rect);
  std::vector<TControl*> list;

  auto insertBefore = [](TControl* c1, TControl* c2, TAlign align) {
    switch (align) {
      case alTop: return c1->FTop < c2->FTop;
      case alBottom: return c1->FTop + c1->FHeight >= c2->FTop + c2->FHeight;
      case alLeft: return c1->FLeft < c2->FLeft;
      case alRight: return c1->FLeft + c1->FWidth >= c2->FLeft + c2->FWidth;
      default: return false;
    }
  };

  auto doPosition = [&](TControl* c, TAlign align) {
    Integer newLeft, newTop, newWidth, newHeight;
    if (align == alNone) {
      // Anchored controls keep their distances to the anchored edges of the client area.
      if (c->FOriginalParentSize.X == 0 || c->FOriginalParentSize.Y == 0) return;
      const TRect client = ClientRect();
      const TPoint parentSize{client.Right, client.Bottom};
      newLeft = c->FLeft;
      newTop = c->FTop;
      newWidth = c->FWidth;
      newHeight = c->FHeight;
      const TAnchors a = c->FAnchors;
      if (a.Contains(akRight)) {
        if (a.Contains(akLeft))
          newWidth = parentSize.X - (c->FOriginalParentSize.X - c->FAnchorRules.X);
        else
          newLeft = parentSize.X - (c->FOriginalParentSize.X - c->FAnchorRules.X);
      } else if (!a.Contains(akLeft)) {
        newLeft = Integer(Int64(c->FAnchorRules.X) * parentSize.X / c->FOriginalParentSize.X) -
                  newWidth / 2;
      }
      if (a.Contains(akBottom)) {
        if (a.Contains(akTop))
          newHeight = parentSize.Y - (c->FOriginalParentSize.Y - c->FAnchorRules.Y);
        else
          newTop = parentSize.Y - (c->FOriginalParentSize.Y - c->FAnchorRules.Y);
      } else if (!a.Contains(akTop)) {
        newTop = Integer(Int64(c->FAnchorRules.Y) * parentSize.Y / c->FOriginalParentSize.Y) -
                 newHeight / 2;
      }
      c->FAnchorMove = true;
      c->SetBounds(newLeft, newTop, newWidth, newHeight);
      c->FAnchorMove = false;
      return;
    }
    newWidth = Rect.Right - Rect.Left;
    if (newWidth < 0 || align == alLeft || align == alRight || align == alCustom) newWidth = c->FWidth;
    newHeight = Rect.Bottom - Rect.Top;
    if (newHeight < 0 || align == alTop || align == alBottom || align == alCustom)
      newHeight = c->FHeight;
    newLeft = Rect.Left;
    newTop = Rect.Top;
    switch (align) {
      case alTop: Rect.Top += newHeight; break;
      case alBottom:
        Rect.Bottom -= newHeight;
        newTop = Rect.Bottom;
        break;
      case alLeft: Rect.Left += newWidth; break;
      case alRight:
        Rect.Right -= newWidth;
        newLeft = Rect.Right;
        break;
      default: break;
    }
    c->FAnchorMove = true;
    c->SetBounds(newLeft, newTop, newWidth, newHeight);
    c->FAnchorMove = false;
    // A control that did not take the size it was given (constraints) leaves the rest to the
    // others.
    if (c->FWidth != newWidth || c->FHeight != newHeight) {
      switch (align) {
        case alTop: Rect.Top -= newHeight - c->FHeight; break;
        case alBottom: Rect.Bottom += newHeight - c->FHeight; break;
        case alLeft: Rect.Left -= newWidth - c->FWidth; break;
        case alRight: Rect.Right += newWidth - c->FWidth; break;
        case alClient:
          Rect.Right -= newWidth - c->FWidth;
          Rect.Bottom -= newHeight - c->FHeight;
          break;
        default: break;
      }
    }
  };

  auto doAlign = [&](TAlign align) {
    list.clear();
    if (AControl != nullptr && AControl->FParent == this && (align == alNone || AControl->FVisible) &&
        AControl->FAlign == align)
      list.push_back(AControl);
    for (Integer i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (c->FAlign != align || (align != alNone && !c->FVisible) || c == AControl) continue;
      size_t j = 0;
      while (j < list.size() && !insertBefore(c, list[j], align)) ++j;
      list.insert(list.begin() + Integer(j), c);
    }
    for (TControl* c : std::vector<TControl*>(list)) doPosition(c, align);
  };

  doAlign(alTop);
  doAlign(alBottom);
  doAlign(alLeft);
  doAlign(alRight);
  doAlign(alClient);
  doAlign(alNone);
}

TRect TWinControl::ClientRect() {
  if (FHandle) {
    RECT r{};
    GetClientRect(FHandle, &r);
    return r;
  }
  return inherited::ClientRect();
}

TPoint TWinControl::ClientOrigin() {
  POINT p{0, 0};
  ::veneer::ClientToScreen(Handle(), &p);
  return p;
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  FConstraints->Constrain(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool sized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FHandle) {
    FControlState.Include(csCreating);  // the WM_SIZE / WM_MOVE echo is ours
    SetWindowPos(FHandle, HWND{}, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    FControlState.Exclude(csCreating);
  }
  UpdateAnchorRules();
  RequestAlign();
  if (sized) {
    Realign();
    if (!IsLoading(this)) Resize();
  }
}

void TWinControl::UpdateBounds() {
  if (!FHandle) return;
  RECT r{};
  GetWindowRect(FHandle, &r);
  HWND parent = GetParent(FHandle);
  if (parent) {
    POINT corners[2] = {{r.Left, r.Top}, {r.Right, r.Bottom}};
    MapWindowPoints(HWND{}, parent, corners, 2);
    r = {corners[0].X, corners[0].Y, corners[1].X, corners[1].Y};
  }
  const bool sized = r.Width() != FWidth || r.Height() != FHeight;
  if (r.Left == FLeft && r.Top == FTop && !sized) return;
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
  UpdateAnchorRules();
  if (sized) {
    Realign();
    Resize();
  }
}

// tab order and focus

TTabOrder TWinControl::TabOrder() const {
  if (FParent == nullptr) return -1;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? TTabOrder(-1) : TTabOrder(it - list.begin());
}

void TWinControl::SetTabOrder(TTabOrder Value) {
  if (IsLoading(this) || FParent == nullptr) {
    FStoredTabOrder = Value;
    return;
  }
  auto& list = FParent->FTabList;
  const Integer cur = TabOrder();
  if (cur < 0) return;
  Integer v = std::clamp<Integer>(Value, 0, Integer(list.size()) - 1);
  if (v == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + v, this);
  FStoredTabOrder = TTabOrder(v);
}

void TWinControl::FixupTabList() {
  const Integer count = Integer(FWinControls.size());
  std::vector<TWinControl*> slots(size_t(count), nullptr);
  for (TWinControl* c : FWinControls) {
    const Integer j = c->FStoredTabOrder;
    if (j >= 0 && j < count) slots[size_t(j)] = c;
  }
  for (Integer i = 0; i < count; ++i) {
    TWinControl* c = slots[size_t(i)];
    if (c == nullptr) continue;
    auto it = std::find(FTabList.begin(), FTabList.end(), c);
    if (it == FTabList.end()) continue;
    FTabList.erase(it);
    FTabList.insert(FTabList.begin() + std::min<Integer>(i, Integer(FTabList.size())), c);
  }
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    LONG style = GetWindowLong(FHandle, GWL_STYLE);
    SetWindowLong(FHandle, GWL_STYLE, Value ? (style | LONG(WS_TABSTOP)) : (style & ~LONG(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const Integer count = Integer(list.size());
  auto found = std::find(list.begin(), list.end(), CurControl);
  Integer start = found == list.end() ? (GoForward ? count - 1 : 0) : Integer(found - list.begin());
  Integer i = start;
  do {
    if (GoForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    TWinControl* c = list[size_t(i)];
    if (c->CanFocus() && (!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this))
      return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
  if (next != nullptr) next->SetFocus();
}

bool TWinControl::CanFocus() {
  TCustomForm* form = GetParentForm();
  if (form == nullptr) return false;
  for (TControl* c = this; c != form; c = c->FParent)
    if (!(c->FVisible && c->FEnabled)) return false;
  return true;
}

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm()) {
    form->FocusControl(this);
  } else if (FParentWindow) {
    ::veneer::SetFocus(Handle());
  } else {
    throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
  }
}

void TWinControl::SetWindowFocus() {
  if (CanFocus()) ::veneer::SetFocus(Handle());
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

bool TWinControl::DoKeyDown(TMessage& Message) { return DoKeyUpDown(Message, true); }

bool TWinControl::DoKeyUp(TMessage& Message) { return DoKeyUpDown(Message, false); }

bool TWinControl::DoKeyUpDown(TMessage& Message, bool Down) {
  TCustomForm* form = GetParentForm();
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyUpDown(Message, Down))
    return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Word key = Word(Message.WParam);
    const TShiftState shift = KeyDataToShiftState(Integer(Message.LParam));
    if (Down) KeyDown(key, shift);
    else KeyUp(key, shift);
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  TCustomForm* form = GetParentForm();
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyPress(Message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    char ch = char(Message.WParam);
    KeyPress(ch);
    Message.WParam = WPARAM(Byte(ch));
    if (ch == 0) return true;
  }
  return false;
}

bool TWinControl::IsMenuKey(TMessage& Message) {
  if (!ComponentState().Contains(csDesigning)) {
    for (TControl* c = this; c != nullptr; c = c->FParent) {
      TPopupMenu* menu = c->PopupMenu();
      if (menu != nullptr && menu->WindowHandle() && menu->IsShortCut(Message)) return true;
    }
    TCustomForm* form = GetParentForm();
    if (form != nullptr && form->IsShortCut(Message)) return true;
  }
  return Application->Perform(CM_APPKEYDOWN, Message.WParam, Message.LParam) != 0;
}

// painting

void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, FControlStyle.Contains(csOpaque) ? FALSE : TRUE);
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::PaintWindow(HDC DC) {
  TMessage m{WM_PAINT, WPARAM(DC.Value), 0, 0};
  DefaultHandler(m);
}

void TWinControl::PaintHandler(TMessage& Message) {
  HDC dc(static_cast<std::uintptr_t>(Message.WParam));
  PAINTSTRUCT ps{};
  const bool own = !dc;
  if (own) dc = BeginPaint(Handle(), &ps);
  try {
    if (FControls.empty()) {
      PaintWindow(dc);
    } else {
      const Integer saved = SaveDC(dc);
      Integer clip = SIMPLEREGION;
      for (TControl* c : FControls) {
        if (c->FVisible && c->FControlStyle.Contains(csOpaque)) {
          clip = ExcludeClipRect(dc, c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
          if (clip == NULLREGION) break;
        }
      }
      if (clip != NULLREGION) PaintWindow(dc);
      RestoreDC(dc, saved);
    }
    PaintControls(dc, nullptr);
  } catch (...) {
    if (own) EndPaint(FHandle, &ps);
    throw;
  }
  if (own) EndPaint(FHandle, &ps);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  size_t i = 0;
  if (First != nullptr) {
    auto it = std::find(FControls.begin(), FControls.end(), First);
    if (it != FControls.end()) i = size_t(it - FControls.begin());
  }
  // A copy: a child's paint handler may change the list (a child it freed is skipped).
  const std::vector<TControl*> controls(FControls);
  for (; i < controls.size(); ++i) {
    TControl* c = controls[i];
    if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) continue;
    const RECT r = c->BoundsRect();
    if (!c->FVisible || !RectVisible(DC, &r)) continue;
    if (FControlState.Contains(csPaintCopy)) c->FControlState.Include(csPaintCopy);
    const Integer saved = SaveDC(DC);
    MoveWindowOrg(DC, c->FLeft, c->FTop);
    IntersectClipRect(DC, 0, 0, c->FWidth, c->FHeight);
    c->Perform(WM_PAINT, WPARAM(DC.Value), 0);
    RestoreDC(DC, saved);
    c->FControlState.Exclude(csPaintCopy);
  }
  for (TWinControl* w : FWinControls) {
    if (!w->FVisible || !w->FCtl3D || !w->FControlStyle.Contains(csFramed)) continue;
    HBRUSH shadow = CreateSolidBrush(COLORREF(ColorToRGB(clBtnShadow)));
    const RECT outer = Rect(w->FLeft - 1, w->FTop - 1, w->FLeft + w->FWidth, w->FTop + w->FHeight);
    FrameRect(DC, &outer, shadow);
    DeleteObject(shadow);
    HBRUSH light = CreateSolidBrush(COLORREF(ColorToRGB(clBtnHighlight)));
    const RECT inner = Rect(w->FLeft, w->FTop, w->FLeft + w->FWidth + 1, w->FTop + w->FHeight + 1);
    FrameRect(DC, &inner, light);
    DeleteObject(light);
  }
}

// window procedure and handlers

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* control = nullptr;
  if (FHandle && GetCapture() == FHandle) {
    if (gCaptureControl != nullptr && gCaptureControl->FParent == this) control = gCaptureControl;
  } else {
    control = ControlAtPos(TWMMouse(Message).Pos(), false);
  }
  if (control == nullptr) return false;
  const TWMMouse m(Message);
  const TPoint p{m.XPos() - control->FLeft, m.YPos() - control->FTop};
  Message.Result = control->Perform(Message.Msg, Message.WParam, PointToLParam(p));
  return true;
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      if (FControlState.Contains(csDestroyingHandle)) break;
      if (TCustomForm* form = GetParentForm(); form != nullptr && !form->SetFocusedControl(this))
        return;
      break;
    case WM_KILLFOCUS:
      if (FControlState.Contains(csFocusing)) return;
      break;
    default:
      if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL) {
        if (IsControlMouseMsg(Message)) return;
      }
      break;
  }
  inherited::WndProc(Message);
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case WM_SIZE: WMSize(Message); return;
    case WM_MOVE: WMMove(Message); return;
    case WM_KEYDOWN: WMKeyDown(Message); return;
    case WM_SYSKEYDOWN: WMSysKeyDown(Message); return;
    case WM_KEYUP:
    case WM_SYSKEYUP: WMKeyUp(Message); return;
    case WM_CHAR: WMChar(Message); return;
    case WM_SYSCHAR: WMSysChar(Message); return;
    case WM_NCDESTROY: WMNCDestroy(Message); return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case WM_CANCELMODE:
      // A press that an exception interrupted must not keep the mouse.
      if (FHandle && GetCapture() == FHandle) SetCaptureControl(nullptr);
      DefaultHandler(Message);
      return;
    case CN_KEYDOWN: CNKeyDown(Message); return;
    case CN_KEYUP: CNKeyUp(Message); return;
    case CN_CHAR: CNChar(Message); return;
    case CN_SYSKEYDOWN: CNSysKeyDown(Message); return;
    case CN_SYSCHAR: CNSysChar(Message); return;
    case CM_ENTER: CMEnter(Message); return;
    case CM_EXIT: CMExit(Message); return;
    case CM_DIALOGKEY: CMDialogKey(Message); return;
    case CM_DIALOGCHAR: CMDialogChar(Message); return;
    case CM_FOCUSCHANGED: CMFocusChanged(Message); return;
    case CM_CHILDKEY:
      if (FParent != nullptr) FParent->WindowProc()(Message);
      return;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); return;
    case CM_TEXTCHANGED: CMTextChanged(Message); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); return;
    case CM_COLORCHANGED: CMColorChanged(Message); return;
    case CM_FONTCHANGED: CMFontChanged(Message); return;
    default: inherited::Dispatch(Message); return;
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  // Toolkit messages have no meaning to the window system.
  if (FHandle && Message.Msg < CM_BASE)
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TWinControl::WMPaint(TMessage& Message) {
  if (!FControlState.Contains(csCustomPaint) && FControls.empty()) DefaultHandler(Message);
  else PaintHandler(Message);
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  HDC dc(static_cast<std::uintptr_t>(Message.WParam));
  if (!dc) return;
  HBRUSH brush = CreateSolidBrush(COLORREF(ColorToRGB(FColor)));
  const RECT r = ClientRect();
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  Message.Result = 1;
}

void TWinControl::WMSetFocus(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMSize(TMessage& Message) {
  DefaultHandler(Message);
  if (!FControlState.Contains(csCreating)) UpdateBounds();
}

void TWinControl::WMMove(TMessage& Message) {
  DefaultHandler(Message);
  if (!FControlState.Contains(csCreating)) UpdateBounds();
}

void TWinControl::WMKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message) {
  if (!DoKeyPress(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysChar(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMNCDestroy(TMessage& Message) {
  DefaultHandler(Message);
  if (FHandle) RemoveProp(FHandle, kControlProp);
  FHandle = HWND{};
}

namespace {
std::uintptr_t CursorResource(TCursor Cursor) {
  switch (Cursor) {
    case crArrow: return IDC_ARROW;
    case crCross: return IDC_CROSS;
    case crIBeam: return IDC_IBEAM;
    case crSizeNESW: return IDC_SIZENESW;
    case crSizeNS:
    case crVSplit: return IDC_SIZENS;
    case crSizeNWSE: return IDC_SIZENWSE;
    case crSizeWE:
    case crHSplit: return IDC_SIZEWE;
    case crUpArrow: return IDC_UPARROW;
    case crHourGlass:
    case crSQLWait:
    case crAppStart: return IDC_WAIT;
    case crNo:
    case crNoDrop: return IDC_NO;
    case crHandPoint: return IDC_HAND;
    case crSizeAll: return IDC_SIZEALL;
    default: return IDC_ARROW;
  }
}
}  // namespace

void TWinControl::WMSetCursor(TMessage& Message) {
  // In the client area the cursor is the one of the control under the pointer (or holding the
  // capture), or of this window; crDefault leaves the choice to the window's class.
  if (SmallInt(LoWord(std::uintptr_t(Message.LParam))) == SmallInt(HTCLIENT) &&
      HWND(std::uintptr_t(Message.WParam)) == FHandle) {
    TCursor cursor = FCursor;
    POINT p{};
    GetCursorPos(&p);
    TControl* control = gCaptureControl != nullptr && gCaptureControl->FParent == this
                            ? gCaptureControl
                            : ControlAtPos(ScreenToClient(p), false);
    if (control != nullptr && control->Cursor() != crDefault) cursor = control->Cursor();
    if (cursor != crDefault) {
      ::veneer::SetCursor(cursor == crNone ? HCURSOR(0) : LoadCursor(0, CursorResource(cursor)));
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

void TWinControl::CNKeyDown(TMessage& Message) {
  Message.Result = 1;
  if (IsMenuKey(Message)) return;
  if (!ComponentState().Contains(csDesigning)) {
    const Word key = Word(Message.WParam);
    if (Perform(CM_CHILDKEY, key, ObjectParam(this)) != 0) return;
    LRESULT mask = 0;
    switch (key) {
      case VK_TAB: mask = DLGC_WANTTAB; break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN: mask = DLGC_WANTARROWS; break;
      case VK_RETURN:
      case VK_EXECUTE:
      case VK_ESCAPE:
      case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    }
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, key, 0) == 0 &&
        (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
      if (TCustomForm* form = GetParentForm();
          form != nullptr && form->Perform(CM_DIALOGKEY, key, Message.LParam) != 0)
        return;
    }
  }
  Message.Result = 0;
}

void TWinControl::CNKeyUp(TMessage& Message) { Message.Result = 0; }

void TWinControl::CNChar(TMessage& Message) {
  if (ComponentState().Contains(csDesigning)) return;
  Message.Result = 1;
  if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    if (TCustomForm* form = GetParentForm();
        form != nullptr && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0)
      return;
  }
  Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TMessage& Message) {
  Message.Result = 1;
  if (IsMenuKey(Message)) return;
  if (!ComponentState().Contains(csDesigning)) {
    if (Perform(CM_CHILDKEY, Message.WParam, ObjectParam(this)) != 0) return;
    if (TCustomForm* form = GetParentForm();
        form != nullptr && form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0)
      return;
  }
  Message.Result = 0;
}

void TWinControl::CNSysChar(TMessage& Message) {
  if (ComponentState().Contains(csDesigning) || Message.WParam == VK_SPACE) return;
  if (TCustomForm* form = GetParentForm())
    Message.Result = form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }

void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMDialogChar(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMFocusChanged(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMVisibleChanged(TMessage& Message) {
  DefaultHandler(Message);
  if (FHandle) ShowWindow(FHandle, FVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
  else if (FVisible && FParent != nullptr && FParent->HandleAllocated()) CreateHandle();
}

void TWinControl::CMEnabledChanged(TMessage& Message) {
  DefaultHandler(Message);
  if (!FEnabled && FParent != nullptr) {
    // A control losing its ability to take the focus gives it back to its form.
    if (Focused()) {
      if (TCustomForm* form = GetParentForm()) ::veneer::SetFocus(form->Handle());
    }
  }
  if (FHandle) EnableWindow(FHandle, FEnabled ? TRUE : FALSE);
}

void TWinControl::CMTextChanged(TMessage& Message) {
  DefaultHandler(Message);
  if (FHandle) SetWindowText(FHandle, FText.c_str());
  Invalidate();
}

void TWinControl::CMShowingChanged(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::CMColorChanged(TMessage& Message) {
  DefaultHandler(Message);
  Invalidate();
  TMessage m{CM_PARENTCOLORCHANGED, 0, 0, 0};
  SendToChildren(m, false);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  DefaultHandler(Message);
  Invalidate();
  TMessage m{CM_PARENTFONTCHANGED, 0, 0, 0};
  SendToChildren(m, false);
}

void TWinControl::SetEnabled(bool Value) { inherited::SetEnabled(Value); }

void TWinControl::Loaded() {
  inherited::Loaded();
  FixupTabList();
  Realign();
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Owner() == Root) Proc(c);
  }
}

void TWinControl::SetChildOrder(TComponent* Child, Integer Order) {
  if (auto* win = dynamic_cast<TWinControl*>(Child)) {
    auto it = std::find(FWinControls.begin(), FWinControls.end(), win);
    if (it == FWinControls.end()) return;
    FWinControls.erase(it);
    FWinControls.insert(FWinControls.begin() + std::clamp<Integer>(Order - Integer(FControls.size()), 0, Integer(FWinControls.size())), win);
  } else if (auto* c = dynamic_cast<TControl*>(Child)) {
    auto it = std::find(FControls.begin(), FControls.end(), c);
    if (it == FControls.end()) return;
    FControls.erase(it);
    FControls.insert(FControls.begin() + std::clamp<Integer>(Order, 0, Integer(FControls.size())), c);
  }
}

// --- TControlCanvas, TGraphicControl, TCustomControl -----------------------------------------

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  HDC dc = FDeviceContext;
  FDeviceContext = HDC{};
  SetHandle(HDC{});
  ReleaseDC(FWindow, dc);
  FWindow = HWND{};
}

void TControlCanvas::CreateHandle() {
  if (FControl == nullptr) {
    TCanvas::CreateHandle();
    return;
  }
  if (auto* win = dynamic_cast<TWinControl*>(FControl)) {
    FWindow = win->Handle();
    FDeviceContext = GetDC(FWindow);
  } else {
    TWinControl* parent = FControl->Parent();
    if (parent == nullptr) throw EInvalidOperation(Format("Control '%s' has no parent window", FControl->Name().c_str()));
    FWindow = parent->Handle();
    FDeviceContext = GetDC(FWindow);
    SetWindowOrgEx(FDeviceContext, -FControl->Left(), -FControl->Top(), nullptr);
    IntersectClipRect(FDeviceContext, 0, 0, FControl->Width(), FControl->Height());
  }
  SetHandle(FDeviceContext);
}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Paint() {}

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    WMPaint(Message);
    return;
  }
  inherited::Dispatch(Message);
}

void TGraphicControl::WMPaint(TMessage& Message) {
  HDC dc(static_cast<std::uintptr_t>(Message.WParam));
  if (!dc || IsDestroying(this)) return;
  FCanvas->FreeHandle();
  FCanvas->Lock();
  FCanvas->SetHandle(dc);
  try {
    Paint();
  } catch (...) {
    FCanvas->SetHandle(HDC{});
    FCanvas->Unlock();
    throw;
  }
  FCanvas->SetHandle(HDC{});
  FCanvas->Unlock();
}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TCustomControl::~TCustomControl() { FCanvas->FreeHandle(); }

void TCustomControl::Paint() {}

void TCustomControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    FControlState.Include(csCustomPaint);
    try {
      inherited::Dispatch(Message);
    } catch (...) {
      FControlState.Exclude(csCustomPaint);
      throw;
    }
    FControlState.Exclude(csCustomPaint);
    return;
  }
  inherited::Dispatch(Message);
}

void TCustomControl::PaintWindow(HDC DC) {
  FCanvas->FreeHandle();
  FCanvas->Lock();
  FCanvas->SetHandle(DC);
  try {
    Paint();
  } catch (...) {
    FCanvas->SetHandle(HDC{});
    FCanvas->Unlock();
    throw;
  }
  FCanvas->SetHandle(HDC{});
  FCanvas->Unlock();
}

// --- capture, lookup, hidden windows ---------------------------------------------------------

TControl* GetCaptureControl() {
  TControl* result = FindControl(GetCapture());
  if (result != nullptr && gCaptureControl != nullptr && gCaptureControl->Parent() == result)
    result = gCaptureControl;
  return result;
}

void SetCaptureControl(TControl* Control) {
  ReleaseCapture();
  gCaptureControl = nullptr;
  if (Control == nullptr) return;
  TWinControl* win = dynamic_cast<TWinControl*>(Control);
  if (win == nullptr) {
    if (Control->Parent() == nullptr) return;
    gCaptureControl = Control;
    win = Control->Parent();
  }
  SetCapture(win->Handle());
}

TWinControl* FindControl(HWND Wnd) { return TWinControl::FromHandle(Wnd); }

TWinControl* FindVCLWindow(TPoint Pos) {
  HWND wnd = WindowFromPoint(Pos);
  while (wnd) {
    if (TWinControl* c = FindControl(wnd)) return c;
    wnd = GetParent(wnd);
  }
  return nullptr;
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
  TWinControl* window = FindVCLWindow(Pos);
  if (window == nullptr) return nullptr;
  TControl* control = window->ControlAtPos(window->ScreenToClient(Pos), AllowDisabled);
  return control != nullptr ? control : window;
}

HWND AllocateHWnd(TWndMethod Method) {
  EnsureWindowClass("TPUtilWindow", &UtilWindowProc);
  HWND wnd = CreateWindowEx(0, "TPUtilWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, 0, 0, nullptr);
  if (!wnd) throw EInvalidOperation("Error creating window");
  UtilMethods()[wnd] = std::move(Method);
  return wnd;
}

void DeallocateHWnd(HWND Wnd) {
  UtilMethods().erase(Wnd);
  if (Wnd) DestroyWindow(Wnd);
}

}  // namespace veneer
