// Windows: creation and destruction messages, failures, geometry and frames, z-order and hit
// testing, regions, text, window longs and subclassing.

#include <cstring>

#include "tests/platform/wm/WmTestSupport.h"

namespace veneer::test {
namespace {

using WmWindow = WmTest;

// Checks window management by calling the API and comparing return values, last errors, rectangles
// and the logged messages. Most windows use the probe class, whose procedure logs each message
// before a handler or DefWindowProc answers it. Messages sent during creation go through
// CreationHandler(), because a handle is not known, and so cannot be a key in Handlers(), until
// CreateWindowEx returns. Failure checks reset or provoke the last error first, and geometry
// checks work in screen, window and client coordinates, which differ by the frame's width.
TEST_F(WmWindow, CreationSendsNcCreateCreateSizeMoveWithTheCreateStruct) {
  int marker = 7;
  const void* seenParam = nullptr;
  Integer seenCx = 0;
  CreationHandler() = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_CREATE) {
      // For WM_CREATE the LPARAM points to a structure that is valid only during the message, so
      // the wanted values are copied out.
      auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
      seenParam = cs->lpCreateParams;
      seenCx = cs->cx;
    }
    return std::nullopt;
  };
  HWND h = CreateWindowEx(0, ProbeClass(), "t", WS_POPUP, 10, 20, 30, 40, HWND{}, 0, 0, &marker);
  ASSERT_TRUE(h);
  // WM_SHOWWINDOW is in the filter but not in the expected list: a window created without
  // WS_VISIBLE must not get it.
  EXPECT_EQ(Messages(h, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_EQ(seenParam, &marker);
  EXPECT_EQ(seenCx, 30);
  EXPECT_FALSE(IsWindowVisible(h));
}

TEST_F(WmWindow, DestroyTellsParentFirstAndNcDestroysChildrenFirst) {
  HWND p = Top(0, 0, 100, 100);
  HWND c = Child(p, 0, 0, 10, 10);
  HWND g = Child(c, 0, 0, 5, 5);
  Log().clear();
  ASSERT_TRUE(DestroyWindow(p));
  std::vector<std::pair<HWND, UINT>> seq;
  for (const TLogged& e : Log())
    if (e.Msg == WM_DESTROY || e.Msg == WM_NCDESTROY) seq.push_back({e.Window, e.Msg});
  // WM_DESTROY runs from the parent down, while all the children still exist. WM_NCDESTROY runs
  // from the innermost child up, so a parent's is the last message of the tree.
  std::vector<std::pair<HWND, UINT>> want = {{p, WM_DESTROY},   {c, WM_DESTROY},   {g, WM_DESTROY},
                                             {g, WM_NCDESTROY}, {c, WM_NCDESTROY}, {p, WM_NCDESTROY}};
  EXPECT_EQ(seq, want);
  EXPECT_FALSE(IsWindow(p));
  EXPECT_FALSE(IsWindow(g));
  EXPECT_FALSE(DestroyWindow(p));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WmWindow, CreationFailuresReturnZero) {
  struct TCase {
    const char* Name;
    // Held as a function so that creation runs inside the loop, after the last error has been
    // cleared.
    std::function<HWND()> Create;
    DWORD Error;
  };
  std::vector<TCase> cases = {
      {"unknown class", [] { return CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, HWND{}, 0, 0, nullptr); },
       ERROR_CANNOT_FIND_WND_CLASS},
      {"child without parent",
       [] { return CreateWindowEx(0, ProbeClass(), "", WS_CHILD, 0, 0, 1, 1, HWND{}, 0, 0, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"dead parent",
       [] { return CreateWindowEx(0, ProbeClass(), "", WS_CHILD, 0, 0, 1, 1, HWND(std::uintptr_t(0x777)), 0, 0, nullptr); },
       ERROR_INVALID_WINDOW_HANDLE},
  };
  for (const TCase& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(c.Create()) << c.Name;
    EXPECT_EQ(GetLastError(), c.Error) << c.Name;
  }
  for (LRESULT refuse : {LRESULT(FALSE), LRESULT(-1)}) {
    // Each message has its own way to refuse: FALSE from WM_NCCREATE, -1 from WM_CREATE. The pairs
    // cannot be swapped, since 0 from WM_CREATE means success.
    UINT when = refuse == FALSE ? WM_NCCREATE : WM_CREATE;
    CreationHandler() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == when) return refuse;
      return std::nullopt;
    };
    Log().clear();
    EXPECT_FALSE(CreateWindowEx(0, ProbeClass(), "", WS_POPUP, 0, 0, 1, 1, HWND{}, 0, 0, nullptr));
    // The caller never got a handle, so the log is searched across all windows for exactly one
    // WM_NCDESTROY.
    EXPECT_EQ(Messages(HWND{}, {WM_NCDESTROY}).size(), 1u) << "a refused window is cleaned up";
  }
}

TEST_F(WmWindow, AbsurdGeometryIsKeptInBoundsAndStillDrawable) {
  HWND h = CreateWindowEx(0, ProbeClass(), "", WS_POPUP | WS_VISIBLE, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX,
                          HWND{}, 0, 0, nullptr);
  ASSERT_TRUE(h);
  RECT r;
  GetWindowRect(h, &r);
  // With origin and size at the limits, a plain sum could wrap and put the right edge before the
  // left.
  EXPECT_LT(r.Left, r.Right);
  EXPECT_LT(r.Top, r.Bottom);
  TFrameBufferView fb = FrameBuffer(h);
  EXPECT_LE(fb.Width, 4096);
  HDC dc = GetDC(h);
  RECT all{0, 0, INT32_MAX / 2, INT32_MAX / 2};
  EXPECT_TRUE(FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH))));
  ReleaseDC(h, dc);
  EXPECT_TRUE(SetWindowPos(h, HWND{}, INT32_MAX, INT32_MIN, -5, -5, SWP_NOZORDER));
  GetWindowRect(h, &r);
  // The negative width passed above is taken as zero, not as an inverted rectangle.
  EXPECT_EQ(r.Width(), 0);
  // Points a caller passes translate with 32-bit wrap-around, not signed overflow.
  MoveWindow(h, -100, 50, 10, 10, FALSE);
  POINT p{INT32_MIN, INT32_MAX};
  ClientToScreen(h, &p);
  // The popup has no frame, so its client origin is (-100, 50). INT32_MIN - 100 wraps to INT32_MAX
  // - 99, and INT32_MAX + 50 wraps to INT32_MIN + 49. The way back must restore the point exactly.
  EXPECT_EQ(p, (POINT{INT32_MAX - 99, INT32_MIN + 49}));
  ScreenToClient(h, &p);
  EXPECT_EQ(p, (POINT{INT32_MIN, INT32_MAX}));
  // A null target window stands for the screen, so this must agree with ClientToScreen.
  MapWindowPoints(h, HWND{}, &p, 1);
  EXPECT_EQ(p, (POINT{INT32_MAX - 99, INT32_MIN + 49}));
  Pump();
}

