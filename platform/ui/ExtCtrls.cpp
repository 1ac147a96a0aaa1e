#include "platform/ui/ExtCtrls.h"

#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Menus.h"
#include "platform/wm/WinUser.h"

namespace veneer {

VENEER_BEGIN_PROPERTIES(TPanel)
  .Property("Align", &TPanel::Align, &TPanel::SetAlign).Default(alNone)
  .Property("Alignment", &TPanel::Alignment, &TPanel::SetAlignment).Default(taCenter)
  .Property("Anchors", &TPanel::Anchors, &TPanel::SetAnchors).Stored(&TControl::IsAnchorsStored).Default(TAnchors{akLeft, akTop})
  .Property("AutoSize", &TPanel::AutoSize, &TPanel::SetAutoSize).Default(false)
  .Property("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner).Default(bvNone)
  .Property("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter).Default(bvRaised)
  .Property("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth).Default(1)
  .Property("BiDiMode", &TPanel::BiDiMode, &TPanel::SetBiDiMode).Stored(&TPanel::IsBiDiModeStored)
  .Property("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth).Default(0)
  .Property("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle).Default(bsNone)
  .Property("Caption", &TPanel::Caption, &TPanel::SetCaption)
  .Property("Color", &TPanel::Color, &TPanel::SetColor).TypeName("TColor").Stored(&TPanel::IsColorStored)
  .Property("Constraints", &TPanel::Constraints, &TPanel::SetConstraints)
  .Property("Ctl3D", &TPanel::Ctl3D, &TPanel::SetCtl3D).Default(true)
  .Property("UseDockManager", &TPanel::UseDockManager, &TPanel::SetUseDockManager).Default(true)
  .Property("DockSite", &TPanel::DockSite, &TPanel::SetDockSite).Default(false)
  .Property("DragCursor", &TPanel::DragCursor, &TPanel::SetDragCursor).TypeName("TCursor").Default(crDrag)
  .Property("DragKind", &TPanel::DragKind, &TPanel::SetDragKind).Default(dkDrag)
  .Property("DragMode", &TPanel::DragMode, &TPanel::SetDragMode).Default(dmManual)
  .Property("Enabled", &TPanel::Enabled, &TPanel::SetEnabled).Default(true)
  .Property("FullRepaint", &TPanel::FullRepaint, &TPanel::SetFullRepaint).Default(true)
  .Property("Font", &TPanel::Font, &TPanel::SetFont).Stored(&TPanel::IsFontStored)
  .Property("Locked", &TPanel::Locked, &TPanel::SetLocked).Default(false)
  .Property("ParentBiDiMode", &TPanel::ParentBiDiMode, &TPanel::SetParentBiDiMode).Default(true)
  .Property("ParentBackground", &TPanel::ParentBackground, &TPanel::SetParentBackground).Default(false)
  .Property("ParentColor", &TPanel::ParentColor, &TPanel::SetParentColor).Default(false)
  .Property("ParentCtl3D", &TPanel::ParentCtl3D, &TPanel::SetParentCtl3D).Default(true)
  .Property("ParentFont", &TPanel::ParentFont, &TPanel::SetParentFont).Default(true)
  .Property("ParentShowHint", &TPanel::ParentShowHint, &TPanel::SetParentShowHint).Default(true)
  .Property("PopupMenu", &TPanel::PopupMenu, &TPanel::SetPopupMenu)
  .Property("ShowHint", &TPanel::ShowHint, &TPanel::SetShowHint).Stored(&TPanel::IsShowHintStored)
  .Property("TabOrder", &TPanel::TabOrder, &TPanel::SetTabOrder).Default(-1)
  .Property("TabStop", &TPanel::TabStop, &TPanel::SetTabStop).Default(false)
  .Property("Visible", &TPanel::Visible, &TPanel::SetVisible).Default(true)
  .Property("OnClick", &TPanel::OnClick, &TPanel::OnClick)
  .Property("OnContextPopup", &TPanel::OnContextPopup, &TPanel::OnContextPopup)
  .Property("OnDblClick", &TPanel::OnDblClick, &TPanel::OnDblClick)
  .Property("OnDragDrop", &TPanel::OnDragDrop, &TPanel::OnDragDrop)
  .Property("OnDragOver", &TPanel::OnDragOver, &TPanel::OnDragOver)
  .Property("OnEndDock", &TPanel::OnEndDock, &TPanel::OnEndDock)
  .Property("OnEndDrag", &TPanel::OnEndDrag, &TPanel::OnEndDrag)
  .Property("OnEnter", &TPanel::OnEnter, &TPanel::OnEnter)
  .Property("OnExit", &TPanel::OnExit, &TPanel::OnExit)
  .Property("OnMouseDown", &TPanel::OnMouseDown, &TPanel::OnMouseDown)
  .Property("OnMouseMove", &TPanel::OnMouseMove, &TPanel::OnMouseMove)
  .Property("OnMouseUp", &TPanel::OnMouseUp, &TPanel::OnMouseUp)
  .Property("OnResize", &TPanel::OnResize, &TPanel::OnResize)
  .Property("OnStartDock", &TPanel::OnStartDock, &TPanel::OnStartDock)
  .Property("OnStartDrag", &TPanel::OnStartDrag, &TPanel::OnStartDrag)
VENEER_END_PROPERTIES

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width) {
  Canvas->Pen()->SetWidth(1);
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
    Canvas->LineTo(Rect.Left - 1, Rect.Bottom);
    ++Rect.Left;
    ++Rect.Top;
    --Rect.Right;
    --Rect.Bottom;
  }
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
  if (Value != bsNone && Value != bsSingle) Value = bsSingle;
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) {
    LONG style = GetWindowLong(Handle(), GWL_STYLE);
    style = Value == bsSingle ? (style | LONG(WS_BORDER)) : (style & ~LONG(WS_BORDER));
    SetWindowLong(Handle(), GWL_STYLE, style);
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
  Integer bevel = FBorderWidth;
  if (FBevelOuter != bvNone) bevel += FBevelWidth;
  if (FBevelInner != bvNone) bevel += FBevelWidth;
  InflateRect(&Rect, -bevel, -bevel);
}

void TCustomPanel::Paint() {
  TCanvas* canvas = Canvas();
  TRect rect = ClientRect();
  auto bevelColors = [](TBevelCut bevel, TColor& top, TColor& bottom) {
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
  rect.Top = (rect.Bottom + rect.Top - fontHeight) / 2;
  rect.Bottom = rect.Top + fontHeight;
  static constexpr UINT kAlignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  const UINT flags =
      UINT(DrawTextBiDiModeFlags(Integer(DT_EXPANDTABS | DT_VCENTER | kAlignments[FAlignment])));
  DrawTextA(canvas->Handle(), Caption().c_str(), -1, &rect, flags);
}

}  // namespace veneer
