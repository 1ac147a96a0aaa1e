// Fuzzes stored forms with palette components and containers on an 8-bit headless screen: a
// form that reads is shown (its palette realised on activation, the containers painted through
// the palette's table or the palette copy), repainted, written and read again, and every
// palette must come back with the same entries, UseTable and table.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "framework/DIBPalette.h"
#include "framework/FrameworkClasses.h"
#include "fuzz/OutputRecord.h"
#include "platform/core/Filer.h"
#include "platform/core/Stream.h"
#include "platform/display/Headless.h"
#include "platform/ui/Forms.h"

namespace veneer {
namespace {

class TFuzzPaletteForm : public TForm {
  VENEER_CLASS(TFuzzPaletteForm, TForm)
public:
  explicit TFuzzPaletteForm(TComponent* AOwner) : TForm(AOwner) {}
};

std::vector<TDIBPalette*> Palettes(TComponent* Root) {
  std::vector<TDIBPalette*> out;
  for (Integer i = 0; i < Root->ComponentCount(); ++i)
    if (auto* p = dynamic_cast<TDIBPalette*>(Root->Components(i))) out.push_back(p);
  return out;
}

bool SamePalette(const TDIBPalette& A, const TDIBPalette& B) {
  if (A.UseTable() != B.UseTable()) return false;
  if (std::memcmp(A.Entries(), B.Entries(), std::size_t(TDIBPalette::ColorsSize)) != 0) return false;
  return !A.UseTable() || std::memcmp(A.Table(), B.Table(), kPaletteTableSize) == 0;
}

}  // namespace
}  // namespace veneer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veneer;
  THeadlessOptions options;
  options.BitsPerPixel = 8;
  options.Width = 640;
  options.Height = 480;
  UseHeadlessDisplay(options);
  RegisterFrameworkClasses();
  RegisterClass(TFuzzPaletteForm::StaticClass());
  RegisterFormResource("TFuzzPaletteForm", std::string_view(reinterpret_cast<const char*>(data), size));
  Application->Initialize();
  Application->OnException = [](TObject*, const Exception&) {};
  try {
    TCustomForm* form = Application->CreateForm(TFuzzPaletteForm::StaticClass());
    form->Show();
    Application->ProcessMessages();
    form->Invalidate();
    Application->ProcessMessages();
    TMemoryStream written;
    {
      TWriter w(written);
      w.WriteRootComponent(form);
    }
    if (fuzz::RecordingOutputs()) fuzz::RecordOutput({data, size}, fuzz::Hash(written.Bytes()));
    written.SetPosition(0);
    TFuzzPaletteForm again(nullptr);
    TReader r(written);
    r.ReadRootComponent(&again);
    const auto first = Palettes(form), second = Palettes(&again);
    if (first.size() != second.size()) std::abort();
    for (std::size_t i = 0; i < first.size(); ++i)
      if (!SamePalette(*first[i], *second[i])) std::abort();
    delete form;
  } catch (const Exception&) {
  }
  DoneApplication();
  return 0;
}
