#pragma once
// Shared pieces of the toolkit tests: a fixture with a fresh headless display and application,
// and a windowless test control that records the messages it is sent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"

namespace veneer::test {

/// A windowless control that logs mouse, hover and keyboard-flow messages as short strings
/// ("down 3,4", "enter", "leave", "dialogchar A") and answers CM_DIALOGCHAR for its
/// accelerator character, compared exactly.
class TProbeControl : public TGraphicControl {
  VENEER_CLASS(TProbeControl, TGraphicControl)
public:
  explicit TProbeControl(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 20, 20); }

  std::vector<std::string> Log;
  char Accelerator = 0;
  [[nodiscard]] char GetAccelerator() const { return Accelerator; }
  void SetAccelerator(char Value) { Accelerator = Value; }

  void WndProc(TMessage& Message) override;

  /// The log entries that start with Prefix.
  [[nodiscard]] std::vector<std::string> Entries(const std::string& Prefix) const;
};

class ToolkitTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  /// Dispatches every message through the application's loop (with its keyboard flow), then
  /// runs the idle mouse tracking once.
  void Settle();

  THeadlessDisplay* Display = nullptr;
};

}  // namespace veneer::test
