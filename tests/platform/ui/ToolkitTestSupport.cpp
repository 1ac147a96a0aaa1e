/*
 * Gives the toolkit tests a control that writes down the messages it receives, and a fixture that
 * starts and ends the application around each test. Input put into the headless display reaches
 * the controls once Settle runs the message loop; the probe then appends to its log, which tests
 * read back by prefix. The display has to be chosen before the application is initialized.
 */
#include "tests/platform/ui/ToolkitTestSupport.h"

#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"

namespace veneer::test {

VENEER_BEGIN_PROPERTIES(TProbeControl)
  .Property("Caption", &TProbeControl::Caption, &TProbeControl::SetCaption)
  .Property("Accelerator", &TProbeControl::GetAccelerator, &TProbeControl::SetAccelerator)
  .Property("Align", &TProbeControl::Align, &TProbeControl::SetAlign).Default(alNone)
  .Property("Visible", &TProbeControl::Visible, &TProbeControl::SetVisible).Default(true)
  .Property("OnClick", &TProbeControl::OnClick, &TProbeControl::OnClick)
  .Property("OnMouseDown", &TProbeControl::OnMouseDown, &TProbeControl::OnMouseDown)
VENEER_END_PROPERTIES

void TProbeControl::WndProc(TMessage& Message) {
  const TWMMouse mouse(Message);
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: Log.push_back(Format("down %d,%d", mouse.XPos(), mouse.YPos())); break;
    case WM_LBUTTONUP: Log.push_back(Format("up %d,%d", mouse.XPos(), mouse.YPos())); break;
    case WM_MOUSEMOVE: Log.push_back(Format("move %d,%d", mouse.XPos(), mouse.YPos())); break;
    case CM_MOUSEENTER: Log.push_back("enter"); break;
    case CM_MOUSELEAVE: Log.push_back("leave"); break;
    case CM_FOCUSCHANGED: Log.push_back("focuschanged"); break;
    case CM_DIALOGCHAR:
      Log.push_back(std::string("dialogchar ") + char(Message.WParam));
      // Letter case matters here, unlike in IsAccel, and Alt must be set in the key data.
      if (Accelerator != 0 && char(Message.WParam) == Accelerator &&
          KeyDataToShiftState(Integer(Message.LParam)).Contains(ssAlt)) {
        Click();
        return;  // result 0: the broadcast goes on
      }
      break;
  }
  // Logging does not consume a message; apart from an accelerator that matched, each one still
  // gets its normal handling.
  inherited::WndProc(Message);
}

std::vector<std::string> TProbeControl::Entries(const std::string& Prefix) const {
  std::vector<std::string> out;
  // Entries keep the order in which they were logged, and an empty prefix returns the whole log.
  for (const std::string& e : Log)
    if (e.compare(0, Prefix.size(), Prefix) == 0) out.push_back(e);
  return out;
}

void ToolkitTest::SetUp() {
  Display = &UseHeadlessDisplay();
  RegisterClass(TProbeControl::StaticClass());
  Application->Initialize();
}

void ToolkitTest::TearDown() { DoneApplication(); }

void ToolkitTest::Settle() {
  Application->ProcessMessages();
  Application->DoMouseIdle();
}

}  // namespace veneer::test
