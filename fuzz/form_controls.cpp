// Fuzzes the controls through their stored forms: the input is a form (binary component
// stream, or its text) whose container holds sliders, knobs, image controls and magnifiers
// with an image list. The form is read, shown and painted, and every windowless control is
// pressed, dragged, held on the virtual clock, released and sent keys. Whatever the stored
// values (ranges upside down, sizes zero, negative or huge, indexes past the list, masks of
// other sizes, scales of 0 or absurd), nothing may crash, hang or grow without bound.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "controls/ControlsClasses.h"
#include "framework/DIBContainer.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/display/Headless.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"

namespace veneer {
namespace {

std::unique_ptr<TForm> ReadForm(std::span<const Byte> Input) {
  TMemoryStream binary;
  if (Input.size() >= 4 && Input[0] == 'T' && Input[1] == 'P' && Input[2] == 'F' && Input[3] == '0') {
    binary.Write(Input.data(), Int64(Input.size()));
  } else {
    TMemoryStream text(Input);
    ObjectTextToBinary(text, binary);
  }
  binary.SetPosition(0);
  auto form = std::make_unique<TForm>(nullptr);
  TReader reader(binary, 4096);
  reader.OnFindMethod = [](TReader&, const std::string&, bool& Error) { Error = false; };
  reader.ReadRootComponent(form.get());
  return form;
}

void Pump(THeadlessDisplay& Display, DWORD Ms) {
  for (DWORD t = 0; t < Ms; t += 50) {
    Display.AdvanceClock(50);
    Application->ProcessMessages();
  }
  Application->ProcessMessages();
}

// Presses each windowless control of each container at a point chosen by the input, holds the
// button (auto-repeat), drags across it and beyond, releases, then sends it keys.
void Drive(THeadlessDisplay& Display, TForm& Form, std::span<const Byte> Input) {
  std::vector<TControl*> controls;
  for (Integer i = 0; i < Form.ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TAbstractDIBControl*>(Form.Components(i))) controls.push_back(c);
  const Word keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME};
  size_t k = 0;
  const auto next = [&] { return Input.empty() ? Byte(0) : Input[k++ % Input.size()]; };
  for (size_t i = 0; i < controls.size() && i < 16; ++i) {
    auto* c = static_cast<TAbstractDIBControl*>(controls[i]);
    if (c->Parent() == nullptr) continue;
    const TPoint origin = c->Parent()->ClientToScreen(TPoint{c->Left(), c->Top()});
    const Integer w = std::max(1, std::min(c->Width(), 2000)), h = std::max(1, std::min(c->Height(), 2000));
    const Integer x = origin.X + next() % w, y = origin.Y + next() % h;
    Display.MoveMouse(x, y);
    Display.Press();
    Pump(Display, 600);
    Display.MoveMouse(x + next() - 128, y + next() - 128);
    Pump(Display, 100);
    Display.MoveMouse(origin.X + w + 40, origin.Y - 40);
    Pump(Display, 100);
    Display.Release();
    Pump(Display, 50);
    c->SetFocus();
    for (int n = 0; n < 4; ++n) Display.KeyPress(keys[next() % std::size(keys)]);
    Pump(Display, 50);
  }
}

}  // namespace
}  // namespace veneer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veneer;
  static THeadlessDisplay* display = [] {
    THeadlessDisplay* d = &UseHeadlessDisplay();
    RegisterToolkitClasses();
    RegisterControlsClasses();
    Application->Initialize();
    return d;
  }();
  const std::span<const Byte> input(data, size);
  std::unique_ptr<TForm> form;
  try {
    form = ReadForm(input);
  } catch (const Exception&) {
    return 0;
  }
  try {
    form->Show();
    Application->ProcessMessages();
    Drive(*display, *form, input);
  } catch (const Exception&) {
  }
  form.reset();
  Application->ProcessMessages();
  return 0;
}