TEST_F(WmWindow, ClassRegistrationIsCaseInsensitiveAndUnique) {
  // Makes sure "Probe" is registered, so that "PROBE" collides with it whatever test ran before.
  ProbeClass();
  WNDCLASS wc{};
  wc.lpfnWndProc = ProbeProc;
  wc.lpszClassName = "PROBE";
  EXPECT_EQ(RegisterClass(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  // The name is new this time, so the refusal is due to the missing procedure.
  wc.lpfnWndProc = nullptr;
  wc.lpszClassName = "Other";
  EXPECT_EQ(RegisterClass(&wc), 0);
  HWND h = Top(0, 0, 5, 5);
  EXPECT_FALSE(UnregisterClass("probe", 0));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  char name[16];
  // The result counts the characters without the terminator, and the name keeps the spelling of
  // its registration.
  EXPECT_EQ(GetClassName(h, name, sizeof name), 5);
  EXPECT_STREQ(name, "Probe");
}

TEST_F(WmWindow, FrameMetricsGiveTheClassicClientOffsets) {
  struct TCase {
    DWORD Style, ExStyle;
    RECT Insets;  // left, top, right, bottom
  };
  const TCase cases[] = {
      {WS_POPUP, 0, {0, 0, 0, 0}},
      {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
      {WS_CAPTION | WS_SYSMENU, 0, {3, 22, 3, 3}},                     // single border with caption
      {WS_OVERLAPPEDWINDOW, 0, {4, 23, 4, 4}},                         // sizeable
      {WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, {3, 22, 3, 3}},     // dialog
      {WS_CAPTION, WS_EX_TOOLWINDOW, {3, 18, 3, 3}},                   // tool window caption 15
      {WS_CHILD | WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 3, 3}},
  };
  for (const TCase& c : cases) {
    RECT r{100, 100, 200, 200};
    AdjustWindowRectEx(&r, c.Style, FALSE, c.ExStyle);
    // The outer rectangle is the client rectangle grown by the insets. For the sizeable style,
    // {100, 100, 200, 200} with insets 4, 23, 4, 4 becomes {96, 77, 204, 204}.
    EXPECT_EQ(r, (RECT{100 - c.Insets.Left, 100 - c.Insets.Top, 200 + c.Insets.Right, 200 + c.Insets.Bottom}))
        << std::hex << c.Style << " " << c.ExStyle;
  }
  // A single-border form of client 608 x 486 is 614 x 511 with its client at (3, 22).
  HWND f = CreateWindowEx(0, ProbeClass(), "Form1", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 206, 170, 614, 511,
                          HWND{}, 0, 0, nullptr);
  RECT cr;
  GetClientRect(f, &cr);
  // 614 - 3 - 3 = 608 and 511 - 22 - 3 = 486.
  EXPECT_EQ(cr, (RECT{0, 0, 608, 486}));
  POINT p{0, 0};
  ClientToScreen(f, &p);
  // The window's origin plus its insets: 206 + 3 and 170 + 22.
  EXPECT_EQ(p, (POINT{209, 192}));
  HWND c = Child(f, 10, 20, 50, 50);
  POINT q{5, 5};
  ClientToScreen(c, &q);
  EXPECT_EQ(q, (POINT{209 + 15, 192 + 25}));
  ScreenToClient(f, &q);
  // Converted back through the form and not the child, so the child's offset stays in: 10 + 5 and
  // 20 + 5.
  EXPECT_EQ(q, (POINT{15, 25}));
  RECT wr;
  GetWindowRect(c, &wr);
  // The child starts at the form's client origin plus (10, 20), that is 209 + 10 and 192 + 20, and
  // is 50 wide and high.
  EXPECT_EQ(wr, (RECT{219, 212, 269, 262}));
}

TEST_F(WmWindow, WindowFromPointFollowsZOrderVisibilityEnablingAndRegions) {
  HWND top = Top(100, 100, 200, 200);
  HWND a = Child(top, 10, 10, 100, 100);
  HWND b = Child(top, 50, 50, 100, 100);  // created later: in front of a
  // Large enough to cover every point tested below and created with WS_VISIBLE, so it would win
  // the hit tests if message-only windows took part in them.
  HWND msgOnly = CreateWindowEx(0, ProbeClass(), "", WS_VISIBLE, 0, 0, 2000, 2000, HWND_MESSAGE, 0, 0, nullptr);
  ASSERT_TRUE(msgOnly);
  EXPECT_FALSE(IsWindowVisible(msgOnly));
  // On the screen a covers 110 to 210 and b covers 150 to 250, so (170, 170) is in both. (120,
  // 120) is in a alone and (290, 290) only in top.
  EXPECT_EQ(WindowFromPoint({170, 170}), b);  // overlap: the front sibling
  EXPECT_EQ(WindowFromPoint({120, 120}), a);
  EXPECT_EQ(WindowFromPoint({290, 290}), top);
  EXPECT_FALSE(WindowFromPoint({10, 10}));
  SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint({170, 170}), a);
  EnableWindow(a, FALSE);
  EXPECT_EQ(WindowFromPoint({170, 170}), b) << "a disabled child is passed over";
  ShowWindow(b, SW_HIDE);
  // With a disabled and b hidden, the point falls through to the parent.
  EXPECT_EQ(WindowFromPoint({170, 170}), top);
  // Client coordinates here: (70, 70) is the same spot as (170, 170) on the screen.
  EXPECT_EQ(ChildWindowFromPoint(top, {70, 70}), a) << "ChildWindowFromPoint sees disabled children";
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(ChildWindowFromPoint(top, {70, 70}), b) << "and hidden ones";
  EXPECT_EQ(ChildWindowFromPointEx(top, {70, 70}, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED), top);
  // A point outside the parent gives null, whereas a point inside it that hits no child gives the
  // parent itself.
  EXPECT_FALSE(ChildWindowFromPoint(top, {-1, 5}));

  // A region: only the left half of the top-level window takes the mouse.
  HWND under = Top(0, 0, 400, 400);
  // The newer window under covers top at first, so top has to be raised before its region can
  // matter.
  SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ASSERT_EQ(WindowFromPoint({250, 250}), top);
  // The region is in window coordinates, so x from 0 to 100 is 100 to 200 on the screen: (150,
  // 250) is inside, (250, 250) is not. On success the window owns the region, which is why it is
  // not deleted here.
  EXPECT_EQ(SetWindowRgn(top, CreateRectRgn(0, 0, 100, 200), TRUE), 1);
  EXPECT_EQ(WindowFromPoint({250, 250}), under);
  EXPECT_EQ(WindowFromPoint({150, 250}), top);
  EXPECT_EQ(SendMessage(top, WM_NCHITTEST, 0, MakeLParam(250, 250)), HTNOWHERE);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(top, copy), SIMPLEREGION);
  RECT box;
  GetRgnBox(copy, &box);
  EXPECT_EQ(box, (RECT{0, 0, 100, 200}));
  SetWindowRgn(top, HRGN{}, TRUE);
  // Once the region is removed there is nothing to copy, which is reported as ERROR and not as an
  // empty region.
  EXPECT_EQ(GetWindowRgn(top, copy), ERROR);
  EXPECT_EQ(WindowFromPoint({250, 250}), top);
  DeleteObject(copy);
}

