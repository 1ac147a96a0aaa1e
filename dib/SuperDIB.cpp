// The abstract surface: settings, clipping, the draw pipeline and the resampling operations.

#include "dib/SuperDIB.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "dib/DIBData.h"
#include "dib/MemoryDIB.h"
#include "dib/PixelMath.h"
#include "dib/Rotation.h"
#include "dib/WinDIB.h"
#include "platform/graphics/Colors.h"

namespace veneer {

namespace {

// A fill colour as a pixel: the toolkit colour's red, green and blue in pixel byte order, and
// its high byte as alpha (so plain RGB colours give alpha 0).
Cardinal ColorToPixel(TColor Color) {
  const Cardinal c = Cardinal(ColorToRGB(Color));
  // Red and blue trade places while green and the high byte stay put: 0x80112233 becomes
  // 0x80332211.
  return (c & 0xFF000000u) | ((c & 0xFF) << 16) | (c & 0x0000FF00u) | ((c >> 16) & 0xFF);
}

// Writes one unbroken run of 4-byte pixels. Rows have no padding, so Fill can pass a whole surface
// as a single run, while a part of a row needs a call of its own.
void FillPixels(Byte* p, std::size_t count, Cardinal value) {
  for (std::size_t i = 0; i < count; ++i) pixel::Store(p + i * 4, value);
}

// A temporary of rotated drawing and filtering: device-backed, all pixels zero.
std::unique_ptr<TAbstractSuperDIB> CreateTemporary(Word AWidth, Word AHeight) {
  auto temp = std::make_unique<TWinDIB>(AWidth, AHeight);
  // Sections start zeroed; ApplyFilter's frame relies on it, so it does not depend on the device.
  if (temp->Bits()) std::memset(temp->Bits(), 0, std::size_t(temp->Width()) * temp->Height() * 4);
  return temp;
}

// Restores a surface's combiner when it goes out of scope (DrawAlpha).
class TCombinerRestore {
public:
  // Saves the whole combiner, the code together with the object it is bound to.
  TCombinerRestore(TAbstractSuperDIB& Surface)
      : FSurface(Surface), FSaved(Surface.DrawMethod()) {}
  // Also runs when the draw throws, for example on a zero scale, so the surface is not left with
  // the temporary combiner.
  ~TCombinerRestore() { FSurface.SetDrawMethod(FSaved); }
  TCombinerRestore(const TCombinerRestore&) = delete;
  TCombinerRestore& operator=(const TCombinerRestore&) = delete;

private:
  TAbstractSuperDIB& FSurface;
  TRowCombiner FSaved;
};

}  // namespace

TAbstractSuperDIB::TAbstractSuperDIB() { InitEmpty(); }

// Overwrites FBits without freeing it, so a surface that owns pixels has to release them before
// this runs.
void TAbstractSuperDIB::InitEmpty() {
  FWidth = FHeight = 0;
  FBits = nullptr;
  FClipRect = {};
  FOwnsBits = true;
  // Agrees with what UpdateDrawMethod would pick for the values SetDefaults stores below, which is
  // needed because SetDefaults itself does not call Changed.
  FDrawMethod = {&TAbstractSuperDIB::CombineCopy, this};
  OnChange = nullptr;
  FAutoSize = false;
  FTransparentMode = tmAuto;
  FTransparentColor = 0;
  SetDefaults();
}

// A view leaves the pixels alone, since they belong to another surface.
void TAbstractSuperDIB::ReleaseBits() {
  if (FOwnsBits && FBits) FreeBits();
}

// --- notification and the combiner choice ---------------------------------------------------

void TAbstractSuperDIB::Changed() {
  // The combiner is chosen before the handler runs, so a handler that draws this surface already
  // gets the one for the new settings. Any combiner installed by hand is replaced here.
  UpdateDrawMethod();
  if (OnChange) OnChange(this);
}

// For changes of pixels alone: it notifies but keeps the current combiner. Drawing a surface into
// itself during DrawAlpha therefore does not lose the alpha-only combiner.
void TAbstractSuperDIB::PixelsChanged() {
  if (OnChange) OnChange(this);
}

// Picks the combiner from three settings. A mask takes precedence over the transparent colour, and
// an opacity below 255 selects the variant that also blends: masked and transparent at opacity 128
// gives CombineAlphaOpacity.
void TAbstractSuperDIB::UpdateDrawMethod() {
  TRowCombiner::TCode code;
  if (FOpacity == 255) {
    code = FMasked        ? &TAbstractSuperDIB::CombineAlpha
           : FTransparent ? &TAbstractSuperDIB::CombineKey
                          : &TAbstractSuperDIB::CombineCopy;
  } else {
    code = FMasked        ? &TAbstractSuperDIB::CombineAlphaOpacity
           : FTransparent ? &TAbstractSuperDIB::CombineKeyOpacity
                          : &TAbstractSuperDIB::CombineOpacity;
  }
  FDrawMethod = {code, this};
}

// --- row combiners ----------------------------------------------------------------------------

void TAbstractSuperDIB::RunKernel(TRowKernel Kernel, const Byte* Src, Byte* Dst, Integer SrcStep,
                                  Integer DstStep, Integer Count, Integer Rows, bool UsesKey) {
  // Opacity and key are read once per call; the automatic key is the first pixel at this moment.
  const Cardinal key = UsesKey ? Cardinal(GetTransparentColor()) & pixel::kColorMask : 0;
  RunRows(Kernel, Src, Dst, SrcStep, DstStep, Count, Rows, FOpacity, key);
}

void TAbstractSuperDIB::CombineAlphaOnly(const Byte* Src, Byte* Dst, Integer SrcStep,
                                         Integer DstStep, Integer Count, Integer Rows) {
  // UpdateDrawMethod does not choose this combiner; DrawAlpha installs it for the length of one
  // draw.
  RunKernel(ActiveKernels().AlphaOnly, Src, Dst, SrcStep, DstStep, Count, Rows, false);
}
void TAbstractSuperDIB::CombineCopy(const Byte* Src, Byte* Dst, Integer SrcStep, Integer DstStep,
                                    Integer Count, Integer Rows) {
  // A plain copy needs neither opacity nor key, so it bypasses RunKernel.
  RunCopyRows(ActiveKernels().Copy, Src, Dst, SrcStep, DstStep, Count, Rows);
}
void TAbstractSuperDIB::CombineOpacity(const Byte* Src, Byte* Dst, Integer SrcStep,
                                       Integer DstStep, Integer Count, Integer Rows) {
  RunKernel(ActiveKernels().Opacity, Src, Dst, SrcStep, DstStep, Count, Rows, false);
}
void TAbstractSuperDIB::CombineAlpha(const Byte* Src, Byte* Dst, Integer SrcStep, Integer DstStep,
                                     Integer Count, Integer Rows) {
  RunKernel(ActiveKernels().Alpha, Src, Dst, SrcStep, DstStep, Count, Rows, false);
}
void TAbstractSuperDIB::CombineAlphaOpacity(const Byte* Src, Byte* Dst, Integer SrcStep,
                                            Integer DstStep, Integer Count, Integer Rows) {
  RunKernel(ActiveKernels().AlphaOpacity, Src, Dst, SrcStep, DstStep, Count, Rows, false);
}
void TAbstractSuperDIB::CombineKey(const Byte* Src, Byte* Dst, Integer SrcStep, Integer DstStep,
                                   Integer Count, Integer Rows) {
  RunKernel(ActiveKernels().Key, Src, Dst, SrcStep, DstStep, Count, Rows, true);
}
void TAbstractSuperDIB::CombineKeyOpacity(const Byte* Src, Byte* Dst, Integer SrcStep,
                                          Integer DstStep, Integer Count, Integer Rows) {
  RunKernel(ActiveKernels().KeyOpacity, Src, Dst, SrcStep, DstStep, Count, Rows, true);
}

// --- setters ----------------------------------------------------------------------------------

void TAbstractSuperDIB::SetAngle(TAngle Value) {
  // Reduced before the comparison, so 360 counts as 0 and 725 as 5, and setting an equivalent
  // angle causes no notification.
  Value = TAngle(Value % 360);
  if (Value == FAngle) return;
  FAngle = Value;
  Changed();
}

void TAbstractSuperDIB::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  Changed();
}

