// The starter: a program of its own on an installed Veneer. Its stored form (made from
// Starter.txt and two PNG images with `veneer images import`, then embedded by EmbedForm.cmake)
// holds an image list, an image container and a slider; moving the slider shows its value in the
// window's caption.
//
//   starter [--form FILE.dfm] [--screenshot FILE.png]
//
// --form loads another stored form instead of the embedded one.
//
// With --screenshot it renders one frame on the headless display, writes it and exits.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <veneer/controls/ControlsClasses.h>
#include <veneer/controls/Slider.h>
#include <veneer/platform/core/SysUtils.h>
#include <veneer/platform/display/Display.h>
#include <veneer/platform/display/Headless.h>
#include <veneer/platform/display/Screenshot.h>
#include <veneer/platform/ui/Forms.h>

// The embedded stored form (StarterForm.cpp, generated at build time).
extern const unsigned char StarterForm[];
extern const std::size_t StarterFormSize;

using namespace veneer;

class TStarterForm : public TForm {
  VENEER_CLASS(TStarterForm, TForm)
public:
  explicit TStarterForm(TComponent* AOwner) : TForm(AOwner) {}

  TDIBSlider* Volume = nullptr;

  void VolumeChange(TObject*) { SetCaption(Format("Volume %d", int(Volume->Position()))); }
};

VENEER_BEGIN_PROPERTIES(TStarterForm)
  .Field("Volume", &TStarterForm::Volume)
  .Method("VolumeChange", &TStarterForm::VolumeChange)
VENEER_END_PROPERTIES

int main(int argc, char** argv) {
  std::string formFile, screenshot;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--form") == 0 && i + 1 < argc) {
      formFile = argv[++i];
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      std::fprintf(stderr, "usage: starter [--form FILE.dfm] [--screenshot FILE.png]\n");
      return 2;
    }
  }
  std::string stored(reinterpret_cast<const char*>(StarterForm), StarterFormSize);
  if (!formFile.empty()) {
    std::ifstream in(formFile, std::ios::binary);
    stored.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || stored.empty()) {
      std::fprintf(stderr, "starter: cannot read %s\n", formFile.c_str());
      return 1;
    }
  }
  try {
    if (screenshot.empty()) InitDisplay();
    else UseHeadlessDisplay();
    RegisterControlsClasses();
    RegisterClass(TStarterForm::StaticClass());
    RegisterFormResource("TStarterForm", stored);

    Application->Initialize();
    TStarterForm* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    if (screenshot.empty()) {
      Application->Run();
    } else {
      Application->ProcessMessages();
      if (!SavePng(CaptureWindow(form->Handle()), screenshot)) {
        std::fprintf(stderr, "starter: cannot write %s\n", screenshot.c_str());
        return 1;
      }
    }
    DoneApplication();
  } catch (const Exception& e) {
    std::fprintf(stderr, "starter: %s\n", e.Message().c_str());
    return 1;
  }
  return 0;
}