TEST_F(WmWindow, HitTestOfTheFrame) {
  HWND f = CreateWindowEx(0, ProbeClass(), "F", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 200, 150, HWND{}, 0,
                          0, nullptr);
  HWND s = CreateWindowEx(0, ProbeClass(), "S", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 100, 200, 150, HWND{}, 0, 0,
                          nullptr);
  struct TCase {
    HWND W;
    POINT P;
    LRESULT Hit;
  };
  // Points are in screen coordinates. The fixed frame f reports its edge as HTBORDER, while the
  // sizeable s names the side or corner that would be dragged. (598, 248) is two pixels inside the
  // corner of s at (600, 250).
  const TCase cases[] = {
      {f, {150, 110}, HTCAPTION}, {f, {150, 150}, HTCLIENT},  {f, {101, 150}, HTBORDER},
      {f, {290, 110}, HTCLOSE},   {f, {50, 50}, HTNOWHERE},   {s, {401, 150}, HTLEFT},
      {s, {598, 248}, HTBOTTOMRIGHT}, {s, {500, 101}, HTTOP},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SendMessage(c.W, WM_NCHITTEST, 0, MakeLParam(c.P.X, c.P.Y)), c.Hit) << c.P.X << "," << c.P.Y;
}

TEST_F(WmWindow, TextLongsPropertiesAndSubclassing) {
  HWND h = Top(0, 0, 10, 10);
  EXPECT_TRUE(SetWindowText(h, "Hello"));
  char buf[4];
  // The size of 4 includes the terminator, so three characters fit. GetWindowTextLength still
  // reports the full 5.
  EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "Hel");
  EXPECT_EQ(GetWindowTextLength(h), 5);
  EXPECT_EQ(SetWindowLongPtr(h, GWLP_USERDATA, 42), 0);
  EXPECT_EQ(GetWindowLongPtr(h, GWLP_USERDATA), 42);
  EXPECT_EQ(GetWindowLongPtr(h, 12345), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_TRUE(SetProp(h, "Obj", &buf));
  // Property names are matched without regard to case.
  EXPECT_EQ(GetProp(h, "OBJ"), &buf);

  // Static because a WNDPROC is a plain function pointer, so the hook cannot capture the procedure
  // it must forward to.
  static WNDPROC oldProc;
  static int seen;
  seen = 0;
  WNDPROC hook = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER + 1) ++seen;
    return CallWindowProc(oldProc, w, m, wp, lp);
  };
  oldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook)));
  EXPECT_EQ(oldProc, &ProbeProc);
  Log().clear();
  SendMessage(h, WM_USER + 1, 0, 0);
  EXPECT_EQ(seen, 1);
  // No filter is given, so the log must hold this message once and nothing else.
  EXPECT_EQ(Messages(h), (std::vector<UINT>{WM_USER + 1})) << "the old procedure still gets it";
}