// Goes through Resize, so the old pixels are dropped rather than scaled, a height of 0 becomes 1,
// and a view refuses a new size.
void TAbstractSuperDIB::SetHeight(Word Value) { Resize(FWidth, Value); }
void TAbstractSuperDIB::SetWidth(Word Value) { Resize(Value, FHeight); }

void TAbstractSuperDIB::SetMasked(bool Value) {
  if (Value == FMasked) return;
  FMasked = Value;
  Changed();
}

void TAbstractSuperDIB::SetOpacity(Byte Value) {
  if (Value == FOpacity) return;
  FOpacity = Value;
  Changed();
}

void TAbstractSuperDIB::SetScale(double Value) {
  if (Value == FScaleX && Value == FScaleY) return;
  // A scale of 0 is accepted here and raises EZeroDivide only when the surface is drawn. Setting
  // both axes together gives one notification instead of two.
  FScaleX = FScaleY = Value;
  Changed();
}

void TAbstractSuperDIB::SetScaleX(double Value) {
  if (Value == FScaleX) return;
  FScaleX = Value;
  Changed();
}

void TAbstractSuperDIB::SetScaleY(double Value) {
  if (Value == FScaleY) return;
  FScaleY = Value;
  Changed();
}

void TAbstractSuperDIB::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

