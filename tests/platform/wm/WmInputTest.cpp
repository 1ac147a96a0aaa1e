// Input: mouse messages and their coordinates and flags, double clicks, capture, focus and
// activation, keys with their key data, TranslateMessage, the caption and the close box.

#include "tests/platform/wm/WmTestSupport.h"

namespace veneer::test {
namespace {

using WmInput = WmTest;

// The child's client origin is the sum of both offsets, (120, 130) on the screen, so the pointer
// at (125, 135) has to arrive as (5, 5) in the child and not in the top-level window.
TEST_F(WmInput, MouseMessagesCarryClientCoordinatesAndKeyFlags) {
  HWND top = Top(100, 100, 200, 200);
  HWND c = Child(top, 20, 30, 50, 50);
  Pump();
  // Creating and activating the windows logs messages too. Pumping first and then clearing leaves
  // only what the input below causes, so the exact counts hold.
  Log().clear();
  Display->KeyDown(VK_SHIFT);
  Display->MoveMouse(125, 135);
  Display->Press();
  Pump();
  auto moves = Entries(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].Window, c);
  EXPECT_EQ(moves[0].LParam, MakeLParam(5, 5));
  // The press was already queued when the move was retrieved, yet the move has no MK_LBUTTON: the
  // flags describe the moment of the event, not of its retrieval.
  EXPECT_EQ(moves[0].WParam, MK_SHIFT);
  auto downs = Entries(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].WParam, MK_SHIFT | MK_LBUTTON);
  auto cursors = Entries(WM_SETCURSOR);
  ASSERT_FALSE(cursors.empty());
  EXPECT_EQ(cursors[0].LParam, MakeLParam(HTCLIENT, WM_MOUSEMOVE));
}

TEST_F(WmInput, SetCursorPosMovesThePointerLikeADevice) {
  HWND top = Top(100, 100, 50, 50);
  Pump();
  Log().clear();
  EXPECT_TRUE(SetCursorPos(110, 120));
  // The position is read before any pump, so it must change at once, while WM_MOUSEMOVE waits in
  // the queue.
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{110, 120}));
  Pump();
  auto moves = Entries(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].Window, top);
  EXPECT_EQ(moves[0].LParam, MakeLParam(10, 20));
  // Each axis is clamped on its own: x = -50 becomes 0 and y = 5000 becomes 1023, the last row.
  SetCursorPos(-50, 5000);
  GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{0, 1023})) << "kept on the screen";
}

TEST_F(WmInput, ConsecutiveMovesMergeIntoOneMessage) {
  HWND top = Top(0, 0, 200, 200);
  Pump();
  Log().clear();
  // There must be no pump inside the loop, as only moves still waiting in the queue merge. The
  // survivor holds the last position, x = 10 + 4 = 14.
  for (int i = 0; i < 5; ++i) Display->MoveMouse(10 + i, 10);
  Pump();
  auto moves = Entries(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].Window, top);
  EXPECT_EQ(moves[0].LParam, MakeLParam(14, 10));
}

TEST_F(WmInput, DoubleClickNeedsTheClassStyleTimeAndDistance) {
  struct TCase {
    const char* Name;
    bool ClassDbl;
    DWORD Gap;
    Integer Dx, Dy;
    UINT Second;
  };
  // Both limits are inclusive: a gap of 500 and an offset of 2 still pair the clicks, 501 or 3 do
  // not. Second is the message expected for the second press.
  const TCase cases[] = {
      {"quick, same place", true, 0, 0, 0, WM_LBUTTONDBLCLK},
      {"at the time limit", true, 500, 0, 0, WM_LBUTTONDBLCLK},
      {"too slow", true, 501, 0, 0, WM_LBUTTONDOWN},
      {"within two pixels", true, 100, 2, -2, WM_LBUTTONDBLCLK},
      {"three pixels away", true, 100, 3, 0, WM_LBUTTONDOWN},
      {"class without CS_DBLCLKS", false, 0, 0, 0, WM_LBUTTONDOWN},
  };
  for (const TCase& c : cases) {
    // The fixture is restarted for each case, so the last click of one case cannot pair with the
    // first of the next and the log holds one window's clicks only.
    SetUp();
    HWND h = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, c.ClassDbl);
    Pump();
    Display->Click(50, 50);
    Pump();
    Display->AdvanceClock(c.Gap);
    Display->Click(50 + c.Dx, 50 + c.Dy);
    Pump();
    EXPECT_EQ(Messages(h, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (std::vector<UINT>{WM_LBUTTONDOWN, c.Second}))
        << c.Name;
    TearDown();
  }
  // This SetUp follows the loop's last TearDown and is matched by the TearDown that the test
  // framework runs at the end.
  SetUp();
  HWND h = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, true);
  Pump();
  // All three clicks are queued before the pump, so pairing must not depend on when messages are
  // retrieved. The double click uses up the pair, which makes the third press a plain
  // WM_LBUTTONDOWN.
  for (int i = 0; i < 3; ++i) Display->Click(50, 50);
  Pump();
  EXPECT_EQ(Messages(h, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}))
      << "a third click starts over";
}

