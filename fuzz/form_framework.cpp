// Fuzzes stored forms of the framework's classes (containers, image containers, windowless
// image controls with features and children) and of the controls (sliders, knobs, image
// controls, magnifiers, animated buttons, check boxes and fade labels, whose stored ranges,
// sizes, indexes, masks, scales, cells, delays, frame counts and captions may be anything):
// a form that CreateForm accepts is shown on the headless display, composed, clicked,
// dragged, tabbed through, typed at, left to auto-repeat and freed; a form it refuses must
// leave nothing behind.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "controls/ControlsClasses.h"
#include "framework/DIBImageContainer.h"
#include "platform/core/TypInfo.h"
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

// An image control publishing what the base gives: it draws an image of its list or a fill.
class TFuzzDIBControl : public TCustomDIBControl {
  VENEER_CLASS(TFuzzDIBControl, TCustomDIBControl)
public:
  explicit TFuzzDIBControl(TComponent* AOwner) : TCustomDIBControl(AOwner) {}
  [[nodiscard]] Integer IndexImage() const { return FIndexImage; }
  void SetIndexImage(Integer Value) { FIndexImage = Value; Invalidate(); }
  [[nodiscard]] bool Repeats() const { return AutoRepeat(); }
  void SetRepeats(bool Value) { SetAutoRepeat(Value); }
  [[nodiscard]] Integer Wanted() const { return Integer(WantedKeys().Bits()); }
  void SetWanted(Integer Value) { SetWantedKeys(TDIBWantedKeys::FromBits(Cardinal(Value) & 7)); }

protected:
  void Paint() override {
    TMemoryDIB* image = nullptr;
    if (GetImage(ImageListLink()->DIBImageList(), FIndexImage, image))
      image->Draw(0, 0, image->Width(), image->Height(), *PaintDIB(), 0, 0);
    else
      PaintDIB()->FillRect(Color(), 0, 0, Width(), Height());
  }

private:
  Integer FIndexImage = -1;
};

VENEER_BEGIN_PROPERTIES(TFuzzDIBControl)
  .Property("Accelerator", &TFuzzDIBControl::Accelerator, &TFuzzDIBControl::SetAccelerator)
  .Property("Children", &TFuzzDIBControl::Children, &TFuzzDIBControl::SetChildren)
  .Property("Color", &TFuzzDIBControl::Color, &TFuzzDIBControl::SetColor).TypeName("TColor")
  .Property("DIBFeatures", &TFuzzDIBControl::DIBFeatures, &TFuzzDIBControl::SetDIBFeatures)
  .Property("DIBImageList", &TFuzzDIBControl::DIBImageList, &TFuzzDIBControl::SetDIBImageList)
  .Property("Enabled", &TFuzzDIBControl::Enabled, &TFuzzDIBControl::SetEnabled).Default(true)
  .Property("IndexImage", &TFuzzDIBControl::IndexImage, &TFuzzDIBControl::SetIndexImage)
  .Property("Opacity", &TFuzzDIBControl::Opacity, &TFuzzDIBControl::SetOpacity)
  .Property("Repeats", &TFuzzDIBControl::Repeats, &TFuzzDIBControl::SetRepeats).Default(false)
  .Property("TabOrder", &TFuzzDIBControl::TabOrder, &TFuzzDIBControl::SetTabOrder)
  .Property("Visible", &TFuzzDIBControl::Visible, &TFuzzDIBControl::SetVisible).Default(true)
  .Property("Wanted", &TFuzzDIBControl::Wanted, &TFuzzDIBControl::SetWanted)
VENEER_END_PROPERTIES

// Each windowless control that the form still holds (a handler may have freed some), pressed a
// quarter in from its top-left corner, held long enough to repeat, dragged out and released.
void PressEachControl(TCustomForm* Form, THeadlessDisplay& Display) {
  for (Integer i = 0; i < Form->ComponentCount() && i < 32; ++i) {
    auto* c = dynamic_cast<TAbstractDIBControl*>(Form->Components(i));
    if (c == nullptr || c->Parent() == nullptr || !c->Parent()->HandleAllocated()) continue;
    const Integer x = std::clamp(c->Left(), -100000, 100000) + std::clamp(c->Width(), 0, 4000) / 4;
    const Integer y = std::clamp(c->Top(), -100000, 100000) + std::clamp(c->Height(), 0, 4000) / 4;
    const TPoint p = c->Parent()->ClientToScreen(TPoint{x, y});
    Display.MoveMouse(p.X, p.Y);
    Display.Press();
    Display.Run(600, 50);
    Display.MoveMouse(p.X + 40, p.Y + 40);
    Application->ProcessMessages();
    Display.Release();
    Application->ProcessMessages();
  }
}

void Drive(TCustomForm* Form, THeadlessDisplay& Display) {
  Form->Show();
  Application->ProcessMessages();
  if (!Form->HandleAllocated()) return;
  RECT r{};
  GetWindowRect(Form->Handle(), &r);
  const Integer w = std::max<Integer>(r.Width(), 1), h = std::max<Integer>(r.Height(), 1);
  auto at = [&](Integer fx, Integer fy) { return TPoint{r.Left + w * fx / 8, r.Top + h * fy / 8}; };
  for (Integer i = 1; i < 8; i += 2) {
    const TPoint p = at(i, 8 - i);
    Display.MoveMouse(p.X, p.Y);
    Application->DoMouseIdle();
    Display.Click(p.X, p.Y);
    Application->ProcessMessages();
  }
  // A drag across the form, held long enough to repeat.
  TPoint p = at(4, 4);
  Display.MoveMouse(p.X, p.Y);
  Display.Press();
  Application->ProcessMessages();
  Display.Run(300);
  for (Integer i = 1; i <= 4; ++i) {
    p = at(4 + i, 4 - i / 2);
    Display.MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
    Application->DoMouseIdle();
  }
  Display.Release();
  Application->ProcessMessages();
  Application->DoMouseIdle();
  for (Word vk : {Word(VK_TAB), Word(VK_TAB), Word(VK_RIGHT), Word(VK_DOWN), Word('A'),
                  Word(VK_RETURN), Word(VK_TAB)})
    Display.KeyPress(vk);
  Display.KeyDown(VK_SHIFT);
  Display.KeyPress(VK_TAB);
  Display.KeyPress(VK_TAB);
  Display.KeyUp(VK_SHIFT);
  Display.KeyDown(VK_MENU);
  Display.KeyPress('A');
  Display.KeyUp(VK_MENU);
  Display.Run(60);
  Application->ProcessMessages();
  PressEachControl(Form, Display);
}

}  // namespace
}  // namespace veneer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veneer;
  THeadlessDisplay& display = UseHeadlessDisplay();
  RegisterControlsClasses();
  RegisterClasses({TFuzzForm::StaticClass(), TFuzzDIBControl::StaticClass(),
                   TDIBImageList::StaticClass()});
  RegisterFormResource("TFuzzForm", std::string_view(reinterpret_cast<const char*>(data), size));
  Application->Initialize();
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
