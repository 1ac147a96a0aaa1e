// The headless display: virtual screen, virtual clock, injected input.

#include "platform/display/Headless.h"

#include <algorithm>

#include "platform/display/Display.h"
#include "platform/gdi/Surface.h"
#include "platform/wm/Zoom.h"
#include "platform/wm/WinUser.h"

namespace veneer {

namespace {

/// The key and Shift state that type a character on a US keyboard; vk 0 when no key does.
struct TKeyStroke {
  Word Vk = 0;
  bool Shift = false;
};

// Virtual key codes for letters and digits equal the ASCII codes of 'A' to 'Z' and '0' to '9', so
// 'a' (97) gives 65, the key 'A', without Shift. The remaining characters go through the tables
// below, and one found nowhere returns Vk 0, which makes TypeText inject it as a bare character.
TKeyStroke StrokeFor(char c) {
  if (c >= 'a' && c <= 'z') return {Word(c - 32), false};
  if (c >= 'A' && c <= 'Z') return {Word(c), true};
  if (c >= '0' && c <= '9') return {Word(c), false};
  static const char* shiftedDigits = ")!@#$%^&*(";
  // The position in the string is the digit on the same key: '%' stands at index 5, so it becomes
  // the key '5' with Shift.
  for (int i = 0; i < 10; ++i)
    if (c == shiftedDigits[i]) return {Word('0' + i), true};
  struct TPair {
    char Plain, Shifted;
    Word Vk;
  };
  static const TPair oem[] = {{';', ':', VK_OEM_1},      {'=', '+', VK_OEM_PLUS},  {',', '<', VK_OEM_COMMA},
                              {'-', '_', VK_OEM_MINUS},  {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},
                              {'`', '~', VK_OEM_3},      {'[', '{', VK_OEM_4},     {'\\', '|', VK_OEM_5},
                              {']', '}', VK_OEM_6},      {'\'', '"', VK_OEM_7}};
  for (const TPair& p : oem) {
    if (c == p.Plain) return {p.Vk, false};
    if (c == p.Shifted) return {p.Vk, true};
  }
  switch (c) {
    case ' ': return {VK_SPACE, false};
    // Both line-end characters press Enter, so text containing "\r\n" presses it twice.
    case '\r':
    case '\n': return {VK_RETURN, false};
    case '\t': return {VK_TAB, false};
    case '\b': return {VK_BACK, false};
    case 27: return {VK_ESCAPE, false};
    default: return {};
  }
}

}  // namespace

THeadlessDisplay::THeadlessDisplay(const THeadlessOptions& options)
    : FOptions(options), FNow(options.StartTime) {
  if (FOptions.BitsPerPixel != 8) FOptions.BitsPerPixel = 32;
  if (FOptions.Width <= 0) FOptions.Width = 1280;
  if (FOptions.Height <= 0) FOptions.Height = 1024;
  // An out-of-range zoom becomes 0, the options' value for the default scale, rather than being
  // clamped to the nearest limit.
  if (FOptions.Zoom < kZoomOne || FOptions.Zoom > kZoomMax) FOptions.Zoom = 0;
  // Read once here, so later changes to the variable don't affect this display; a malformed value
  // throws out of the constructor.
  FEnvZoom = ZoomFromEnvironment();
}

// Returns at once in real time. FNow is unsigned, so adding past its maximum wraps to small
// values.
bool THeadlessDisplay::Wait(DWORD timeoutMs) {
  if (timeoutMs == kWaitForever) return false;
  FNow += timeoutMs;
  return true;
}

void THeadlessDisplay::Present(HWND hwnd, const TRect& damage) {
  // A stale screen may be wrong outside the damage too, so it is recomposed whole, which covers
  // this damage as well.
  if (FScreenStale) {
    Compose(nullptr);
    return;
  }
  const RECT wr = DeviceWindowRect(hwnd);
  const TRect d = DeviceDamage(hwnd, damage);
  if (d.Right <= d.Left || d.Bottom <= d.Top) return;
  // The damage is relative to the window: with the window at (100, 50), damage from (10, 10) to
  // (30, 20) becomes screen area (110, 60) to (130, 70).
  TRect area{wr.Left + d.Left, wr.Top + d.Top, wr.Left + d.Right, wr.Top + d.Bottom};
  Compose(&area);
}

void THeadlessDisplay::Compose(const TRect* area) {
  // Only a full composition clears the flag; a partial one says nothing about the rest of the
  // screen.
  if (!area) FScreenStale = false;
  ComposeScreen(area);
}

void THeadlessDisplay::MoveMouse(Integer x, Integer y) { InjectMouseMove(x, y); }
void THeadlessDisplay::Press(TMouseButton button) { InjectMouseButton(button, true); }
void THeadlessDisplay::Release(TMouseButton button) { InjectMouseButton(button, false); }

void THeadlessDisplay::Click(Integer x, Integer y, TMouseButton button) {
  InjectMouseMove(x, y);
  InjectMouseButton(button, true);
  InjectMouseButton(button, false);
}

void THeadlessDisplay::DoubleClick(Integer x, Integer y, TMouseButton button) {
  Click(x, y, button);
  Click(x, y, button);
}

void THeadlessDisplay::KeyPress(Word vk) {
  InjectKey(vk, true);
  InjectKey(vk, false);
}

void THeadlessDisplay::TypeText(const std::string& text) {
  for (char c : text) {
    TKeyStroke k = StrokeFor(c);
    if (!k.Vk) {
      // The cast keeps bytes above 127 positive where char is signed. Each byte of a multi-byte
      // character is injected separately.
      InjectChar(Byte(c));
      continue;
    }
    if (k.Shift) InjectKey(VK_SHIFT, true);
    KeyPress(k.Vk);
    if (k.Shift) InjectKey(VK_SHIFT, false);
  }
}

void THeadlessDisplay::Run(DWORD ms, DWORD stepMs) {
  // A zero step would never advance t, and the loop would not end.
  if (stepMs == 0) stepMs = 1;
  // Handles input already queued at the current time, before the clock moves.
  Pump();
  for (DWORD t = 0; t < ms;) {
    // The last step is shortened so the total is exactly ms: 25 in steps of 10 runs 10, 10 and 5.
    DWORD step = std::min(stepMs, ms - t);
    FNow += step;
    t += step;
    Pump();
  }
}

TImage THeadlessDisplay::CaptureScreen() {
  if (FScreenStale) Compose(nullptr);
  return CaptureScreenSurface();
}

COLORREF THeadlessDisplay::ScreenPixel(Integer x, Integer y) {
  if (FScreenStale) Compose(nullptr);
  const gdi::TSurfaceDesc& s = gdi::ScreenSurface();
  if (x < 0 || y < 0 || x >= s.Width || y >= s.Height) return CLR_INVALID;
  return gdi::SurfacePixelColor(s, x, y);
}

THeadlessDisplay& UseHeadlessDisplay(const THeadlessOptions& options) {
  auto display = std::make_unique<THeadlessDisplay>(options);
  // Taken before the pointer is moved away. The object itself stays where it is, so the reference
  // holds until the display is destroyed.
  THeadlessDisplay& ref = *display;
  InstallDisplay(std::move(display));
  return ref;
}

THeadlessDisplay* HeadlessDisplay() { return dynamic_cast<THeadlessDisplay*>(CurrentDisplay()); }

}  // namespace veneer
