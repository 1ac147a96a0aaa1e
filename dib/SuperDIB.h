#pragma once
// TAbstractSuperDIB: a rectangle of 32-bit pixels with the settings that say how it is drawn
// into another surface (angle, scale, opacity, per-pixel alpha, colour key), the clip rectangle
// used when it is a drawing target, change notification and the current row combiner.

#include <array>
#include <cassert>

#include "dib/Combiners.h"
#include "dib/DIBError.h"
#include "platform/core/Events.h"
#include "platform/core/Persistent.h"
#include "platform/core/Types.h"
#include "platform/gdi/WinTypes.h"

namespace veneer {

/// Where the colour key comes from: the first pixel in memory (tmAuto) or TransparentColor.
enum TTransparentMode { tmAuto, tmFixed };
VENEER_ENUM(TTransparentMode, tmAuto, tmFixed)

/// Parameters of ApplyFilter: a 3 x 3 convolution per colour byte.
struct TDIBFilter {
  /// Added to the weighted sums of each colour byte.
  ///@{
  SmallInt RedBias = 0, GreenBias = 0, BlueBias = 0;
  ///@}
  /// The opacity with which the result is drawn back.
  Byte Opacity = 255;
  /// The sums are divided by it; 0 or less: by the sum of the kernel values.
  Integer Divisor = 0;
  /// The weights, rows top to bottom, each left to right.
  std::array<std::array<SmallInt, 3>, 3> Kernel{};
};

class TAbstractSuperDIB;
struct TPaletteLookup;

/// A row combiner bound to the surface whose Opacity and key it reads (normally the surface that
/// draws). Called with Src and Dst at the first pixel of the area's top row; after each row both
/// pointers go back by their step minus Count * 4 bytes (step = Count * 4 + row stride).
struct TRowCombiner {
  /// A combiner method of the surface.
  using TCode = void (TAbstractSuperDIB::*)(const Byte* Src, Byte* Dst, Integer SrcStep,
                                            Integer DstStep, Integer Count, Integer Rows);
  /// The combiner.
  TCode Code = nullptr;
  /// The surface it is called on.
  TAbstractSuperDIB* Object = nullptr;

  /// Runs the combiner over Rows rows of Count pixels.
  void operator()(const Byte* Src, Byte* Dst, Integer SrcStep, Integer DstStep, Integer Count,
                  Integer Rows) const {
    (Object->*Code)(Src, Dst, SrcStep, DstStep, Count, Rows);
  }
  friend bool operator==(const TRowCombiner&, const TRowCombiner&) = default;
};

/// The abstract surface. Pixels are blue, green, red, alpha; rows are stored bottom-up with a
/// stride of exactly Width * 4 bytes; every operation takes top-down image coordinates.
/// Concrete kinds decide where the pixels live (AllocBits / FreeBits) and release them in their
/// own destructors. Surfaces are neither copyable nor movable.
class TAbstractSuperDIB : public TPersistent {
  VENEER_CLASS(TAbstractSuperDIB, TPersistent)

public:
  TAbstractSuperDIB(const TAbstractSuperDIB&) = delete;
  TAbstractSuperDIB& operator=(const TAbstractSuperDIB&) = delete;
  ~TAbstractSuperDIB() override = default;

  // --- pixels ------------------------------------------------------------------------------

  /// Allocates Width * Height * 4 bytes into Bits.
  virtual void AllocBits() = 0;
  /// Releases the pixel memory; Bits becomes nil.
  virtual void FreeBits() = 0;

  /// The settings changed: UpdateDrawMethod, then OnChange with this surface as Sender.
  virtual void Changed();
  /// The pixels changed (something was drawn into the surface): OnChange only, since the
  /// combiner depends on the settings alone.
  void PixelsChanged();
  /// Chooses DrawMethod from Opacity, Masked and Transparent, bound to this surface.
  virtual void UpdateDrawMethod();

