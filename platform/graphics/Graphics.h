#pragma once
// Canvases and the graphics objects they draw with: TFont, TBrush and TPen describe a GDI object
// and create its handle on demand; TCanvas selects them into a device context when a drawing call
// needs them and puts the context's own objects back when it is unbound.

#include <string>

#include "platform/core/Events.h"
#include "platform/core/Persistent.h"
#include "platform/core/TypInfo.h"
#include "platform/core/Types.h"
#include "platform/gdi/WinTypes.h"
#include "platform/graphics/Colors.h"

namespace veneer {

/// A font style.
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
VENEER_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut);
/// A set of font styles.
using TFontStyles = TSet<TFontStyle>;

/// The pitch a font is chosen by.
enum TFontPitch { fpDefault, fpVariable, fpFixed };
VENEER_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed);

/// A font's character set (1: the default).
using TFontCharset = Byte;

/// How a brush fills: solid, not at all, or with a hatch.
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
VENEER_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
            bsDiagCross);

/// How a pen draws lines.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
VENEER_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame);

/// How a pen's colour combines with the pixels it draws on (the raster operations).
enum TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor };
VENEER_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
            pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor);

/// Pixels per logical inch of the screen; font sizes in points convert through it.
inline constexpr Integer ScreenPixelsPerInch = 96;

/// Base of the graphics objects: an OnChange event fired after every change of a property.
class TGraphicsObject : public TPersistent {
  VENEER_CLASS(TGraphicsObject, TPersistent)
public:
  TGraphicsObject() = default;
  TGraphicsObject(const TGraphicsObject&) = delete;
  TGraphicsObject& operator=(const TGraphicsObject&) = delete;

  /// Raised by Changed.
  TNotifyEvent OnChange;
  /// Called after a property changed: releases the handle, then fires OnChange.
  virtual void Changed();
  /// True once the object holds a GDI handle of its own.
  [[nodiscard]] virtual bool HandleAllocated() const = 0;
};

/// A logical font: face name, height in pixels (negative: character height), style, colour.
class TFont : public TGraphicsObject {
  VENEER_CLASS(TFont, TGraphicsObject)
public:
  TFont();
  ~TFont() override;

  /// Copies every property of another TFont (then Changed); other sources as the base does.
  void Assign(TPersistent* Source) override;

  /// The character set. Every setter of the font changes it only on a real change, then Changed.
  ///@{
  [[nodiscard]] TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  ///@}
  /// The text colour (system colours allowed).
  ///@{
  [[nodiscard]] TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  ///@}
  /// Height in pixels; negative for the character height, positive for the cell height.
  ///@{
  [[nodiscard]] Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  ///@}
  /// The face name.
  ///@{
  [[nodiscard]] const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);
  ///@}
  /// The pitch.
  ///@{
  [[nodiscard]] TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  ///@}
  /// Size in points: -MulDiv(Height, 72, PixelsPerInch).
  [[nodiscard]] Integer Size() const;
  /// Sets Height from a size in points at PixelsPerInch.
  void SetSize(Integer Value);
  /// Bold, italic, underline and strike-out.
  ///@{
  [[nodiscard]] TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  ///@}
  /// The resolution Size converts with; setting it changes neither Height nor the handle.
  ///@{
  [[nodiscard]] Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }
  ///@}

  /// The font handle, created on first use and freed on the next change.
  HFONT Handle();
  [[nodiscard]] bool HandleAllocated() const override { return FHandle != HFONT{}; }
  void Changed() override;

private:
  void FreeHandle();

  TFontCharset FCharset = 1;  // DEFAULT_CHARSET
  TColor FColor = clWindowText;
  Integer FHeight = -11;
  std::string FName = "MS Sans Serif";
  TFontPitch FPitch = fpDefault;
  TFontStyles FStyle{};
  Integer FPixelsPerInch = ScreenPixelsPerInch;
  HFONT FHandle{};
};

/// A brush: a colour and a fill style (solid, clear or hatched).
class TBrush : public TGraphicsObject {
  VENEER_CLASS(TBrush, TGraphicsObject)
public:
  TBrush() = default;
  ~TBrush() override;

  /// Copies every property of another TBrush (then Changed); other sources as the base does.
  void Assign(TPersistent* Source) override;

  /// The fill colour. Every setter of the brush changes it only on a real change, then Changed.
  ///@{
  [[nodiscard]] TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  ///@}
  /// The fill style.
  ///@{
  [[nodiscard]] TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  ///@}

  /// The brush handle, created on first use and freed on the next change.
  HBRUSH Handle();
  [[nodiscard]] bool HandleAllocated() const override { return FHandle != HBRUSH{}; }
  void Changed() override;

private:
  void FreeHandle();

  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  HBRUSH FHandle{};
};

/// A pen: colour, width, line style and raster mode.
class TPen : public TGraphicsObject {
  VENEER_CLASS(TPen, TGraphicsObject)
public:
  TPen() = default;
  ~TPen() override;

  /// Copies every property of another TPen (then Changed); other sources as the base does.
  void Assign(TPersistent* Source) override;

  /// The line colour. Every setter of the pen changes it only on a real change, then Changed.
  ///@{
  [[nodiscard]] TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  ///@}
  /// The line width in pixels.
  ///@{
  [[nodiscard]] Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  ///@}
  /// The line style.
  ///@{
  [[nodiscard]] TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  ///@}
  /// The raster mode.
  ///@{
  [[nodiscard]] TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);
  ///@}

  /// The pen handle, created on first use and freed on the next change.
  HPEN Handle();
  [[nodiscard]] bool HandleAllocated() const override { return FHandle != HPEN{}; }
  void Changed() override;

