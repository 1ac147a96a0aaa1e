#pragma once
// The demo's one form. Every component, image, cell, feature, the palette and the window shape
// come from its stored form; its own code wires a few controls together.

#include <string_view>

#include "controls/DIBButton.h"
#include "controls/DIBCheckBox.h"
#include "controls/DIBFadeLabel.h"
#include "controls/FormShaper.h"
#include "controls/Image.h"
#include "controls/Knob.h"
#include "controls/Magnifier.h"
#include "controls/Slider.h"
#include "framework/DIBPalette.h"
#include "framework/DIBImageContainer.h"
#include "platform/ui/Forms.h"
#include "resources/DIBCells.h"
#include "resources/DIBImageList.h"

namespace veneer::demo {

class TForm1 : public TForm {
  VENEER_CLASS(TForm1, TForm)
public:
  explicit TForm1(TComponent* AOwner) : TForm(AOwner) {}

  TDIBImageContainer* DIBImageContainer1 = nullptr;
  TDIBImageList* dilMain = nullptr;
  TDIBImageList* dilButtons = nullptr;
  TDIBCells* dcClick = nullptr;
  TDIBCells* dcNormal = nullptr;
  TDIBCells* dcOpen = nullptr;
  TDIBCells* dcOver = nullptr;
  TDIBFormShaper* DIBFormShaper1 = nullptr;
  TDIBCells* dcGreenTransition = nullptr;
  TDIBCells* dcGreenNormal = nullptr;
  TDIBCells* dcGreenDown = nullptr;
  TDIBPalette* DIBPalette1 = nullptr;
  TDIBSlider* DIBSlider1 = nullptr;
  TDIBButton* DIBButton4 = nullptr;
  TDIBButton* DIBButton2 = nullptr;
  TDIBButton* DIBButton3 = nullptr;
  TDIBButton* DIBButton1 = nullptr;
  TDIBImage* DIBImage3 = nullptr;
  TDIBCheckBox* DIBCheckBox4 = nullptr;
  TDIBCheckBox* DIBCheckBox2 = nullptr;
  TDIBCheckBox* DIBCheckBox3 = nullptr;
  TDIBCheckBox* DIBCheckBox1 = nullptr;
  TDIBImage* DIBImage2 = nullptr;
  TDIBImage* diLogo = nullptr;
  TDIBSlider* dsLogo = nullptr;
  TDIBKnob* dkLogo = nullptr;
  TDIBKnob* DIBKnob1 = nullptr;
  TDIBKnob* DIBKnob2 = nullptr;
  TDIBFadeLabel* DIBFadeLabel1 = nullptr;
  TDIBFadeLabel* DIBFadeLabel2 = nullptr;
  TDIBFadeLabel* DIBFadeLabel3 = nullptr;
  TDIBFadeLabel* DIBFadeLabel4 = nullptr;
  TDIBFadeLabel* DIBFadeLabel5 = nullptr;
  TDIBFadeLabel* DIBFadeLabel6 = nullptr;
  TDIBFadeLabel* DIBFadeLabel7 = nullptr;
  TDIBImage* DIBImage1 = nullptr;
  TDIBMagnifier* DIBMagnifier1 = nullptr;
  TDIBKnob* DIBKnob3 = nullptr;

  /// The logo fades out as the slider grows; the progress bar mirrors the slider.
  void dsLogoChange(TObject* Sender);
  /// The logo turns with the knob (read from the field).
  void dkLogoChange(TObject* Sender);
  /// The magnified view turns with the knob riding on the lens.
  void DIBKnob3Change(TObject* Sender);
  /// The same as DIBKnob3Change, for a knob no stored component binds.
  void DIBKnob4Change(TObject* Sender);
  /// Switches the window shape on and off.
  void DIBFadeLabel6Click(TObject* Sender);
  /// A key typed on the logo goes to the end of the caption.
  void diLogoKeyPress(TObject* Sender, char& Key);

  /// The form's Loaded, then the palette's handle from the loaded colours.
  void Loaded() override;
};

/// Registers the library's classes and TForm1, and the stored form TForm1 is created from.
void RegisterDemo();

/// The stored form built into the program.
[[nodiscard]] std::string_view StoredForm1();

}  // namespace veneer::demo