  // --- the row combiners (each reads Opacity and the key of this surface once per call) ----
  /// Copies only the alpha bytes (DrawAlpha).
  virtual void CombineAlphaOnly(const Byte* Src, Byte* Dst, Integer SrcStep, Integer DstStep,
                                Integer Count, Integer Rows);
  /// Copies whole pixels: opaque, unmasked, not keyed.
  virtual void CombineCopy(const Byte* Src, Byte* Dst, Integer SrcStep, Integer DstStep,
                           Integer Count, Integer Rows);
  /// Blends the colour bytes with weight Opacity; the destination's alpha stays.
  virtual void CombineOpacity(const Byte* Src, Byte* Dst, Integer SrcStep, Integer DstStep,
                              Integer Count, Integer Rows);
  /// Blends the colour bytes with the source pixel's alpha as weight (Masked).
  virtual void CombineAlpha(const Byte* Src, Byte* Dst, Integer SrcStep, Integer DstStep,
                            Integer Count, Integer Rows);
  /// Blends with weight (alpha * Opacity) >> 8 (Masked, below full opacity).
  virtual void CombineAlphaOpacity(const Byte* Src, Byte* Dst, Integer SrcStep, Integer DstStep,
                                   Integer Count, Integer Rows);
  /// Copies the colour (alpha 0) of the pixels whose colour is not the key (Transparent).
  virtual void CombineKey(const Byte* Src, Byte* Dst, Integer SrcStep, Integer DstStep,
                          Integer Count, Integer Rows);
  /// Blends the pixels whose colour is not the key with weight Opacity.
  virtual void CombineKeyOpacity(const Byte* Src, Byte* Dst, Integer SrcStep, Integer DstStep,
                                 Integer Count, Integer Rows);

  // --- setters (store, then Changed only on a real change) -----------------------------------
  /// Angles are whole degrees; values from 360 on are taken modulo 360.
  virtual void SetAngle(TAngle Value);
  /// Stored for the image users that size themselves to the surface.
  virtual void SetAutoSize(bool Value);
  /// Resize with the width unchanged (no Changed).
  virtual void SetHeight(Word Value);
  /// Per-pixel alpha: the source's alpha byte weighs each pixel.
  virtual void SetMasked(bool Value);
  /// The weight of the whole surface, 0..255.
  virtual void SetOpacity(Byte Value);
  /// Both scales; Changed when Value differs from either.
  virtual void SetScale(double Value);
  /// The horizontal scale, percent.
  virtual void SetScaleX(double Value);
  /// The vertical scale, percent.
  virtual void SetScaleY(double Value);
  /// Resize with the height unchanged (no Changed).
  virtual void SetWidth(Word Value);

  // --- operations ----------------------------------------------------------------------------

  /// Convolves the surface in place with a 3 x 3 kernel; the one-pixel frame (all of a surface
  /// under 3 pixels wide or high) becomes the zero pixels of the temporary, drawn back with the
  /// filter's opacity.
  virtual void ApplyFilter(const TDIBFilter& Filter);
  /// Copies the drawing settings, the combiner and, into a view, the size. Raises EDIBError
  /// "Cannot assign a TAbstractDIB to a TFoo" when Dest is no surface.
  virtual void AssignPropertiesTo(TPersistent* Dest);
  /// Draws the Width x Height area at (SrcX, SrcY) with its top-left corner at (X, Y) of Dest,
  /// clipped to Dest's clip rectangle and both surfaces, with the current combiner; a turned or
  /// scaled surface goes through a resampled temporary. Dest's Changed runs when pixels were
  /// written. Dest may be this surface or share its pixels: the source area is then read from a
  /// copy, as if it had been taken before drawing.
  virtual void Draw(Integer X, Integer Y, Integer Width, Integer Height, TAbstractSuperDIB& Dest,
                    Word SrcX, Word SrcY);
  /// As Draw, but only the alpha bytes reach Dest; the combiner is restored afterwards.
  virtual void DrawAlpha(Integer X, Integer Y, Integer Width, Integer Height,
                         TAbstractSuperDIB& Dest, Word SrcX, Word SrcY);
  /// Becomes a view on Source's pixels with Source's settings and combiner; own pixels are
  /// released. ClipRect and OnChange stay; Changed is not called.
  virtual void ShareBits(TAbstractSuperDIB& Source);
  /// Fills every pixel with the colour (after ColorToRGB): red, green, blue, and its high byte as
  /// alpha. Then Changed.
  virtual void Fill(TColor Color);
  /// As Fill for a rectangle clipped to the surface (not to ClipRect); no Changed.
  virtual void FillRect(TColor Color, Integer X, Integer Y, Integer Width, Integer Height);
  /// Angle 0, Masked off, Opacity 255, both scales 100, Transparent off; no Changed (the
  /// combiner stays until UpdateDrawMethod or Changed).
  virtual void SetDefaults();
  /// New size (0 becomes 1) and new, undefined pixels; the clip rectangle becomes the whole
  /// surface. Nothing happens when the size is the current one. A view cannot be resized
  /// (EDIBError): it would no longer match the pixels it points at.
  virtual void Resize(Word AWidth, Word AHeight);
  /// Fills all of Dest with this surface turned by Angle and scaled by ScaleX / ScaleY about the
  /// centres of both; uncovered pixels get 0 when Masked, else the key in effect. Then Dest's
  /// Changed. A scale of 0 raises EZeroDivide before anything is written.
  virtual void RotateScaleTo(TAbstractSuperDIB& Dest);
  /// True when the surface has pixels or is a view.
  [[nodiscard]] virtual bool HasBits() const;

