#pragma once
// Painting the magnifier's lens: what lies under it, enlarged and turned about its centre, cut
// to a mask's alpha, blended with an opacity and framed.

#include "dib/MemoryDIB.h"

namespace veneer {

/// Paints the lens into Target, which holds the composed background under the control and has
/// the control's size:
///  1. the view: Target turned by Angle and scaled by Scale about the centre, as Draw of a copy
///     of Target with those settings gives it (an unturned view at 100 percent is a plain copy);
///  2. with a Mask, the mask's alpha bytes from the top-left corner, and the view is drawn by
///     per-pixel alpha; without one it is drawn whole;
///  3. the view blended onto Target with MagnifyOpacity;
///  4. the Frame, if any, drawn at (0, 0) with its own settings.
/// View holds the view between paints (resized as needed). A scale of 0, or one the resampling
/// cannot step through (not a number, or too small for 8.8 fixed point), shows no view: only
/// the frame is drawn.
void PaintLens(TAbstractSuperDIB& Target, TMemoryDIB& View, double Scale, TAngle Angle,
               Byte MagnifyOpacity, TMemoryDIB* Mask, TMemoryDIB* Frame);

}  // namespace veneer
