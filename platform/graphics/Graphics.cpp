/*
 * Keeps font, brush and pen descriptions, turns each into a device object only when it is asked
 * for, and selects them lazily into the device context a canvas is bound to. Changing a property
 * notifies the listener first and frees the old object afterwards; the canvas uses that notice to
 * put the context's original object back and clear a validity flag. The next drawing call finds
 * the flag missing, builds a new object and selects it. Unbinding a canvas likewise restores the
 * original objects, so a context never leaves with canvas objects still selected.
 */
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SysColors.h"

namespace veneer {

namespace {

/// a * b / c rounded half away from zero, as the platform's MulDiv.
Integer MulDiv(Integer a, Integer b, Integer c) {
  // Division by zero yields -1 instead of trapping.
  if (c == 0) return -1;
  // The product is formed in 64 bits because two Integer factors can overflow 32.
  const Int64 p = Int64(a) * b;
  const bool negative = (p < 0) != (c < 0);
  const Int64 ap = p < 0 ? -p : p;
  const Int64 ac = c < 0 ? -Int64(c) : Int64(c);
  // Rounding works on magnitudes, and the sign is put back afterwards, so both signs round alike.
  // For -11 * 72 / 96 the magnitude is 792, (792 + 48) / 96 gives 8, and the result is -8.
  const Int64 q = (ap + ac / 2) / ac;
  return Integer(negative ? -q : q);
}

}  // namespace

// Size is marked as not stored because it is computed from Height, which is listed itself; two
// stored values could disagree.
VENEER_BEGIN_PROPERTIES(TFont)
  .Property("Charset", &TFont::Charset, &TFont::SetCharset).TypeName("TFontCharset")
  .Property("Color", &TFont::Color, &TFont::SetColor).TypeName("TColor")
  .Property("Height", &TFont::Height, &TFont::SetHeight)
  .Property("Name", &TFont::Name, &TFont::SetName)
  .Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault)
  .Property("Size", &TFont::Size, &TFont::SetSize).Stored(false)
  .Property("Style", &TFont::Style, &TFont::SetStyle)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TBrush)
  .Property("Color", &TBrush::Color, &TBrush::SetColor).TypeName("TColor").Default(clWhite)
  .Property("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TPen)
  .Property("Color", &TPen::Color, &TPen::SetColor).TypeName("TColor").Default(clBlack)
  .Property("Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy)
  .Property("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid)
  .Property("Width", &TPen::Width, &TPen::SetWidth).Default(1)
VENEER_END_PROPERTIES

// --- TGraphicsObject -------------------------------------------------------------------------

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// --- TFont ------------------------------------------------------------------------------------

TFont::TFont() = default;

// Frees the handle directly rather than through Changed, so destruction raises no OnChange.
TFont::~TFont() { FreeHandle(); }

// Copies the fields directly instead of calling the setters, so listeners hear one change rather
// than one for each property. The handle is not copied; this font builds its own on the next
// Handle call.
void TFont::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TFont*>(Source)) {
    // Self-assignment ends here without an event and keeps the current handle.
    if (src == this) return;
    FCharset = src->FCharset;
    FColor = src->FColor;
    FHeight = src->FHeight;
    FName = src->FName;
    FPitch = src->FPitch;
    FStyle = src->FStyle;
    FPixelsPerInch = src->FPixelsPerInch;
    Changed();
    return;
  }
  // Null and objects of another class both fail the cast and end up here.
  inherited::Assign(Source);
}

void TFont::SetCharset(TFontCharset Value) {
  if (FCharset == Value) return;
  FCharset = Value;
  Changed();
}

// The colour is no part of the logical font, but Changed is still needed: it makes the canvas run
// SelectFont again, which is where the text colour is set.
void TFont::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}

void TFont::SetHeight(Integer Value) {
  if (FHeight == Value) return;
  FHeight = Value;
  Changed();
}

void TFont::SetName(const std::string& Value) {
  // An empty name is ignored, so the font keeps its previous face.
  if (Value.empty() || FName == Value) return;
  FName = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (FPitch == Value) return;
  FPitch = Value;
  Changed();
}

