#include "controls/ControlsClasses.h"

#include "controls/DIBButton.h"
#include "controls/DIBCheckBox.h"
#include "controls/DIBFadeLabel.h"
#include "framework/FrameworkClasses.h"

namespace veneer {

void RegisterControlsClasses() {
  static const bool done = [] {
    RegisterFrameworkClasses();
    RegisterClasses({TDIBButton::StaticClass(), TDIBCheckBox::StaticClass(),
                     TDIBFadeLabel::StaticClass()});
    return true;
  }();
  (void)done;
}

}  // namespace veneer
