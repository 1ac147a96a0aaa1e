// Timers on the display's clock. A timer that has come due is "ready": it yields one WM_TIMER
// when the queue has nothing else, and is re-armed a full period after that message is taken,
// so a slow program never sees ticks pile up.

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/wm/WmState.h"

namespace veneer {

namespace wm {

namespace {
// Wrap-safe "a is at or after b" on the 32-bit millisecond clock.
bool Reached(DWORD now, DWORD due) { return Integer(now - due) >= 0; }
}  // namespace

void KillWindowTimers(HWND hwnd) {
  auto& t = S().Timers;
  t.erase(std::remove_if(t.begin(), t.end(),
                         [&](const TTimer& x) { return Value(x.Window) == Value(hwnd); }),
          t.end());
}

bool TakeTimerMessage(MSG* msg, HWND filter, bool remove) {
  if (S().Timers.empty()) return false;
  DWORD now = Now();
  for (TTimer& t : S().Timers)
    if (!t.Ready && Reached(now, t.Due)) t.Ready = true;
  TTimer* best = nullptr;
  for (TTimer& t : S().Timers) {
    if (!t.Ready) continue;
    if (Value(filter) != 0) {
      if (Value(filter) == std::uintptr_t(-1) ? Value(t.Window) != 0 : Value(t.Window) != Value(filter))
        continue;
    }
    if (!best || Integer(t.Due - best->Due) < 0) best = &t;  // the longest-waiting first
  }
  if (!best) return false;
  msg->hwnd = best->Window;
  msg->message = WM_TIMER;
  msg->wParam = WPARAM(best->Id);
  msg->lParam = reinterpret_cast<LPARAM>(best->Proc);
  msg->time = now;
  msg->pt = S().Cursor;
  if (remove) {
    best->Ready = false;
    best->Due = now + best->Interval;
  }
  return true;
}

}  // namespace wm

using namespace wm;

void SetTimerRefusal(bool refuse) { S().RefuseTimers = refuse; }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (Value(hwnd) != 0 && !Check(hwnd)) return 0;
  if (S().RefuseTimers) {
    SetError(ERROR_NO_SYSTEM_RESOURCES);
    return 0;
  }
  if (elapse < USER_TIMER_MINIMUM) elapse = USER_TIMER_MINIMUM;
  if (elapse > 0x7FFFFFFF) elapse = 0x7FFFFFFF;
  if (Value(hwnd) == 0) {
    // Thread timers: an existing identifier is replaced, otherwise a new one is chosen.
    bool exists = std::any_of(S().Timers.begin(), S().Timers.end(), [&](const TTimer& t) {
      return Value(t.Window) == 0 && t.Id == id;
    });
    if (!exists) id = S().NextThreadTimerId++;
  }
  DWORD due = Now() + elapse;
  for (TTimer& t : S().Timers) {
    if (Value(t.Window) == Value(hwnd) && t.Id == id) {
      t.Interval = elapse;
      t.Due = due;
      t.Proc = proc;
      t.Ready = false;
      return Value(hwnd) == 0 ? id : (id ? id : 1);
    }
  }
  S().Timers.push_back(TTimer{hwnd, id, elapse, due, proc, false});
  return Value(hwnd) == 0 ? id : (id ? id : 1);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& t = S().Timers;
  auto it = std::find_if(t.begin(), t.end(), [&](const TTimer& x) {
    return Value(x.Window) == Value(hwnd) && x.Id == id;
  });
  if (it == t.end()) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  t.erase(it);
  return TRUE;
}

DWORD TimeToNextTimer() {
  if (S().Timers.empty()) return kWaitForever;
  DWORD now = Now();
  DWORD best = kWaitForever;
  for (const TTimer& t : S().Timers) {
    if (t.Ready || Reached(now, t.Due)) return 0;
    best = std::min(best, DWORD(t.Due - now));
  }
  return best;
}

DWORD GetTickCount() { return Now(); }

}  // namespace veneer