void TAbstractSuperDIB::SetTransparentColor(TColor Value) {
  if (Value == GetTransparentColor()) return;
  FTransparentColor = Value;
  Changed();
}

void TAbstractSuperDIB::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  FTransparentMode = Value;
  Changed();
}

TColor TAbstractSuperDIB::GetTransparentColor() const {
  if (FTransparentMode == tmFixed) return FTransparentColor;
  // The automatic key is the first pixel in memory. Rows are stored bottom-up, so that is the left
  // pixel of the bottom row, and the key changes whenever that pixel does.
  return FBits ? TColor(pixel::Load(FBits)) : 0;
}

void TAbstractSuperDIB::SetDefaults() {
  FAngle = 0;
  FMasked = false;
  FOpacity = 255;
  FScaleX = FScaleY = 100.0;
  FTransparent = false;
}

// --- size, views, assignment ------------------------------------------------------------------

void TAbstractSuperDIB::Resize(Word AWidth, Word AHeight) {
  // Comes before the ownership test, so a view may be given the size it already has; AssignTo
  // depends on this when its target is a view of equal size.
  if (AWidth == FWidth && AHeight == FHeight) return;
  if (!FOwnsBits) throw EDIBError("Cannot resize a view on another surface's pixels");
  ReleaseBits();
  // Both sizes must be set before AllocBits, which takes no arguments. A side of 0 is raised to 1.
  FWidth = AWidth ? AWidth : 1;
  FHeight = AHeight ? AHeight : 1;
  AllocBits();
  // Right and Bottom are inclusive: a 640 x 480 surface gets (0, 0, 639, 479). An earlier clip
  // rectangle is lost on every real resize.
  FClipRect = Rect(0, 0, FWidth - 1, FHeight - 1);
}

bool TAbstractSuperDIB::HasBits() const { return FBits != nullptr || !FOwnsBits; }

void TAbstractSuperDIB::SetClipRect(const TRect& R) {
  TRect c = R;
  // Edges are put in order before they are limited: on a surface 100 wide, Left 150 and Right -10
  // become -10 and 150, then 0 and 99.
  if (c.Left > c.Right) std::swap(c.Left, c.Right);
  if (c.Top > c.Bottom) std::swap(c.Top, c.Bottom);
  // Left is not pulled back in the same way, so a rectangle wholly to the right of the surface
  // ends with Left > Right. DrawStraight then computes a width below 1 and draws nothing.
  if (c.Right >= FWidth) c.Right = Integer(FWidth) - 1;
  if (c.Left < 0) c.Left = 0;
  if (c.Bottom >= FHeight) c.Bottom = Integer(FHeight) - 1;
  if (c.Top < 0) c.Top = 0;
  FClipRect = c;
}