TEST_F(WmInput, CaptureSendsMouseToTheCapturingWindowAndReportsItsLoss) {
  HWND top = Top(0, 0, 300, 300);
  HWND a = Child(top, 0, 0, 100, 100);
  HWND b = Child(top, 150, 150, 100, 100);
  Pump();
  EXPECT_FALSE(SetCapture(a));
  EXPECT_EQ(GetCapture(), a);
  Log().clear();
  // The point lies inside b, so only the capture can bring the move to a. The client origin of a
  // is (0, 0), hence its coordinates equal the screen's.
  Display->MoveMouse(200, 210);
  Pump();
  auto moves = Entries(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].Window, a);
  EXPECT_EQ(moves[0].LParam, MakeLParam(200, 210));
  EXPECT_TRUE(Entries(WM_SETCURSOR).empty()) << "no hit testing while captured";
  Display->MoveMouse(-5, 10);  // outside every window
  Pump();
  ASSERT_EQ(Entries(WM_MOUSEMOVE).size(), 2u);
  EXPECT_EQ(Entries(WM_MOUSEMOVE)[1].LParam, MakeLParam(-5, 10));

  // SetCapture returns the previous holder, and WM_CAPTURECHANGED is in the log without a pump.
  // Its LParam names the window that takes over, or is 0 after ReleaseCapture.
  EXPECT_EQ(SetCapture(b), a);
  auto lost = Entries(WM_CAPTURECHANGED);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0].Window, a);
  EXPECT_EQ(lost[0].LParam, LPARAM(b.Value));
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_FALSE(GetCapture());
  EXPECT_EQ(Entries(WM_CAPTURECHANGED).back().Window, b);
  EXPECT_EQ(Entries(WM_CAPTURECHANGED).back().LParam, 0);
  SetCapture(a);
  DestroyWindow(a);
  EXPECT_FALSE(GetCapture()) << "a destroyed window gives up the capture";
}

TEST_F(WmInput, TheWheelGoesToTheWindowUnderThePointerElseTheCaptureOrTheFocus) {
  HWND top = Top(0, 0, 300, 300);
  HWND a = Child(top, 0, 0, 100, 100);
  HWND b = Child(top, 150, 150, 100, 100);
  Pump();
  SetFocus(a);
  struct Case {
    Integer X, Y;
    bool Capture;
    HWND Expected;
  };
  // In turn: over b the wheel ignores the focus on a; at (400, 400), outside the top-level window,
  // it falls back to the focus; with a capturing, it goes to a even though the pointer is over b.
  for (const Case& c : {Case{200, 210, false, b}, {400, 400, false, a}, {200, 210, true, a}}) {
    if (c.Capture) SetCapture(a);
    Display->MoveMouse(c.X, c.Y);
    Pump();
    Log().clear();
    Display->Wheel(-WHEEL_DELTA);
    Pump();
    const auto wheels = Entries(WM_MOUSEWHEEL);
    ASSERT_FALSE(wheels.empty()) << c.X;
    EXPECT_EQ(wheels[0].Window, c.Expected) << c.X << " " << c.Capture;
    EXPECT_EQ(SmallInt(HiWord(wheels[0].WParam)), -WHEEL_DELTA);
    // For b at (150, 150) client coordinates would be (50, 60), but the message must hold (200,
    // 210).
    EXPECT_EQ(wheels[0].LParam, MakeLParam(c.X, c.Y)) << "the position is the screen's";
    // Called in each round, also without a capture, so that none carries over into the next case.
    ReleaseCapture();
  }
}

