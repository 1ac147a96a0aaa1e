/*
 * Links the form's controls through their change, click and key handlers, and registers what is
 * needed to create the form from its stored text. The property table pairs member names with the
 * component pointers and handlers, and RegisterDemo makes the class and its stored form known, so
 * it has to run before a TForm1 is created that way. The handlers use the component pointers
 * without null checks and rely on the stored form having filled them.
 */
#include "demo/Form1.h"

#include "controls/ControlsClasses.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/ToolkitClasses.h"

namespace veneer::demo {

namespace {

// Lets one handler serve both knobs and sliders. Any other sender, or null, yields 0.
Integer PositionOf(TObject* Sender) {
  if (auto* knob = dynamic_cast<TCustomDIBKnob*>(Sender)) return knob->Position();
  if (auto* slider = dynamic_cast<TCustomDIBSlider*>(Sender)) return slider->Position();
  return 0;
}

}  // namespace

void TForm1::dsLogoChange(TObject* Sender) {
  const Integer position = PositionOf(Sender);
  // Only the low eight bits count: position 0 gives opacity 255, 200 gives 55, and 256 is back at
  // 255.
  diLogo->SetOpacity(Byte(255 - (position & 255)));
  DIBSlider1->SetPosition(position);
}

// The mask keeps the low 16 bits, so 65536 becomes 0 and -1 becomes 65535.
void TForm1::dkLogoChange(TObject*) { diLogo->SetAngle(TAngle(dkLogo->Position() & 0xFFFF)); }

// Reads the position from Sender rather than from a field, which is what lets DIBKnob4Change
// forward to it.
void TForm1::DIBKnob3Change(TObject* Sender) { DIBMagnifier1->SetAngle(TAngle(PositionOf(Sender) & 0xFFFF)); }

void TForm1::DIBKnob4Change(TObject* Sender) { DIBKnob3Change(Sender); }

void TForm1::DIBFadeLabel6Click(TObject*) { DIBFormShaper1->SetActive(!DIBFormShaper1->Active()); }

// Key is a reference but is left unchanged, so the caller gets back the key it passed.
void TForm1::diLogoKeyPress(TObject*, char& Key) { SetCaption(Caption() + Key); }

void TForm1::Loaded() {
  inherited::Loaded();
  // DIBPalette1 starts out null, so the stored form must have supplied it by now.
  DIBPalette1->CreatePaletteHandle();
}

// Each string repeats its member's name exactly. Renaming a component or handler means changing
// the declaration, this entry and the stored form together.
VENEER_BEGIN_PROPERTIES(TForm1)
  .Field("DIBImageContainer1", &TForm1::DIBImageContainer1)
  .Field("dilMain", &TForm1::dilMain)
  .Field("dilButtons", &TForm1::dilButtons)
  .Field("dcClick", &TForm1::dcClick)
  .Field("dcNormal", &TForm1::dcNormal)
  .Field("dcOpen", &TForm1::dcOpen)
  .Field("dcOver", &TForm1::dcOver)
  .Field("DIBFormShaper1", &TForm1::DIBFormShaper1)
  .Field("dcGreenTransition", &TForm1::dcGreenTransition)
  .Field("dcGreenNormal", &TForm1::dcGreenNormal)
  .Field("dcGreenDown", &TForm1::dcGreenDown)
  .Field("DIBPalette1", &TForm1::DIBPalette1)
  .Field("DIBSlider1", &TForm1::DIBSlider1)
  .Field("DIBButton4", &TForm1::DIBButton4)
  .Field("DIBButton2", &TForm1::DIBButton2)
  .Field("DIBButton3", &TForm1::DIBButton3)
  .Field("DIBButton1", &TForm1::DIBButton1)
  .Field("DIBImage3", &TForm1::DIBImage3)
  .Field("DIBCheckBox4", &TForm1::DIBCheckBox4)
  .Field("DIBCheckBox2", &TForm1::DIBCheckBox2)
  .Field("DIBCheckBox3", &TForm1::DIBCheckBox3)
  .Field("DIBCheckBox1", &TForm1::DIBCheckBox1)
  .Field("DIBImage2", &TForm1::DIBImage2)
  .Field("diLogo", &TForm1::diLogo)
  .Field("dsLogo", &TForm1::dsLogo)
  .Field("dkLogo", &TForm1::dkLogo)
  .Field("DIBKnob1", &TForm1::DIBKnob1)
  .Field("DIBKnob2", &TForm1::DIBKnob2)
  .Field("DIBFadeLabel1", &TForm1::DIBFadeLabel1)
  .Field("DIBFadeLabel2", &TForm1::DIBFadeLabel2)
  .Field("DIBFadeLabel3", &TForm1::DIBFadeLabel3)
  .Field("DIBFadeLabel4", &TForm1::DIBFadeLabel4)
  .Field("DIBFadeLabel5", &TForm1::DIBFadeLabel5)
  .Field("DIBFadeLabel6", &TForm1::DIBFadeLabel6)
  .Field("DIBFadeLabel7", &TForm1::DIBFadeLabel7)
  .Field("DIBImage1", &TForm1::DIBImage1)
  .Field("DIBMagnifier1", &TForm1::DIBMagnifier1)
  .Field("DIBKnob3", &TForm1::DIBKnob3)
  .Method("dsLogoChange", &TForm1::dsLogoChange)
  .Method("dkLogoChange", &TForm1::dkLogoChange)
  .Method("DIBKnob3Change", &TForm1::DIBKnob3Change)
  .Method("DIBKnob4Change", &TForm1::DIBKnob4Change)
  .Method("DIBFadeLabel6Click", &TForm1::DIBFadeLabel6Click)
  .Method("diLogoKeyPress", &TForm1::diLogoKeyPress)
VENEER_END_PROPERTIES

void RegisterDemo() {
  // The initializer of a local static runs once, so repeated calls to RegisterDemo register
  // nothing twice.
  static const bool done = [] {
    RegisterToolkitClasses();
    RegisterControlsClasses();
    RegisterClass(TForm1::StaticClass());
    RegisterFormResource("TForm1", StoredForm1());
    return true;
  }();
  (void)done;
}

}  // namespace veneer::demo
