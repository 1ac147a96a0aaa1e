#include "controls/ControlsClasses.h"

#include "controls/DIBButton.h"
#include "controls/DIBCheckBox.h"
#include "controls/DIBFadeLabel.h"
#include "controls/FormShaper.h"
#include "controls/Image.h"
#include "controls/Knob.h"
#include "controls/Magnifier.h"
#include "controls/Slider.h"
#include "dib/DIBPalette.h"
#include "framework/FrameworkClasses.h"

namespace veneer {

void RegisterControlsClasses() {
  static const bool done = [] {
    RegisterFrameworkClasses();
    RegisterClasses({TDIBSlider::StaticClass(), TDIBKnob::StaticClass(), TDIBImage::StaticClass(),
                     TDIBMagnifier::StaticClass(), TDIBButton::StaticClass(), TDIBCheckBox::StaticClass(),
                     TDIBFadeLabel::StaticClass(), TDIBFormShaper::StaticClass()});
    // The palette lives in the surface library, which has no entry point of its own; forms
    // that hold one are read with the controls.
    RegisterClass(TDIBPalette::StaticClass());
    return true;
  }();
  (void)done;
}

}  // namespace veneer
