// The non-client frame the layer draws itself (classic border, caption with the window text,
// close box), its hit test, and DefWindowProc.

#include <algorithm>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/wm/WmState.h"

namespace veneer {

namespace wm {
namespace {

/// Width of the border outside a client edge: thick frame, dialog frame, thin border or none.
Integer FrameWidth(const TWindow* w) {
  // The first match wins, from the widest frame to the narrowest. WS_CAPTION includes the
  // WS_DLGFRAME bit, so a captioned window without a sizing frame gets the dialog frame width
  // here.
  if (w->Style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((w->Style & WS_DLGFRAME) || (w->ExStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (w->Style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be present. A plain nonzero test
// would give a caption to a window that just has a thin border.
bool HasCaption(const TWindow* w) { return (w->Style & WS_CAPTION) == WS_CAPTION; }

// The height counts the one-pixel line below the coloured bar; CaptionRect takes that pixel off
// again and PaintFrame draws it.
Integer CaptionHeight(const TWindow* w) {
  return (w->ExStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
}

// Right and bottom are exclusive. Empty or inverted rectangles draw nothing, so callers need not
// check sizes that come out of subtractions.
void Fill(HDC dc, Integer l, Integer t, Integer r, Integer b, Integer sysColor) {
  if (r <= l || b <= t) return;
  RECT rc{l, t, r, b};
  FillRect(dc, &rc, GetSysColorBrush(sysColor));
}

/// A one-pixel ring: top and left in one colour, bottom and right in another.
void Ring(HDC dc, const RECT& r, Integer topLeft, Integer bottomRight) {
  // The top and left strokes stop one pixel short, so the top-right and bottom-left corners take
  // the second colour. In a 10 x 10 rectangle the top stroke covers x 0 to 8, and the right one
  // covers x 9 over its full height.
  Fill(dc, r.Left, r.Top, r.Right - 1, r.Top + 1, topLeft);
  Fill(dc, r.Left, r.Top, r.Left + 1, r.Bottom - 1, topLeft);
  Fill(dc, r.Left, r.Bottom - 1, r.Right, r.Bottom, bottomRight);
  Fill(dc, r.Right - 1, r.Top, r.Right, r.Bottom, bottomRight);
}

RECT Shrink(RECT r, Integer n) { return {r.Left + n, r.Top + n, r.Right - n, r.Bottom - n}; }

HFONT CaptionFont(bool small) {
  static HFONT normal{}, tool{};
  // The reference picks the cache slot, so each size is created on first use and then kept. If
  // creation fails the slot stays empty and the next call tries again. Callers must not delete the
  // font they get.
  HFONT& f = small ? tool : normal;
  if (!f) {
    LOGFONTA lf{};
    // A negative height asks for the character height rather than the height of the whole cell.
    lf.lfHeight = small ? -10 : -11;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = ANSI_CHARSET;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    f = CreateFontIndirectA(&lf);
  }
  return f;
}

void DrawCloseBox(HDC dc, const RECT& r, bool pressed) {
  Fill(dc, r.Left, r.Top, r.Right, r.Bottom, COLOR_BTNFACE);
  if (pressed) {
    Ring(dc, r, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT);
    Ring(dc, Shrink(r, 1), COLOR_BTNSHADOW, COLOR_3DLIGHT);
  } else {
    Ring(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    Ring(dc, Shrink(r, 1), COLOR_3DLIGHT, COLOR_BTNSHADOW);
  }
  // The cross: two diagonals two pixels wide in an 8 x 7 cell.
  Integer gw = 8, gh = 7;
  // The cross is centred in the box and moves one pixel right and down while pressed, in step with
  // the inverted bevel. In a box 16 wide it starts 4 pixels in, or 5 when pressed.
  Integer x0 = r.Left + (r.Width() - gw) / 2 + (pressed ? 1 : 0);
  Integer y0 = r.Top + (r.Height() - gh) / 2 + (pressed ? 1 : 0);
  for (Integer i = 0; i < gh; ++i) {
    // One diagonal runs right from x0, the other left from x0 + 6. At i = 3 both fill x0 + 3 and
    // x0 + 4, so they cross in the middle of the seven rows.
    Fill(dc, x0 + i, y0 + i, x0 + i + 2, y0 + i + 1, COLOR_BTNTEXT);
    Fill(dc, x0 + gw - 2 - i, y0 + i, x0 + gw - i, y0 + i + 1, COLOR_BTNTEXT);
  }
}

}  // namespace

// The result is in window coordinates and empty without a caption, which makes hit tests against
// it fail. With a frame of 4 and a caption height of 19, the bar spans rows 4 to 21 and row 22 is
// left for the separating line.
RECT CaptionRect(const TWindow* w) {
  if (!HasCaption(w)) return {};
  Integer b = FrameWidth(w);
  return {b, b, w->Width() - b, b + CaptionHeight(w) - 1};
}

RECT CloseBoxRect(const TWindow* w) {
  // An empty rectangle means there is no close box; DefHitTest and PaintFrame both rely on that.
  if (!HasCaption(w) || !(w->Style & WS_SYSMENU)) return {};
  RECT c = CaptionRect(w);
  Integer bw = ((w->ExStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CXSMSIZE) : GetSystemMetrics(SM_CXSIZE)) - 2;
  // Taking 4 off leaves a margin of two pixels above and below: a bar 18 high gives a box 14 high.
  Integer bh = c.Height() - 4;
  return {c.Right - 2 - bw, c.Top + 2, c.Right - 2, c.Top + 2 + bh};
}

LRESULT DefHitTest(TWindow* w, POINT screen) {
  POINT o = WindowOrigin(w);
  Integer x = screen.X - o.X, y = screen.Y - o.Y;
  if (x < 0 || y < 0 || x >= w->Width() || y >= w->Height()) return HTNOWHERE;
  // The shape is relative to the window's top left corner, so the window-relative point is tested
  // against it directly.
  if (w->Shape && !w->Shape->Contains(x, y)) return HTNOWHERE;
  RECT c = ClientInWindow(w);
  if (x >= c.Left && y >= c.Top && x < c.Right && y < c.Bottom) return HTCLIENT;
  POINT p{x, y};
  RECT cap = CaptionRect(w);
  RECT close = CloseBoxRect(w);
  // The close box lies inside the caption, so it has to be tested first or HTCAPTION would hide
  // it.
  if (PtInRect(&close, p)) return HTCLOSE;
  if (PtInRect(&cap, p)) return HTCAPTION;
  Integer b = FrameWidth(w);
  if ((w->Style & WS_THICKFRAME) && b > 0) {
    // Corner zones reach along the edges by a caption height, which makes them easier to hit than
    // the small square where two borders meet. With b = 4 and corner = 19, the point (10, 2) is
    // HTTOPLEFT and (30, 2) is HTTOP.
    const Integer corner = GetSystemMetrics(SM_CYCAPTION);
    bool left = x < b, right = x >= w->Width() - b, top = y < b, bottom = y >= w->Height() - b;
    bool nearLeft = x < corner, nearRight = x >= w->Width() - corner;
    bool nearTop = y < corner, nearBottom = y >= w->Height() - corner;
    // Corners go before edges, because a point in a corner zone also satisfies an edge test.
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  // What remains is non-client area with no action of its own, such as a fixed frame, a client
  // edge or the line under the caption.
  return HTBORDER;
}

void PaintFrame(TWindow* w) {
  RECT in = NonClientInsets(w->Style, w->ExStyle);
  if (!(in.Left || in.Top || in.Right || in.Bottom) || !IsVisibleChain(w)) return;
  HDC dc = GetWindowDC(w->Handle);
  if (!dc) return;
  RECT r{0, 0, w->Width(), w->Height()};
  Integer b = FrameWidth(w);
  if ((w->Style & WS_THICKFRAME) || (w->Style & WS_DLGFRAME) || (w->ExStyle & WS_EX_DLGMODALFRAME)) {
    Ring(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    Ring(dc, Shrink(r, 1), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    Integer face = (w->Style & WS_THICKFRAME) ? COLOR_ACTIVEBORDER : COLOR_BTNFACE;
    // The two bevel rings take the outer two pixels and the face colour fills the rest. For b = 4
    // this draws the rings at 2 and 3.
    for (Integer i = 2; i < b; ++i) Ring(dc, Shrink(r, i), face, face);
  } else if (b > 0) {
    Ring(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
  }
  RECT c = ClientInWindow(w);
  if (w->ExStyle & WS_EX_CLIENTEDGE) {
    // The edge is drawn outward from the client rectangle, so it leaves client pixels alone.
    RECT e{c.Left - 2, c.Top - 2, c.Right + 2, c.Bottom + 2};
    Ring(dc, e, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    Ring(dc, Shrink(e, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  } else if (w->ExStyle & WS_EX_STATICEDGE) {
    RECT e{c.Left - 1, c.Top - 1, c.Right + 1, c.Bottom + 1};
    Ring(dc, e, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  }
  if (HasCaption(w)) {
    // Activation belongs to the top-level window, so a captioned child is coloured by the state of
    // its root.
    bool active = Value(S().Active) == Value(Root(w)->Handle);
    RECT cap = CaptionRect(w);
    Fill(dc, cap.Left, cap.Top, cap.Right, cap.Bottom, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    Fill(dc, cap.Left, cap.Bottom, cap.Right, cap.Bottom + 1, COLOR_BTNFACE);
    RECT close = CloseBoxRect(w);
    RECT text{cap.Left + 2, cap.Top, (close.Right > close.Left ? close.Left : cap.Right) - 2, cap.Bottom};
    if (!w->Text.empty() && text.Right > text.Left) {
      // Saving the DC keeps the text clip local. Without the restore, the close box drawn
      // afterwards would be clipped to the text rectangle and vanish.
      Integer saved = SaveDC(dc);
      SelectObject(dc, CaptionFont((w->ExStyle & WS_EX_TOOLWINDOW) != 0));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      IntersectClipRect(dc, text.Left, text.Top, text.Right, text.Bottom);
      DrawTextA(dc, w->Text.c_str(), Integer(w->Text.size()), &text,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      RestoreDC(dc, saved);
    }
    if (close.Right > close.Left) DrawCloseBox(dc, close, w->CloseBoxPressed);
  }
  ReleaseDC(w->Handle, dc);
}

}  // namespace wm

using namespace wm;

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWindow* w = Find(hwnd);
  // A handler reached through Send may destroy the window, so cases below that still need w
  // afterwards look it up again by handle.
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_NCHITTEST: return DefHitTest(w, {GetXLParam(lParam), GetYLParam(lParam)});
    case WM_NCPAINT: PaintFrame(w); return 0;
    case WM_NCACTIVATE:
      // The caption colour comes from S().Active and not from wParam, so the new active window
      // must be stored before this message is sent.
      PaintFrame(w);
      return TRUE;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:  // a quick second press on the caption or close box acts as a press
      if (wParam == WPARAM(HTCAPTION) && !w->Parent)
        BeginTrack(w, TTrack::tkMove, {GetXLParam(lParam), GetYLParam(lParam)});
      else if (wParam == WPARAM(HTCLOSE))
        BeginTrack(w, TTrack::tkClose, {GetXLParam(lParam), GetYLParam(lParam)});
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command carry extra detail and are masked off: 0xF012
      // becomes 0xF010, which is SC_MOVE.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: Send(w, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        case SC_MOVE:
          if (!w->Parent) BeginTrack(w, TTrack::tkMove, S().Cursor);
          return 0;
        default: return 0;
      }
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & KF_ALTDOWN)) {
        if (TWindow* top = Root(w)) PostMessage(top->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty paint cycle clears the update region. Without it NeedsPaint would stay true for
      // a window that doesn't handle WM_PAINT.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH br = w->Class->Info.hbrBackground;
      // Returning 0 makes BeginPaint set fErase, which tells the painter that the background is
      // still to be drawn.
      if (!br) return 0;
      // The offset keeps colour index 0 apart from the null brush tested above. A value of 6
      // selects index 5, COLOR_WINDOW.
      if (br.Value <= 31) br = GetSysColorBrush(Integer(br.Value) - 1);  // COLOR_ index + 1
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(HDC(std::uintptr_t(wParam)), &rc, br);
      return 1;
    }
    case WM_SETCURSOR: {
      if (w->Parent) {
        // The parent is asked first and a nonzero answer ends the search, so an ancestor can
        // override the cursor of its children.
        if (Send(w->Parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        if (!(w = Find(hwnd))) return FALSE;
      }
      SmallInt hit = SmallInt(LoWord(std::uintptr_t(lParam)));
      if (hit == HTCLIENT) {
        if (!w->Class->Info.hCursor) return FALSE;
        SetCursor(w->Class->Info.hCursor);
        return TRUE;
      }
      switch (hit) {
        case HTLEFT:
        case HTRIGHT: SetCursor(IDC_SIZEWE); break;
        case HTTOP:
        case HTBOTTOM: SetCursor(IDC_SIZENS); break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: SetCursor(IDC_SIZENWSE); break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: SetCursor(IDC_SIZENESW); break;
        default: SetCursor(IDC_ARROW); break;
      }
      return TRUE;
    }
    case WM_MOUSEACTIVATE:
      if (w->Parent) {
        // The request climbs to the parent first, and a nonzero answer from there is final.
        LRESULT r = Send(w->Parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimized, and then it doesn't take the focus.
      if (LoWord(wParam) != WA_INACTIVE && !HiWord(wParam)) SetFocus(hwnd);
      return 0;
    case WM_MOUSEWHEEL:
      if (w->Parent) return Send(w->Parent, msg, wParam, lParam);
      return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      w->Text = text ? text : "";
      if (HasCaption(w)) {
        PaintFrame(w);
        if (!w->Parent && !w->MessageOnly && S().Display) S().Display->WindowChanged(hwnd);
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lParam);
      if (!buf || wParam == 0) return 0;
      // wParam counts the terminator, so a buffer of 5 receives at most 4 characters and a zero.
      // The test for 0 above keeps the subtraction from wrapping round.
      size_t n = std::min(w->Text.size(), size_t(wParam) - 1);
      std::memcpy(buf, w->Text.data(), n);
      buf[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return LRESULT(w->Text.size());
    case WM_WINDOWPOSCHANGED: {
      const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      RECT c = ClientInWindow(w);
      // The flags name what did not change, so WM_SIZE goes out when SWP_NOSIZE is missing. A
      // frame change sends both messages, since it can alter the client area while the window
      // rectangle stays the same.
      if (!wp || !(wp->flags & SWP_NOSIZE) || (wp->flags & SWP_FRAMECHANGED))
        Send(w, WM_SIZE, w->Zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED, MakeLParam(c.Width(), c.Height()));
      // The WM_SIZE handler may have destroyed the window.
      if ((w = Find(hwnd)) && (!wp || !(wp->flags & SWP_NOMOVE) || (wp->flags & SWP_FRAMECHANGED)))
        Send(w, WM_MOVE, 0, MakeLParam(w->Rect.Left + c.Left, w->Rect.Top + c.Top));
      return 0;
    }
    case WM_CANCELMODE:
      // Capture and tracking are dropped just when they belong to this window, so cancelling one
      // window leaves another's drag running.
      if (Value(S().Capture) == Value(hwnd)) ReleaseCapture();
      if (Value(S().TrackWindow) == Value(hwnd)) S().Track = TTrack::tkNone;
      return 0;
    case WM_QUERYNEWPALETTE: return FALSE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: return LRESULT(GetSysColorBrush(COLOR_BTNFACE).Value);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: return LRESULT(GetSysColorBrush(COLOR_WINDOW).Value);
    default: return 0;
  }
}

}  // namespace veneer