void TAbstractSuperDIB::ShareBits(TAbstractSuperDIB& Source) {
  if (&Source == this) return;  // a surface cannot be a view on itself
  // Must precede the clearing of FOwnsBits, because ReleaseBits frees only owned pixels.
  ReleaseBits();
  // Cleared before the properties are assigned, since AssignPropertiesTo passes the size on only
  // to a surface that does not own its pixels.
  FOwnsBits = false;
  Source.AssignPropertiesTo(this);
  // Only the pointer is taken, so the view is valid only as long as Source keeps this buffer;
  // resizing or destroying Source ends that.
  FBits = Source.FBits;
}

void TAbstractSuperDIB::AssignPropertiesTo(TPersistent* Dest) {
  auto* d = dynamic_cast<TAbstractSuperDIB*>(Dest);
  if (!d)
    throw EDIBError("Cannot assign a TAbstractDIB to a " + (Dest ? Dest->ClassName() : std::string("nil")));
  d->FAngle = FAngle;
  d->FAutoSize = FAutoSize;
  d->FMasked = FMasked;
  d->FOpacity = FOpacity;
  d->FScaleX = FScaleX;
  d->FScaleY = FScaleY;
  d->FTransparent = FTransparent;
  d->FTransparentColor = FTransparentColor;
  d->FTransparentMode = FTransparentMode;
  d->FDrawMethod = FDrawMethod;
  // A surface with its own pixels keeps its size, which must go on matching its buffer; AssignTo
  // has resized it beforehand.
  if (!d->FOwnsBits) {
    d->FWidth = FWidth;
    d->FHeight = FHeight;
  }
}

void TAbstractSuperDIB::AssignTo(TPersistent* Dest) {
  auto* d = dynamic_cast<TAbstractSuperDIB*>(Dest);
  if (!d) {
    inherited::AssignTo(Dest);
    return;
  }
  d->Resize(FWidth, FHeight);
  // A surface whose section could not be made has a size but no pixels: nothing to copy then.
  if (FWidth != 0 && FHeight != 0 && FBits && d->FBits && d->FBits != FBits)
    std::memcpy(d->FBits, FBits, d->ByteSize());
  AssignPropertiesTo(d);
  // The properties brought along a combiner bound to the source object; Changed binds one to the
  // target itself, then notifies.
  d->Changed();
}

void TAbstractSuperDIB::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  DefineDIBData(*this, Filer);
}

bool TAbstractSuperDIB::SharesMemoryWith(const TAbstractSuperDIB& Other) const {
  if (!FBits || !Other.FBits) return false;
  const Byte* a = FBits;
  const Byte* b = Other.FBits;
  // Tests two half-open byte ranges for overlap. A 400-byte buffer directly followed by another
  // does not count as shared, as the end of one equals the start of the other.
  return a < b + Other.ByteSize() && b < a + ByteSize();
}

Cardinal TAbstractSuperDIB::Pixel(Integer X, Integer Y) const {
  assert(X >= 0 && X < FWidth);
  return pixel::Load(ScanLine(Y) + std::ptrdiff_t(X) * 4);
}

void TAbstractSuperDIB::SetPixel(Integer X, Integer Y, Cardinal Value) {
  assert(X >= 0 && X < FWidth);
  pixel::Store(ScanLine(Y) + std::ptrdiff_t(X) * 4, Value);
}

// --- filling ----------------------------------------------------------------------------------

void TAbstractSuperDIB::Fill(TColor Color) {
  const Cardinal v = ColorToPixel(Color);
  // Covers the whole surface regardless of the clip rectangle.
  if (FBits) FillPixels(FBits, std::size_t(FWidth) * FHeight, v);
  Changed();
}

