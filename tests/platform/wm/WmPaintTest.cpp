// The paint cycle: lazy WM_PAINT, update regions, the erase flag, clipping of children and
// siblings, invalidation by moves, the frame.

#include "tests/platform/wm/WmTestSupport.h"

namespace veneer::test {
namespace {

using WmPaint = WmTest;

// Drives real windows through the paint cycle on a headless display. Each test creates probe
// windows, invalidates part of them, pumps the queue, then checks the message log or reads
// framebuffer pixels. ProbeProc logs a message before asking the window's entry in Handlers(), so
// messages a handler swallows are still counted. The log is shared by all windows of a test, so it
// is cleared just before a step whose messages are counted. The three colours differ in a single
// channel each, so a pixel shows which window or which pass painted it last.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

TEST_F(WmPaint, PaintComesOnlyWhenTheQueueIsEmptyAndStaysUntilValidated) {
  HWND h = Top(0, 0, 50, 50);
  Pump();
  ValidateRect(h, nullptr);
  InvalidateRect(h, nullptr, FALSE);
  // Posted after the invalidation on purpose: if it still comes out first, the order is one of
  // priority and not of arrival.
  PostMessage(h, WM_USER, 1, 0);
  // Returning a value keeps ProbeProc from falling through to DefWindowProc, so nothing calls
  // BeginPaint and the region is still invalid when the handler returns.
  Handlers()[h.Value] = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_PAINT) return 0;  // does not validate
    return std::nullopt;
  };
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER) << "posted messages come before WM_PAINT";
  ASSERT_TRUE(PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  ASSERT_TRUE(PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT) << "WM_PAINT is not removed while the region is invalid";
  EXPECT_TRUE(GetUpdateRect(h, nullptr, FALSE));
  DispatchMessage(&m);  // the handler ignored it: the region is dropped, not repeated forever
  EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
  EXPECT_FALSE(PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE));
}

TEST_F(WmPaint, BeginPaintReportsTheUpdateBoundsAndTheEraseOutcome) {
  HWND h = Top(0, 0, 100, 100);
  Pump();
  struct TCase {
    BOOL Erase;
    std::optional<LRESULT> EraseAnswer;  // nullopt: DefWindowProc (no class brush: 0)
    bool ExpectEraseMsg;
    BOOL ExpectFErase;
  };
  // No erase asked for means no WM_ERASEBKGND. An answer of 1 means the erase is done and fErase
  // is FALSE. An answer of 0 leaves it to the painter, so fErase is TRUE.
  const TCase cases[] = {
      {FALSE, std::nullopt, false, FALSE},
      {TRUE, LRESULT(1), true, FALSE},
      {TRUE, std::nullopt, true, TRUE},
  };
  for (const TCase& c : cases) {
    PAINTSTRUCT ps{};
    Handlers()[h.Value] = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_ERASEBKGND) return c.EraseAnswer;
      if (m == WM_PAINT) {
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        return 0;
      }
      return std::nullopt;
    };
    RECT a{10, 10, 20, 20}, b{50, 60, 70, 80};
    InvalidateRect(h, &a, FALSE);
    // Only this second call carries the erase flag, yet it must count for the whole pending
    // region, since both rectangles are painted in one cycle.
    InvalidateRect(h, &b, c.Erase);
    Log().clear();
    Pump();
    // The bounds of the union: left and top come from a (10, 10), right and bottom from b (70,
    // 80).
    EXPECT_EQ(ps.rcPaint, (RECT{10, 10, 70, 80}));
    EXPECT_EQ(!Messages(h, {WM_ERASEBKGND}).empty(), c.ExpectEraseMsg);
    EXPECT_EQ(ps.fErase, c.ExpectFErase);
    EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
  }
}

