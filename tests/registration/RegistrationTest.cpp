// A program that links the libraries and reaches their classes only through the registration
// entry points. Nothing else in this binary names a class, so a class whose registration a
// static link could drop fails here with "not registered".

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "controls/ControlsClasses.h"
#include "platform/core/Component.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"

namespace veneer {
namespace {

// One component of every class the libraries register for stored forms.
constexpr const char* kEveryClass = R"(object Form1: TForm
  Left = 10
  Top = 20
  Width = 320
  Height = 240
  object Panel1: TPanel
    Left = 8
    Top = 8
    Width = 100
    Height = 50
  end
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = 'File'
    end
  end
  object PopupMenu1: TPopupMenu
  end
  object Action1: TBasicAction
  end
  object Packer1: TLZRW1
  end
  object Images1: TDIBImageList
  end
  object Cells1: TDIBCells
  end
  object Timer1: TDIBTimer
  end
  object Shaper1: TDIBFormShaper
  end
  object Palette1: TDIBPalette
    UseTable = False
  end
  object Container1: TDIBContainer
    Left = 8
    Top = 60
    Width = 50
    Height = 50
    object Slider1: TDIBSlider
    end
    object Knob1: TDIBKnob
    end
    object Image1: TDIBImage
    end
    object Lens1: TDIBMagnifier
    end
  end
  object ImageContainer1: TDIBImageContainer
    Left = 60
    Top = 60
    Width = 50
    Height = 50
    DIBImageList = Images1
  end
  object Moveable1: TMoveableDIB
  end
  object Controls1: TDIBContainer
    Left = 120
    Top = 60
    Width = 100
    Height = 50
    object Button1: TDIBButton
    end
    object CheckBox1: TDIBCheckBox
    end
    object Label1: TDIBFadeLabel
    end
  end
  object Highlight1: THighlightDIB
  end
end
)";

void Collect(TComponent* C, std::set<TClass>& Classes) {
  Classes.insert(C->ClassType());
  for (Integer i = 0; i < C->ComponentCount(); ++i) Collect(C->Components(i), Classes);
}

TEST(Registration, AFormNamingEveryRegisteredClassReadsThroughTheEntryPointsAlone) {
  RegisterControlsClasses();
  RegisterControlsClasses();  // a second call changes nothing

  const std::string_view form(kEveryClass);
  TMemoryStream text(std::span<const Byte>(reinterpret_cast<const Byte*>(form.data()), form.size()));
  TMemoryStream binary;
  ObjectTextToBinary(text, binary);
  binary.SetPosition(0);
  TReader reader(binary, 4096);
  std::unique_ptr<TComponent> root(reader.ReadRootComponent(nullptr));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->ClassType()->Name, "TForm");
  EXPECT_EQ(root->ComponentCount(), 23);  // the menu item and the controls in Controls1 too

  // Every registered class is in the form or is an ancestor of a class in it, so the form
  // must grow with each class a library registers.
  std::set<TClass> read;
  Collect(root.get(), read);
  for (TClass c : RegisteredClasses()) {
    bool covered = false;
    for (TClass r : read) covered = covered || r->InheritsFrom(c);
    EXPECT_TRUE(covered) << c->Name << " is registered but the form names no class of its kind";
  }
}

}  // namespace
}  // namespace veneer