void TAbstractSuperDIB::FillRect(TColor Color, Integer X, Integer Y, Integer Width, Integer Height) {
  if (!FBits) return;
  // Widened so that X + Width cannot overflow for extreme arguments.
  Int64 x = X, y = Y, w = Width, h = Height;
  if (w < 1 || h < 1 || x + w < 0 || y + h < 0 || x >= FWidth || y >= FHeight) return;
  // The width is cut before x is reset, since it needs the old x: x = -5 and w = 20 give w = 15 at
  // x = 0.
  if (x < 0) w += x, x = 0;
  if (y < 0) h += y, y = 0;
  w = std::min<Int64>(w, FWidth - x);
  h = std::min<Int64>(h, FHeight - y);
  if (w < 1 || h < 1) return;
  const Cardinal v = ColorToPixel(Color);
  for (Int64 row = y; row < y + h; ++row) FillPixels(ScanLine(Integer(row)) + x * 4, std::size_t(w), v);
}

// --- drawing ----------------------------------------------------------------------------------

void TAbstractSuperDIB::Draw(Integer X, Integer Y, Integer Width, Integer Height,
                             TAbstractSuperDIB& Dest, Word SrcX, Word SrcY) {
  // The rotated path takes no source offset: SrcX and SrcY have an effect only at angle 0 and 100
  // percent.
  if (FAngle != 0 || FScaleX != 100.0 || FScaleY != 100.0)
    DrawRotated(X, Y, Width, Height, Dest);
  else
    DrawStraight(X, Y, Width, Height, Dest, SrcX, SrcY);
}

void TAbstractSuperDIB::DrawStraight(Integer X, Integer Y, Integer Width, Integer Height,
                                     TAbstractSuperDIB& Dest, Word SrcX, Word SrcY) {
  // 64-bit arithmetic: no clip step can overflow, whatever the caller passes. From here on x and
  // y are in Dest's own pixels (an area view shifts them by its origin).
  Int64 x = Int64(X) + Dest.FDrawOriginX, y = Int64(Y) + Dest.FDrawOriginY;
  Int64 w = Width, h = Height, sx = SrcX, sy = SrcY;
  const TRect& clip = Dest.FClipRect;
  // The size and source offset shrink and move by the cut before x is overwritten. With clip.Left
  // = 10, x = 4 and w = 20, this gives w = 14, sx 6 further on, and x = 10.
  if (x < clip.Left) w -= clip.Left - x, sx += clip.Left - x, x = clip.Left;
  if (y < clip.Top) h -= clip.Top - y, sy += clip.Top - y, y = clip.Top;
  // The clip edge is inclusive, hence the + 1: x = 10, w = 30 and Right = 29 leave 20 columns, 10
  // to 29.
  if (x + w > clip.Right) w = Int64(clip.Right) - x + 1;
  if (y + h > clip.Bottom) h = Int64(clip.Bottom) - y + 1;
  // Follows the left and top cuts because they have moved sx and sy. An offset beyond the source
  // makes the size negative, which the next test catches.
  if (sx + w > FWidth) w = FWidth - sx;
  if (sy + h > FHeight) h = FHeight - sy;
  if (w < 1 || h < 1 || x > Dest.FWidth || y > Dest.FHeight) return;
  // The clip rectangle is stored apart from the size, and a view takes over a size without a new
  // clip rectangle, so the target's real bounds are applied as well.
  if (x + w > Dest.FWidth) w = Dest.FWidth - x;
  if (y + h > Dest.FHeight) h = Dest.FHeight - y;
  if (w < 1 || h < 1 || !FBits || !Dest.FBits) return;

  const Integer count = Integer(w), rows = Integer(h);
  const Byte* src = ScanLine(Integer(sy)) + sx * 4;
  // The distance back from the end of one copied row to the start of the row below it, which lies
  // earlier in memory. For 10 columns of a surface 100 wide it is 40 + 400 = 440 bytes.
  Integer srcStep = count * 4 + FWidth * 4;
  // Drawing a surface into itself (or into one sharing its pixels): read the area from a copy,
  // so the result is as if the whole source had been taken before the first write.
  std::vector<Byte> copy;
  if (SharesMemoryWith(Dest)) {
    copy.resize(std::size_t(count) * rows * 4);
    for (Integer r = 0; r < rows; ++r)
      std::memcpy(copy.data() + std::size_t(rows - 1 - r) * count * 4, src - std::ptrdiff_t(r) * FWidth * 4,
                  std::size_t(count) * 4);
    // The copy is bottom-up like a surface, so the area's top row is its last. Its rows are only
    // count pixels wide, which makes the step count * 4 twice.
    src = copy.data() + std::size_t(rows - 1) * count * 4;
    srcStep = count * 8;
  }
  Byte* dst = Dest.ScanLine(Integer(y)) + x * 4;
  FDrawMethod(src, dst, srcStep, count * 4 + Dest.FWidth * 4, count, rows);
  Dest.PixelsChanged();
}

