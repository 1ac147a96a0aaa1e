#pragma once
// What the samples' mains share: their options (on the programs' one command line), the display
// they run on, and the timer that closes the form.

#include <string>
#include <utility>

#include "cli/CommandLine.h"
#include "cli/ProgramDisplay.h"
#include "platform/ui/Forms.h"

namespace veneer::sample {

struct TSampleOptions {
  bool Headless = false;
  bool Script = false;
  std::string Screenshot;
  Integer ExitAfter = -1;  // milliseconds; -1 for no timer
};

/// The longest --exit-after: a day.
inline constexpr Integer kMaxExitAfter = 24 * 60 * 60 * 1000;

/// A sample's command line: --headless, --script, --screenshot FILE and --exit-after MS, and
/// --version, parsed into Options.
class TSampleCommandLine : public cli::TCommandLine {
public:
  TSampleCommandLine(std::string Name, std::string Usage, std::string Description)
      : cli::TCommandLine(std::move(Name), std::move(Usage), std::move(Description)) {
    CLI::App& app = App();
    AddVersion();
    app.add_flag("--headless", Options.Headless, "run on the headless display, without a window");
    app.add_flag("--script", Options.Script, "play the sample's fixed input before the loop runs");
    app.add_option("--screenshot", Options.Screenshot, "save the window, frame included, as a PNG on exit")
        ->type_name("FILE");
    cli::AddNumber(app, "--exit-after", Options.ExitAfter, 0, kMaxExitAfter, "close the window after MS milliseconds",
                   "MS");
  }

  TSampleOptions Options;
};

/// A timer window that closes `form` after `milliseconds`, or none for a negative count; the
/// caller frees it with DeallocateHWnd.
inline HWND CloseAfter(TForm* form, Integer milliseconds) {
  if (milliseconds < 0) return {};
  HWND timer = AllocateHWnd([form](TMessage& m) {
    if (m.Msg == WM_TIMER) form->Close();
  });
  SetTimer(timer, 1, UINT(milliseconds), nullptr);
  return timer;
}

}  // namespace veneer::sample
