/*
 * Draws a bevelled panel and keeps its children inside the frame. The setters here ignore an
 * unchanged value, and those that alter the frame also realign the children, because
 * AdjustClientRect adds up the same bevel and border widths that Paint draws. The two must stay in
 * step, or children would cover the frame or leave a gap. The border style is a window style
 * instead, set when the window is created or patched into a live one.
 */
#include "platform/ui/ExtCtrls.h"

#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Menus.h"
#include "platform/wm/WinUser.h"

namespace veneer {

// Each default equals the value a new panel starts with, so a change to a field's initial value
// needs the same change here.
VENEER_BEGIN_PROPERTIES(TCustomPanel)
  .Define("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment).Default(taCenter)
  .Define("AutoSize", &TCustomPanel::AutoSize, &TCustomPanel::SetAutoSize).Default(false)
  .Define("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner).Default(bvNone)
  .Define("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter).Default(bvRaised)
  .Define("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).Default(1)
  .Define("BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle).Default(bsNone)
  .Define("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth).Default(0)
  .Define("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint).Default(true)
  .Define("Locked", &TCustomPanel::Locked, &TCustomPanel::SetLocked).Default(false)
  .Define("ParentBackground", &TCustomPanel::ParentBackground, &TCustomPanel::SetParentBackground).Default(false)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TPanel)
  .Publish("Align", "Alignment", "Anchors", "AutoSize", "BevelInner", "BevelOuter", "BevelWidth",
           "BiDiMode", "BorderWidth", "BorderStyle", "Caption", "Color", "Constraints", "Ctl3D",
           "UseDockManager", "DockSite", "DragCursor", "DragKind", "DragMode", "Enabled",
           "FullRepaint", "Font", "Locked", "ParentBiDiMode", "ParentBackground", "ParentColor",
           "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder",
           "TabStop", "Visible")
  .Publish("OnClick", "OnContextPopup", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDock",
           "OnEndDrag", "OnEnter", "OnExit", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnResize",
           "OnStartDock", "OnStartDrag")
VENEER_END_PROPERTIES

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width) {
  Canvas->Pen()->SetWidth(1);
  // Right and Bottom lie one past the last pixel, so both step in to give coordinates the pen can
  // draw on. A 185 by 41 rectangle at the origin gets its first frame from (0, 0) to (184, 40).
  --Rect.Bottom;
  --Rect.Right;
  while (Width > 0) {
    --Width;
    Canvas->Pen()->SetColor(TopColor);
    Canvas->MoveTo(Rect.Left, Rect.Bottom);
    Canvas->LineTo(Rect.Left, Rect.Top);
    Canvas->LineTo(Rect.Right, Rect.Top);
    Canvas->Pen()->SetColor(BottomColor);
    Canvas->LineTo(Rect.Right, Rect.Bottom);
    // LineTo leaves out its end point, so the line aims one pixel past the corner; the bottom left
    // pixel thus ends in BottomColor.
    Canvas->LineTo(Rect.Left - 1, Rect.Bottom);
    ++Rect.Left;
    ++Rect.Top;
    --Rect.Right;
    --Rect.Bottom;
  }
  // Restores the exclusive edges. With Width 1, (0, 0, 185, 41) becomes (1, 1, 184, 40); with
  // Width 0 it comes back unchanged.
  ++Rect.Bottom;
  ++Rect.Right;
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                   csDoubleClicks, csReplicatable};
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
  SetUseDockManager(true);
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  if (FBevelInner == Value) return;
  FBevelInner = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  if (FBevelOuter == Value) return;
  FBevelOuter = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(TBevelWidth Value) {
  // A width below 1 is dropped, not clamped. A bevel is turned off with bvNone, not with a width
  // of 0.
  if (Value < 1 || FBevelWidth == Value) return;
  FBevelWidth = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderWidth(TBorderWidth Value) {
  if (Value < 0 || FBorderWidth == Value) return;
  FBorderWidth = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  // Folded before the comparison, so bsDialog given to a panel that is already bsSingle counts as
  // no change.
  if (Value != bsNone && Value != bsSingle) Value = bsSingle;
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) {
    LONG style = GetWindowLong(Handle(), GWL_STYLE);
    style = Value == bsSingle ? (style | LONG(WS_BORDER)) : (style & ~LONG(WS_BORDER));
    SetWindowLong(Handle(), GWL_STYLE, style);
    // A frame style changed by SetWindowLong takes effect only after SWP_FRAMECHANGED; the other
    // flags keep place, size and order.
    SetWindowPos(Handle(), HWND{}, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  Realign();
  Invalidate();
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  inherited::AdjustClientRect(Rect);
  // With BorderWidth 2, BevelWidth 1 and both bevels on, children lose 2 + 1 + 1 = 4 pixels on
  // each side.
  Integer bevel = FBorderWidth;
  if (FBevelOuter != bvNone) bevel += FBevelWidth;
  if (FBevelInner != bvNone) bevel += FBevelWidth;
  InflateRect(&Rect, -bevel, -bevel);
}

// Works from the outside in: every Frame3D call shrinks rect, so the next ring starts where the
// last one ended and the fill covers what remains.
void TCustomPanel::Paint() {
  TCanvas* canvas = Canvas();
  TRect rect = ClientRect();
  auto bevelColors = [](TBevelCut bevel, TColor& top, TColor& bottom) {
    // Only bvLowered swaps the colours; bvSpace is drawn like bvRaised.
    top = bevel == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = bevel == bvLowered ? clBtnHighlight : clBtnShadow;
  };
  TColor top, bottom;
  if (FBevelOuter != bvNone) {
    bevelColors(FBevelOuter, top, bottom);
    Frame3D(canvas, rect, top, bottom, FBevelWidth);
  }
  Frame3D(canvas, rect, Color(), Color(), FBorderWidth);
  if (FBevelInner != bvNone) {
    bevelColors(FBevelInner, top, bottom);
    Frame3D(canvas, rect, top, bottom, FBevelWidth);
  }
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(rect);
  canvas->Brush()->SetStyle(bsClear);
  canvas->SetFont(Font());
  const Integer fontHeight = canvas->TextHeight("W");
  // Narrows rect to one text line in the middle of the face. With Top 1, Bottom 40 and a font
  // height of 13, Top becomes 14 and Bottom 27. Bottom must come second, as it builds on the new
  // Top.
  rect.Top = (rect.Bottom + rect.Top - fontHeight) / 2;
  rect.Bottom = rect.Top + fontHeight;
  const UINT flags =
      UINT(DrawTextBiDiModeFlags(Integer(DT_EXPANDTABS | DT_VCENTER | AlignmentTextFlag(FAlignment))));
  DrawTextA(canvas->Handle(), Caption().c_str(), -1, &rect, flags);
}

}  // namespace veneer
