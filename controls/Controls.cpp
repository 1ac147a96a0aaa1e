/*
 * Registers the button, check box and fade label after the framework's classes, once only, through
 * a static whose initializer runs on the first call.
 */
#include "controls/Controls.h"

#include "controls/DIBButton.h"
#include "controls/DIBCheckBox.h"
#include "controls/DIBFadeLabel.h"
#include "framework/Framework.h"

namespace veneer {

void RegisterControlClasses() {
  static const bool done = [] {
    RegisterFrameworkClasses();
    RegisterClasses({TDIBButton::StaticClass(), TDIBCheckBox::StaticClass(),
                     TDIBFadeLabel::StaticClass()});
    return true;
  }();
  (void)done;
}

}  // namespace veneer
