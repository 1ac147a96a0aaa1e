/*
 * Opens stored text forms on a headless display, feeds them mouse input and reads back which frame
 * colour a control shows. SetUp must run first, since the other fixture methods use the display
 * and application it prepares. Input goes to the display and is dispatched in Settle, which the
 * hover, click and clock helpers call themselves. Play joins both sides: it steps the clock, then
 * samples the screen.
 */
#include "tests/controls/ControlTestSupport.h"

#include <fstream>
#include <sstream>

#include "controls/ControlsClasses.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"

namespace veneer::test {

std::string FormToText(TComponent* Root) {
  TMemoryStream binary, text;
  {
    TWriter w(binary);
    w.WriteRootComponent(Root);
  }
  binary.SetPosition(0);
  ObjectBinaryToText(binary, text);
  return {reinterpret_cast<const char*>(text.Memory()), std::size_t(text.Size())};
}

std::string ObjectBlock(const std::string& Text, const std::string& Name) {
  const std::size_t start = Text.find("object " + Name + ":");
  if (start == std::string::npos) return {};
  // Counts the characters before the object on its line: a line break at 10 and a start at 13 give
  // 2. On the first line rfind gives npos, and the unsigned arithmetic wraps round to start
  // itself. Seeking "end" at this same indent passes over the deeper ends of nested objects.
  const std::size_t indent = start - Text.rfind('\n', start) - 1;
  const std::size_t end = Text.find("\n" + std::string(indent, ' ') + "end", start);
  return Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void ControlTest::SetUp() {
  Display = &UseHeadlessDisplay();
  Application->Initialize();
  RegisterControlsClasses();
  Application->OnException = [this](TObject*, const Exception& E) { Errors.push_back(E.Message()); };
}

void ControlTest::TearDown() { DoneApplication(); }

TCustomForm* ControlTest::Open(const std::string& ClassName, const std::string& FileName) {
  std::ifstream in(std::string(VENEER_TEST_DIR) + "/forms/" + FileName, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << FileName;
  RegisterFormResource(ClassName, text.str());
  TCustomForm* form = Application->CreateForm(GetClass(ClassName));
  form->Show();
  Settle();
  return form;
}

void ControlTest::Settle() {
  Application->ProcessMessages();
  Application->DoMouseIdle();
  Application->ProcessMessages();
}

void ControlTest::Tick(DWORD Ms) {
  // Single milliseconds let a timer that is set during a step count from that moment, not from the
  // end of one long jump.
  for (DWORD t = 0; t < Ms; ++t) {
    Display->AdvanceClock(1);
    Settle();
  }
}

TPoint ControlTest::Centre(TControl* Control) {
  return Control->Parent()->ClientToScreen(
      TPoint{Control->Left() + Control->Width() / 2, Control->Top() + Control->Height() / 2});
}

void ControlTest::Hover(TControl* Control) {
  const TPoint p = Centre(Control);
  Display->MoveMouse(p.X, p.Y);
  Settle();
}

void ControlTest::MoveAway() {
  const TSize screen = Display->ScreenSize();
  Display->MoveMouse(screen.cx - 1, screen.cy - 1);
  Settle();
}

void ControlTest::ClickOn(TControl* Control) {
  Hover(Control);
  Display->Press();
  Display->Release();
  Settle();
}

Integer ControlTest::Shown(TControl* Control) {
  const TPoint p = Centre(Control);
  const COLORREF c = Display->ScreenPixel(p.X, p.Y);
  for (Integer i = 0; i < Integer(std::size(kFrameColours)); ++i)
    if (kFrameColours[i] == c) return i;
  return -1;
}

std::string ControlTest::Play(TControl* Control, Integer Steps, DWORD Ms) {
  std::string shown;
  for (Integer i = 0; i < Steps; ++i) {
    Tick(Ms);
    if (!shown.empty()) shown += ' ';
    shown += std::to_string(Shown(Control));
  }
  return shown;
}

}  // namespace veneer::test
