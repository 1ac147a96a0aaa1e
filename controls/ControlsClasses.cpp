/*
 * Registers the framework's classes, then the eight stored control classes, then their
 * accessibility descriptions, all behind one static that makes later calls do nothing.
 */
#include "controls/ControlsClasses.h"

#include "controls/ControlsAccessible.h"
#include "controls/DIBButton.h"
#include "controls/DIBCheckBox.h"
#include "controls/DIBFadeLabel.h"
#include "controls/FormShaper.h"
#include "controls/Image.h"
#include "controls/Knob.h"
#include "controls/Magnifier.h"
#include "controls/Slider.h"
#include "framework/FrameworkClasses.h"

namespace veneer {

void RegisterControlsClasses() {
  static const bool done = [] {
    RegisterFrameworkClasses();
    // These are the classes forms store; the accessibility entries mostly name their TCustom bases
    // instead.
    RegisterClasses({TDIBSlider::StaticClass(), TDIBKnob::StaticClass(), TDIBImage::StaticClass(),
                     TDIBMagnifier::StaticClass(), TDIBButton::StaticClass(), TDIBCheckBox::StaticClass(),
                     TDIBFadeLabel::StaticClass(), TDIBFormShaper::StaticClass()});
    RegisterControlsAccessibility();
    return true;
  }();
  (void)done;
}

}  // namespace veneer
