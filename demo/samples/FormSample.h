#pragma once
// What the samples built on a stored form share: the picture --screenshot asks for, taken while
// the form is still on the screen, and the run of the form from creation to the saved picture.

#include <cstdio>
#include <string>
#include <utility>

#include "cli/OutputFile.h"
#include "demo/samples/SampleOptions.h"
#include "platform/display/Screenshot.h"
#include "platform/ui/Forms.h"

namespace veneer::sample {

/// The picture of a form for --screenshot: taken once, by the first Take after File is set.
struct TFormPicture {
  /// Where main saves the picture; empty for none.
  std::string File;
  TImage Picture;
  bool Taken = false;

  /// Captures Window (frame included) unless no file is asked for or the picture is taken.
  void Take(HWND Window) {
    if (File.empty() || Taken) return;
    Taken = true;
    Picture = CaptureWindow(Window);
  }
};

/// Creates the application's form of class TSampleForm (its stored form registered), shows it,
/// lets Play queue the scripted input when --script or --headless asks for it, and runs the
/// loop until the form closes (headless, until the input is used up; --exit-after closes it
/// sooner). Then Report prints what the form ends with, the application is done, and the
/// picture is saved. TSampleForm has a TFormPicture member Screenshot and a TakePicture() that
/// fills it.
template <class TSampleForm, class PlayFn, class ReportFn>
int RunFormSample(const TSampleOptions& Options, PlayFn Play, ReportFn Report) {
  Application->Initialize();
  TSampleForm* form = nullptr;
  Application->CreateForm(form);
  form->Screenshot.File = Options.Screenshot;
  form->Show();
  Application->ProcessMessages();
  if (Options.Script || Options.Headless) Play(form);
  const HWND timer = CloseAfter(form, Options.ExitAfter);
  Application->Run();
  form->TakePicture();
  Report(form);
  std::fflush(stdout);
  const TImage picture = std::move(form->Screenshot.Picture);
  if (timer) DeallocateHWnd(timer);
  DoneApplication();
  if (!Options.Screenshot.empty()) cli::SavePicture(picture, Options.Screenshot);
  return 0;
}

}  // namespace veneer::sample
