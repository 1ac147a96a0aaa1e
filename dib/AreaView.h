#pragma once
// TAreaView: a view on another surface's pixels that Draw writes into at an offset, so code that
// draws in the coordinates of one area (a control's, with (0, 0) at its top-left corner) can
// draw straight into a larger surface that holds that area.

#include "dib/SuperDIB.h"

namespace veneer {

/// A view on another surface's pixels and size through which Draw and DrawAlpha land shifted: drawing at (X, Y) of the view writes pixel (X + Origin.X, Y + Origin.Y) of the
/// shared pixels, clipped to the view's clip rectangle, which is in the shared surface's own
/// coordinates. Only drawing into the view is shifted: everything else (Width, Height, ScanLine,
/// Fill, RotateScaleTo into it) sees the shared surface as it is. The view keeps its own
/// drawing settings (the defaults), which only matter when it is drawn from. The source must
/// outlive the view's use; a view owns no pixels and cannot be resized.
class TAreaView final : public TAbstractSuperDIB {
  VENEER_CLASS(TAreaView, TAbstractSuperDIB)

public:
  /// A view on nothing: Draw into it writes nothing.
  TAreaView() = default;
  ~TAreaView() override = default;

  /// Views Source's pixels with Draw landing at Origin, clipped to Clip (inclusive on all sides,
  /// Source's coordinates, clamped to Source). Changed is not called.
  void Aim(TAbstractSuperDIB& Source, TPoint Origin, const TRect& Clip);
  /// Where Draw puts the caller's (0, 0), in the shared surface's coordinates.
  [[nodiscard]] TPoint Origin() const { return TPoint{FDrawOriginX, FDrawOriginY}; }

  /// A view has no pixels of its own to allocate or free.
  ///@{
  void AllocBits() override {}
  void FreeBits() override {}
  ///@}
};

}  // namespace veneer
