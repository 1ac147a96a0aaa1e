/*
 * Sizes, shows and paints the tooltip window. A caller gets a rectangle from CalcHintRect and
 * passes it to ActivateHint, which stores the text as the caption, places the window and paints it
 * at once; ReleaseHint hides it but keeps the window for the next hint. FActive records whether a
 * hint is up. CalcHintRect and Paint share the margins, so change them together.
 */
#include "platform/ui/Hints.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"

namespace veneer {

namespace {

// Room between the frame and the text.
constexpr Integer kMarginX = 3;
constexpr Integer kMarginY = 1;

}  // namespace

std::string GetShortHint(const std::string& Hint) {
  // "Save|Saves the file" gives "Save"; a hint that starts with the bar gives an empty string.
  const size_t bar = Hint.find('|');
  return bar == std::string::npos ? Hint : Hint.substr(0, bar);
}

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
  SetVisible(false);
}

void THintWindow::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  // With WS_POPUP and no parent, CreateWnd accepts the window although it belongs to no form.
  Params.WndParent = HWND{};
}

TRect THintWindow::CalcHintRect(const std::string& Text, TPoint Pos) {
  Canvas()->SetFont(Font());
  const TSize extent = Canvas()->TextExtent(Text.empty() ? std::string(" ") : Text);
  // The extra 2 is one frame pixel on each side: a text of 60 x 13 gives 68 x 17.
  TRect r = Bounds(Pos.X, Pos.Y, extent.cx + 2 * kMarginX + 2, extent.cy + 2 * kMarginY + 2);
  // On a screen 800 wide, a right edge of 828 moves the hint 28 to the left.
  const Integer dx = std::max(0, r.Right - Screen->Width());
  const Integer dy = std::max(0, r.Bottom - Screen->Height());
  r.Left -= dx, r.Right -= dx, r.Top -= dy, r.Bottom -= dy;
  return r;
}

void THintWindow::ActivateHint(const TRect& Rect, const std::string& Text) {
  SetCaption(Text);
  SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  HWND wnd = Handle();
  SetWindowPos(wnd, HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
               SWP_NOACTIVATE);
  ShowWindow(wnd, SW_SHOWNOACTIVATE);
  FActive = true;
  Invalidate();
  UpdateWindow(wnd);
}

void THintWindow::ReleaseHint() {
  if (!FActive) return;
  FActive = false;
  // Handle() would create a window just to hide it, hence the test.
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

void THintWindow::Paint() {
  TCanvas* canvas = Canvas();
  const TRect r = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(r);
  canvas->Brush()->SetColor(clBlack);
  canvas->FrameRect(r);
  canvas->Brush()->SetStyle(bsClear);
  canvas->SetFont(Font());
  // The added 1 steps over the frame, as in CalcHintRect.
  canvas->TextOut(kMarginX + 1, kMarginY + 1, Caption());
}

}  // namespace veneer
