// TWinControl's layout: alignment of the children, client area and bounds.

#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/ui/ControlsPrivate.h"
#include "platform/wm/WinUser.h"

namespace veneer {

namespace {

/// One axis of an anchored child in a parent now Size long (Original when the rule was taken):
/// anchored at the far edge only, it keeps its distance to it; at both edges, it stretches;
/// at neither, its centre keeps its relative place (Rule is the far distance or the centre).
void AnchorAxis(bool Near, bool Far, Integer Size, Integer Original, Integer Rule, Integer& Start,
                Integer& Length) {
  if (Far) {
    if (Near) Length = Size - (Original - Rule);
    else Start = Size - (Original - Rule);
  } else if (!Near) {
    Start = Integer(Int64(Rule) * Size / Original) - Length / 2;
  }
}

}  // namespace

using ui::IsDestroying;
using ui::IsLoading;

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
      AnchorAxis(a.Contains(akLeft), a.Contains(akRight), parentSize.X, c->FOriginalParentSize.X,
                 c->FAnchorRules.X, newLeft, newWidth);
      AnchorAxis(a.Contains(akTop), a.Contains(akBottom), parentSize.Y, c->FOriginalParentSize.Y,
                 c->FAnchorRules.Y, newTop, newHeight);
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

}  // namespace veneer
