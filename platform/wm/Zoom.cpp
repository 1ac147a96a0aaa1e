// Window zoom: the choice of a window's zoom and the mapping between skin and device pixels.

#include "platform/wm/Zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Exceptions.h"
#include "platform/wm/WmState.h"

namespace veneer {

// Works in whole hundredths so that no rounding decides what is accepted. "1.25" goes 100, 120,
// 125 and returns 5 quarters; "0.75" gives 3 quarters and is refused by the range test. Signs,
// spaces and a missing leading digit (".5") are refused too.
Integer ParseZoom(std::string_view text, std::string_view what) {
  auto refuse = [&]() -> Integer {
    throw EInvalidArgument(std::string(what) + " must be a number from 1 to 4 in steps of 0.25 (1, 1.25, 1.5 ... 4), not \"" +
                           std::string(text) + "\"");
  };
  // Digits, then an optional point and digits; the value in hundredths must be a multiple of 25.
  size_t i = 0;
  Int64 whole = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i < 3) whole = whole * 10 + (text[i++] - '0');
  if (i == 0) return refuse();
  Int64 hundredths = whole * 100;
  if (i < text.size() && text[i] == '.') {
    ++i;
    Int64 scale = 10;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      const Integer d = text[i++] - '0';
      // Scale runs 10, 1, 0. From the third decimal on only zeros pass, so "1.250" is accepted and
      // "1.251" is not.
      if (scale >= 1) hundredths += d * scale;
      else if (d != 0) return refuse();  // finer than hundredths
      scale /= 10;
      ++digits;
    }
    if (digits == 0) return refuse();
  }
  if (i != text.size() || hundredths % 25 != 0) return refuse();
  const Int64 quarters = hundredths / 25;
  if (quarters < kZoomOne || quarters > kZoomMax) return refuse();
  return Integer(quarters);
}

Integer ZoomFromValue(double value, std::string_view what) {
  if (value == 0) return 0;
  const double q = value * 4;
  // The negated form also catches NaN, for which both comparisons are false. Multiplying by 4 is
  // exact in binary, so comparing with the floor needs no tolerance.
  if (!(q >= kZoomOne && q <= kZoomMax) || q != std::floor(q)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", value);
    throw EInvalidArgument(std::string(what) + " must be from 1 to 4 in steps of 0.25, not " + buf);
  }
  return Integer(q);
}

std::string ZoomText(Integer quarters) {
  char buf[16];
  const Integer hundredths = quarters * 25;
  if (hundredths % 100 == 0) std::snprintf(buf, sizeof buf, "%d", hundredths / 100);
  else if (hundredths % 10 == 0) std::snprintf(buf, sizeof buf, "%d.%d", hundredths / 100, hundredths % 100 / 10);
  else std::snprintf(buf, sizeof buf, "%d.%02d", hundredths / 100, hundredths % 100);
  return buf;
}

// Rounds 1.3 (5.2 quarters) to 5. The limits are applied while the value is still a double, so a
// huge or infinite factor gives 16 before the cast could overflow; NaN fails the first test and
// gives 0.
Integer ZoomFromFactor(double factor) {
  if (!(factor > 0)) return 0;
  const double q = std::nearbyint(factor * 4);
  if (q < kZoomOne) return kZoomOne;
  if (q > kZoomMax) return kZoomMax;
  return Integer(q);
}

namespace wm {

// Children have no zoom of their own: the walk ends at the top-level window, whose setting counts.
// A display answer outside 4..16 is replaced by zoom 1.
Integer ZoomOf(const TWindow* w) {
  if (!w) return DefaultZoom();
  while (w->Parent) w = w->Parent;
  if (w->MessageOnly) return kZoomOne;
  if (w->ZoomSetting) return w->ZoomSetting;
  if (S().ProgramZoom) return S().ProgramZoom;
  const Integer q = S().Display ? S().Display->SystemZoom(w->Handle) : 0;
  return q >= kZoomOne && q <= kZoomMax ? q : kZoomOne;
}

// The size is scaled by itself instead of scaling the right and bottom edges, so it stays the same
// wherever the window moves. At zoom 5, Left 3 and width 10 give x 3 and right edge 3 + 13 = 16.
RECT DeviceRectOf(const TWindow* w) {
  const Integer q = ZoomOf(w);
  const Integer x = ZoomToDevice(w->Rect.Left, q), y = ZoomToDevice(w->Rect.Top, q);
  return {x, y, x + ZoomCeil(w->Width(), q), y + ZoomCeil(w->Height(), q)};
}

TSize LogicalScreenSize() {
  const TSize device = Display().ScreenSize();
  const Integer q = DefaultZoom();
  return {ZoomFromDevice(device.cx, q), ZoomFromDevice(device.cy, q)};
}

namespace {

// Measures from the window's device origin because that origin was already rounded down. At zoom 6
// a window at 101 starts at device 151, which maps back to 101; dividing 151 directly would give
// 100.
POINT Through(const TWindow* w, POINT d) {
  const Integer q = ZoomOf(w);
  const RECT r = DeviceRectOf(w);
  return {w->Rect.Left + ZoomFromDevice(d.X - r.Left, q), w->Rect.Top + ZoomFromDevice(d.Y - r.Top, q)};
}

}  // namespace

POINT FromDevice(POINT d, const TWindow* through) {
  // No bounds are checked here, so the result may lie outside the window, even left of or above
  // it.
  if (through) return Through(Root(const_cast<TWindow*>(through)), d);
  // TopLevels is front first, so the first window that holds the point wins.
  for (const TWindow* w : S().TopLevels) {
    if (!(w->Style & WS_VISIBLE)) continue;
    const RECT r = DeviceRectOf(w);
    if (d.X < r.Left || d.Y < r.Top || d.X >= r.Right || d.Y >= r.Bottom) continue;
    const POINT p = Through(w, d);
    // The shape is in unzoomed window coordinates, hence the test after mapping. A point in a hole
    // goes on to the windows behind.
    if (w->Shape && !w->Shape->Contains(p.X - w->Rect.Left, p.Y - w->Rect.Top)) continue;
    return p;
  }
  const Integer q = DefaultZoom();
  return {ZoomFromDevice(d.X, q), ZoomFromDevice(d.Y, q)};
}

POINT ToDevice(POINT p) {
  for (const TWindow* w : S().TopLevels) {
    if (!(w->Style & WS_VISIBLE)) continue;
    if (p.X < w->Rect.Left || p.Y < w->Rect.Top || p.X >= w->Rect.Right || p.Y >= w->Rect.Bottom) continue;
    const Integer q = ZoomOf(w);
    const RECT r = DeviceRectOf(w);
    // Rounding up picks the first device pixel that shows the point. At zoom 6, offset 3 gives 5,
    // which maps back to 3; rounding down would give 4, which shows offset 2.
    return {r.Left + ZoomCeil(p.X - w->Rect.Left, q), r.Top + ZoomCeil(p.Y - w->Rect.Top, q)};
  }
  const Integer q = DefaultZoom();
  return {ZoomCeil(p.X, q), ZoomCeil(p.Y, q)};
}

}  // namespace wm

