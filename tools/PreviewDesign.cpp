// Design mode's tools: selection, dragging, resizing, keys, the undo history and the save.

#include "tools/PreviewDesign.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/core/Exceptions.h"
#include "platform/core/FileNames.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "tools/StoredForm.h"

namespace veneer::tools {

namespace {

namespace fs = std::filesystem;

// Only PointOf and RectInForm's callers deal in bare points, so this difference gives an offset
// between two origins given in the same coordinates.
TPoint operator-(TPoint A, TPoint B) { return {A.X - B.X, A.Y - B.Y}; }

// Right and Bottom are exclusive: a rectangle from 10 to 20 holds 10 to 19, so two controls that
// touch never both claim a pixel.
bool Inside(const TRect& R, TPoint P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

// Each half is read as a signed 16-bit number, because a captured drag can go left of or above the
// window: 0x0005FFFE gives X = -2, Y = 5.
TPoint PointOf(LPARAM LParam) { return {SmallInt(LParam & 0xFFFF), SmallInt((LParam >> 16) & 0xFFFF)}; }

std::string Describe(const TControl* C) {
  const TDesignBounds b = BoundsOf(C);
  return C->Name() + " (" + C->ClassName() + ") " + std::to_string(b.Left) + ", " + std::to_string(b.Top) + ", " +
         std::to_string(b.Width) + " x " + std::to_string(b.Height);
}

// Binary mode keeps the line endings as they are, which Save needs to leave the rest of the file
// unchanged. An unreadable file throws; Attach swallows that and Save turns it into a status text.
std::string ReadText(const std::string& File) {
  std::ifstream in(PathOf(File), std::ios::binary);
  if (!in) throw EInvalidArgument("cannot read " + File);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The Left, Top, Width and Height each object of a text form stores, by name.
TPreviewDesigner::TStored StoredBounds(const std::string& Text) {
  struct TBoundsVisitor : TFormVisitor {
    TPreviewDesigner::TStored Stored;
    bool Property(const TWalkedObject& Object, const std::string& Name, Int64, TReader& Reader) override {
      static const char* const names[4] = {"Left", "Top", "Width", "Height"};
      const auto at = std::find_if(std::begin(names), std::end(names), [&](const char* n) { return Name == n; });
      const TValueType type = Reader.NextValue();
      // Returning false here happens before the value is read. Only integer values of the four
      // names are recorded; a bound that is absent stays an empty optional, which Changes tells
      // apart from a stored 0.
      if (at == std::end(names) || !(type == vaInt8 || type == vaInt16 || type == vaInt32)) return false;
      // The name's position in the table is the slot, so Left, Top, Width and Height land in 0 to
      // 3, the order Changes and Save rely on.
      Stored[Object.Name][std::size_t(at - std::begin(names))] = Reader.ReadInteger();
      return true;
    }
  } visitor;
  TMemoryStream in(std::span<const Byte>(reinterpret_cast<const Byte*>(Text.data()), Text.size())), binary;
  // The text is turned into the binary form first because the walk goes through a TReader; the
  // position goes back to 0 since the conversion leaves the stream at its end.
  ObjectTextToBinary(in, binary);
  binary.SetPosition(0);
  TReader r(binary);
  WalkForm(r, visitor);
  return std::move(visitor.Stored);
}

}  // namespace

TDesignBounds BoundsOf(const TControl* Control) {
  return {Control->Left(), Control->Top(), Control->Width(), Control->Height()};
}

// Everything that points into or describes the previous form is dropped before the new one is
// examined. With a null Form the control list stays empty, so the snapshot is empty too and the
// mouse and key methods return early.
void TPreviewDesigner::Attach(TCustomForm* Form, TSaveTarget Target, const std::string& Selection) {
  FForm = Form;
  FTarget = std::move(Target);
  FControls.clear();
  FSelected = FHovered = nullptr;
  FUndo.clear();
  FStatus.clear();
  FDragging = false;
  FKeysLast = false;
  if (FForm) {
    // Undo steps, the saved state and the stored values are all keyed by name, so a control
    // without one could not be tracked. The parent is required because RectInForm dereferences it.
    for (Integer i = 0; i < FForm->ComponentCount(); ++i)
      if (auto* c = dynamic_cast<TControl*>(FForm->Components(i)); c && c->Parent() && !c->Name().empty())
        FControls.push_back(c);
    FSelected = Find(Selection);
  }
  // Taken after loading, so sizes that controls gave themselves count as saved and do not show up
  // as edits.
  FSaved = Snapshot();
  FStored.clear();
  if (FForm && !FTarget.File.empty()) try {
      FStored = StoredBounds(ReadText(FTarget.File));
    } catch (const Exception&) {
      // Unreadable now: a save writes all four values.
    }
  Changed();
}

TControl* TPreviewDesigner::Find(const std::string& Name) const {
  for (TControl* c : FControls)
    if (c->Name() == Name && !Name.empty()) return c;
  return nullptr;
}

void TPreviewDesigner::Select(TControl* Control) {
  if (Control == FSelected) return;
  FSelected = Control;
  Changed();
}

// Goes through the two client origins, so any depth of nesting works: a parent origin of (110,
// 120) and a form origin of (100, 100) put a control with Left 5 at X = 15. Control must have a
// parent and FForm must be set.
TRect TPreviewDesigner::RectInForm(const TControl* Control) const {
  const TPoint origin = Control->Parent()->ClientOrigin() - FForm->ClientOrigin();
  return Bounds(origin.X + Control->Left(), origin.Y + Control->Top(), Control->Width(), Control->Height());
}

TControl* TPreviewDesigner::ControlAt(TPoint P) const {
  if (!FForm) return nullptr;
  // Children in reverse z-order: windowed ones (above) first, then the windowless ones.
  auto hit = [&](auto& self, TWinControl* Parent) -> TControl* {
    for (Integer i = Parent->ControlCount() - 1; i >= 0; --i) {
      TControl* c = Parent->Controls(i);
      // A child is searched only where its own rectangle holds P, so parts of grandchildren that
      // stick out of their parent cannot be hit.
      if (!c->Visible() || !Inside(RectInForm(c), P)) continue;
      if (auto* w = dynamic_cast<TWinControl*>(c))
        if (TControl* inner = self(self, w)) return inner;
      // A control outside FControls, such as an unnamed one, is passed over and the search goes on
      // with the siblings below it, then with its parent.
      if (std::find(FControls.begin(), FControls.end(), c) != FControls.end()) return c;
    }
    return nullptr;
  };
  return hit(hit, FForm);
}

// Right and Bottom lie one past the last pixel, hence the - 1 that puts the centre on the
// control's own corner pixel.
TPoint TPreviewDesigner::HandleCentre(TDesignHandle Handle) const {
  if (!FSelected) return {};
  const TRect r = RectInForm(FSelected);
  switch (Handle) {
    case TDesignHandle::dhTopLeft: return {r.Left, r.Top};
    case TDesignHandle::dhTopRight: return {r.Right - 1, r.Top};
    case TDesignHandle::dhBottomRight: return {r.Right - 1, r.Bottom - 1};
    case TDesignHandle::dhBottomLeft: return {r.Left, r.Bottom - 1};
    case TDesignHandle::dhNone: break;
  }
  return {};
}

TDesignHandle TPreviewDesigner::HandleAt(TPoint P) const {
  if (!FSelected) return TDesignHandle::dhNone;
  // The order decides when handles overlap on a small control. For a 4 x 4 control at (10, 10) the
  // bottom right handle is centred on (13, 13) and reaches back to (10, 10), so it wins there and
  // the control can be enlarged.
  for (TDesignHandle h : {TDesignHandle::dhBottomRight, TDesignHandle::dhBottomLeft, TDesignHandle::dhTopRight,
                          TDesignHandle::dhTopLeft}) {
    const TPoint c = HandleCentre(h);
    if (std::abs(P.X - c.X) <= kHandleRadius && std::abs(P.Y - c.Y) <= kHandleRadius) return h;
  }
  return TDesignHandle::dhNone;
}

void TPreviewDesigner::MouseMove(TPoint P) {
  if (!FForm) return;
  if (!FDragging) {
    TControl* under = ControlAt(P);
    // After a key the status follows the selection; the first pointer move must switch it back
    // even when the hovered control is the same.
    if (under != FHovered || FKeysLast) {
      FHovered = under;
      FKeysLast = false;
      FStatus.clear();
      Changed();
    }
    return;
  }
  if (!FSelected) return;
  // The offset is taken from the press, not from the last move, and applied to the bounds at the
  // press. Rounding or clamping therefore never adds up, and returning to the start point restores
  // the start bounds.
  const Integer dx = P.X - FDragStart.X, dy = P.Y - FDragStart.Y;
  const TDesignBounds s = FStartBounds;
  TDesignBounds b = s;
  const Integer right = s.Left + s.Width, bottom = s.Top + s.Height;
  switch (FGrip) {
    case TDesignHandle::dhNone:
      b.Left = s.Left + dx;
      b.Top = s.Top + dy;
      break;
    case TDesignHandle::dhTopLeft:
    case TDesignHandle::dhBottomLeft:
      // The right edge stays fixed and the width never falls below 1. With Left 10 and Width 30,
      // right is 40; dragging by 50 gives min(60, 39) = 39 and a width of 1.
      b.Left = std::min(s.Left + dx, right - 1);
      b.Width = right - b.Left;
      break;
    case TDesignHandle::dhTopRight:
    case TDesignHandle::dhBottomRight: b.Width = std::max(1, s.Width + dx); break;
  }
  // The vertical part is separate from the switch: top corners keep the bottom edge fixed, bottom
  // corners keep Top.
  if (FGrip == TDesignHandle::dhTopLeft || FGrip == TDesignHandle::dhTopRight) {
    b.Top = std::min(s.Top + dy, bottom - 1);
    b.Height = bottom - b.Top;
  } else if (FGrip != TDesignHandle::dhNone) {
    b.Height = std::max(1, s.Height + dy);
  }
  if (b == BoundsOf(FSelected)) return;
  SetBoundsOf(FSelected, b);
  Changed();
}

void TPreviewDesigner::MouseDown(TPoint P) {
  if (!FForm) return;
  // Handles are tested before controls because they reach up to 3 pixels outside the selection,
  // where ControlAt would find a neighbour and lose the grip.
  FGrip = HandleAt(P);
  if (FGrip == TDesignHandle::dhNone) Select(ControlAt(P));
  FStatus.clear();
  if (!FSelected) {
    Changed();
    return;
  }
  FDragging = true;
  FDragStart = P;
  FStartBounds = BoundsOf(FSelected);
  // Covers the whole form, since moving one control may move others it carries; Commit later keeps
  // only those that differ.
  FBeforeDrag = Snapshot();
  FHovered = FSelected;
  // Capture keeps moves and the release coming when the pointer leaves the form.
  if (FForm->HandleAllocated()) SetCapture(FForm->Handle());
  Changed();
}

void TPreviewDesigner::MouseUp(TPoint P) {
  if (!FDragging) return;
  // The release point is applied while FDragging is still set; otherwise MouseMove would treat it
  // as hovering. A click without movement leaves nothing for Commit to push.
  MouseMove(P);
  FDragging = false;
  if (GetCapture() == (FForm && FForm->HandleAllocated() ? FForm->Handle() : HWND{})) ReleaseCapture();
  Commit(FBeforeDrag);
  Changed();
}

bool TPreviewDesigner::KeyDown(Word Key, bool Shift, bool Ctrl) {
  if (!FForm) return false;
  const Integer step = Shift ? 8 : 1;
  // Cleared before the key acts, so that a message set by Undo or Save survives.
  FStatus.clear();
  FKeysLast = true;
  if (Ctrl) {
    if (Key == 'Z') {
      if (!Undo()) SetStatus("Nothing to undo");
      return true;
    }
    if (Key == 'S') {
      Save();
      return true;
    }
    return false;
  }
  switch (Key) {
    case VK_LEFT: Nudge(-step, 0); return true;
    case VK_RIGHT: Nudge(step, 0); return true;
    case VK_UP: Nudge(0, -step); return true;
    case VK_DOWN: Nudge(0, step); return true;
    case VK_ESCAPE: Select(nullptr); return true;
    case VK_TAB: {
      if (FControls.empty()) return true;
      const auto at = std::find(FControls.begin(), FControls.end(), FSelected);
      std::ptrdiff_t i = at - FControls.begin();
      const std::ptrdiff_t n = std::ptrdiff_t(FControls.size());
      // With nothing selected, i is placed so the step wraps to an end: Tab goes from n - 1 to 0,
      // Shift+Tab from 0 to -1, which the modulo turns into n - 1.
      if (at == FControls.end()) i = Shift ? 0 : n - 1;
      Select(FControls[size_t(((Shift ? i - 1 : i + 1) % n + n) % n)]);
      // Select does nothing when the only control is already selected, but the cleared status
      // still has to be redrawn.
      Changed();
      return true;
    }
    default: return false;
  }
}

void TPreviewDesigner::Nudge(Integer DX, Integer DY) {
  if (!FSelected) return;
  const TSnapshot before = Snapshot();
  TDesignBounds b = BoundsOf(FSelected);
  b.Left += DX;
  b.Top += DY;
  SetBoundsOf(FSelected, b);
  Commit(before);
  Changed();
}

bool TPreviewDesigner::Undo() {
  if (FUndo.empty()) return false;
  const TSnapshot step = std::move(FUndo.back());
  FUndo.pop_back();
  // A control that carries others (a DIB control's Children) moves them too; setting the
  // bounds again until all hold undoes both, whatever the order.
  for (std::size_t pass = 0; pass <= step.size(); ++pass) {
    bool settled = true;
    for (const auto& [name, bounds] : step)
      if (TControl* c = Find(name); c && BoundsOf(c) != bounds) {
        SetBoundsOf(c, bounds);
        settled = false;
      }
    if (settled) break;
  }
  SetStatus("Undone (" + std::to_string(FUndo.size()) + " more)");
  return true;
}

std::vector<TBoundsEdit> TPreviewDesigner::Changes() const {
  std::vector<TBoundsEdit> edits;
  for (TControl* c : FControls) {
    const TDesignBounds b = BoundsOf(c);
    const auto saved = FSaved.find(c->Name());
    // Compared with the last save, not with the undo history, so a control moved and moved back
    // yields no edit.
    if (saved != FSaved.end() && saved->second == b) continue;
    // A value the designer did not change stays as the file has it, also where the control
    // sized itself differently when it loaded (a slider takes its image's height).
    Integer now[4] = {b.Left, b.Top, b.Width, b.Height};
    if (const auto file = FStored.find(c->Name()); file != FStored.end() && saved != FSaved.end()) {
      const Integer was[4] = {saved->second.Left, saved->second.Top, saved->second.Width, saved->second.Height};
      // Example: the file has Height 20, the control loaded as 24 and only Left was moved. Height
      // is 24 both now and in the saved state, so the edit carries 20.
      for (std::size_t i = 0; i < 4; ++i)
        if (now[i] == was[i] && file->second[i]) now[i] = *file->second[i];
    }
    edits.push_back({c->Name(), now[0], now[1], now[2], now[3]});
  }
  return edits;
}

bool TPreviewDesigner::Save() {
  if (!FForm) return false;
  if (FTarget.File.empty()) {
    SetStatus(FTarget.Refusal);
    return false;
  }
  const std::vector<TBoundsEdit> edits = Changes();
  if (edits.empty()) {
    SetStatus("No changes to save");
    return false;
  }
  try {
    // The file is read afresh, so edits made to it elsewhere since Attach are kept. The saved
    // state is updated only after the write, so a failed save leaves the changes pending.
    const std::string text = SetBoundsInTextForm(ReadText(FTarget.File), edits);
    WriteFileAtomically(FTarget.File, text);
    // The preview remembers this text to recognise its own write and not reload for it.
    if (OnSaved) OnSaved(FTarget.File, text);
  } catch (const Exception& e) {
    SetStatus("Not saved: " + e.Message());
    return false;
  } catch (const std::exception& e) {
    SetStatus(std::string("Not saved: ") + e.what());
    return false;
  }
  // The undo history is kept; undoing past a save makes the control differ from this new state and
  // so saveable again.
  FSaved = Snapshot();
  for (const TBoundsEdit& e : edits) FStored[e.Name] = {e.Left, e.Top, e.Width, e.Height};
  SetStatus("Saved " + std::to_string(edits.size()) + (edits.size() == 1 ? " control" : " controls") + " to " +
            PathOf(FTarget.File).filename().string());
  return true;
}

std::string TPreviewDesigner::StatusText() const {
  if (!FStatus.empty()) return FStatus;
  // After a key the selection comes first; otherwise the hovered control does, with the selection
  // as fallback.
  if (const TControl* c = FKeysLast && FSelected ? FSelected : FHovered ? FHovered : FSelected) return Describe(c);
  return "Click a control; drag it or its corners, arrows, Tab, Ctrl+Z, Ctrl+S";
}

bool TPreviewDesigner::HandleMessage(MSG& Msg) {
  if (!FForm || !FForm->HandleAllocated() || !Msg.hwnd) return false;
  const HWND form = FForm->Handle();
  if (Msg.hwnd != form && !IsChild(form, Msg.hwnd)) return false;
  if (Msg.message >= WM_MOUSEFIRST && Msg.message <= WM_MOUSELAST) {
    POINT p = PointOf(Msg.lParam);
    // Wheel messages carry screen coordinates, the other mouse messages those of the window they
    // were sent to.
    if (Msg.message == WM_MOUSEWHEEL) ScreenToClient(form, &p);
    else MapWindowPoints(Msg.hwnd, form, &p, 1);
    const TPoint at{p.X, p.Y};
    switch (Msg.message) {
      case WM_MOUSEMOVE: MouseMove(at); break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: MouseDown(at); break;
      case WM_LBUTTONUP: MouseUp(at); break;
      default: break;
    }
    // Also for buttons and wheel that do nothing here, so that the controls do not react to them.
    return true;
  }
  switch (Msg.message) {
    case WM_SYSKEYDOWN:
      // Without a focused window keys arrive as system keys; with Alt they stay the form's
      // (Alt+F4 closes it).
      if (GetKeyState(VK_MENU) < 0) return false;
      [[fallthrough]];
    case WM_KEYDOWN:
      // KeyDown's result is ignored: keys without a meaning are taken too.
      KeyDown(Word(Msg.wParam), GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0);
      return true;
    case WM_SYSKEYUP: return GetKeyState(VK_MENU) >= 0;
    case WM_KEYUP:
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSCHAR: return true;
    default: return false;
  }
}

TPreviewDesigner::TSnapshot TPreviewDesigner::Snapshot() const {
  TSnapshot s;
  for (const TControl* c : FControls) s[c->Name()] = BoundsOf(c);
  return s;
}

// Stores the old bounds of the controls that changed: a move of Left from 10 to 15 records 10. An
// unchanged form pushes no step, so Undo never takes back nothing.
void TPreviewDesigner::Commit(const TSnapshot& Before) {
  TSnapshot step;
  for (const TControl* c : FControls) {
    const auto was = Before.find(c->Name());
    if (was != Before.end() && was->second != BoundsOf(c)) step.insert(*was);
  }
  if (!step.empty()) FUndo.push_back(std::move(step));
}

void TPreviewDesigner::SetBoundsOf(TControl* Control, const TDesignBounds& Bounds) {
  Control->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height);
}

void TPreviewDesigner::SetStatus(std::string Text) {
  FStatus = std::move(Text);
  Changed();
}

void TPreviewDesigner::Changed() const {
  if (OnChange) OnChange();
}

}  // namespace veneer::tools
