#pragma once
// The form shaper: a non-visual component that gives a window a non-rectangular shape. It holds
// a region description (a header and rectangles) as the stored binary property "FormShape" and,
// while active, turns it into a region that the window takes with SetWindowRgn.
//
// "FormShape" is a u32 byte count N followed by N bytes of region data: a 32-byte header
// (dwSize 32, iType 1, nCount, nRgnSize, bounding rectangle) and nCount rectangles (left, top,
// right, bottom as i32; right and bottom exclusive; sorted by top, then left). An empty value
// means no shape.

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Stream.h"
#include "platform/core/Types.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Controls.h"

namespace veneer {

/// Gives a window the stored non-rectangular shape while Active (see the file comment for the
/// "FormShape" layout).
class TDIBFormShaper : public TComponent {
  VENEER_CLASS(TDIBFormShaper, TComponent)

public:
  /// An inactive shaper without shape data, shaping its owner (ControlToShape).
  explicit TDIBFormShaper(TComponent* AOwner);
  /// Frees the shape data; the window keeps the region it holds.
  ~TDIBFormShaper() override;

  /// The shape is applied to the window. Starts False.
  [[nodiscard]] bool Active() const { return FActive; }
  /// Without a control to shape nothing happens; while loading only the flag is stored (Loaded
  /// applies it); otherwise True applies the shape (and stays False without shape data) and
  /// False removes the window's region.
  virtual void SetActive(bool Value);

  /// The window to shape: the assigned control, else the owner when it is a windowed control,
  /// else the nearest form up the owner chain, else nil.
  [[nodiscard]] TWinControl* ControlToShape() const;
  /// Unshapes the old window when active (not while loading), stores Value and clears
  /// ClientAreaOnly unless the control to shape is now a form. The new window is not shaped
  /// until Active is set again.
  virtual void SetControlToShape(TWinControl* Value);

  /// The shape is in client coordinates of a form and is moved past the form's border and
  /// caption. Only settable while the control to shape is a form.
  ///@{
  [[nodiscard]] bool ClientAreaOnly() const { return FClientAreaOnly; }
  void SetClientAreaOnly(bool Value);
  ///@}

  /// The stored "FormShape" value as a new stream, positioned at its end.
  [[nodiscard]] std::unique_ptr<TMemoryStream> Shape() const;
  /// Reads a "FormShape" value from Value's current position, then applies it when active.
  void SetShape(TStream& Value);

  /// The reader of "FormShape". An empty stream clears the shape (and the window's region).
  /// Otherwise the byte count N is read (missing bytes count as 0) and then N bytes of region
  /// data; a count that runs past the stream keeps only the bytes that are there, so nothing is
  /// allocated beyond the data. N = 0 leaves no shape data.
  void ReadShape(TStream& Stream);
  /// The writer of "FormShape": N and the region data, or nothing when there is no shape.
  void WriteShape(TStream& Stream) const;

  /// Turns the region data into a region, moves it by the form's border when asked to, and
  /// gives it to the window. Does nothing (and leaves Active alone) without region data. Data
  /// that no region can be made of leaves the window rectangular.
  void ApplyShape();
  /// Removes the window's region and frees the shape data; Active is not changed.
  void ClearShape();

  /// The region data of "FormShape" (without its byte count).
  [[nodiscard]] std::span<const Byte> RegionData() const { return {FRegionData.get(), FRegionDataSize}; }
  /// Its size in bytes.
  [[nodiscard]] Cardinal RegionDataSize() const { return FRegionDataSize; }
  /// A new region made of the shape data (the caller owns it); null when there is no data or
  /// no region can be made of it.
  [[nodiscard]] HRGN CreateRegion() const;
  /// The last region made; the window owns it once SetWindowRgn has taken it.
  [[nodiscard]] HRGN Region() const { return FRegion; }

  /// Defines the binary "FormShape" property, always written (empty without shape data).
  void DefineProperties(TFiler* Filer) override;
  /// Applies the shape when it was loaded active.
  void Loaded() override;
  /// Forgets the control to shape when it is freed; the shaper becomes inactive.
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool FActive = false;
  bool FClientAreaOnly = false;
  TWinControl* FControlToShape = nullptr;
  std::unique_ptr<Byte[]> FRegionData;
  Cardinal FRegionDataSize = 0;
  HRGN FRegion{};
};

/// The region data ("FormShape" without its count) of a list of rectangles: header, rectangles
/// as given, nRgnSize = nCount x 16, the bounding rectangle of the non-empty ones.
[[nodiscard]] std::vector<Byte> BuildShapeRegionData(std::span<const TRect> Rects);
/// A complete "FormShape" value for Rects: the byte count and the region data.
[[nodiscard]] std::vector<Byte> BuildFormShape(std::span<const TRect> Rects);
/// The rectangles of a silhouette: every pixel for which Inside(x, y) holds, as runs of each
/// row, rows with equal runs merged into one band; sorted by top, then left.
[[nodiscard]] std::vector<TRect> RectsOfMask(Integer Width, Integer Height,
                                             const std::function<bool(Integer, Integer)>& Inside);

}  // namespace veneer