TEST_F(WmWindow, ShowEnableAndParentage) {
  HWND p = Top(0, 0, 100, 100, WS_POPUP);
  HWND c = Child(p, 0, 0, 10, 10);
  EXPECT_FALSE(IsWindowVisible(c)) << "a hidden parent hides its children";
  // ShowWindow returns the earlier visibility, not success: false on the first call, true on the
  // second.
  EXPECT_FALSE(ShowWindow(p, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(c));
  EXPECT_TRUE(ShowWindow(p, SW_SHOW));
  // EnableWindow returns whether the window was disabled before the call, hence false here and
  // true when it is enabled again.
  EXPECT_FALSE(EnableWindow(c, FALSE));
  EXPECT_FALSE(IsWindowEnabled(c));
  EXPECT_TRUE(EnableWindow(c, TRUE));
  EXPECT_EQ(Messages(c, {WM_ENABLE}).size(), 2u);
  HWND q = Top(200, 0, 100, 100);
  EXPECT_EQ(GetParent(c), p);
  EXPECT_EQ(SetParent(c, q), p);
  EXPECT_EQ(GetParent(c), q);
  EXPECT_TRUE(IsChild(q, c));
  EXPECT_FALSE(IsChild(p, c));
  // The child keeps its position (0, 0) relative to the new parent, so it now covers 200 to 210 on
  // the screen.
  EXPECT_EQ(WindowFromPoint({205, 5}), c);
  // Accepting this would make a cycle in the parent chain.
  EXPECT_FALSE(SetParent(q, c)) << "a window cannot go under its own child";
}

}  // namespace
}  // namespace veneer::test