using namespace wm;

namespace {

void Rezoomed(TWindow* w) {
  if (!w->Parent && !w->MessageOnly && S().Display) S().Display->WindowChanged(w->Handle);
}

}  // namespace

BOOL SetWindowZoom(HWND hwnd, Integer quarters) {
  TWindow* w = Check(hwnd);
  if (!w) return FALSE;
  if (w->Parent || w->MessageOnly || (quarters != 0 && (quarters < kZoomOne || quarters > kZoomMax))) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (w->ZoomSetting != quarters) {
    // Stored before the display is told, so a display that asks for the zoom during the call gets
    // the new one.
    w->ZoomSetting = quarters;
    Rezoomed(w);
  }
  return TRUE;
}

void SetProgramZoom(Integer quarters) {
  if (quarters != 0 && (quarters < kZoomOne || quarters > kZoomMax))
    throw EInvalidArgument("The zoom must be from 1 to 4 in steps of 0.25, not " + std::to_string(quarters) +
                           " quarters");
  if (S().ProgramZoom == quarters) return;
  S().ProgramZoom = quarters;
  // Windows with their own setting are reported as well, though their zoom stays the same.
  for (TWindow* w : S().TopLevels) Rezoomed(w);
}

Integer ProgramZoom() { return S().ProgramZoom; }

Integer WindowZoom(HWND hwnd) {
  TWindow* w = Find(hwnd);
  return w ? ZoomOf(w) : DefaultZoom();
}

// Follows ZoomOf without the per-window step; the empty handle asks the display for a choice tied
// to no window.
Integer DefaultZoom() {
  if (S().ProgramZoom) return S().ProgramZoom;
  const Integer q = S().Display ? S().Display->SystemZoom(HWND{}) : 0;
  return q >= kZoomOne && q <= kZoomMax ? q : kZoomOne;
}

// --- What displays call ---------------------------------------------------------------------------

RECT DeviceWindowRect(HWND hwnd) {
  TWindow* w = Find(hwnd);
  if (!w || w->Parent) return {};
  return DeviceRectOf(w);
}

// Also works for a child window, scaled by its top-level window's zoom. The list is emptied first,
// so false leaves no old rectangles behind.
bool DeviceWindowShape(HWND hwnd, std::vector<RECT>& rects) {
  rects.clear();
  TWindow* w = Find(hwnd);
  if (!w || !w->Shape) return false;
  const Integer q = ZoomOf(w);
  // Device pixel d shows skin pixel floor(4d / q), which lies in [l, r) for d in
  // [ceil(l q / 4), ceil(r q / 4)): the shape covers exactly the device pixels showing its pixels.
  for (const RECT& r : w->Shape->Rects()) {
    // Both edges round the same way, so rectangles that touch in the region still touch without
    // gap or overlap.
    RECT d{ZoomCeil(r.Left, q), ZoomCeil(r.Top, q), ZoomCeil(r.Right, q), ZoomCeil(r.Bottom, q)};
    if (d.Right > d.Left && d.Bottom > d.Top) rects.push_back(d);
  }
  return true;
}

POINT ScreenToDevice(POINT screen) { return ToDevice(screen); }

TRect DeviceDamage(HWND hwnd, const TRect& damage) {
  TWindow* w = Find(hwnd);
  if (!w) return {};
  const Integer q = ZoomOf(w);
  const Integer width = ZoomCeil(w->Width(), q), height = ZoomCeil(w->Height(), q);
  // At a fractional zoom a device pixel also blends the skin pixel after the one it starts in,
  // so the device pixel before the damage changes too.
  const Integer reach = q % 4 ? 1 : 0;
  // At zoom 6, damage from 4 to 6 becomes 5 to 9: device pixel 5 starts in skin pixel 3 but blends
  // in 4.
  TRect r{ZoomCeil(damage.Left, q) - reach, ZoomCeil(damage.Top, q) - reach, ZoomCeil(damage.Right, q),
          ZoomCeil(damage.Bottom, q)};
  // Clips to the device size. Damage wholly outside the window can come out with Right below Left,
  // which stands for nothing to show.
  r.Left = std::max(0, r.Left);
  r.Top = std::max(0, r.Top);
  r.Right = std::min(width, r.Right);
  r.Bottom = std::min(height, r.Bottom);
  return r;
}

}  // namespace veneer