void TAbstractSuperDIB::DrawRotated(Integer X, Integer Y, Integer Width, Integer Height,
                                    TAbstractSuperDIB& Dest) {
  if (FScaleX == 0.0 || FScaleY == 0.0) throw EZeroDivide("Floating point division by zero");
  // As on the straight path, an area without pixels draws nothing, and so does one (or an
  // auto-sized box) wider or taller than a surface can be: its temporary's size would wrap.
  constexpr Integer kSide = 65535;
  // This limit also makes the casts to Word below lossless.
  if (Width < 1 || Height < 1 || Width > kSide || Height > kSide) return;
  Integer tw = Width, th = Height;
  if (FAutoSize) {
    // Without auto-size the temporary has the size of the area, and turned corners that stick out
    // are cut off. With it, a 100 x 50 area at 90 degrees gets a 50 x 100 temporary.
    const TPoint box = GetRotatedSize(Word(Width), Word(Height), FAngle, FScaleX, FScaleY);
    if (box.X > kSide || box.Y > kSide) return;
    tw = box.X;
    th = box.Y;
  }
  std::unique_ptr<TAbstractSuperDIB> temp = CreateTemporary(Word(tw), Word(th));
  RotateScaleTo(*temp);
  temp->SetMasked(FMasked);
  temp->SetOpacity(FOpacity);
  if (FTransparent) {
    temp->SetTransparent(true);
    // The mode is set before the colour because SetTransparentColor compares with the colour in
    // effect. In automatic mode that is the temporary's first pixel, often background of the very
    // same colour, and the key would then not be stored.
    temp->SetTransparentMode(tmFixed);
    temp->SetTransparentColor(GetTransparentColor());
  }
  // Has to come after the setters, each of which may choose a new combiner through Changed. Taking
  // this surface's combiner carries the alpha-only one of DrawAlpha over to the rotated path.
  temp->FDrawMethod = FDrawMethod;
  // The temporary has angle 0 and scale 100, so this takes the straight path and does not recurse.
  temp->Draw(X, Y, temp->FWidth, temp->FHeight, Dest, 0, 0);
}

void TAbstractSuperDIB::DrawAlpha(Integer X, Integer Y, Integer Width, Integer Height,
                                  TAbstractSuperDIB& Dest, Word SrcX, Word SrcY) {
  TCombinerRestore restore(*this);
  // Assigned directly, because Changed would choose a combiner from the settings again.
  FDrawMethod = {&TAbstractSuperDIB::CombineAlphaOnly, this};
  Draw(X, Y, Width, Height, Dest, SrcX, SrcY);
}

// --- resampling -------------------------------------------------------------------------------