  /// Draws the Width x Height area whose top-left pixel is (SrcX, SrcY) at (X, Y) of an 8-bit
  /// DC, each pixel turned into a palette index by one lookup in Palette's table, the result
  /// sent with SetDIBitsToDevice through a colour table of the palette's entries. When Palette
  /// has a serial and the DC's pixels are 8 bits wide, the same pixels are written in place
  /// through the table composed with the device's map (kept per thread while the serial and
  /// the map stay; made for areas of at least a quarter of the table's cells). The area is
  /// cut to the surface (nothing happens when it lies outside); the DC clips the rest. Rop is
  /// not used. Raises EDIBError when Palette has no table ("Render8Bit can only be used with a
  /// palette containing a lookup table", checked first) or the DC has not 8 bits per pixel
  /// ("Render8Bit can only be used to blit to an 8 bit DC"), and Exception with the Windows
  /// error message when the index buffer cannot be made; nothing is drawn then.
  void Render8Bit(HDC DC, Integer X, Integer Y, Integer Width, Integer Height, Word SrcX, Word SrcY,
                  DWORD Rop, const TPaletteLookup& Palette) const;

  /// Copies R, orders its corners and clamps it to the surface (inclusive on all sides).
  void SetClipRect(const TRect& R);
  /// Nearest-neighbour resampling of all of Source onto all of this surface; no Changed.
  /// Raises EDIBError when either surface has no pixels.
  void StretchFrom(const TAbstractSuperDIB& Source);
  /// The key in effect: TransparentColor in tmFixed mode, else the first pixel in memory (all
  /// four bytes; 0 while the surface has no pixels).
  [[nodiscard]] TColor GetTransparentColor() const;
  /// Colour keying: pixels of the key's colour are not drawn.
  void SetTransparent(bool Value);
  /// Stores Value and notifies only when it differs from the key in effect.
  void SetTransparentColor(TColor Value);
  /// Where the key comes from (GetTransparentColor).
  void SetTransparentMode(TTransparentMode Value);