TEST_F(WmPaint, UpdateRegionArithmetic) {
  HWND h = Top(0, 0, 100, 100);
  Pump();
  RECT big{0, 0, 40, 40}, hole{10, 10, 30, 30}, outside{90, 90, 200, 200};
  InvalidateRect(h, &big, FALSE);
  ValidateRect(h, &hole);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  // A square ring cannot be described by one rectangle, hence COMPLEXREGION. The point (15, 15) is
  // in the hole and (5, 5) on the ring.
  EXPECT_EQ(GetUpdateRgn(h, r, FALSE), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(r, 15, 15));
  EXPECT_TRUE(PtInRegion(r, 5, 5));
  InvalidateRect(h, &outside, FALSE);  // clipped to the client area
  RECT u;
  EXPECT_TRUE(GetUpdateRect(h, &u, FALSE));
  // {90, 90, 200, 200} is cut to {90, 90, 100, 100}. Joined with the ring, whose bounds are {0, 0,
  // 40, 40}, it spans the whole client area.
  EXPECT_EQ(u, (RECT{0, 0, 100, 100}));
  HRGN v = CreateRectRgn(0, 0, 100, 100);
  ValidateRgn(h, v);
  EXPECT_EQ(GetUpdateRgn(h, r, FALSE), NULLREGION);
  HRGN part = CreateRectRgn(5, 5, 8, 9);
  InvalidateRgn(h, part, TRUE);
  Log().clear();
  EXPECT_TRUE(GetUpdateRect(h, &u, TRUE));
  EXPECT_EQ(u, (RECT{5, 5, 8, 9}));
  EXPECT_EQ(Messages(h, {WM_ERASEBKGND}).size(), 1u) << "GetUpdateRect erases when asked";
  // No handler is installed, so the default procedure answered 0 to the first erase. The request
  // is still used up: sending the message ends it, not a successful answer.
  EXPECT_TRUE(GetUpdateRect(h, &u, TRUE));
  EXPECT_EQ(Messages(h, {WM_ERASEBKGND}).size(), 1u) << "but only once";
  ValidateRect(h, nullptr);
  DeleteObject(part);
  DeleteObject(r);
  DeleteObject(v);

  ShowWindow(h, SW_HIDE);
  InvalidateRect(h, nullptr, TRUE);
  EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE)) << "hidden windows collect no update region";
}

// In top's coordinates a covers 10 to 60 and b covers 40 to 90 on both axes. So (45, 45) lies in
// both children, (20, 20) in a alone, and (5, 5) and (95, 95) in neither.
TEST_F(WmPaint, ChildrenAndSiblingsPaintOnlyWhatShowsOfThem) {
  HWND top = Top(0, 0, 100, 100);
  HWND a = Child(top, 10, 10, 50, 50);
  HWND b = Child(top, 40, 40, 50, 50);  // in front of a
  Handlers()[top.Value] = PaintWith(kRed);
  Handlers()[a.Value] = PaintWith(kGreen);
  Handlers()[b.Value] = PaintWith(kBlue);
  Pump();
  EXPECT_EQ(FramePixel(top, 5, 5), kRed);
  EXPECT_EQ(FramePixel(top, 20, 20), kGreen);
  EXPECT_EQ(FramePixel(top, 45, 45), kBlue) << "the front sibling covers the back one";
  EXPECT_EQ(FramePixel(top, 95, 95), kRed);

  // The parent repaints everything it owns, but its DC leaves the children's pixels alone.
  InvalidateRect(top, nullptr, TRUE);
  Pump();
  // PaintWith fills the whole client rectangle, so only the clipping of the DC can keep the red
  // off the children.
  EXPECT_EQ(FramePixel(top, 20, 20), kGreen);
  EXPECT_EQ(FramePixel(top, 45, 45), kBlue);

  // The back sibling repaints without reaching into the front one.
  InvalidateRect(a, nullptr, TRUE);
  Log().clear();
  Pump();
  // The null window selects messages of every window, so this also proves that neither the parent
  // nor b was asked to repaint.
  EXPECT_EQ(Messages(HWND{}, {WM_PAINT}), (std::vector<UINT>{WM_PAINT}));
  EXPECT_EQ(FramePixel(top, 45, 45), kBlue);

  // Bring a to the front: it is repainted and now covers the overlap.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Pump();
  EXPECT_EQ(FramePixel(top, 45, 45), kGreen);
}

TEST_F(WmPaint, PaintIsClippedToTheUpdateRegion) {
  HWND top = Top(0, 0, 100, 100);
  COLORREF color = kRed;
  // The colour is captured by reference and PaintWith is built anew for each message, so changing
  // the variable recolours the next paint without a new handler.
  Handlers()[top.Value] = [&](HWND h, UINT m, WPARAM w, LPARAM l) { return PaintWith(color)(h, m, w, l); };
  Pump();
  color = kBlue;
  RECT r{10, 10, 20, 20};
  InvalidateRect(top, &r, FALSE);
  Pump();
  EXPECT_EQ(FramePixel(top, 15, 15), kBlue);
  // The handler filled the full client area with blue. Red just outside the 10 to 20 square shows
  // that BeginPaint's DC limited the fill.
  EXPECT_EQ(FramePixel(top, 25, 15), kRed);
  EXPECT_EQ(FramePixel(top, 9, 9), kRed);
}