TEST_F(WmInput, FocusMovesWithKillAndSetFocusAndLeavesDestroyedWindows) {
  HWND top = Top(0, 0, 300, 300);
  HWND a = Child(top, 0, 0, 10, 10);
  HWND b = Child(top, 20, 0, 10, 10);
  Pump();
  EXPECT_EQ(GetFocus(), top) << "activation gave the top-level window the focus";
  Log().clear();
  EXPECT_EQ(SetFocus(a), top);
  EXPECT_EQ(SetFocus(b), a);
  // The WParam of each message names the other window of the change: the one gaining the focus for
  // WM_KILLFOCUS, the one losing it for WM_SETFOCUS. The log is read without a pump, so both must
  // be delivered within SetFocus.
  std::vector<std::tuple<HWND, UINT, WPARAM>> seq;
  for (const TLogged& e : Log())
    if (e.Msg == WM_SETFOCUS || e.Msg == WM_KILLFOCUS) seq.push_back({e.Window, e.Msg, e.WParam});
  std::vector<std::tuple<HWND, UINT, WPARAM>> want = {{top, WM_KILLFOCUS, a.Value},
                                                      {a, WM_SETFOCUS, top.Value},
                                                      {a, WM_KILLFOCUS, b.Value},
                                                      {b, WM_SETFOCUS, a.Value}};
  EXPECT_EQ(seq, want);
  // The focus goes to the parent of the destroyed window, not back to a, which had it before.
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), top);
  EXPECT_EQ(SetFocus(HWND{}), top);
  EXPECT_FALSE(GetFocus());
}

TEST_F(WmInput, ClickingAnInactiveWindowActivatesItFirst) {
  HWND a = Top(0, 0, 100, 100);
  HWND b = Top(200, 0, 100, 100);
  HWND child = Child(a, 10, 10, 20, 20);
  Pump();
  // The window created last is the active one, so the click on a has a real change of activation
  // to cause.
  ASSERT_EQ(GetActiveWindow(), b);
  Log().clear();
  Display->Click(15, 15);
  Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  auto acts = Entries(WM_MOUSEACTIVATE);
  ASSERT_FALSE(acts.empty());
  // The question goes to the child under the pointer, while WParam names the top-level window that
  // would be activated.
  EXPECT_EQ(acts[0].Window, child);
  EXPECT_EQ(acts[0].WParam, WPARAM(a.Value));
  std::vector<UINT> order = Messages(HWND{}, {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN});
  EXPECT_EQ(order.back(), WM_LBUTTONDOWN);
  auto activate = Entries(WM_ACTIVATE);
  ASSERT_EQ(activate.size(), 2u);
  EXPECT_EQ(activate[0].Window, b);
  EXPECT_EQ(LoWord(activate[0].WParam), WA_INACTIVE);
  EXPECT_EQ(activate[1].Window, a);
  EXPECT_EQ(LoWord(activate[1].WParam), WA_CLICKACTIVE);
  EXPECT_EQ(TopLevelWindowsFrontToBack().front(), a) << "activation brings the window to the front";

  // A window that answers MA_NOACTIVATEANDEAT is neither activated nor clicked.
  Handlers()[b.Value] = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Only the press is eaten: the checks below still expect the WM_LBUTTONUP of the same click to
    // reach b.
    if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATEANDEAT;
    return std::nullopt;
  };
  Log().clear();
  Display->Click(250, 50);
  Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(Messages(b, {WM_LBUTTONDOWN}).size(), 0u);
  EXPECT_EQ(Messages(b, {WM_LBUTTONUP}).size(), 1u);
}

TEST_F(WmInput, KeyMessagesCarryRepeatCountsAndTheAltContext) {
  HWND h = Top(0, 0, 100, 100);
  Pump();
  Log().clear();
  Display->KeyDown('A');
  Display->KeyDown('A');
  Display->KeyDown('A', 2);  // auto-repeat while the first press is still queued
  Display->KeyUp('A');
  Pump();
  auto downs = Entries(WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].Window, h);
  EXPECT_EQ(downs[0].WParam, WPARAM('A'));
  // The counts of the three queued presses add up to 1 + 1 + 2 = 4 in a single message.
  EXPECT_EQ(downs[0].LParam & KF_REPEATMASK, 4) << "queued repeats add up";
  EXPECT_EQ((downs[0].LParam >> 16) & 0xFF, 0x1E) << "scan code";
  // KF_REPEAT tells whether the key was down before the message. It is clear here because the
  // merged message stands for the first press, and set on the key up.
  EXPECT_EQ(downs[0].LParam & (KF_REPEAT | KF_UP | KF_ALTDOWN), 0);
  auto ups = Entries(WM_KEYUP);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].LParam & (KF_REPEAT | KF_UP), KF_REPEAT | KF_UP);
  EXPECT_EQ(Messages(h, {WM_CHAR}), (std::vector<UINT>{WM_CHAR})) << "TranslateMessage gave one character";
  EXPECT_EQ(Entries(WM_CHAR)[0].WParam, WPARAM('a'));

  Log().clear();
  Display->KeyDown(VK_MENU);
  Display->KeyPress('F');
  Display->KeyUp(VK_MENU);
  Pump();
  // WM_KEYDOWN, WM_KEYUP and WM_CHAR are in the filter to show that none of them occurs while Alt
  // is held.
  EXPECT_EQ(Messages(h, {WM_KEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_KEYUP, WM_CHAR}),
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP}));
  auto sys = Entries(WM_SYSKEYDOWN);
  EXPECT_EQ(sys[1].WParam, WPARAM('F'));
  EXPECT_TRUE(sys[1].LParam & KF_ALTDOWN);
  EXPECT_EQ(Entries(WM_SYSCHAR)[0].WParam, WPARAM('f'));
}

