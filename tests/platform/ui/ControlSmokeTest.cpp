/*
 * Builds a form, a panel in it and a probe in the panel, shows the form, and checks that the two
 * windowed controls get handles and that a simulated click reaches the probe in its own
 * coordinates.
 */
#include "tests/platform/ui/ToolkitTestSupport.h"

namespace veneer::test {
namespace {

TEST_F(ToolkitTest, SmokeFormWithPanelShows) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(10, 10, 300, 200);
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(5, 5, 100, 50);
  auto* probe = new TProbeControl(form.get());
  probe->SetParent(panel);
  probe->SetBounds(10, 10, 30, 30);
  form->Show();
  Settle();
  EXPECT_TRUE(form->HandleAllocated());
  EXPECT_TRUE(panel->HandleAllocated());
  const TPoint p = probe->ClientToScreen({1, 2});
  Display->Click(p.X, p.Y);
  Settle();
  EXPECT_EQ(probe->Entries("down"), (std::vector<std::string>{"down 1,2"}));
}

}  // namespace
}  // namespace veneer::test