  // --- state ---------------------------------------------------------------------------------
  /// The rotation, whole degrees 0..359.
  [[nodiscard]] TAngle Angle() const { return FAngle; }
  /// See SetAutoSize.
  [[nodiscard]] bool AutoSize() const { return FAutoSize; }
  /// The part of the surface that drawing into it may change, inclusive on all sides.
  [[nodiscard]] const TRect& ClipRect() const { return FClipRect; }
  /// Rows of pixels.
  [[nodiscard]] Word Height() const { return FHeight; }
  /// See SetMasked.
  [[nodiscard]] bool Masked() const { return FMasked; }
  /// See SetOpacity.
  [[nodiscard]] Byte Opacity() const { return FOpacity; }
  /// False for a view, which points at another surface's pixels.
  [[nodiscard]] bool OwnsBits() const { return FOwnsBits; }
  /// The horizontal scale, percent.
  [[nodiscard]] double ScaleX() const { return FScaleX; }
  /// The vertical scale, percent.
  [[nodiscard]] double ScaleY() const { return FScaleY; }
  /// The published Scale reads the horizontal scale.
  [[nodiscard]] double Scale() const { return FScaleX; }
  /// See SetTransparent.
  [[nodiscard]] bool Transparent() const { return FTransparent; }
  /// See SetTransparentMode.
  [[nodiscard]] TTransparentMode TransparentMode() const { return FTransparentMode; }
  /// Pixels per row.
  [[nodiscard]] Word Width() const { return FWidth; }
  /// The first pixel in memory (the bottom row's first); null without pixels.
  [[nodiscard]] Byte* Bits() const { return FBits; }
  /// The combiner Draw puts rows with; UpdateDrawMethod chooses it from the settings.
  ///@{
  [[nodiscard]] const TRowCombiner& DrawMethod() const { return FDrawMethod; }
  void SetDrawMethod(const TRowCombiner& Value) { FDrawMethod = Value; }
  ///@}

  /// Address of the first pixel of image row Y (0 = top).
  [[nodiscard]] Byte* ScanLine(Integer Y) const {
    assert(FBits && Y >= 0 && Y < FHeight);
    return FBits + (std::ptrdiff_t(FHeight) - 1 - Y) * FWidth * 4;
  }
  /// The pixel at (X, Y) in image coordinates as 0xAARRGGBB; callers stay inside the surface.
  [[nodiscard]] Cardinal Pixel(Integer X, Integer Y) const;
  /// Writes the pixel at (X, Y) as 0xAARRGGBB; callers stay inside the surface. No Changed.
  void SetPixel(Integer X, Integer Y, Cardinal Value);

  /// Raised by Changed and PixelsChanged, with the surface as Sender.
  TNotifyEvent OnChange;

protected:
  /// An empty surface with CombineCopy and the default settings.
  TAbstractSuperDIB();

  /// Start values of every setting: the part of the empty surface's construction that a
  /// view's construction skips, since a view takes its source's settings.
  void InitEmpty();
  /// Releases the pixels when this surface owns some (the release step of Resize).
  void ReleaseBits();
  /// The clip step of the sized constructors: (0, 0, AWidth, AHeight) clamped to the surface.
  void ClipToSize(Word AWidth, Word AHeight) { SetClipRect(Rect(0, 0, AWidth, AHeight)); }

  /// Into another surface: its size, a copy of the pixels, the drawing settings, then its
  /// Changed.
  void AssignTo(TPersistent* Dest) override;
  /// "Data", the stored pixels, is defined here by the image data stream.
  void DefineProperties(TFiler* Filer) override;

  // The fields of the accessors above, which the concrete kinds set directly.
  /// \cond
  TAngle FAngle = 0;
  bool FAutoSize = false;
  TRect FClipRect{};
  Word FHeight = 0;
  bool FMasked = false;
  Byte FOpacity = 0;
  bool FOwnsBits = false;
  double FScaleX = 0;
  double FScaleY = 0;
  bool FTransparent = false;
  TColor FTransparentColor = 0;
  TTransparentMode FTransparentMode = tmAuto;
  Word FWidth = 0;
  TRowCombiner FDrawMethod{};
  Byte* FBits = nullptr;
  /// \endcond

private:
  // The straight and the rotated path of Draw.
  void DrawStraight(Integer X, Integer Y, Integer Width, Integer Height, TAbstractSuperDIB& Dest,
                    Word SrcX, Word SrcY);
  void DrawRotated(Integer X, Integer Y, Integer Width, Integer Height, TAbstractSuperDIB& Dest);
  // Runs one of the scalar-or-SIMD row kernels with this surface's opacity and key.
  void RunKernel(TRowKernel Kernel, const Byte* Src, Byte* Dst, Integer SrcStep, Integer DstStep,
                 Integer Count, Integer Rows, bool UsesKey);
  [[nodiscard]] std::size_t ByteSize() const { return std::size_t(FWidth) * FHeight * 4; }
  [[nodiscard]] bool SharesMemoryWith(const TAbstractSuperDIB& Other) const;
};

}  // namespace veneer
