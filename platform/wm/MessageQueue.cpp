// The message queue: sending, posting, retrieval in the platform's order (posted messages,
// input, WM_QUIT, WM_PAINT, WM_TIMER), dispatching and character translation.

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/wm/WmState.h"

namespace veneer {

namespace wm {
namespace {

// Answers a request for a message by trying its sources in turn and taking the first that passes
// the window and number filters. PeekMessage and GetMessage check their arguments and share Peek,
// which polls the display first; GetMessage and WaitMessage repeat it and wait on the display
// between tries. A retrieved message normally goes through TranslateMessage, which may queue a
// character, and then DispatchMessage, which calls a timer callback or the window. Queues, quit
// flag and the last message's time and position live in S().
constexpr std::uintptr_t kThreadOnly = std::uintptr_t(-1);

// Both bounds are inclusive, and 0 with 0 means no filter.
bool InRange(UINT msg, UINT lo, UINT hi) {
  if (lo == 0 && hi == 0) return true;
  return msg >= lo && msg <= hi;
}

// Zero accepts everything, kThreadOnly only messages without a window, and any other filter only
// that exact handle: messages for its children do not match.
bool WindowMatches(HWND target, HWND filter) {
  if (Value(filter) == 0) return true;
  if (Value(filter) == kThreadOnly) return Value(target) == 0;
  return Value(target) == Value(filter);
}

// Keeps the data for GetMessageTime and GetMessagePos. Coordinates are cut to 16 bits with y in
// the high word, so (-1, 5) becomes 0x0005FFFF.
void Record(const MSG& m) {
  S().MessageTime = LONG(m.time);
  S().MessagePos = DWORD(Word(m.pt.X)) | (DWORD(Word(m.pt.Y)) << 16);
}

MSG Stamp(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wp;
  m.lParam = lp;
  m.time = S().Display ? S().Display->Now() : 0;
  m.pt = S().Cursor;
  return m;
}

// Messages that do not match keep their place in the queue. Those whose window has gone are erased
// even when the caller only peeks.
bool TakePosted(MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  auto& q = S().Posted;
  for (auto it = q.begin(); it != q.end();) {
    if (Value(it->hwnd) != 0 && !Find(it->hwnd)) {  // its window is gone
      it = q.erase(it);
      continue;
    }
    if (WindowMatches(it->hwnd, filter) && InRange(it->message, lo, hi)) {
      *out = *it;
      if (remove) q.erase(it);
      return true;
    }
    ++it;
  }
  return false;
}

bool TakeInput(MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  auto& q = S().Input;
  if (S().CookingInput) return false;
  for (size_t i = 0; i < q.size();) {
    if (!q[i].Cooked) {
      // Cooking sends messages (hit tests, WM_SETCURSOR, activation); their handlers may add
      // input but do not take any.
      S().CookingInput = true;
      CookInput(q[i]);
      S().CookingInput = false;
      // Handlers ran during cooking, so the index is checked again and the reference below is
      // taken only afterwards.
      if (i >= q.size()) break;
    }
    TInputEvent& e = q[i];
    // An event without a message, or whose window has died since cooking, is discarded, but its
    // key change is still applied. It is copied first because erase ends the reference.
    if (!e.HasMessage || (Value(e.Message.hwnd) != 0 && !Find(e.Message.hwnd))) {
      TInputEvent dead = e;
      q.erase(q.begin() + std::ptrdiff_t(i));
      ApplyInputState(dead);
      continue;
    }
    if (WindowMatches(e.Message.hwnd, filter) && InRange(e.Message.message, lo, hi)) {
      *out = e.Message;
      // A mere peek leaves the cooked event in place and KeyState untouched; a later call returns
      // the same message.
      if (remove) {
        TInputEvent taken = e;
        q.erase(q.begin() + std::ptrdiff_t(i));
        ApplyInputState(taken);
      }
      return true;
    }
    ++i;
  }
  return false;
}

// Lists a window before its children, so TakePaint offers the parent's WM_PAINT first.
void Collect(TWindow* w, std::vector<TWindow*>& out) {
  out.push_back(w);
  for (TWindow* c : w->Children) Collect(c, out);
}

bool TakePaint(MSG* out, HWND filter) {
  // No WM_PAINT is ever stored by this function: it is derived from the state of the windows at
  // each call, front top-level window first, so several invalidations lead to one message.
  std::vector<TWindow*> order;
  for (TWindow* t : S().TopLevels) Collect(t, order);
  for (TWindow* w : order) {
    if (!IsVisibleChain(w) || !NeedsPaint(w)) continue;
    if (!WindowMatches(w->Handle, filter)) continue;
    *out = Stamp(w->Handle, WM_PAINT, 0, 0);
    w->InternalPaint = false;
    return true;
  }
  return false;
}

bool Peek(MSG* msg, HWND hwnd, UINT lo, UINT hi, UINT flags) {
  bool remove = (flags & PM_REMOVE) != 0;
  if (S().Display) S().Display->Poll();
  MSG m;
  if (TakePosted(&m, hwnd, lo, hi, remove) || TakeInput(&m, hwnd, lo, hi, remove)) {
    *msg = m;
    Record(m);
    return true;
  }
  // Reached only when no posted message or input matched, so those are delivered before the
  // program is told to quit. A filter for a particular window never sees WM_QUIT, and peeking
  // leaves the flag set.
  if (S().QuitPosted && (Value(hwnd) == 0 || Value(hwnd) == kThreadOnly) && InRange(WM_QUIT, lo, hi)) {
    *msg = Stamp(HWND{}, WM_QUIT, WPARAM(S().QuitCode), 0);
    if (remove) S().QuitPosted = false;
    Record(*msg);
    return true;
  }
  if (InRange(WM_PAINT, lo, hi) && TakePaint(&m, hwnd)) {
    *msg = m;
    Record(m);
    return true;
  }
  if (InRange(WM_TIMER, lo, hi) && TakeTimerMessage(&m, hwnd, remove)) {
    *msg = m;
    Record(m);
    return true;
  }
  return false;
}

// US keyboard layout: the character a virtual key produces, unshifted and shifted.
char KeyChar(Word vk, bool shift, bool caps) {
  if (vk >= 'A' && vk <= 'Z') {
    // Shift and Caps Lock cancel each other, for letters only; adding 32 turns 'A' into 'a'.
    bool upper = shift != caps;
    return char(upper ? vk : vk + 32);
  }
  // The string is indexed by the digit: Shift with 2 picks '@'.
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : char(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return char('0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return 0;
  }
}

}  // namespace
}  // namespace wm

using namespace wm;

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWindow* w = Check(hwnd);
  if (!w) return 0;
  return Send(w, msg, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A zero handle is valid here and makes a thread message, which DispatchMessage ignores. Time
  // and pointer position are those of posting, not of retrieval.
  if (Value(hwnd) != 0 && !Check(hwnd)) return FALSE;
  S().Posted.push_back(Stamp(hwnd, msg, wParam, lParam));
  return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (threadId != GetCurrentThreadId()) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return PostMessage(HWND{}, msg, wParam, lParam);
}

DWORD GetCurrentThreadId() { return 1; }

void PostQuitMessage(Integer exitCode) {
  // Quitting is a flag, not a queue entry, so a second call before retrieval merely replaces the
  // exit code.
  S().QuitPosted = true;
  S().QuitCode = exitCode;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (Value(hwnd) != 0 && Value(hwnd) != kThreadOnly && !Check(hwnd)) return FALSE;
  return Peek(msg, hwnd, filterMin, filterMax, removeFlags) ? TRUE : FALSE;
}

// Returns 1 for a message, 0 for WM_QUIT and -1 for an error, so a loop that tests only for
// nonzero does not stop on errors.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) {
    SetError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  for (;;) {
    // Checked on every round, because the window may be destroyed while this call is waiting.
    if (Value(hwnd) != 0 && Value(hwnd) != kThreadOnly && !Check(hwnd)) return -1;
    if (Peek(msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message == WM_QUIT ? 0 : 1;
    // A timer matters to the wait only if the filter lets WM_TIMER through; otherwise waking for
    // it would yield nothing.
    DWORD timeout = InRange(WM_TIMER, filterMin, filterMax) ? TimeToNextTimer() : kWaitForever;
    if (!Display().Wait(timeout)) {
      SetError(ERROR_INVALID_FUNCTION);
      return -1;
    }
  }
}

BOOL WaitMessage() {
  for (;;) {
    MSG m;
    // Peeks without removing, so the message that ends the wait is still there for the caller to
    // retrieve.
    if (Peek(&m, HWND{}, 0, 0, PM_NOREMOVE)) return TRUE;
    if (!Display().Wait(TimeToNextTimer())) {
      SetError(ERROR_INVALID_FUNCTION);
      return FALSE;
    }
  }
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // Only a timer that still exists with this callback fires it.
    for (const TTimer& t : S().Timers) {
      if (Value(t.Window) == Value(msg->hwnd) && t.Id == msg->wParam && t.Proc == proc) {
        // Returns straight after the callback, which may set or kill timers; the loop must not go
        // on over a list that may have changed.
        proc(msg->hwnd, WM_TIMER, UINT_PTR(msg->wParam), Now());
        return 0;
      }
    }
    return 0;
  }
  if (Value(msg->hwnd) == 0) return 0;
  TWindow* w = Check(msg->hwnd);
  if (!w) return 0;
  if (msg->message != WM_PAINT) return Send(w, msg->message, msg->wParam, msg->lParam);
  // A WM_PAINT handler that neither validates nor invalidates anything would get the same
  // message forever; its update region is dropped instead.
  Cardinal before = UpdateSerial();
  LRESULT r = Send(w, WM_PAINT, msg->wParam, msg->lParam);
  if (UpdateSerial() == before && (w = Find(msg->hwnd)) && NeedsPaint(w)) {
    ValidateAll(w);
    w->NcPaintPending = false;
  }
  return r;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  Word vk = Word(msg->wParam);
  bool shift = (S().KeyState[VK_SHIFT] & 0x80) != 0;
  bool ctrl = (S().KeyState[VK_CONTROL] & 0x80) != 0;
  bool alt = (S().KeyState[VK_MENU] & 0x80) != 0;
  bool caps = (S().KeyState[VK_CAPITAL] & 0x01) != 0;
  char ch = KeyChar(vk, shift, caps);
  // Ctrl maps letters to control codes, so Ctrl+C gives 3. With Alt also held this step is skipped
  // and the plain character stands.
  if (ctrl && !alt) {
    if (vk >= 'A' && vk <= 'Z') ch = char(vk - 'A' + 1);
    else if (vk == VK_OEM_4) ch = 27;
    else if (vk == VK_OEM_5) ch = 28;
    else if (vk == VK_OEM_6) ch = 29;
    else if (vk == VK_RETURN) ch = '\n';
    else if (vk == VK_BACK) ch = 127;
    else if (vk != VK_SPACE && vk != VK_TAB && vk != VK_ESCAPE) ch = 0;
  }
  if (!ch) return FALSE;
  UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  MSG c = *msg;
  c.message = charMsg;
  c.wParam = WPARAM(static_cast<unsigned char>(ch));
  // The character comes before any later posted message, as if typed right now.
  S().Posted.push_front(c);
  return TRUE;
}

LONG GetMessageTime() { return S().MessageTime; }
DWORD GetMessagePos() { return S().MessagePos; }

Integer ProcessPendingMessages() {
  Integer n = 0;
  MSG m;
  for (;;) {
    if (!PeekMessage(&m, HWND{}, 0, 0, PM_NOREMOVE)) break;
    // WM_QUIT is left pending for the program's own loop, which is why each message is peeked
    // before it is removed.
    if (m.message == WM_QUIT) break;
    if (!PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE)) break;
    TranslateMessage(&m);
    DispatchMessage(&m);
    ++n;
  }
  return n;
}

bool QuitPending() { return S().QuitPosted; }

}  // namespace veneer
