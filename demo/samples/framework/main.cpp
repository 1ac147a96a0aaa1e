// A form created from its stored text form: a composing container with four windowless image
// controls of the sample's own kind. A drag handle carries a box as its child (both move when
// the handle is dragged); two controls glow while hovered or focused, one of them with a
// tooltip; Escape closes the form.
//
//   veneer-framework-sample [--headless] [--script] [--screenshot FILE] [--exit-after MS]
//
// --script plays a fixed sequence of input (hover the glow, drag the handle by (40, 30), click
// the box, rest on the glow) before the loop runs; --headless implies it. On exit the program
// prints "handle=X,Y box=X,Y focus=NAME" and, with --screenshot, saves the form's window.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/DIBContainer.h"
#include "framework/FrameworkClasses.h"
#include "cli/OutputFile.h"
#include "demo/samples/FormSample.h"
#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/Screenshot.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"
#include "platform/wm/DeviceInput.h"

using namespace veneer;

namespace {

const char* const kStoredForm = R"(object SampleForm: TSampleForm
  Left = 100
  Top = 100
  BorderStyle = bsSingle
  Caption = 'Framework sample'
  ClientHeight = 160
  ClientWidth = 240
  Color = clBtnFace
  KeyPreview = True
  OnClose = FormClose
  OnKeyDown = FormKeyDown
  object Container: TDIBContainer
    Left = 0
    Top = 0
    Width = 240
    Height = 160
    Align = alClient
    Color = $00402010
    object Backdrop: TSampleImage
      Left = -20
      Top = 100
      Width = 140
      Height = 80
      FillColor = $00208040
      Opacity = 255
      TabOrder = -1
    end
    object Handle: TSampleImage
      Left = 20
      Top = 20
      Width = 80
      Height = 12
      FillColor = clWhite
      Opacity = 128
      Children = <
        item
          Control = Box
        end>
      DIBFeatures = <
        item
          FeatureClassName = 'TMoveableDIB'
        end>
      TabOrder = -1
    end
    object Box: TSampleImage
      Left = 20
      Top = 40
      Width = 50
      Height = 50
      FillColor = $000000C0
      Opacity = 160
      DIBFeatures = <
        item
          FeatureClassName = 'THighlightDIB'
        end>
      TabOrder = 0
    end
    object Glow: TSampleImage
      Left = 150
      Top = 30
      Width = 60
      Height = 60
      FillColor = $00FFC000
      Hint = 'Glow'
      Opacity = 96
      ShowHint = True
      DIBFeatures = <
        item
          FeatureClassName = 'THighlightDIB'
        end>
      TabOrder = -1
    end
  end
end
)";

/// Fills itself with FillColor; the control's Opacity blends it over what lies below.
class TSampleImage : public TCustomDIBControl {
  VENEER_CLASS(TSampleImage, TCustomDIBControl)
public:
  explicit TSampleImage(TComponent* AOwner) : TCustomDIBControl(AOwner) {}
  [[nodiscard]] TColor FillColor() const { return FFillColor; }
  void SetFillColor(TColor Value) { FFillColor = Value; Invalidate(); }

protected:
  void Paint() override { PaintDIB()->Fill(FFillColor); }

private:
  TColor FFillColor = clBlack;
};

VENEER_BEGIN_PROPERTIES(TSampleImage)
  .Property("Children", &TSampleImage::Children, &TSampleImage::SetChildren)
  .Property("DIBFeatures", &TSampleImage::DIBFeatures, &TSampleImage::SetDIBFeatures)
  .Property("FillColor", &TSampleImage::FillColor, &TSampleImage::SetFillColor).TypeName("TColor")
  .Publish("Hint")
  .Property("Opacity", &TSampleImage::Opacity, &TSampleImage::SetOpacity)
  .Publish("ShowHint")
  .Property("TabOrder", &TSampleImage::TabOrder, &TSampleImage::SetTabOrder)
VENEER_END_PROPERTIES

class TSampleForm : public TForm {
  VENEER_CLASS(TSampleForm, TForm)
public:
  explicit TSampleForm(TComponent* AOwner) : TForm(AOwner) {}
  TDIBContainer* Container = nullptr;
  TSampleImage* Handle = nullptr;
  TSampleImage* Box = nullptr;
  TSampleImage* Glow = nullptr;
  sample::TFormPicture Screenshot;

  // The key's press, not its character: the container keeps the Escape character from the
  // form while a windowless control has the focus (it is a dialog key the control does not ask
  // for).
  void FormKeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_ESCAPE) Close();
  }
  void FormClose(TObject*, TCloseAction&) { TakePicture(); }
  /// Takes the picture once, while the form is still on the screen; main saves it.
  void TakePicture() { Screenshot.Take(TForm::Handle()); }
};

VENEER_BEGIN_PROPERTIES(TSampleForm)
  .Field("Container", &TSampleForm::Container)
  .Field("Handle", &TSampleForm::Handle)
  .Field("Box", &TSampleForm::Box)
  .Field("Glow", &TSampleForm::Glow)
  .Method("FormKeyDown", &TSampleForm::FormKeyDown)
  .Method("FormClose", &TSampleForm::FormClose)
VENEER_END_PROPERTIES

/// Queues the scripted input, in client coordinates of the form as the real-window test
/// drives it: hover the glow, drag the handle by (40, 30), click the box, rest on the glow.
void PlayScript(TSampleForm* form) {
  auto move = [form](Integer x, Integer y) {
    const TPoint p = form->ClientToScreen(TPoint{x, y});
    InjectMouseMove(p.X, p.Y);
  };
  move(170, 50);
  move(30, 25);
  InjectMouseButton(TMouseButton::mbLeft, true);
  for (Integer i = 1; i <= 4; ++i) move(30 + 10 * i, 25 + 30 * i / 4);
  InjectMouseButton(TMouseButton::mbLeft, false);
  move(80, 100);
  InjectMouseButton(TMouseButton::mbLeft, true);
  InjectMouseButton(TMouseButton::mbLeft, false);
  move(180, 60);
}

}  // namespace

int main(int argc, char** argv) {
  sample::TSampleCommandLine line("veneer-framework-sample",
                         "veneer-framework-sample [--headless] [--script] [--screenshot FILE] [--exit-after MS]",
                         "a composing container with windowless image controls; Escape closes it");
  const sample::TSampleOptions& options = line.Options;
  return line.RunMain(argc, argv, [&] {
    cli::OpenProgramDisplay(line.Name(), options.Headless, std::cerr);
    RegisterFrameworkClasses();
    RegisterClasses({TSampleForm::StaticClass(), TSampleImage::StaticClass()});
    RegisterFormResource("TSampleForm", kStoredForm);

    return sample::RunFormSample<TSampleForm>(options, PlayScript, [](TSampleForm* form) {
      TControl* active = form->Container->ActiveControl();
      std::printf("handle=%d,%d box=%d,%d focus=%s\n", form->Handle->Left(), form->Handle->Top(),
                  form->Box->Left(), form->Box->Top(), active != nullptr ? active->Name().c_str() : "-");
    });
  });
}
