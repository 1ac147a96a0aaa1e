// The demo program: TForm1 created from its built-in stored form, in a real window or on the
// headless display.
//
//   veneer-demo [--headless] [--script FILE] [--screenshot FILE.png] [--exit-after MS] [--state]
//               [--scale S]
//   veneer-demo --tour DIR
//
// --headless renders without a display (the default when there is none); --script plays an
// event script (the language of `veneer render`, client coordinates) on the headless display;
// --screenshot saves the window, frame included, when the program ends; --exit-after closes the
// form after MS milliseconds; --state prints the form's state on exit. --tour plays a scripted
// tour on the headless display and writes a PNG per step and a contact sheet into DIR. --scale
// shows the window at zoom S (1 to 4 in steps of 0.25), before VENEER_SCALE and the screen's scale.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#ifdef VENEER_ATSPI
#include "atspi/AtSpi.h"
#endif
#include "cli/CommandLine.h"
#include "cli/OutputFile.h"
#include "cli/ProgramDisplay.h"
#include "demo/Form1.h"
#include "demo/Tour.h"
#include "demo/samples/SampleOptions.h"
#include "platform/core/Exceptions.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/Screenshot.h"
#include "platform/wm/WinUser.h"
#include "platform/wm/Zoom.h"
#include "script/EventScript.h"

using namespace veneer;
using namespace veneer::demo;

namespace {

constexpr const char* kUsage =
    "veneer-demo [--headless] [--script FILE] [--screenshot FILE.png] [--exit-after MS] [--state] [--scale S]\n"
    "veneer-demo --tour DIR\n";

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
  cli::TCommandLine line("veneer-demo", kUsage, "the demo: one form showing every control of the library");
  line.AddVersion();
  CLI::App& app = line.App();
  bool headless = false, state = false;
  std::string script, screenshot, tour;
  Integer exitAfter = -1, zoom = 0;
  app.add_flag("--headless", headless, "run on the headless display, without a window");
  CLI::Option* scriptOption =
      app.add_option("--script", script, "play an event script (the language of veneer render) on the headless display")
          ->type_name("FILE");
  CLI::Option* screenshotOption =
      app.add_option("--screenshot", screenshot, "save the window, frame included, as a PNG when the program ends")
          ->type_name("FILE.png");
  CLI::Option* exitOption = cli::AddNumber(app, "--exit-after", exitAfter, 0, sample::kMaxExitAfter,
                                           "close the form after MS milliseconds", "MS");
  CLI::Option* stateOption = app.add_flag("--state", state, "print the form's state on exit");
  CLI::Option* scaleOption =
      cli::AddZoom(app, "--scale", zoom, "show the window at zoom S (1 to 4 in steps of 0.25)");
  app.add_option("--tour", tour, "play a scripted tour on the headless display: a PNG per step and contact-sheet.png")
      ->type_name("DIR")
      ->excludes(scriptOption)
      ->excludes(screenshotOption)
      ->excludes(exitOption)
      ->excludes(stateOption)
      ->excludes(scaleOption);
  return line.RunMain(argc, argv, [&] {
    if (!tour.empty()) return RunTour(tour);
    std::vector<TScriptEvent> events;
    if (!script.empty()) events = LoadEventScript(script);
    const cli::TProgramDisplay opened =
        cli::OpenProgramDisplay(line.Name(), headless || !script.empty(), std::cerr, zoom);
    THeadlessDisplay* display = HeadlessDisplay();

    RegisterDemo();
    Application->Initialize();
#ifdef VENEER_ATSPI
    // In a real window the form is published to assistive technology when its bus runs.
    if (display == nullptr) atspi::StartAtSpi();
#endif
    TForm1* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    Application->ProcessMessages();
    // The picture and the state, taken once, while the window is still shown.
    TImage picture;
    bool reported = false;
    auto report = [&] {
      if (reported) return;
      reported = true;
      if (!screenshot.empty()) {
        RedrawWindow(form->Handle(), nullptr, HRGN{}, RDW_UPDATENOW | RDW_ALLCHILDREN);
        picture = CaptureWindow(form->Handle());
      }
      if (state) PrintState(*form);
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
    if (!screenshot.empty()) cli::SavePicture(picture, screenshot);
    if (!opened.Fallback.empty()) {
      const std::string saved = screenshot.empty() ? "" : " (its picture is in " + screenshot + ")";
      std::cerr << "veneer-demo: the form was shown on the headless display and closed again" << saved
                << "; --screenshot FILE.png saves a picture of it, --tour DIR plays a tour with a picture per step\n";
    }
    return 0;
  });
}
