// Fuzzes stored forms read into the toolkit's own classes (forms, panels, menus, actions): a
// form that CreateForm accepts, in text or binary, is shown on the headless display, painted,
// clicked, tabbed through, typed at and freed; a form it refuses must leave nothing behind.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/display/Headless.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"

namespace veneer {
namespace {

class TFuzzForm : public TForm {
  VENEER_CLASS(TFuzzForm, TForm)
public:
  explicit TFuzzForm(TComponent* AOwner) : TForm(AOwner) {}
};

void Drive(TCustomForm* Form, THeadlessDisplay& Display) {
  Form->Show();
  Application->ProcessMessages();
  if (!Form->HandleAllocated()) return;
  RECT r{};
  GetWindowRect(Form->Handle(), &r);
  const Integer x = r.Left + r.Width() / 2, y = r.Top + r.Height() / 2;
  Display.MoveMouse(x, y);
  Display.Click(x, y);
  Display.Click(x, y, TMouseButton::mbRight);
  for (Word vk : {Word(VK_TAB), Word(VK_DOWN), Word('A'), Word(VK_RETURN)}) Display.KeyPress(vk);
  Display.KeyDown(VK_MENU);
  Display.KeyPress('A');
  Display.KeyUp(VK_MENU);
  Display.MoveMouse(r.Left + 2, r.Top + 2);
  Display.Run(50);
  Application->ProcessMessages();
  Application->DoMouseIdle();
}

}  // namespace
}  // namespace veneer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veneer;
  THeadlessDisplay& display = UseHeadlessDisplay();
  RegisterClass(TFuzzForm::StaticClass());
  RegisterFormResource("TFuzzForm", std::string_view(reinterpret_cast<const char*>(data), size));
  Application->Initialize();
  // A form that fails to read raises the toolkit's errors and frees what it made; exceptions
  // in message handlers go to the application's handler.
  Application->OnException = [](TObject*, const Exception&) {};
  try {
    TCustomForm* form = Application->CreateForm(TFuzzForm::StaticClass());
    Drive(form, display);
    delete form;
  } catch (const Exception&) {
  }
  DoneApplication();
  return 0;
}
