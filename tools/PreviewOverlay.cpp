// The preview's overlay: drawn with the toolkit's canvas on a device-backed surface, kept as a
// layer of opaque pixels and laid over every area of the window that is shown.

#include "tools/PreviewOverlay.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>

#include "dib/WinDIB.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/WinUser.h"
#include "tools/PreviewDesign.h"

namespace veneer::tools {

namespace {

// Red goes in the low byte and blue in the third, so Rgb(0, 150, 255) is 0xFF9600.
constexpr TColor Rgb(int R, int G, int B) { return TColor(R | (G << 8) | (B << 16)); }

// The colour the surface is cleared with: where it stays, the window shows through. Nothing
// else draws it (text is drawn without antialiasing, so no blend can produce it).
constexpr TColor kClear = Rgb(1, 2, 3);
constexpr TColor kOutline = Rgb(0, 150, 255);
constexpr TColor kLabelText = Rgb(255, 255, 255);
constexpr TColor kSelected = Rgb(255, 120, 0);
constexpr TColor kHandleFill = Rgb(255, 255, 255);
constexpr TColor kStatusBack = Rgb(32, 32, 32);
constexpr TColor kStatusText = Rgb(235, 235, 235);
constexpr TColor kErrorBack = Rgb(150, 0, 0);
constexpr TColor kErrorText = Rgb(255, 255, 255);

// The layer's colour of a surface pixel (0xAARRGGBB) drawn in TColor (0x00BBGGRR).
constexpr Cardinal LayerColor(TColor C) {
  // Red and blue change places: 0xFF9600 becomes 0xFF0096FF.
  return 0xFF000000u | (Cardinal(C & 0xFF) << 16) | (Cardinal(C) & 0xFF00) | ((Cardinal(C) >> 16) & 0xFF);
}

// Rectangles that don't meet give a result with Left past Right or Top past Bottom; Label tests
// for that before it draws.
TRect Intersect(const TRect& A, const TRect& B) {
  return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
}

void Fill(TCanvas& C, const TRect& R, TColor Color) {
  C.Brush()->SetColor(Color);
  C.FillRect(R);
}

void Frame(TCanvas& C, const TRect& R, TColor Color) {
  C.Brush()->SetColor(Color);
  C.FrameRect(R);
}

// Right and Bottom are exclusive, so boxes that only touch do not overlap. Label relies on this
// when it moves a box to start exactly at another's Right.
bool Overlaps(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

// Text on a box of its own colour, clipped to Clip (a name stays inside its control's outline).
// A box that would cover one drawn before (Taken) moves right past it while it fits in Clip, so
// a control at the same corner as its parent does not hide the parent's name.
void Label(TCanvas& C, Integer X, Integer Y, const std::string& Text, TColor Back, TColor Fore, const TRect& Clip,
           std::vector<TRect>& Taken) {
  const TSize size = C.TextExtent(Text);
  auto boxAt = [&](Integer Left) {
    return TRect{std::max(Left, Clip.Left), std::max(Y, Clip.Top), std::min(Left + size.cx + 4, Clip.Right),
                 std::min(Y + size.cy, Clip.Bottom)};
  };
  Integer left = X;
  // At most four moves; after the fourth the name is drawn where it then stands, without another
  // test.
  for (Integer tries = 0; tries < 4; ++tries) {
    const TRect box = boxAt(left);
    const auto covered = std::find_if(Taken.begin(), Taken.end(), [&](const TRect& T) { return Overlaps(T, box); });
    if (covered == Taken.end()) break;
    // The move is made only if the whole name still fits. With covered->Right at 60, a text 40
    // wide and Clip.Right at 100, 60 + 40 + 4 is 104, so the name goes back to X and covers the
    // earlier one.
    if (covered->Right + size.cx + 4 > Clip.Right) {
      left = X;
      break;
    }
    left = covered->Right;
  }
  const TRect box = boxAt(left);
  if (box.Left >= box.Right || box.Top >= box.Bottom) return;
  Taken.push_back(box);
  C.Brush()->SetColor(Back);
  C.Font()->SetColor(Fore);
  // The text starts from left, not box.Left, so a name that begins outside Clip is cut there
  // instead of being shifted.
  C.TextRect(box, left + 2, Y, Text);
}

}  // namespace

TPreviewOverlay::TPreviewOverlay() {
  // The hook captures this, so the object must stay at one address, and the destructor has to
  // clear the hook before the members that Present reads are gone.
  SetPresentHook([this](HWND Window, const RECT& Area) { Present(Window, Area); });
}

TPreviewOverlay::~TPreviewOverlay() { SetPresentHook({}); }

// With the layer empty, Present returns at once. FCanvasDIB is kept, so the next Update can resize
// it instead of making a new one.
void TPreviewOverlay::Forget() {
  FWindow = HWND{};
  FLayer.clear();
  FIndexes.clear();
  FWidth = FHeight = 0;
  FStatusRect = FErrorRect = TRect{};
}

std::vector<std::string> TPreviewOverlay::Wrap(TCanvas& Canvas, const std::string& Text, Integer Width) {
  std::vector<std::string> lines;
  auto fits = [&](const std::string& S) { return Canvas.TextWidth(S) <= Width; };
  std::size_t start = 0;
  // The test includes Text.size(), so an empty text gives one empty line and "a\n" gives "a" and
  // an empty line.
  while (start <= Text.size()) {
    const std::size_t end = std::min(Text.find('\n', start), Text.size());
    std::string paragraph = Text.substr(start, end - start);
    std::string line;
    std::size_t at = 0;
    do {
      const std::size_t space = paragraph.find(' ', at);
      std::string word = paragraph.substr(at, space == std::string::npos ? std::string::npos : space - at);
      // After the last word, at is set past paragraph.size(), which ends the loop. A space at the
      // very end leaves at equal to the size, so one more round runs with an empty word.
      at = space == std::string::npos ? paragraph.size() + 1 : space + 1;
      const std::string joined = line.empty() ? word : line + " " + word;
      if (fits(joined)) {
        line = joined;
        continue;
      }
      if (!line.empty()) lines.push_back(line);
      // A word longer than the line is cut where it stops fitting.
      line.clear();
      // If three characters fit, "abcdefg" gives "abc" and "def", while "g" stays in line for the
      // next word to join. A character is tested only when line is not empty, so one wider than
      // Width still gets a line and the loop moves on.
      for (char ch : word) {
        if (!line.empty() && !fits(line + ch)) {
          lines.push_back(line);
          line.clear();
        }
        line += ch;
      }
    } while (at <= paragraph.size());
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void TPreviewOverlay::Update(TCustomForm* Window, const TPreviewDesigner* Designer, const std::string& Error) {
  const HWND old = FWindow;
  // The old layer is taken before Forget clears it, because the repaint at the end compares the
  // new layer with it.
  std::vector<Cardinal> previous = std::move(FLayer);
  const Integer oldWidth = FWidth, oldHeight = FHeight;
  Forget();
  if (!Window || !Window->HandleAllocated()) return;
  const HWND h = Window->Handle();
  RECT wr{}, cr{};
  GetWindowRect(h, &wr);
  GetClientRect(h, &cr);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  const Integer width = std::clamp(wr.Right - wr.Left, 1, 4096), height = std::clamp(wr.Bottom - wr.Top, 1, 4096);
  // The client area's offset inside the window. With the window at (100, 100) and the client
  // origin at (104, 123) it is (4, 23), so a control at (10, 10) in the form is drawn at (14, 33)
  // in the layer.
  const Integer ox = origin.X - wr.Left, oy = origin.Y - wr.Top;
  const TRect client{ox, oy, ox + cr.Right, oy + cr.Bottom};

  if (!FCanvasDIB) FCanvasDIB = std::make_unique<TWinDIB>();
  FCanvasDIB->Resize(Word(width), Word(height));
  TCanvas& c = *FCanvasDIB->Canvas();
  c.Brush()->SetStyle(bsSolid);
  Fill(c, {0, 0, width, height}, kClear);
  const Integer lineHeight = std::max(1, c.TextHeight("Ag"));

  if (Designer && Designer->Form() == Window) {
    auto shown = [&](const TControl* Control) { return Control->Showing(); };
    auto place = [&](const TControl* Control) {
      TRect r = Designer->RectInForm(Control);
      return TRect{r.Left + ox, r.Top + oy, r.Right + ox, r.Bottom + oy};
    };
    // Children come after their parents in the form's order: named last to first, a parent's
    // name gives way to its children's, and large parents have room to move theirs down.
    std::vector<TRect> labels;
    const std::vector<TControl*>& controls = Designer->Controls();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
      const TControl* control = *it;
      // The selected control is left for after the loop, so that its frame, name and handles lie
      // on top of the others.
      if (!shown(control) || control == Designer->Selected()) continue;
      const TRect r = place(control);
      Frame(c, r, kOutline);
      Label(c, r.Left, r.Top, control->Name(), kOutline, kLabelText, Intersect(r, client), labels);
    }
    if (const TControl* s = Designer->Selected(); s && shown(s)) {
      const TRect r = place(s);
      Frame(c, r, kSelected);
      Frame(c, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, kSelected);
      Label(c, r.Left, r.Top, s->Name(), kSelected, kLabelText, Intersect(r, client), labels);
      for (TDesignHandle k : {TDesignHandle::dhTopLeft, TDesignHandle::dhTopRight, TDesignHandle::dhBottomRight,
                              TDesignHandle::dhBottomLeft}) {
        const TPoint p = Designer->HandleCentre(k);
        const Integer rad = TPreviewDesigner::kHandleRadius;
        // The 1 is added because Right and Bottom are exclusive: a radius of 3 would give a square
        // of 7 pixels with p in the middle.
        const TRect handle{p.X + ox - rad, p.Y + oy - rad, p.X + ox + rad + 1, p.Y + oy + rad + 1};
        Fill(c, handle, kHandleFill);
        Frame(c, handle, kSelected);
      }
    }
    FStatusRect = {client.Left, std::max(client.Top, client.Bottom - lineHeight - 4), client.Right, client.Bottom};
    Fill(c, FStatusRect, kStatusBack);
    c.Font()->SetColor(kStatusText);
    c.TextRect(FStatusRect, FStatusRect.Left + 4, FStatusRect.Top + 2, Designer->StatusText());
  }

  if (!Error.empty()) {
    const std::vector<std::string> lines = Wrap(c, Error, std::max(1, client.Right - client.Left - 12));
    // The error box stops above the status line. If no status line was drawn, or it fills the
    // whole client height, its Top is not below client.Top and the box may reach the client's
    // bottom.
    const Integer bottom = FStatusRect.Top > client.Top ? FStatusRect.Top : client.Bottom;
    // Four pixels are left above and below the text: three lines of 13 make a box 47 high. Lines
    // past the bottom limit are clipped by TextRect.
    FErrorRect = {client.Left, client.Top, client.Right,
                  std::min(bottom, client.Top + Integer(lines.size()) * lineHeight + 8)};
    Fill(c, FErrorRect, kErrorBack);
    c.Font()->SetColor(kErrorText);
    for (std::size_t i = 0; i < lines.size(); ++i)
      c.TextRect(FErrorRect, FErrorRect.Left + 6, FErrorRect.Top + 4 + Integer(i) * lineHeight, lines[i]);
  }

  // The layer: what was drawn inside the client area.
  FWindow = h;
  // These are the clamped sizes, and FWidth is also the row length of FLayer and FIndexes that
  // Present counts with.
  FWidth = width;
  FHeight = height;
  FLayer.assign(std::size_t(width) * std::size_t(height), 0);
  const Cardinal clear = LayerColor(kClear) & 0xFFFFFF;
  const Integer left = std::max(0, client.Left), right = std::min(width, client.Right);
  for (Integer y = std::max(0, client.Top); y < std::min(height, client.Bottom); ++y) {
    const auto* row = reinterpret_cast<const Cardinal*>(FCanvasDIB->ScanLine(y));
    Cardinal* out = FLayer.data() + std::size_t(y) * std::size_t(width);
    for (Integer x = left; x < right; ++x)
      if ((row[x] & 0xFFFFFF) != clear) out[x] = 0xFF000000u | row[x];
  }
  // An 8-bit screen's framebuffer holds system palette indexes: the nearest entry of each colour.
  if (FrameBuffer(h).BitsPerPixel == 8) {
    PALETTEENTRY system[256]{};
    const HDC screen = GetDC(HWND{});
    const UINT n = GetSystemPaletteEntries(screen, 0, 256, system);
    ReleaseDC(HWND{}, screen);
    // Remembers the entry found for each colour, so the search through the palette runs once per
    // distinct colour and not once per pixel.
    std::map<Cardinal, Byte> nearest;
    FIndexes.assign(FLayer.size(), 0);
    for (std::size_t i = 0; i < FLayer.size() && n > 0; ++i) {
      // The index stays 0 here and is not used, since Present tests the layer's pixel first.
      if (!FLayer[i]) continue;
      auto [it, fresh] = nearest.emplace(FLayer[i], Byte(0));
      if (fresh) {
        const int r = int(FLayer[i] >> 16 & 0xFF), g = int(FLayer[i] >> 8 & 0xFF), b = int(FLayer[i] & 0xFF);
        int best = INT32_MAX;
        for (UINT k = 0; k < n; ++k) {
          const int dr = r - system[k].peRed, dg = g - system[k].peGreen, db = b - system[k].peBlue;
          if (const int d = dr * dr + dg * dg + db * db; d < best) {
            best = d;
            it->second = Byte(k);
          }
        }
      }
      FIndexes[i] = it->second;
    }
  }
  // The rectangles were in window coordinates until now. One that was not drawn turns into
  // something like {-4, -23, -4, -23}, which the tests below set back to zeros.
  FStatusRect = {FStatusRect.Left - ox, FStatusRect.Top - oy, FStatusRect.Right - ox, FStatusRect.Bottom - oy};
  FErrorRect = {FErrorRect.Left - ox, FErrorRect.Top - oy, FErrorRect.Right - ox, FErrorRect.Bottom - oy};
  if (FStatusRect.Right <= FStatusRect.Left) FStatusRect = {};
  if (FErrorRect.Right <= FErrorRect.Left) FErrorRect = {};

  // Repaints the bands of rows where the layer changed, each as wide as its changes.
  const bool same = old == h && oldWidth == width && oldHeight == height;
  constexpr Integer kBand = 16;
  for (Integer top = 0; top < height; top += kBand) {
    Integer minX = width, maxX = -1;
    for (Integer y = top; y < std::min(height, top + kBand); ++y) {
      const Cardinal* now = FLayer.data() + std::size_t(y) * std::size_t(width);
      // For another window or size the old rows do not line up with the new ones, so each drawn
      // pixel counts as changed.
      const Cardinal* was = same ? previous.data() + std::size_t(y) * std::size_t(width) : nullptr;
      for (Integer x = 0; x < width; ++x)
        if (now[x] != (was ? was[x] : 0)) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
        }
    }
    if (maxX < 0) continue;
    // Back to client coordinates with an exclusive right edge: changes in columns 14 to 113 with
    // ox 4 give 10 to 110.
    const RECT r{minX - ox, top - oy, maxX + 1 - ox, std::min(height, top + kBand) - oy};
    RedrawWindow(h, &r, HRGN{}, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  // The bands cover only what the new layer draws. After a resize, marks of the old layer may lie
  // elsewhere, so the whole client area is repainted.
  if (!same && old == h) InvalidateRect(h, nullptr, TRUE);
}

void TPreviewOverlay::Present(HWND Window, const RECT& Area) const {
  if (Window != FWindow || FLayer.empty()) return;
  const TFrameBufferView fb = FrameBuffer(Window);
  const bool indexed = fb.BitsPerPixel == 8;
  // The depth is read anew at each call, so an 8-bit screen without indexes made by Update gets no
  // overlay, and neither does a depth other than 8 or 32.
  if (!fb.Pixels || (indexed && FIndexes.size() != FLayer.size()) || (!indexed && fb.BitsPerPixel != 32)) return;
  const Integer width = std::min(FWidth, fb.Width), height = std::min(FHeight, fb.Height);
  const Integer left = std::max(0, Area.Left), right = std::min(width, Area.Right);
  for (Integer y = std::max(0, Area.Top); y < std::min(height, Area.Bottom); ++y) {
    // Counted with FWidth, not the narrowed width: with a layer 300 wide and a framebuffer 280
    // wide, row 2 still starts at 600.
    const std::size_t row = std::size_t(y) * std::size_t(FWidth);
    const Cardinal* from = FLayer.data() + row;
    // Stride is applied to a Byte pointer, so the row is found before the cast to 32-bit pixels.
    Byte* to = fb.Pixels + std::ptrdiff_t(y) * fb.Stride;
    if (indexed) {
      for (Integer x = left; x < right; ++x)
        if (from[x]) to[x] = FIndexes[row + std::size_t(x)];
    } else {
      auto* pixels = reinterpret_cast<Cardinal*>(to);
      for (Integer x = left; x < right; ++x)
        if (from[x]) pixels[x] = from[x];
    }
  }
}

}  // namespace veneer::tools
