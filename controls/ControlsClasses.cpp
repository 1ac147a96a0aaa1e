#include "controls/ControlsClasses.h"

#include "controls/Image.h"
#include "controls/Knob.h"
#include "controls/Magnifier.h"
#include "controls/Slider.h"
#include "framework/FrameworkClasses.h"

namespace veneer {

void RegisterControlsClasses() {
  static const bool done = [] {
    RegisterFrameworkClasses();
    RegisterClasses({TDIBSlider::StaticClass(), TDIBKnob::StaticClass(), TDIBImage::StaticClass(),
                     TDIBMagnifier::StaticClass()});
    return true;
  }();
  (void)done;
}

}  // namespace veneer
