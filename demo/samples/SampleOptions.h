#pragma once
// What the samples' command lines share: their options, and the timer that closes the form.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ui/Forms.h"

namespace veneer::sample {

struct TSampleOptions {
  bool Headless = false;
  bool Script = false;
  std::string Screenshot;
  long ExitAfter = -1;  // milliseconds; -1 for no timer
};

/// Reads --headless, --script, --screenshot FILE and --exit-after MS. Anything else prints the
/// usage line of the sample `name` and gives false.
inline bool ParseSampleOptions(int argc, char** argv, const char* name, TSampleOptions& Options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      Options.Headless = true;
    } else if (std::strcmp(argv[i], "--script") == 0) {
      Options.Script = true;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      Options.Screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--exit-after") == 0 && i + 1 < argc) {
      Options.ExitAfter = std::strtol(argv[++i], nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: %s [--headless] [--script] [--screenshot FILE] [--exit-after MS]\n", name);
      return false;
    }
  }
  return true;
}

/// A timer window that closes `form` after `milliseconds`, or none for a negative count; the
/// caller frees it with DeallocateHWnd.
inline HWND CloseAfter(TForm* form, long milliseconds) {
  if (milliseconds < 0) return {};
  HWND timer = AllocateHWnd([form](TMessage& m) {
    if (m.Msg == WM_TIMER) form->Close();
  });
  SetTimer(timer, 1, UINT(milliseconds), nullptr);
  return timer;
}

}  // namespace veneer::sample
