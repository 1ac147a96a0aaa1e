// Fuzzes the window shape: the bytes as a "FormShape" value read by a form's shaper, applied to
// the form's window and written back (what was read must be written unchanged), and the bytes
// as a stored form whose shaper is read, loaded and applied.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "controls/ControlsClasses.h"
#include "controls/FormShaper.h"
#include "platform/core/Filer.h"
#include "platform/core/TypInfo.h"
#include "platform/display/Headless.h"
#include "platform/ui/Forms.h"

namespace veneer {
namespace {

class TFuzzShapeForm : public TForm {
  VENEER_CLASS(TFuzzShapeForm, TForm)
public:
  explicit TFuzzShapeForm(TComponent* AOwner) : TForm(AOwner) {}
};

}  // namespace
}  // namespace veneer

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace veneer;
  static const bool ready = [] {
    UseHeadlessDisplay();
    RegisterControlsClasses();
    RegisterClass(TFuzzShapeForm::StaticClass());
    Application->Initialize();
    return true;
  }();
  (void)ready;
  const std::span<const Byte> input(data, size);

  {
    TFuzzShapeForm form(nullptr);
    form.SetClientWidth(64);
    form.SetClientHeight(48);
    auto* shaper = new TDIBFormShaper(&form);
    TMemoryStream value(input);
    shaper->ReadShape(value);
    if (shaper->RegionDataSize() + (size ? 4 : 0) > size + 4) std::abort();
    shaper->SetClientAreaOnly(true);
    shaper->SetActive(true);
    shaper->SetClientAreaOnly(false);
    auto written = shaper->Shape();
    if (shaper->RegionDataSize() != 0) {
      TMemoryStream again(written->Bytes());
      shaper->ReadShape(again);
      auto twice = shaper->Shape();
      if (std::vector<Byte>(twice->Bytes().begin(), twice->Bytes().end()) !=
          std::vector<Byte>(written->Bytes().begin(), written->Bytes().end()))
        std::abort();
    }
    shaper->SetActive(false);
  }

  try {
    TFuzzShapeForm form(nullptr);
    TMemoryStream in(input);
    TReader reader(in);
    reader.ReadRootComponent(&form);
  } catch (const Exception&) {
  }
  return 0;
}
