#pragma once
// Shared pieces of the control tests: a fixture with a fresh headless display, the application
// and the controls' classes registered, stored test forms opened and shown, a step of the
// virtual clock that runs the application's loop and its idle mouse tracking, and the frame a
// control shows read back from the screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

namespace veneer::test {

/// The colours of the frame images of the stored test forms (tests/controls/forms/frames.py).
inline constexpr COLORREF kFrameColours[] = {
    RGB(200, 40, 40), RGB(40, 200, 40), RGB(40, 40, 200),  RGB(200, 200, 40),
    RGB(200, 40, 200), RGB(40, 200, 200), RGB(240, 140, 20), RGB(120, 60, 20),
    RGB(140, 140, 140), RGB(250, 250, 250), RGB(20, 20, 20), RGB(100, 20, 160),
};

/// Root written as a text form.
[[nodiscard]] std::string FormToText(TComponent* Root);
/// The block "object Name: ..." up to its "end" in a text form.
[[nodiscard]] std::string ObjectBlock(const std::string& Text, const std::string& Name);

class ControlTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  /// Registers the stored form FileName (in tests/controls/forms) for ClassName, creates the
  /// form, shows it and settles.
  TCustomForm* Open(const std::string& ClassName, const std::string& FileName);
  /// Dispatches what is due now through the application's loop, then runs the idle mouse
  /// tracking once.
  void Settle();
  /// Moves the virtual clock by Ms in steps of 1 ms, settling after each.
  void Tick(DWORD Ms);
  /// The centre of Control on the screen.
  [[nodiscard]] TPoint Centre(TControl* Control);
  void Hover(TControl* Control);
  /// Moves the mouse to the screen's far corner, away from every control.
  void MoveAway();
  /// Moves the mouse onto Control's centre (settling), then a left click there. Two clicks at
  /// the same place within the double-click time make a double click.
  void ClickOn(TControl* Control);
  /// The frame image shown at Control's centre: its index in kFrameColours, or -1 for any
  /// other colour (the background).
  [[nodiscard]] Integer Shown(TControl* Control);
  /// The frames Control shows after each of Steps steps of Ms milliseconds, as "a b c".
  [[nodiscard]] std::string Play(TControl* Control, Integer Steps, DWORD Ms);

  THeadlessDisplay* Display = nullptr;
  /// Messages of exceptions that reached the application's handler.
  std::vector<std::string> Errors;
};

}  // namespace veneer::test