private:
  void FreeHandle();

  TColor FColor = clBlack;
  Integer FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
  HPEN FHandle{};
};

/// A drawing surface over a device context. The canvas does not own the DC: it is bound with
/// SetHandle (or by CreateHandle in descendants) and unbound with SetHandle(0), which puts the
/// DC's own font, brush and pen back. Font, Brush and Pen are selected lazily, before the first
/// drawing call that needs them after a change.
class TCanvas : public TPersistent {
  VENEER_CLASS(TCanvas, TPersistent)
public:
  TCanvas();
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  /// The bound DC with the canvas's font, pen and brush selected; asks CreateHandle for a DC
  /// when none is bound.
  HDC Handle();
  /// Binds the canvas to Value, or unbinds it with 0 (the DC's own objects go back first).
  void SetHandle(HDC Value);
  /// A DC is bound.
  [[nodiscard]] bool HandleAllocated() const { return FHandle != HDC{}; }

  /// Nested locking; the canvas is single-threaded, so this only counts.
  void Lock() { ++FLockCount; }
  /// Ends one Lock.
  void Unlock() { if (FLockCount > 0) --FLockCount; }
  /// Locks; always succeeds.
  [[nodiscard]] bool TryLock() { ++FLockCount; return true; }
  /// The number of Locks not yet ended.
  [[nodiscard]] Integer LockCount() const { return FLockCount; }

  /// The font text is drawn with; setting copies Value into it.
  ///@{
  TFont* Font() { return &FFont; }
  void SetFont(TFont* Value) { FFont.Assign(Value); }
  ///@}
  /// The brush fills are drawn with; setting copies Value into it.
  ///@{
  TBrush* Brush() { return &FBrush; }
  void SetBrush(TBrush* Value) { FBrush.Assign(Value); }
  ///@}
  /// The pen lines are drawn with; setting copies Value into it.
  ///@{
  TPen* Pen() { return &FPen; }
  void SetPen(TPen* Value) { FPen.Assign(Value); }
  ///@}
  /// The current pen position of the DC; setting it is MoveTo.
  ///@{
  [[nodiscard]] TPoint PenPos();
  void SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }
  ///@}

  /// Fills the rectangle (right and bottom exclusive) with the brush.
  void FillRect(const TRect& Rect);
  /// A one-pixel frame inside the rectangle, drawn with the brush.
  void FrameRect(const TRect& Rect);
  /// Outline with the pen, inside filled with the brush.
  void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
  /// Rectangle over the four sides of Rect.
  void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  /// Moves the pen position to (X, Y).
  void MoveTo(Integer X, Integer Y);
  /// Line with the pen from the pen position to (X, Y), which is not drawn.
  void LineTo(Integer X, Integer Y);
  /// The pixel at (X, Y) of the DC as a colour; setting writes it.
  ///@{
  [[nodiscard]] TColor Pixels(Integer X, Integer Y);
  void SetPixels(Integer X, Integer Y, TColor Value);
  ///@}

  /// Text in the font's colour; the background is filled with the brush unless it is clear.
  void TextOut(Integer X, Integer Y, const std::string& Text);
  /// Text clipped to Rect, which is filled with the brush first unless the brush is clear.
  void TextRect(const TRect& Rect, Integer X, Integer Y, const std::string& Text);
  /// The size of Text in the canvas's font.
  [[nodiscard]] TSize TextExtent(const std::string& Text);
  /// The width of Text in the canvas's font.
  [[nodiscard]] Integer TextWidth(const std::string& Text) { return TextExtent(Text).cx; }
  /// The height of Text in the canvas's font.
  [[nodiscard]] Integer TextHeight(const std::string& Text) { return TextExtent(Text).cy; }

  /// Raised after each drawing operation.
  TNotifyEvent OnChange;
  /// Raised before each drawing operation.
  TNotifyEvent OnChanging;

protected:
  /// Supplies a DC when drawing starts on an unbound canvas. The base canvas has none and
  /// raises EInvalidOperation.
  virtual void CreateHandle();
  /// Fires OnChanging.
  virtual void Changing();
  /// Fires OnChange.
  virtual void Changed();

private:
  enum TStateFlag : unsigned { csHandleValid = 1, csFontValid = 2, csPenValid = 4, csBrushValid = 8 };
  void RequiredState(unsigned Required);
  void SelectFont();
  void SelectPen();
  void SelectBrush();
  void DeselectHandles();

  HDC FHandle{};
  unsigned FState = 0;
  Integer FLockCount = 0;
  TFont FFont;
  TBrush FBrush;
  TPen FPen;
  HGDIOBJ FOldFont{};
  HGDIOBJ FOldBrush{};
  HGDIOBJ FOldPen{};
};

/// A canvas bound to a DC for a scope: optionally locked, then given the handle; at the end of
/// the scope (also by an exception) the handle is taken away again and the lock released.
class TCanvasBinding {
public:
  /// Binds Canvas to DC, locking it first when Locked.
  TCanvasBinding(TCanvas& Canvas, HDC DC, bool Locked = false) : FCanvas(Canvas), FLocked(Locked) {
    if (FLocked) FCanvas.Lock();
    FCanvas.SetHandle(DC);
  }
  ~TCanvasBinding() {
    FCanvas.SetHandle(HDC{});
    if (FLocked) FCanvas.Unlock();
  }
  TCanvasBinding(const TCanvasBinding&) = delete;
  TCanvasBinding& operator=(const TCanvasBinding&) = delete;

private:
  TCanvas& FCanvas;
  bool FLocked;
};

}  // namespace veneer