TEST_F(WmPaint, MovingAChildRepaintsWhatItUncovered) {
  HWND top = Top(0, 0, 100, 100);
  HWND c = Child(top, 0, 0, 20, 20);
  Handlers()[top.Value] = PaintWith(kRed);
  Handlers()[c.Value] = PaintWith(kGreen);
  Pump();
  ASSERT_EQ(FramePixel(top, 5, 5), kGreen);
  // The child leaves 0 to 20 and lands on 50 to 70. Nothing is invalidated by hand, so the move
  // itself must mark the uncovered part of the parent, as hiding the child must further down.
  MoveWindow(c, 50, 50, 20, 20, TRUE);
  Pump();
  EXPECT_EQ(FramePixel(top, 5, 5), kRed);
  EXPECT_EQ(FramePixel(top, 55, 55), kGreen);
  ShowWindow(c, SW_HIDE);
  Pump();
  EXPECT_EQ(FramePixel(top, 55, 55), kRed);
}

TEST_F(WmPaint, DCsHeldAcrossResizeAndDestructionStaySafe) {
  HWND top = Top(0, 0, 40, 40);
  HWND child = Child(top, 0, 0, 10, 10);
  Pump();
  HDC dc = GetDC(top);
  HDC childDC = GetDC(child);
  MoveWindow(top, 0, 0, 300, 300, TRUE);  // a new framebuffer
  // The child now covers 100 to 110, so (105, 105) is its middle. Both DCs were obtained before
  // the moves and must pick up the new positions.
  MoveWindow(child, 100, 100, 10, 10, TRUE);
  RECT all{0, 0, 300, 300};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(dc, &all, red);
  EXPECT_EQ(FramePixel(top, 250, 250), kRed) << "the held DC draws into the new framebuffer";
  EXPECT_NE(FramePixel(top, 105, 105), kRed) << "and still leaves the moved child alone";
  // The rectangle is far larger than the 10 by 10 child; its DC cuts the fill to the child.
  FillRect(childDC, &all, red);
  EXPECT_EQ(FramePixel(top, 105, 105), kRed) << "the child's DC follows the child";
  EXPECT_EQ(WindowFromDC(childDC), child);
  // The framebuffer is freed with the window; drawing on its DCs afterwards must write nowhere
  // (AddressSanitizer stops the test on a write into freed memory).
  DestroyWindow(top);
  FillRect(dc, &all, red);
  FillRect(childDC, &all, red);
  EXPECT_FALSE(WindowFromDC(childDC));
  // A DC handle outlives its window, so its holder can still release it, and the call reports
  // success.
  EXPECT_EQ(ReleaseDC(top, dc), 1);
  ReleaseDC(child, childDC);
  DeleteObject(red);
}

TEST_F(WmPaint, UpdateWindowPaintsAtOnce) {
  HWND h = Top(0, 0, 30, 30);
  Pump();
  InvalidateRect(h, nullptr, FALSE);
  Log().clear();
  // No Pump here: the WM_PAINT in the log can only have been sent directly by UpdateWindow.
  UpdateWindow(h);
  EXPECT_EQ(Messages(h, {WM_PAINT}).size(), 1u);
  Log().clear();
  UpdateWindow(h);
  EXPECT_TRUE(Messages(h, {WM_PAINT}).empty()) << "nothing to paint, nothing sent";
}

TEST_F(WmPaint, FrameShowsCaptionInTheActivationColoursAndTheCloseBox) {
  HWND a = CreateWindowEx(0, ProbeClass(), "A", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 200, 100, HWND{}, 0, 0, nullptr);
  // Created last, so b takes the activation and a must show the inactive caption.
  HWND b = CreateWindowEx(0, ProbeClass(), "B", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 300, 0, 200, 100, HWND{}, 0, 0, nullptr);
  Pump();
  EXPECT_EQ(GetActiveWindow(), b);
  // Caption pixels away from the text: just left of the close box.
  EXPECT_EQ(FramePixel(b, 170, 8), COLORREF(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(FramePixel(a, 170, 8), COLORREF(GetSysColor(COLOR_INACTIVECAPTION)));
  EXPECT_EQ(FramePixel(a, 0, 50), COLORREF(GetSysColor(COLOR_3DLIGHT)));
  // The window is 200 wide, so 199 is its last column. FramePixel takes window coordinates, which
  // is why frame pixels can be read at all.
  EXPECT_EQ(FramePixel(a, 199, 50), COLORREF(GetSysColor(COLOR_3DDKSHADOW)));
  // The close box: a face-coloured button with a dark cross in its middle.
  EXPECT_EQ(FramePixel(a, 181, 7), COLORREF(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(FramePixel(a, 183, 8), COLORREF(GetSysColor(COLOR_BTNTEXT)));
  SetActiveWindow(a);
  Pump();
  EXPECT_EQ(FramePixel(a, 170, 8), COLORREF(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(FramePixel(b, 170, 8), COLORREF(GetSysColor(COLOR_INACTIVECAPTION)));
}

}  // namespace
}  // namespace veneer::test
