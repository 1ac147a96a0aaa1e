#pragma once
// Angle tables and the geometry of rotated and scaled drawing.

#include <array>

#include "dib/Combiners.h"
#include "platform/core/Types.h"

namespace veneer {

/// Round(256 * sin(d * pi / 180)) and Round(256 * cos(d * pi / 180)) for d = 0..359: sine and
/// cosine in 8.8 fixed point. Built once at start-up, read-only afterwards.
///@{
[[nodiscard]] const std::array<Integer, 360>& SinTable() noexcept;
[[nodiscard]] const std::array<Integer, 360>& CosTable() noexcept;
///@}

/// Width (X) and height (Y) of the box holding an AWidth x AHeight image scaled by AScaleX /
/// AScaleY percent and turned by AAngle degrees: Round(|cos a| * w + |sin a| * h) and
/// Round(|sin a| * w + |cos a| * h), halves to even. A negative scale mirrors the image and
/// gives the same box as its magnitude. Raises EDIBError when the box is beyond 32-bit sizes.
[[nodiscard]] TPoint GetRotatedSize(Word AWidth, Word AHeight, TAngle AAngle, double AScaleX,
                                    double AScaleY);

/// Direction of (X, Y) seen from (CenterX, CenterY) in whole degrees clockwise from straight up,
/// screen coordinates: right 90, below 180, left 270, above 360; the centre itself gives 0.
[[nodiscard]] Integer AngleBetween(Integer CenterX, Integer CenterY, Integer X, Integer Y);

/// The 8.8 fixed-point steps that turn a SrcWidth x SrcHeight image by Angle (0..359) and scale
/// it by ScaleX / ScaleY percent about the centre of a DstWidth x DstHeight target.
/// A scale of 0 raises EZeroDivide; steps beyond the 32-bit range (absurdly small scales, or
/// a scale that is not a number) raise EDIBError.
[[nodiscard]] TRotateSteps ComputeRotateSteps(Integer DstWidth, Integer DstHeight, TAngle Angle,
                                              double ScaleX, double ScaleY);

}  // namespace veneer
