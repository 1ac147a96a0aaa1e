#pragma once
// Device-backed surfaces: pixels inside a DIB section selected into a memory DC of their own, so
// that GDI drawing (text, the toolkit's Canvas) and the engine work on the same pixels.

#include <memory>

#include "dib/SuperDIB.h"
#include "platform/gdi/WinTypes.h"
#include "platform/graphics/Graphics.h"

namespace veneer {

/// A surface whose pixels are a 32-bit bottom-up DIB section. While it has pixels, Handle is a
/// memory DC with the section selected and Canvas is bound to it. Creating the section can fail;
/// Resize then raises Exception with the Windows error message (the new size is stored, Bits is
/// nil, the clip rectangle is not reset).
class TCustomWinDIB : public TAbstractSuperDIB {
  VENEER_CLASS(TCustomWinDIB, TAbstractSuperDIB)

public:
  /// An empty surface with its canvas.
  TCustomWinDIB();
  /// A surface of the given size; the section starts with all pixels zero.
  TCustomWinDIB(Word AWidth, Word AHeight);
  /// A view on *Source; a view has neither DC nor canvas of its own.
  explicit TCustomWinDIB(TAbstractSuperDIB* Source);
  ~TCustomWinDIB() override;

  /// Creates the memory DC and the section, selects it and binds the canvas.
  void AllocBits() override;
  /// Unbinds the canvas, selects the DC's own bitmap back, deletes the section and the DC.
  void FreeBits() override;

  /// The memory DC with the section selected; 0 without pixels.
  [[nodiscard]] HDC Handle() const { return FHandle; }
  /// The DIB section holding the pixels; 0 without pixels.
  [[nodiscard]] HBITMAP Bitmap() const { return FBitmap; }
  /// The DC's own bitmap, selected back before the DC is deleted.
  [[nodiscard]] HGDIOBJ OldBitmap() const { return FOldBitmap; }
  /// The canvas bound to Handle (nullptr for a view).
  [[nodiscard]] TCanvas* Canvas() const { return FCanvas.get(); }

private:
  HDC FHandle{};
  HBITMAP FBitmap{};
  HGDIOBJ FOldBitmap{};
  std::unique_ptr<TCanvas> FCanvas;
};

/// The published device-backed surface.
class TWinDIB : public TCustomWinDIB {
  VENEER_CLASS(TWinDIB, TCustomWinDIB)

public:
  /// The constructors of TCustomWinDIB.
  using TCustomWinDIB::TCustomWinDIB;
};

}  // namespace veneer
