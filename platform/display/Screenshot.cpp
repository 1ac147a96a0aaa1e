// Screen composition, window captures and PNG files.

#include "platform/display/Screenshot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/display/PngCodec.h"
#include "platform/gdi/Surface.h"
#include "platform/display/ZoomKernels.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/Zoom.h"

namespace veneer {

namespace {

// Returns the pixel as 0xFFRRGGBB. On an 8-bit surface the byte is an index into the system
// palette; on a 32-bit one the top byte is overwritten, so whatever the surface stored there never
// becomes transparency.
Cardinal Opaque(const gdi::TSurfaceDesc& s, const Byte* row, Integer x) {
  if (s.BitsPerPixel == 8) {
    const RGBQUAD& q = gdi::SystemPaletteColors()[row[x]];
    return 0xFF000000u | (Cardinal(q.rgbRed) << 16) | (Cardinal(q.rgbGreen) << 8) | q.rgbBlue;
  }
  Cardinal v;
  std::memcpy(&v, row + size_t(x) * 4, 4);
  return v | 0xFF000000u;
}

// The desktop colour as a raw pixel value for FillSpan. For 32 bits the red and blue of the
// COLORREF change places; for 8 bits it is the palette index with the smallest squared distance in
// RGB.
Cardinal DesktopValue(Integer bits) {
  COLORREF c = GetSysColor(COLOR_BACKGROUND);
  if (bits == 32) return (Cardinal(GetRValue(c)) << 16) | (Cardinal(GetGValue(c)) << 8) | GetBValue(c);
  const RGBQUAD* pal = gdi::SystemPaletteColors();
  Cardinal best = 0;
  Integer bestD = 1 << 30;
  for (Integer i = 0; i < 256; ++i) {
    Integer dr = pal[i].rgbRed - GetRValue(c), dg = pal[i].rgbGreen - GetGValue(c),
            db = pal[i].rgbBlue - GetBValue(c);
    Integer d = dr * dr + dg * dg + db * db;
    // Only entries in use qualify. The strict comparison keeps the lowest index on a tie, and
    // index 0 remains if no entry qualifies.
    if (d < bestD && gdi::SystemPaletteEntryInUse(i)) bestD = d, best = Cardinal(i);
  }
  return best;
}

}  // namespace

// Works from the front window backwards, keeping in remaining the area nobody has drawn yet. Each
// window draws only its share of that and then removes it, so nothing is overdrawn and no
// back-to-front repaint is needed. The desktop colour fills what is left.
void ComposeScreen(const TRect* area) {
  const gdi::TSurfaceDesc& screen = gdi::ScreenSurface();
  if (!screen.Valid()) return;
  TRect all{0, 0, screen.Width, screen.Height};
  gdi::TRegion remaining(area ? *area : all);
  // Clipping to the screen keeps the row pointers below inside the surface, even for windows
  // partly off screen.
  remaining = remaining.Intersect(all);
  Integer bpp = screen.BitsPerPixel / 8;
  // Measured between two rows, so it also has the right sign for a surface stored bottom-up. A
  // single-row screen has no second row to measure.
  const Integer stride = screen.Height > 1 ? Integer(screen.Row(1) - screen.Row(0)) : 0;
  for (HWND h : TopLevelWindowsFrontToBack()) {
    if (remaining.IsEmpty()) break;
    TFrameBufferView fb = FrameBuffer(h);
    // A skipped window isn't subtracted from remaining, so whatever lies behind it shows through.
    if (!fb.Pixels || fb.BitsPerPixel != screen.BitsPerPixel) continue;
    const RECT dr = DeviceWindowRect(h);
    gdi::TRegion covered(TRect{dr.Left, dr.Top, dr.Right, dr.Bottom});
    std::vector<RECT> shape;
    if (DeviceWindowShape(h, shape)) {
      gdi::TRegion s = gdi::TRegion::FromRects(shape);
      // The shape is relative to the window's corner and must move to screen coordinates before it
      // is combined with the window's rectangle.
      s.Offset(dr.Left, dr.Top);
      covered = gdi::TRegion::Combine(covered, s, RGN_AND);
    }
    gdi::TRegion part = gdi::TRegion::Combine(remaining, covered, RGN_AND);
    const Integer q = WindowZoom(h);
    for (const TRect& r : part.Rects()) {
      // Converts back to the window's device pixels: for a window at (100, 50), screen point (120,
      // 60) is (20, 10). The target pointer already addresses the first pixel of r.
      const TRect inWindow{r.Left - dr.Left, r.Top - dr.Top, r.Right - dr.Left, r.Bottom - dr.Top};
      PresentZoomed(fb, q, inWindow, screen.Row(r.Top) + size_t(r.Left) * size_t(bpp), stride);
    }
    remaining = gdi::TRegion::Combine(remaining, covered, RGN_DIFF);
  }
  Cardinal desk = DesktopValue(screen.BitsPerPixel);
  for (const TRect& r : remaining.Rects())
    for (Integer y = r.Top; y < r.Bottom; ++y) gdi::FillSpan(screen, y, r.Left, r.Right, desk);
}

TImage CaptureScreenSurface() {
  const gdi::TSurfaceDesc& s = gdi::ScreenSurface();
  TImage img;
  if (!s.Valid()) return img;
  img.Width = s.Width;
  img.Height = s.Height;
  img.Pixels.resize(size_t(s.Width) * size_t(s.Height));
  for (Integer y = 0; y < s.Height; ++y) {
    const Byte* row = s.Row(y);
    for (Integer x = 0; x < s.Width; ++x) img.Pixels[size_t(y) * size_t(s.Width) + size_t(x)] = Opaque(s, row, x);
  }
  return img;
}

// Reads the top-level window's framebuffer and cuts out hwnd's part, so other top-level windows in
// front don't appear in the picture. The image stays empty when there is no framebuffer or no
// visible part.
TImage CaptureWindow(HWND hwnd, bool atZoom) {
  TImage img;
  HWND top = GetAncestor(hwnd, GA_ROOT);
  TFrameBufferView fb = FrameBuffer(top);
  if (!fb.Pixels) return img;
  const Integer q = atZoom ? WindowZoom(top) : kZoomOne;
  // The device pixels showing the window's part of the framebuffer.
  RECT r = WindowRectInTopLevel(hwnd);
  // Clips to the framebuffer first, then scales. All edges use the same rounding, so adjoining
  // windows still share an edge at fractional zooms.
  r = {ZoomCeil(std::max(0, r.Left), q), ZoomCeil(std::max(0, r.Top), q), ZoomCeil(std::min(fb.Width, r.Right), q),
       ZoomCeil(std::min(fb.Height, r.Bottom), q)};
  if (r.Right <= r.Left || r.Bottom <= r.Top) return img;
  img.Width = r.Width();
  img.Height = r.Height();
  img.Pixels.resize(size_t(img.Width) * size_t(img.Height));
  const Integer bpp = fb.BitsPerPixel == 8 ? 1 : 4;
  std::vector<Byte> device(size_t(img.Width) * size_t(img.Height) * size_t(bpp));
  PresentZoomed(fb, q, {r.Left, r.Top, r.Right, r.Bottom}, device.data(), img.Width * bpp);
  // Describes the device buffer as a surface so that Opaque can read it. It only borrows the
  // memory, so device must outlive it.
  gdi::TSurfaceDesc s;
  s.Bits = device.data();
  s.Width = img.Width;
  s.Height = img.Height;
  s.Stride = img.Width * bpp;
  s.BitsPerPixel = fb.BitsPerPixel;
  s.TopDown = true;
  std::vector<RECT> shape;
  // Tells a window without a shape from one whose shape is empty; the region is empty in both
  // cases.
  bool shaped = false;
  // Without zoom the window's own shape fits the image directly. A zoomed top-level window has a
  // device shape ready; for a zoomed child the plain shape is scaled edge by edge.
  if (q == kZoomOne) shaped = WindowShape(hwnd, shape);
  else if (hwnd == top) shaped = DeviceWindowShape(hwnd, shape);
  else if (WindowShape(hwnd, shape)) {
    shaped = true;
    for (RECT& e : shape) e = {ZoomCeil(e.Left, q), ZoomCeil(e.Top, q), ZoomCeil(e.Right, q), ZoomCeil(e.Bottom, q)};
  }
  gdi::TRegion region = gdi::TRegion::FromRects(shape);
  for (Integer y = 0; y < img.Height; ++y) {
    const Byte* row = s.Row(y);
    for (Integer x = 0; x < img.Width; ++x) {
      Cardinal p = Opaque(s, row, x);
      // Outside the shape only the alpha is cleared; the colour bits stay.
      if (shaped && !region.Contains(x, y)) p &= 0x00FFFFFFu;
      img.Pixels[size_t(y) * size_t(img.Width) + size_t(x)] = p;
    }
  }
  return img;
}

// Unpacks 0xAARRGGBB into the byte order red, green, blue, alpha: 0xFF102030 becomes 10 20 30 FF.
// If the pixel count doesn't match the size, Encode returns nothing and the result is false.
bool SavePng(const TImage& image, const std::string& path) {
  if (image.Width <= 0 || image.Height <= 0) return false;
  png::TRgbaImage rgba{image.Width, image.Height, std::vector<Byte>(image.Pixels.size() * 4)};
  for (size_t i = 0; i < image.Pixels.size(); ++i) {
    const Cardinal p = image.Pixels[i];
    Byte* to = rgba.Rgba.data() + i * 4;
    to[0] = Byte(p >> 16), to[1] = Byte(p >> 8), to[2] = Byte(p), to[3] = Byte(p >> 24);
  }
  const std::vector<Byte> file = png::Encode(rgba);
  return !file.empty() && png::WriteFile(path, file);
}

bool LoadPng(const std::string& path, TImage& image) {
  std::vector<Byte> file;
  Integer w = 0, h = 0;
  if (!png::ReadFile(path, file) || !png::ReadSize(file, w, h)) return false;
  // Checked on the declared size before decoding, since a small file can declare a huge picture.
  // At the limit the RGBA data already takes 1 GiB.
  if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
  png::TRgbaImage rgba;
  std::string error;
  // The caller's image is changed only after this succeeds; the error text is dropped.
  if (!png::Decode(file, rgba, error)) return false;
  image.Width = rgba.Width;
  image.Height = rgba.Height;
  image.Pixels.resize(size_t(rgba.Width) * size_t(rgba.Height));
  for (size_t i = 0; i < image.Pixels.size(); ++i) {
    const Byte* p = rgba.Rgba.data() + i * 4;
    image.Pixels[i] = (Cardinal(p[3]) << 24) | (Cardinal(p[0]) << 16) | (Cardinal(p[1]) << 8) | p[2];
  }
  return true;
}

}  // namespace veneer