void TAbstractSuperDIB::RotateScaleTo(TAbstractSuperDIB& Dest) {
  const TRotateSteps steps = ComputeRotateSteps(Dest.FWidth, Dest.FHeight, FAngle, FScaleX, FScaleY);
  // Fills what the turned image does not cover: alpha 0 for a masked surface, otherwise the key
  // colour, which a keyed draw then leaves out.
  const Cardinal bg = FMasked ? 0u : Cardinal(GetTransparentColor());
  if (Dest.FBits) {
    // A source without pixels becomes a 0 x 0 plane, for which RotateRow finds no covered column,
    // so the target is all background.
    TPixelPlane src{FBits, FBits ? FWidth : 0, FBits ? FHeight : 0};
    std::vector<Byte> copy;
    if (SharesMemoryWith(Dest)) {
      // The kernel writes while it still reads, so shared pixels are read from a copy.
      copy.assign(FBits, FBits + ByteSize());
      src.Bits = copy.data();
    }
    ActiveKernels().RotateScale(src, Dest.FBits, Dest.FWidth, Dest.FHeight, steps, bg);
  }
  Dest.PixelsChanged();
}

void TAbstractSuperDIB::StretchFrom(const TAbstractSuperDIB& Source) {
  // An empty target is refused because the stretch divides by its width and height.
  if (!FBits || FWidth == 0 || FHeight == 0)
    throw EDIBError("Cannot stretch into a surface that has no pixels");
  if (!Source.FBits || Source.FWidth == 0 || Source.FHeight == 0)
    throw EDIBError("Cannot stretch from a surface that has no pixels");
  TPixelPlane src{Source.FBits, Source.FWidth, Source.FHeight};
  std::vector<Byte> copy;
  if (SharesMemoryWith(Source)) {
    copy.assign(Source.FBits, Source.FBits + Source.ByteSize());
    src.Bits = copy.data();
  }
  ActiveKernels().Stretch(src, FBits, FWidth, FHeight);
}

void TAbstractSuperDIB::ApplyFilter(const TDIBFilter& Filter) {
  if (!FBits) return;
  std::unique_ptr<TAbstractSuperDIB> temp = CreateTemporary(FWidth, FHeight);
  Integer divisor = Filter.Divisor;
  // A divisor of 0 or less is replaced by the sum of the kernel: nine ones give 9, which keeps the
  // brightness. A kernel that sums to 0 is not divided at all.
  if (divisor <= 0) {
    divisor = 0;
    for (const auto& row : Filter.Kernel)
      for (SmallInt k : row) divisor += k;
  }
  // Sums wrap in 16 bits and the division takes the divisor's low 16 bits, signed; a divisor
  // whose low 16 bits are 0 means no division (never a division by zero).
  const SmallInt div16 = SmallInt(divisor);
  // In the byte order of a pixel, so that ch indexes both the bias and the colour byte.
  const SmallInt bias[3] = {Filter.BlueBias, Filter.GreenBias, Filter.RedBias};
  // The outermost pixels lack a full set of neighbours and are skipped; they stay zero in the
  // temporary. A surface under 3 pixels wide or high has no inner pixels.
  for (Integer y = 1; y + 1 < FHeight; ++y) {
    for (Integer x = 1; x + 1 < FWidth; ++x) {
      // Alpha is not filtered; it comes from the centre pixel.
      Cardinal out = Pixel(x, y) & 0xFF000000u;
      for (int ch = 0; ch < 3; ++ch) {
        SmallInt sum = 0;
        for (int ky = 0; ky < 3; ++ky)
          for (int kx = 0; kx < 3; ++kx) {
            const Byte v = ScanLine(y - 1 + ky)[(x - 1 + kx) * 4 + ch];
            sum = SmallInt(sum + SmallInt(Filter.Kernel[ky][kx] * v));
          }
        // Added before the division, so its effect is scaled too: a bias of 90 with a divisor of 9
        // brightens by 10.
        sum = SmallInt(sum + bias[ch]);
        Integer value = sum;
        if (div16 != 0) value = Integer(sum) / Integer(div16);
        value = std::clamp(value, 0, 255);
        out |= Cardinal(value) << (ch * 8);
      }
      // Results go to the temporary because later pixels still need the unfiltered neighbours.
      temp->SetPixel(x, y, out);
    }
  }
  temp->SetOpacity(Filter.Opacity);
  // The temporary has default angle and scale, so the result is drawn back one to one, blended by
  // the filter's opacity and limited by this surface's clip rectangle.
  temp->Draw(0, 0, FWidth, FHeight, *this, 0, 0);
}

}  // namespace veneer
