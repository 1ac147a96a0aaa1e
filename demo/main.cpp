// The demo program: TForm1 created from its built-in stored form, in a real window or on the
// headless display.
//
//   veneer-demo [--headless] [--script FILE] [--screenshot FILE.png] [--exit-after MS] [--state]
//   veneer-demo --tour DIR
//
// --headless renders without a display (the default when there is none); --script plays an
// event script (the language of `veneer render`, client coordinates) on the headless display;
// --screenshot saves the window, frame included, when the program ends; --exit-after closes the
// form after MS milliseconds; --state prints the form's state on exit. --tour plays a scripted
// tour on the headless display and writes a PNG per step and a contact sheet into DIR.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo/Form1.h"
#include "demo/Tour.h"
#include "demo/samples/SampleOptions.h"
#include "platform/core/Exceptions.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/Screenshot.h"
#include "platform/wm/WinUser.h"
#include "script/EventScript.h"

using namespace veneer;
using namespace veneer::demo;

namespace {

constexpr const char* kUsage =
    "usage: veneer-demo [--headless] [--script FILE] [--screenshot FILE.png] [--exit-after MS] [--state]\n"
    "       veneer-demo --tour DIR\n";

void PrintState(TForm1& Form) {
  TControl* focus = Form.DIBImageContainer1->ActiveControl();
  RECT window{};
  GetWindowRect(Form.Handle(), &window);
  const TPoint client = Form.ClientToScreen(TPoint{0, 0});
  std::printf("client-offset=%d,%d caption=%s shaped=%d logo-opacity=%d logo-angle=%d magnifier-angle=%d slider=%d progress=%d focus=%s\n",
              int(client.X - window.Left), int(client.Y - window.Top), Form.Caption().c_str(),
              Form.DIBFormShaper1->Active() ? 1 : 0, int(Form.diLogo->Opacity()),
              int(Form.diLogo->Angle()), int(Form.DIBMagnifier1->Angle()), int(Form.dsLogo->Position()),
              int(Form.DIBSlider1->Position()), focus ? focus->Name().c_str() : "-");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false, state = false;
  std::string script, screenshot, tour;
  long exitAfter = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--headless") headless = true;
    else if (a == "--state") state = true;
    else if (a == "--script" && i + 1 < argc) script = argv[++i];
    else if (a == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
    else if (a == "--tour" && i + 1 < argc) tour = argv[++i];
    else if (a == "--exit-after" && i + 1 < argc) exitAfter = std::strtol(argv[++i], nullptr, 10);
    else {
      std::fprintf(stderr, "%s", kUsage);
      return 2;
    }
  }
  try {
    if (!tour.empty()) return RunTour(tour);
    std::vector<TScriptEvent> events;
    if (!script.empty()) events = LoadEventScript(script);
    // The headless display honours VENEER_BPP=8 as the samples' does.
    if (headless || !script.empty()) UseDisplay("headless");
    else InitDisplay();
    THeadlessDisplay* display = HeadlessDisplay();

    RegisterDemo();
    Application->Initialize();
    TForm1* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    Application->ProcessMessages();
    // The picture and the state, taken once, while the window is still shown.
    auto report = [&] {
      if (!screenshot.empty()) {
        RedrawWindow(form->Handle(), nullptr, HRGN{}, RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (!SavePng(CaptureWindow(form->Handle()), screenshot))
          std::fprintf(stderr, "veneer-demo: cannot write %s\n", screenshot.c_str());
      }
      if (state) PrintState(*form);
      screenshot.clear();
      state = false;
    };
    HWND timer{};
    if (display) {
      // Headless: play the script, let the animations settle, and end.
      TScriptPlayer(*display, *form).PlayAll(events);
    } else {
      form->OnClose = [&](TObject*, TCloseAction&) { report(); };
      timer = sample::CloseAfter(form, exitAfter);
      Application->Run();
    }
    report();
    if (timer) DeallocateHWnd(timer);
    DoneApplication();
  } catch (const Exception& e) {
    std::fprintf(stderr, "veneer-demo: %s\n", e.Message().c_str());
    return 1;
  }
  return 0;
}
