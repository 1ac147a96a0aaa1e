/*
 * Builds the text forms, pictures and played input the control tests share, and drives a headless
 * display on a virtual clock. Components are written to binary and converted to text, and stored
 * forms are put together from such text. One fixture extends the framework's and plays input at
 * client points; the other opens form files and works from a control's centre in screen points.
 * Both advance the clock in small steps and settle after each, so timers run during a wait.
 */
#include "tests/controls/ControlsTestSupport.h"

#include <fstream>
#include <sstream>

#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "resources/DIBImageList.h"
#include "tests/support/FormBytes.h"

namespace veneer::test {

Cardinal Pattern(Integer X, Integer Y, Cardinal Seed) {
  // The products wrap modulo 2^32 and xor binds looser than multiplication, so three products are
  // mixed. Equal arguments give equal pixels, which lets a test recompute the picture it expects.
  Cardinal v = Cardinal(X) * 0x9E3779B1u ^ Cardinal(Y) * 0x85EBCA77u ^ Seed * 0xC2B2AE3Du;
  v ^= v >> 15;
  return v * 0x27D4EB2Fu;
}

TPicture PatternPicture(Integer W, Integer H, Cardinal Seed) {
  return MakePicture(W, H, [=](Integer x, Integer y) { return Pattern(x, y, Seed); });
}

TPicture SolidPicture(Integer W, Integer H, Cardinal Pixel) { return TPicture(W, H, Pixel); }

std::string ImageListText(const std::string& Name, const std::vector<TStoredImage>& Images) {
  TDIBImageList list(nullptr);
  list.SetName(Name);
  for (const TStoredImage& image : Images) {
    TMemoryDIB* dib = list.DIBImages()->Add()->DIB();
    LoadPicture(*dib, image.Picture);
    dib->SetMasked(image.Masked);
    dib->SetTransparent(image.Transparent);
    dib->SetOpacity(image.Opacity);
  }
  return FormToText(&list);
}

std::string ControlsForm(Integer ClientW, Integer ClientH, const std::string& Children,
                         const std::string& ImagesText, const std::string& BoxColor) {
  return ContainerFormText("Controls", ClientW, ClientH, "Box", BoxColor, Children, ImagesText);
}

void ControlsTest::SetUp() {
  FrameworkTest::SetUp();
  RegisterControlsClasses();
}

void ControlsTest::Play(TCustomDIBControl* Control, const TInput& Input) {
  if (Input.Key != 0) {
    // The key goes to the focused control, so focus comes first. Control is not used once the
    // input starts, so a change handler may delete it.
    Control->SetFocus();
    Key(Input.Key);
    return;
  }
  Down(Input.From.X, Input.From.Y);
  if (Input.HoldMs != 0) Hold(Input.HoldMs);
  if (Input.To != Input.From) Move(Input.To.X, Input.To.Y);
  Up(Input.To.X, Input.To.Y);
}

TPicture ControlsTest::ClientPicture() {
  const TImage image = Client();
  TPicture p(image.Width, image.Height);
  p.Pixels = image.Pixels;
  return p;
}

TPicture ControlsTest::ClientColours(Integer X, Integer Y, Integer W, Integer H) {
  const TPicture all = ClientPicture();
  return MakePicture(W, H, [&](Integer x, Integer y) {
    // The marker's top byte is not zero, so it can't equal a real colour, whose top byte is
    // cleared here.
    return all.Inside(X + x, Y + y) ? all.At(X + x, Y + y) & 0xFFFFFF : 0xDEADBEEFu;
  });
}

void ControlsTest::Hold(DWORD Ms) {
  // A wait is rounded up to whole steps: Hold(25) runs for t = 0, 10 and 20 and advances 30 ms.
  for (DWORD t = 0; t < Ms; t += 10) {
    Display->AdvanceClock(10);
    Settle();
  }
}

TPicture Colours(const TPicture& P) {
  TPicture out = P;
  for (Cardinal& v : out.Pixels) v &= 0xFFFFFF;
  return out;
}


std::string FormToText(TComponent* Root, const TObjectTextOptions& Options) {
  TMemoryStream binary(WrittenBytes(Root)), text;
  ObjectBinaryToText(binary, text, Options);
  return {reinterpret_cast<const char*>(text.Memory()), std::size_t(text.Size())};
}

std::string ObjectBlock(const std::string& Text, const std::string& Name) {
  const std::size_t start = Text.find("object " + Name + ":");
  if (start == std::string::npos) return {};
  // With a newline at 40 and "object" at 43, indent is 2. On the first line rfind gives npos and
  // the unsigned arithmetic still wraps to the right column. An "end" at this depth closes the
  // block, so nested objects stay inside it.
  const std::size_t indent = start - Text.rfind('\n', start) - 1;
  const std::size_t end = Text.find("\n" + std::string(indent, ' ') + "end", start);
  return Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void DesignedFormTest::SetUp() {
  Display = &UseHeadlessDisplay();
  Application->Initialize();
  RegisterControlsClasses();
  // Errors are gathered without failing the test, so a test that cares has to check them.
  Application->OnException = [this](TObject*, const Exception& E) { Errors.push_back(E.Message()); };
}

void DesignedFormTest::TearDown() { DoneApplication(); }

TCustomForm* DesignedFormTest::Open(const std::string& ClassName, const std::string& FileName) {
  std::ifstream in(std::string(VENEER_TEST_DIR) + "/forms/" + FileName, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << FileName;
  RegisterFormResource(ClassName, text.str());
  // The class is looked up by name, so it has to be registered before Open.
  TCustomForm* form = Application->CreateForm(GetClass(ClassName));
  form->Show();
  Settle();
  return form;
}

void DesignedFormTest::Tick(DWORD Ms) {
  for (DWORD t = 0; t < Ms; ++t) {
    Display->AdvanceClock(1);
    Settle();
  }
}

TPoint DesignedFormTest::Centre(TControl* Control) {
  // Left and Top are relative to the parent, so the parent converts them; Control must have one.
  return Control->Parent()->ClientToScreen(
      TPoint{Control->Left() + Control->Width() / 2, Control->Top() + Control->Height() / 2});
}

void DesignedFormTest::Hover(TControl* Control) {
  const TPoint p = Centre(Control);
  Display->MoveMouse(p.X, p.Y);
  Settle();
}

void DesignedFormTest::MoveAway() {
  const TSize screen = Display->ScreenSize();
  Display->MoveMouse(screen.cx - 1, screen.cy - 1);
  Settle();
}

void DesignedFormTest::ClickOn(TControl* Control) {
  Hover(Control);
  Display->Press();
  Display->Release();
  Settle();
}

Integer DesignedFormTest::Shown(TControl* Control) {
  const TPoint p = Centre(Control);
  const COLORREF c = Display->ScreenPixel(p.X, p.Y);
  for (Integer i = 0; i < Integer(std::size(kFrameColours)); ++i)
    if (kFrameColours[i] == c) return i;
  return -1;
}

std::string DesignedFormTest::Play(TControl* Control, Integer Steps, DWORD Ms) {
  std::string shown;
  for (Integer i = 0; i < Steps; ++i) {
    // The clock moves before the first reading: Play(c, 3, 100) reads after 100, 200 and 300 ms,
    // not at the call.
    Tick(Ms);
    if (!shown.empty()) shown += ' ';
    shown += std::to_string(Shown(Control));
  }
  return shown;
}

}  // namespace veneer::test
