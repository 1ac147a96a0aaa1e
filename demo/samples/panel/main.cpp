// A form created from its stored text form: a bevelled panel holding three windowless colour
// swatches and a label. Clicking a swatch gives the panel its colour and counts the click;
// hovering frames the swatch; typed characters go to the label through the form's key preview;
// Alt+R, Alt+G and Alt+B pick a swatch by its accelerator; Escape closes the form.
//
//   veneer-panel-sample [--headless] [--script] [--screenshot FILE] [--exit-after MS]
//
// --script plays a fixed sequence of input (a click on the green swatch, "Hi", Alt+B) before the
// loop runs; --headless implies it. On exit the program prints
// "clicks=N color=XXXXXX text=TEXT" and, with --screenshot, saves the form (frame included).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo/samples/panel/SampleControls.h"
#include "cli/OutputFile.h"
#include "demo/samples/FormSample.h"
#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/Screenshot.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/DeviceInput.h"

using namespace veneer;
using namespace veneer::sample;

namespace {

const char* const kStoredForm = R"(object PanelForm: TPanelForm
  Left = 120
  Top = 90
  BorderStyle = bsSingle
  Caption = 'Panel sample'
  ClientHeight = 180
  ClientWidth = 320
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  KeyPreview = True
  OldCreateOrder = False
  Position = poScreenCenter
  OnClose = FormClose
  OnKeyPress = FormKeyPress
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 320
    Height = 140
    Align = alTop
    BevelInner = bvLowered
    BorderWidth = 4
    Caption = 'Pick a colour'
    Color = clWhite
    TabOrder = 0
    TabStop = True
    object RedSwatch: TSwatch
      Left = 20
      Top = 20
      Width = 60
      Height = 40
      Caption = '&R'
      Color = clRed
      OnClick = SwatchClick
    end
    object GreenSwatch: TSwatch
      Left = 90
      Top = 20
      Width = 60
      Height = 40
      Caption = '&G'
      Color = clLime
      OnClick = SwatchClick
    end
    object BlueSwatch: TSwatch
      Left = 160
      Top = 20
      Width = 60
      Height = 40
      Caption = '&B'
      Color = clBlue
      OnClick = SwatchClick
    end
  end
  object Status: TSampleLabel
    Left = 8
    Top = 150
    Width = 300
    Height = 20
    Caption = 'Clicks: 0'
  end
end
)";

class TPanelForm : public TForm {
  VENEER_CLASS(TPanelForm, TForm)
public:
  explicit TPanelForm(TComponent* AOwner) : TForm(AOwner) {}

  TPanel* Panel1 = nullptr;
  TSwatch* RedSwatch = nullptr;
  TSwatch* GreenSwatch = nullptr;
  TSwatch* BlueSwatch = nullptr;
  TSampleLabel* Status = nullptr;
  Integer Clicks = 0;
  std::string Typed;
  sample::TFormPicture Screenshot;

  void SwatchClick(TObject* Sender) {
    auto* swatch = As<TSwatch>(Sender);
    Panel1->SetColor(swatch->Color());
    Panel1->SetCaption(StripHotkey(swatch->Caption()));
    ++Clicks;
    ShowStatus();
  }
  void FormKeyPress(TObject*, char& Key) {
    if (Key == 27) {
      Close();
    } else if (Key >= 32) {
      Typed += Key;
      ShowStatus();
    }
    Key = 0;
  }
  void FormClose(TObject*, TCloseAction&) { TakePicture(); }
  /// Takes the picture once, while the form is still on the screen; main saves it.
  void TakePicture() { Screenshot.Take(Handle()); }
  void ShowStatus() { Status->SetCaption(Format("Clicks: %d  %s", Clicks, Typed.c_str())); }

  /// Alt+letter clicks the swatch whose caption has that accelerator.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_DIALOGCHAR) {
      for (TSwatch* s : {RedSwatch, GreenSwatch, BlueSwatch}) {
        if (IsAccel(Word(Message.WParam), s->Caption()) &&
            KeyDataToShiftState(Integer(Message.LParam)).Contains(ssAlt)) {
          s->Click();
          Message.Result = 1;
          return;
        }
      }
    }
    inherited::Dispatch(Message);
  }
};

VENEER_BEGIN_PROPERTIES(TPanelForm)
  .Field("Panel1", &TPanelForm::Panel1)
  .Field("RedSwatch", &TPanelForm::RedSwatch)
  .Field("GreenSwatch", &TPanelForm::GreenSwatch)
  .Field("BlueSwatch", &TPanelForm::BlueSwatch)
  .Field("Status", &TPanelForm::Status)
  .Method("SwatchClick", &TPanelForm::SwatchClick)
  .Method("FormKeyPress", &TPanelForm::FormKeyPress)
  .Method("FormClose", &TPanelForm::FormClose)
VENEER_END_PROPERTIES

/// Queues the scripted input: hover and click the green swatch, type "Hi", press Alt+B.
void PlayScript(TPanelForm* form) {
  const TPoint green = form->GreenSwatch->ClientToScreen({30, 20});
  const TPoint red = form->RedSwatch->ClientToScreen({30, 20});
  InjectMouseMove(red.X, red.Y);
  InjectMouseMove(green.X, green.Y);
  InjectMouseButton(TMouseButton::mbLeft, true);
  InjectMouseButton(TMouseButton::mbLeft, false);
  InjectKey(VK_SHIFT, true);
  InjectKey('H', true);
  InjectKey('H', false);
  InjectKey(VK_SHIFT, false);
  InjectKey('I', true);
  InjectKey('I', false);
  InjectKey(VK_MENU, true);
  InjectKey('B', true);
  InjectKey('B', false);
  InjectKey(VK_MENU, false);
}

}  // namespace

int main(int argc, char** argv) {
  sample::TSampleCommandLine line("veneer-panel-sample",
                         "veneer-panel-sample [--headless] [--script] [--screenshot FILE] [--exit-after MS]",
                         "a form read from its stored text form: a panel and windowless colour swatches");
  const sample::TSampleOptions& options = line.Options;
  return line.RunMain(argc, argv, [&] {
    cli::OpenProgramDisplay(line.Name(), options.Headless, std::cerr);
    RegisterSampleControls();
    RegisterClass(TPanelForm::StaticClass());
    RegisterFormResource("TPanelForm", kStoredForm);

    return sample::RunFormSample<TPanelForm>(options, PlayScript, [](TPanelForm* form) {
      std::printf("clicks=%d color=%06X text=%s\n", form->Clicks, unsigned(ColorToRGB(form->Panel1->Color())),
                  form->Typed.c_str());
    });
  });
}
