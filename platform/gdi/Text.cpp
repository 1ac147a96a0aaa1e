// Text output and measurement on DCs: DrawTextA, TextOutA, ExtTextOutA, the extent and metric
// queries and the DC's text colour, background and alignment settings.
//
// Text goes into the DC's surface through its origins and its clip region. On a 32-bit surface
// every pixel text draws (glyph, opaque background cell, underline, strike-out) gets the
// colour's red, green and blue and alpha 0, and pixels between the glyphs keep all four bytes
// (the blending of antialiased edges is described in TextRender.h). A surface filled with a key
// colour therefore keeps the key wherever no glyph lies, and bilevel text (the default) writes
// only the exact text colour, so the key test never eats into letters.

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gdi/FontObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPrivate.h"
#include "platform/gdi/TextLayout.h"
#include "platform/gdi/TextRender.h"

namespace veneer {

// Text output is built on the device layer's internal layout, font engine and renderer.
using namespace gdi;

namespace {

using gdi::TDCObject;

class TFontMeasure : public TTextMeasure {
public:
  explicit TFontMeasure(TFontInstance& font) : FFont(font) {}
  Integer Advance(Byte ch) override { return FFont.Advance(ch); }

private:
  TFontInstance& FFont;
};

/// The DC of a call with its selected font realised.
struct TTextContext {
  TDCObject* DC = nullptr;
  std::shared_ptr<TFontInstance> Font;
  LOGFONTA LogFont{};
};

/// Resolves the DC and its font; false (with the last error set) when either is missing.
bool Prepare(HDC dc, TTextContext& context) {
  context.DC = gdi::Resolve<TDCObject>(dc);
  if (!context.DC) return false;
  gdi::TFontObject* font = context.DC->State.Font.get();
  std::shared_ptr<gdi::TGdiObject> stock;
  if (!font) {
    stock = gdi::StockObject(DEFAULT_GUI_FONT);
    font = static_cast<gdi::TFontObject*>(stock.get());
  }
  if (!font) return Fail(ERROR_INVALID_HANDLE, false);
  context.LogFont = font->LogFont;
  context.Font = RealiseFontObject(*font);
  if (!context.Font) return Fail(ERROR_NOT_FOUND, false);
  return true;
}

TTextTarget TargetOf(const gdi::TSurfaceDesc& s) {
  TTextTarget t;
  if (!s.Valid()) return t;
  t.Bits = s.Row(0);
  t.Stride = s.TopDown ? s.Stride : -std::ptrdiff_t(s.Stride);
  t.Width = s.Width;
  t.Height = s.Height;
  t.BitsPerPixel = s.BitsPerPixel;
  return t;
}

/// The DC's clip rectangles, further limited to Limit when given (surface coordinates).
std::vector<TRect> ClipRects(const TDCObject& dc, const TRect* limit) {
  std::vector<TRect> rects;
  for (const TRect& c : dc.Clip().Rects()) {
    TRect r = c;
    if (limit) {
      r = {std::max(r.Left, limit->Left), std::max(r.Top, limit->Top),
           std::min(r.Right, limit->Right), std::min(r.Bottom, limit->Bottom)};
      if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
    }
    rects.push_back(r);
  }
  return rects;
}

enum class TDecor { All, NoPrefix, PrefixOnly };

/// Draws laid-out lines (surface coordinates) with the DC's colours and the font's decorations.
void DrawLines(TTextContext& context, std::span<const TLaidLine> lines, Integer lineHeight,
               const std::vector<TRect>& clip, bool opaque, TDecor decor) {
  TDCObject& dc = *context.DC;
  const TTextTarget target = TargetOf(dc.Surface);
  if (!target.Bits || clip.empty()) return;
  TFontInstance& font = *context.Font;
  const TFontMetrics& m = font.Metrics();
  const TTextPixel text = gdi::DeviceColor(dc, dc.State.TextColor);
  const TTextPixel back = opaque ? gdi::DeviceColor(dc, dc.State.BkColor) : 0;
  for (const TLaidLine& line : lines) {
    const Integer baseline = line.Y + m.Ascent;
    if (opaque && decor != TDecor::PrefixOnly)
      FillTextRect(target, Rect(line.X, line.Y, line.X + line.Width, line.Y + lineHeight), clip, back);
    if (decor != TDecor::PrefixOnly) DrawTextGlyphs(target, line, baseline, font, clip, text);
    const Integer ulTop = baseline + m.UnderlineOffset;
    const Integer ulBottom = ulTop + m.UnderlineThickness;
    if (context.LogFont.lfUnderline && decor != TDecor::PrefixOnly) {
      FillTextRect(target, Rect(line.X, ulTop, line.X + line.Width, ulBottom), clip, text);
    } else if (decor != TDecor::NoPrefix) {
      for (const TLaidChar& ch : line.Chars)
        if (ch.Underline) FillTextRect(target, Rect(ch.X, ulTop, ch.X + ch.Advance, ulBottom), clip, text);
    }
    if (context.LogFont.lfStrikeOut && decor != TDecor::PrefixOnly) {
      const Integer top = baseline - m.StrikeoutOffset;
      FillTextRect(target, Rect(line.X, top, line.X + line.Width, top + m.StrikeoutThickness), clip, text);
    }
  }
}

/// A logical rectangle in surface coordinates.
TRect SurfaceRect(const TDCObject& dc, const TRect& r) {
  const TPoint a = dc.ToSurface(TPoint{r.Left, r.Top});
  return {a.X, a.Y, a.X + (r.Right - r.Left), a.Y + (r.Bottom - r.Top)};
}

void Offset(TLaidLine& line, TPoint by) {
  line.X += by.X;
  line.Y += by.Y;
  for (TLaidChar& ch : line.Chars) ch.X += by.X;
}

/// Where TextOut and ExtTextOut put the line's cell, from the reference point and alignment.
TPoint AlignedCell(const TDCObject& dc, Integer x, Integer y, Integer width, const TFontMetrics& m) {
  const UINT align = dc.State.TextAlign;
  if ((align & TA_CENTER) == TA_CENTER)
    x -= width / 2;
  else if (align & TA_RIGHT)
    x -= width;
  if ((align & TA_BASELINE) == TA_BASELINE)
    y -= m.Ascent;
  else if (align & TA_BOTTOM)
    y -= m.Height;
  return {x, y};
}

/// The shared body of TextOutA and ExtTextOutA.
BOOL OutputLine(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const INT* dx) {
  TTextContext context;
  if (!Prepare(hdc, context)) return FALSE;
  if (count > 0 && !text) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  TDCObject& dc = *context.DC;
  const TFontMetrics& m = context.Font->Metrics();
  const bool updateCP = dc.State.TextAlign & TA_UPDATECP;
  if (updateCP) {
    x = dc.State.CurrentPosition.X;
    y = dc.State.CurrentPosition.Y;
  }
  x = ClampTextCoord(x);
  y = ClampTextCoord(y);
  TFontMeasure measure(*context.Font);
  std::vector<Integer> advances;
  if (dx) advances.assign(dx, dx + count);
  TLaidLine line = LayoutTextLine(std::string_view(text ? text : "", count), 0, 0,
                                  dx ? advances.data() : nullptr, false, context.Font->CodePage(), measure);
  const TPoint cell = AlignedCell(dc, x, y, line.Width, m);
  Offset(line, dc.ToSurface(cell));

  if (rect && (options & ETO_OPAQUE)) {
    const TRect r = SurfaceRect(dc, ClampTextRect(*rect));
    const std::vector<TRect> clip = ClipRects(dc, nullptr);
    FillTextRect(TargetOf(dc.Surface), r, clip, gdi::DeviceColor(dc, dc.State.BkColor));
  }
  if (count > 0) {
    TRect limit{};
    if (rect && (options & ETO_CLIPPED)) limit = SurfaceRect(dc, ClampTextRect(*rect));
    const std::vector<TRect> clip = ClipRects(dc, rect && (options & ETO_CLIPPED) ? &limit : nullptr);
    DrawLines(context, std::span(&line, 1), m.Height, clip, dc.State.BkMode == OPAQUE, TDecor::NoPrefix);
  }
  if (updateCP) {
    const UINT horizontal = dc.State.TextAlign & TA_CENTER;
    if (horizontal == TA_LEFT)
      dc.State.CurrentPosition.X = ClampTextCoord(Int64(x) + line.Width);
    else if (horizontal == TA_RIGHT)
      dc.State.CurrentPosition.X = ClampTextCoord(Int64(x) - line.Width);
  }
  return TRUE;
}

}  // namespace

int DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
  TTextContext context;
  if (!Prepare(hdc, context)) return 0;
  if (!rect || (!text && count != 0)) return Fail(ERROR_INVALID_PARAMETER, 0);
  const std::size_t length = count < 0 ? std::strlen(text) : std::size_t(count);
  TDCObject& dc = *context.DC;
  const TFontMetrics& m = context.Font->Metrics();
  TTextLayoutFont font;
  font.LineHeight = m.Height + ((format & DT_EXTERNALLEADING) ? m.ExternalLeading : 0);
  font.AveCharWidth = m.AveCharWidth;
  font.CodePage = context.Font->CodePage();
  TFontMeasure measure(*context.Font);
  const TRect box = ClampTextRect(*rect);
  TTextLayout layout = LayoutDrawText(std::string_view(text ? text : "", length), format, box, font, measure);
  const int result = layout.Bottom - box.Top;
  if (format & DT_CALCRECT) {
    auto saturate = [](Int64 v) {
      return Integer(std::clamp<Int64>(v, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
    };
    rect->Right = saturate(Int64(rect->Left) + layout.MaxWidth);
    rect->Bottom = saturate(Int64(rect->Top) + result);
    return result;
  }
  const TPoint offset = dc.ToSurface(TPoint{0, 0});
  for (TLaidLine& line : layout.Lines) Offset(line, offset);
  const TRect limit = SurfaceRect(dc, box);
  const std::vector<TRect> clip = ClipRects(dc, (format & DT_NOCLIP) ? nullptr : &limit);
  TDecor decor = TDecor::All;
  if (format & DT_NOPREFIX)
    decor = TDecor::All;
  else if (format & DT_PREFIXONLY)
    decor = TDecor::PrefixOnly;
  else if (format & DT_HIDEPREFIX)
    decor = TDecor::NoPrefix;
  DrawLines(context, layout.Lines, font.LineHeight, clip, dc.State.BkMode == OPAQUE, decor);
  return result;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  if (count < 0) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  return OutputLine(dc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count,
                 const INT* dx) {
  // A count past the int range is a negative one cast by the caller, not a string length.
  if (count > UINT(std::numeric_limits<int>::max())) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  return OutputLine(dc, x, y, options, rect, text, count, dx);
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  TTextContext context;
  if (!Prepare(dc, context)) return FALSE;
  if (count < 0 || !size || (count > 0 && !text)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  Integer width = 0;
  for (int i = 0; i < count; ++i) width += context.Font->Advance(static_cast<Byte>(text[i]));
  size->cx = width;
  size->cy = context.Font->Metrics().Height;
  return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  TTextContext context;
  if (!Prepare(dc, context)) return FALSE;
  if (!metrics) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  const TFontMetrics& m = context.Font->Metrics();
  const std::string& family = context.Font->FamilyName();
  TEXTMETRICA tm{};
  tm.tmHeight = m.Height;
  tm.tmAscent = m.Ascent;
  tm.tmDescent = m.Descent;
  tm.tmInternalLeading = m.InternalLeading;
  tm.tmExternalLeading = m.ExternalLeading;
  tm.tmAveCharWidth = m.AveCharWidth;
  tm.tmMaxCharWidth = m.MaxCharWidth;
  tm.tmWeight = m.Weight;
  tm.tmOverhang = m.Overhang;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = context.LogFont.lfItalic ? 255 : 0;
  tm.tmUnderlined = context.LogFont.lfUnderline ? 255 : 0;
  tm.tmStruckOut = context.LogFont.lfStrikeOut ? 255 : 0;
  BYTE familyBits = FF_SWISS;
  if (m.FixedPitch)
    familyBits = FF_MODERN;
  else if (family.find("Serif") != std::string::npos && family.find("Sans") == std::string::npos)
    familyBits = FF_ROMAN;
  // TMPF_FIXED_PITCH set means a variable-pitch font, as the platform defines it.
  tm.tmPitchAndFamily = BYTE(familyBits | TMPF_TRUETYPE | TMPF_VECTOR | (m.FixedPitch ? 0 : TMPF_FIXED_PITCH));
  tm.tmCharSet = context.LogFont.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : context.LogFont.lfCharSet;
  *metrics = tm;
  return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF color) { return ExchangeDCState(dc, &TDCState::TextColor, color, CLR_INVALID); }

COLORREF GetTextColor(HDC dc) { return DCStateOf(dc, &TDCState::TextColor, CLR_INVALID); }

COLORREF SetBkColor(HDC dc, COLORREF color) { return ExchangeDCState(dc, &TDCState::BkColor, color, CLR_INVALID); }

COLORREF GetBkColor(HDC dc) { return DCStateOf(dc, &TDCState::BkColor, CLR_INVALID); }

int SetBkMode(HDC dc, int mode) {
  TDCObject* object = gdi::Resolve<TDCObject>(dc);
  if (!object) return 0;
  if (mode != TRANSPARENT && mode != OPAQUE) return Fail(ERROR_INVALID_PARAMETER, 0);
  return std::exchange(object->State.BkMode, mode);
}

int GetBkMode(HDC dc) { return DCStateOf(dc, &TDCState::BkMode, 0); }

UINT SetTextAlign(HDC dc, UINT align) { return ExchangeDCState(dc, &TDCState::TextAlign, align, UINT(GDI_ERROR)); }

UINT GetTextAlign(HDC dc) { return DCStateOf(dc, &TDCState::TextAlign, UINT(GDI_ERROR)); }

}  // namespace veneer