// The minus sign turns a negative character height into a positive size: Height -11 at 96 pixels
// per inch gives 8 points. A positive cell height therefore reads as a negative size.
Integer TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

// Size 8 at 96 pixels per inch gives 768 / 72, rounded to 11, hence Height -11. Rounding means
// several heights can share one size, so only Height is kept.
void TFont::SetSize(Integer Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

HFONT TFont::Handle() {
  if (FHandle == HFONT{}) {
    LOGFONTA lf{};
    lf.lfHeight = FHeight;
    lf.lfWeight = FStyle.Contains(fsBold) ? 700 : 400;
    lf.lfItalic = FStyle.Contains(fsItalic) ? 1 : 0;
    lf.lfUnderline = FStyle.Contains(fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = FStyle.Contains(fsStrikeOut) ? 1 : 0;
    lf.lfCharSet = FCharset;
    lf.lfPitchAndFamily = FPitch == fpFixed ? 1 : FPitch == fpVariable ? 2 : 0;
    // A longer face name is cut to leave room for the terminating zero.
    const size_t n = std::min(FName.size(), sizeof(lf.lfFaceName) - 1);
    std::memcpy(lf.lfFaceName, FName.data(), n);
    lf.lfFaceName[n] = 0;
    FHandle = CreateFontIndirectA(&lf);
  }
  return FHandle;
}

void TFont::FreeHandle() {
  if (FHandle != HFONT{}) {
    DeleteObject(FHandle);
    FHandle = HFONT{};
  }
}

void TFont::Changed() {
  // Listeners (a canvas) deselect the old handle before it is freed.
  inherited::Changed();
  // Runs after the listeners, so a handle they request during the event is still the old one and
  // must not be kept.
  FreeHandle();
}

// --- TBrush -----------------------------------------------------------------------------------

TBrush::~TBrush() { FreeHandle(); }

void TBrush::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TBrush*>(Source)) {
    if (src == this) return;
    FColor = src->FColor;
    FStyle = src->FStyle;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  // Setting the same colour on a clear brush still goes through, because setting a colour also
  // makes a clear brush solid.
  if (FColor == Value && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

HBRUSH TBrush::Handle() {
  if (FHandle == HBRUSH{}) {
    LOGBRUSH lb{};
    // A system colour is resolved when the handle is made, and the handle keeps that value until
    // the next change frees it.
    lb.lbColor = COLORREF(ColorToRGB(FColor));
    switch (FStyle) {
      case bsSolid: lb.lbStyle = BS_SOLID; break;
      case bsClear: lb.lbStyle = BS_NULL; break;
      default:
        lb.lbStyle = BS_HATCHED;
        // The hatch styles follow the platform's HS_ order from bsHorizontal on, so subtracting it
        // gives the hatch number: bsCross is 6, minus 2 is 4, HS_CROSS.
        lb.lbHatch = std::uintptr_t(Integer(FStyle) - Integer(bsHorizontal));
        break;
    }
    FHandle = CreateBrushIndirect(&lb);
    // A device layer without hatched brushes still fills: solid in the brush's colour.
    if (FHandle == HBRUSH{} && lb.lbStyle == BS_HATCHED) FHandle = CreateSolidBrush(lb.lbColor);
  }
  return FHandle;
}

void TBrush::FreeHandle() {
  if (FHandle != HBRUSH{}) {
    DeleteObject(FHandle);
    FHandle = HBRUSH{};
  }
}

// The same order as in TFont: listeners deselect the handle first, since the platform does not
// delete a brush that is still selected in a device context.
void TBrush::Changed() {
  inherited::Changed();
  FreeHandle();
}

// --- TPen -------------------------------------------------------------------------------------

TPen::~TPen() { FreeHandle(); }

void TPen::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TPen*>(Source)) {
    if (src == this) return;
    FColor = src->FColor;
    FWidth = src->FWidth;
    FStyle = src->FStyle;
    FMode = src->FMode;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}

void TPen::SetWidth(Integer Value) {
  // Negative widths are ignored; zero is accepted.
  if (Value < 0 || FWidth == Value) return;
  FWidth = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

void TPen::SetMode(TPenMode Value) {
  if (FMode == Value) return;
  FMode = Value;
  Changed();
}

HPEN TPen::Handle() {
  if (FHandle == HPEN{}) {
    // The pen styles are in the platform's PS_ order: solid, dash, dot, dash-dot,
    // dash-dot-dot, null, inside-frame.
    FHandle = CreatePen(Integer(FStyle), FWidth, COLORREF(ColorToRGB(FColor)));
  }
  return FHandle;
}

void TPen::FreeHandle() {
  if (FHandle != HPEN{}) {
    DeleteObject(FHandle);
    FHandle = HPEN{};
  }
}

void TPen::Changed() {
  inherited::Changed();
  FreeHandle();
}

// --- TCanvas ----------------------------------------------------------------------------------

TCanvas::TCanvas() {
  // These three handlers keep the context from holding an object that is about to be freed, so
  // they must stay attached to the canvas's own font, brush and pen. Each acts only while its flag
  // is set, since only then does the saved old object belong to the bound context.
  FFont.OnChange = [this](TObject*) {
    if (FState & csFontValid) {
      SelectObject(FHandle, FOldFont);
      FState &= ~unsigned(csFontValid);
    }
  };
  FBrush.OnChange = [this](TObject*) {
    if (FState & csBrushValid) {
      SelectObject(FHandle, FOldBrush);
      FState &= ~unsigned(csBrushValid);
    }
  };
  FPen.OnChange = [this](TObject*) {
    if (FState & csPenValid) {
      SelectObject(FHandle, FOldPen);
      FState &= ~unsigned(csPenValid);
    }
  };
}

// The body runs before the font, brush and pen members are destroyed, so the context has its own
// objects back by the time their handles are deleted.
TCanvas::~TCanvas() { SetHandle(HDC{}); }

HDC TCanvas::Handle() {
  // Whoever draws on the handle directly gets the canvas's font, pen and brush in it.
  RequiredState(csHandleValid | csFontValid | csPenValid | csBrushValid);
  return FHandle;
}

void TCanvas::SetHandle(HDC Value) {
  if (FHandle == Value) return;
  if (FHandle != HDC{}) {
    // Must come before FHandle is cleared, because the old objects are selected back through it.
    DeselectHandles();
    FHandle = HDC{};
    FState &= ~unsigned(csHandleValid);
  }
  if (Value != HDC{}) {
    FState |= csHandleValid;
    FHandle = Value;
  }
}

void TCanvas::DeselectHandles() {
  if (FHandle == HDC{}) return;
  if (FState & csFontValid) SelectObject(FHandle, FOldFont);
  if (FState & csBrushValid) SelectObject(FHandle, FOldBrush);
  if (FState & csPenValid) SelectObject(FHandle, FOldPen);
  FState &= ~unsigned(csFontValid | csBrushValid | csPenValid);
}

// A descendant that overrides this has to leave a context in FHandle, normally through SetHandle;
// RequiredState throws if none is there on return.
void TCanvas::CreateHandle() {
  throw EInvalidOperation("Canvas does not allow drawing");
}

void TCanvas::RequiredState(unsigned Required) {
  // Only the missing parts are done. A request for handle and brush (1 + 8) with just the handle
  // valid (1) leaves 8, so only SelectBrush runs.
  const unsigned needed = Required & ~FState;
  if (needed == 0) return;
  // The handle comes first because the selections below go into it.
  if (needed & csHandleValid) {
    CreateHandle();
    if (FHandle == HDC{}) throw EInvalidOperation("Canvas does not allow drawing");
    FState |= csHandleValid;
  }
  if (needed & csFontValid) SelectFont();
  if (needed & csPenValid) SelectPen();
  if (needed & csBrushValid) SelectBrush();
}

void TCanvas::SelectFont() {
  // The object that was selected before is kept so that a change or an unbind can put it back.
  FOldFont = SelectObject(FHandle, FFont.Handle());
  SetTextColor(FHandle, COLORREF(ColorToRGB(FFont.Color())));
  FState |= csFontValid;
}

void TCanvas::SelectPen() {
  FOldPen = SelectObject(FHandle, FPen.Handle());
  FState |= csPenValid;
}

void TCanvas::SelectBrush() {
  FOldBrush = SelectObject(FHandle, FBrush.Handle());
  if (FBrush.Style() == bsSolid) {
    SetBkColor(FHandle, COLORREF(ColorToRGB(FBrush.Color())));
    SetBkMode(FHandle, OPAQUE);
  } else {
    // For clear and hatched brushes the background becomes the complement of the brush colour, so
    // white (0xFFFFFF) gives 0. Transparent mode leaves the gaps of text and hatches unpainted.
    SetBkColor(FHandle, COLORREF(~ColorToRGB(FBrush.Color()) & 0xFFFFFF));
    SetBkMode(FHandle, TRANSPARENT);
  }
  FState |= csBrushValid;
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

TPoint TCanvas::PenPos() {
  RequiredState(csHandleValid);
  POINT p{};
  // MoveToEx is the way to read the position here: the first call reports the old point while
  // moving to (0, 0), and the second moves back.
  MoveToEx(FHandle, 0, 0, &p);
  MoveToEx(FHandle, p.X, p.Y, nullptr);
  return p;
}

// Changing comes before RequiredState here and in the other drawing methods, so an OnChanging
// handler that alters the brush or font still takes effect in this very call.
void TCanvas::FillRect(const TRect& Rect) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  ::veneer::FillRect(FHandle, &Rect, FBrush.Handle());
  Changed();
}

void TCanvas::FrameRect(const TRect& Rect) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  ::veneer::FrameRect(FHandle, &Rect, FBrush.Handle());
  Changed();
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Changing();
  RequiredState(csHandleValid | csBrushValid | csPenValid);
  ::veneer::Rectangle(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::MoveTo(Integer X, Integer Y) {
  RequiredState(csHandleValid);
  MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(Integer X, Integer Y) {
  Changing();
  // The brush is required as well because SelectBrush sets the background colour and mode, which
  // decide how the gaps of a dashed line are painted.
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::veneer::LineTo(FHandle, X, Y);
  Changed();
}

TColor TCanvas::Pixels(Integer X, Integer Y) {
  RequiredState(csHandleValid);
  return TColor(GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor Value) {
  Changing();
  RequiredState(csHandleValid | csPenValid);
  SetPixel(FHandle, X, Y, COLORREF(ColorToRGB(Value)));
  Changed();
}

void TCanvas::TextOut(Integer X, Integer Y, const std::string& Text) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  TextOutA(FHandle, X, Y, Text.data(), Integer(Text.size()));
  // Leaves the pen position at the right end of the text, so a following LineTo or PenPos
  // continues from there.
  MoveTo(X + TextWidth(Text), Y);
  Changed();
}

void TCanvas::TextRect(const TRect& Rect, Integer X, Integer Y, const std::string& Text) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  // The saved state lets RestoreDC undo the narrowed clip region, which would otherwise limit
  // later drawing.
  const Integer saved = SaveDC(FHandle);
  IntersectClipRect(FHandle, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  if (FBrush.Style() != bsClear) ::veneer::FillRect(FHandle, &Rect, FBrush.Handle());
  TextOutA(FHandle, X, Y, Text.data(), Integer(Text.size()));
  RestoreDC(FHandle, saved);
  Changed();
}

TSize TCanvas::TextExtent(const std::string& Text) {
  RequiredState(csHandleValid | csFontValid);
  // Measuring draws nothing, so neither change event is raised.
  SIZE size{};
  GetTextExtentPoint32A(FHandle, Text.data(), Integer(Text.size()), &size);
  return size;
}

// --- colours ----------------------------------------------------------------------------------

Integer ColorToRGB(TColor Color) {
  // A negative colour names a system colour, with its index in the low byte: 0x80000005 asks
  // GetSysColor for entry 5. Other values pass through unchanged.
  if (Color < 0) return Integer(GetSysColor(Color & 0xFF));
  return Color;
}

}  // namespace veneer