TEST_F(WmInput, TranslateMessageFollowsShiftCapsLockAndControl) {
  HWND h = Top(0, 0, 100, 100);
  Pump();
  Log().clear();
  Display->TypeText("Hi! a-b");
  Display->KeyDown(VK_CONTROL);
  Display->KeyPress('C');
  Display->KeyUp(VK_CONTROL);
  Display->KeyPress(VK_CAPITAL);
  Display->KeyPress('Q');
  Display->KeyPress(VK_LEFT);  // no character
  Pump();
  std::string typed;
  for (const TLogged& e : Entries(WM_CHAR)) typed += char(e.WParam);
  // Control turns C into character 3, and Caps Lock gives a capital Q without Shift. The escape
  // ends at Q, which is no hex digit; a letter from A to F there would be read as part of it.
  EXPECT_EQ(typed, std::string("Hi! a-b\x03Q"));
  (void)h;
}

TEST_F(WmInput, KeyStateFollowsRetrievalWhileAsyncStateFollowsTheDevice) {
  Top(0, 0, 100, 100);
  Pump();
  Display->KeyDown(VK_SHIFT);
  EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000) << "not retrieved yet";
  Pump();
  EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
  Byte state[256];
  GetKeyboardState(state);
  EXPECT_TRUE(state[VK_SHIFT] & 0x80);
  // Pressing the general VK_SHIFT also marks the left Shift key as down.
  EXPECT_TRUE(state[VK_LSHIFT] & 0x80);
  Display->KeyPress(VK_CAPITAL);
  Pump();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1) << "toggled";
  Display->KeyUp(VK_SHIFT);
  Pump();
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
}

TEST_F(WmInput, CaptionDragMovesTheWindowAndTheCloseBoxCloses) {
  HWND f = CreateWindowEx(0, ProbeClass(), "F", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 200, 150, HWND{}, 0,
                          0, nullptr);
  Pump();
  Display->MoveMouse(150, 110);
  Display->Press();
  // The pointer travels by (20, 30), so the corner goes from (100, 100) to (120, 130) and the size
  // of 200 x 150 stays. The release is queued before the pump, so the whole drag runs within it.
  Display->MoveMouse(170, 140);
  Display->Release();
  Pump();
  RECT r;
  GetWindowRect(f, &r);
  EXPECT_EQ(r, (RECT{120, 130, 320, 280}));
  EXPECT_FALSE(Entries(WM_MOVE).empty());

  // Pressing the close box and releasing it elsewhere does nothing; releasing on it closes.
  Log().clear();
  Display->MoveMouse(310, 140);  // close box of the moved window
  Display->Press();
  Display->MoveMouse(200, 200);
  Display->Release();
  Pump();
  EXPECT_TRUE(IsWindow(f));
  Display->MoveMouse(310, 140);
  Display->Press();
  Display->Release();
  Pump();
  // The log was cleared before the abandoned press, so a single WM_SYSCOMMAND also shows that the
  // first attempt sent none.
  EXPECT_EQ(Messages(f, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
            (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(f));
}

TEST_F(WmInput, QuitEndsGetMessageAfterThePostedMessages) {
  HWND h = Top(0, 0, 10, 10);
  Pump();
  PostMessage(h, WM_USER, 0, 0);
  // Quitting is requested between the two posts, yet WM_QUIT comes only once the queue is empty,
  // with the exit code 3 in wParam. It is delivered once, so the last call finds nothing and
  // returns -1.
  PostQuitMessage(3);
  PostMessage(h, WM_USER + 1, 0, 0);
  MSG m;
  EXPECT_EQ(GetMessage(&m, HWND{}, 0, 0), 1);
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_EQ(GetMessage(&m, HWND{}, 0, 0), 1);
  EXPECT_EQ(m.message, WM_USER + 1);
  EXPECT_EQ(GetMessage(&m, HWND{}, 0, 0), 0);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(GetMessage(&m, HWND{}, 0, 0), -1) << "headless with nothing left to wait for";
}

}  // namespace
}  // namespace veneer::test
