#include "controls/LensPainter.h"

#include <cstring>

#include "dib/DIBError.h"
#include "dib/Rotation.h"

namespace veneer {

namespace {

// The view of step 1 in View. A copy of Target with Target's settings draws with the copy
// combiner when Target has opacity 255 and neither mask nor key, and then the rotated path's
// temporary lands in View unchanged: resampling straight into View gives the same pixels
// without the copy and the temporary (unless AutoSize makes the temporary the turned box).
// Other settings take Draw's own path.
bool RenderView(TAbstractSuperDIB& Target, TMemoryDIB& View, double Scale, TAngle Angle) {
  if (Scale == 0.0) return false;
  try {
    (void)ComputeRotateSteps(Target.Width(), Target.Height(), Angle, Scale, Scale);
  } catch (const EDIBError&) {
    return false;
  }
  TMemoryDIB source(&Target);
  source.SetAngle(Angle);
  source.SetScale(Scale);
  const bool copies = Target.Opacity() == 255 && !Target.Masked() && !Target.Transparent();
  const bool straight = Angle % 360 == 0 && Scale == 100.0;
  if (copies && straight) {
    std::memcpy(View.Bits(), Target.Bits(), std::size_t(Target.Width()) * Target.Height() * 4);
  } else if (copies && !Target.AutoSize()) {
    source.RotateScaleTo(View);
  } else {
    std::memset(View.Bits(), 0, std::size_t(View.Width()) * View.Height() * 4);
    source.Draw(0, 0, Target.Width(), Target.Height(), View, 0, 0);
  }
  return true;
}

}  // namespace

void PaintLens(TAbstractSuperDIB& Target, TMemoryDIB& View, double Scale, TAngle Angle,
               Byte MagnifyOpacity, TMemoryDIB* Mask, TMemoryDIB* Frame) {
  if (Target.HasBits() && Target.Bits()) {
    View.Resize(Target.Width(), Target.Height());
    if (RenderView(Target, View, Scale, TAngle(Angle % 360))) {
      if (Mask) Mask->DrawAlpha(0, 0, View.Width(), View.Height(), View, 0, 0);
      View.SetMasked(Mask != nullptr);
      View.SetOpacity(MagnifyOpacity);
      View.UpdateDrawMethod();
      View.Draw(0, 0, View.Width(), View.Height(), Target, 0, 0);
    }
  }
  if (Frame) Frame->Draw(0, 0, Frame->Width(), Frame->Height(), Target, 0, 0);
}

}  // namespace veneer
