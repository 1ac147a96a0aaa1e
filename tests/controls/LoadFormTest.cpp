// LoadForm: one call from a file or stream of any shape to a new form, and errors that say
// where the stored form is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "controls/LoadForm.h"
#include "controls/Slider.h"
#include "platform/core/Stream.h"
#include "tests/controls/ControlsTestSupport.h"

namespace veneer::test {
namespace {

// A form of a class the program does not have, with an event naming a method nobody publishes.
const std::string kSkin =
    "object SkinForm: TSkinFormNobodyHas\n"
    "  Left = 10\n  Top = 20\n  BorderStyle = bsSingle\n  Caption = 'Skin'\n"
    "  ClientHeight = 40\n  ClientWidth = 120\n"
    "  object Box: TDIBContainer\n"
    "    Left = 0\n    Top = 0\n    Width = 120\n    Height = 40\n"
    "    object Volume: TDIBSlider\n"
    "      Left = 4\n      Top = 8\n      Width = 100\n      Height = 20\n"
    "      Max = 50\n      Position = 30\n      OnChange = VolumeChange\n"
    "    end\n"
    "  end\n"
    "end\n";

// Each test gets its own empty scratch directory on top of the control fixture. Write puts a
// stored form there and Shape turns its text into the format wanted, so a test can pass LoadForm a
// real path or the same bytes as a stream.
class LoadFormTest : public ControlsTest {
protected:
  // The process id keeps test programs that run at the same time out of each other's files. Tests
  // within one process share the name, which works because TearDown removes the directory before
  // the next SetUp creates it.
  std::filesystem::path Dir = std::filesystem::temp_directory_path() /
                              ("veneer-loadform-" + std::to_string(::getpid()));
  void SetUp() override {
    ControlsTest::SetUp();
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(Dir);
    ControlsTest::TearDown();
  }
  // The stream is a temporary, so the file is flushed and closed before the path is returned.
  // Binary mode keeps the bytes as given. A file that cannot be opened raises nothing here: the
  // path comes back all the same, which the last check of the error test relies on.
  std::string Write(const std::string& Name, std::string_view Bytes) {
    const std::string path = (Dir / Name).string();
    std::ofstream(path, std::ios::binary).write(Bytes.data(), std::streamsize(Bytes.size()));
    return path;
  }
  static std::string Shape(const std::string& Text, TFormStreamFormat Format) {
    TMemoryStream in(std::span<const Byte>(reinterpret_cast<const Byte*>(Text.data()), Text.size())), out;
    if (Format == fsText) return Text;
    FormToBinary(in, out, Format == fsResource);
    // Built from pointer and size because the binary forms can hold zero bytes, and copied before
    // the local stream goes away.
    return {reinterpret_cast<const char*>(out.Memory()), size_t(out.Size())};
  }
};

TEST_F(LoadFormTest, EveryShapeFromFileAndStreamReadsTheSameForm) {
  for (const TFormStreamFormat format : {fsText, fsBinary, fsResource}) {
    SCOPED_TRACE(int(format));
    const std::string bytes = Shape(kSkin, format);
    const std::string path = Write("skin.dfm", bytes);
    TMemoryStream stream(std::span<const Byte>(reinterpret_cast<const Byte*>(bytes.data()), bytes.size()));
    // Both forms are loaded while the vector is built, before the first pass of the loop, so they
    // exist side by side and must not disturb each other.
    for (TCustomForm* form : std::vector<TCustomForm*>{veneer::LoadForm(path), veneer::LoadForm(stream, "memory")}) {
      // The stored root's class is not registered, so the form is a plain TForm; the event
      // naming a missing method stays unbound instead of failing the read.
      EXPECT_EQ(form->ClassType(), TForm::StaticClass());
      EXPECT_EQ(form->Owner(), static_cast<TComponent*>(Application));
      EXPECT_EQ(form->Left(), 10);
      EXPECT_EQ(form->ClientWidth(), 120);
      // The slider is looked up on the form although it sits inside Box: its name belongs to the
      // form, while its Parent is the container.
      auto* volume = dynamic_cast<TDIBSlider*>(form->FindComponent("Volume"));
      ASSERT_NE(volume, nullptr);
      EXPECT_EQ(volume->Position(), 30);
      EXPECT_EQ(volume->Max(), 50);
      EXPECT_EQ(volume->Parent(), form->FindComponent("Box"));
      EXPECT_FALSE(volume->OnChange);
      EXPECT_FALSE(form->ComponentState().Contains(csDesigning));
      delete form;
    }
  }
}

TEST_F(LoadFormTest, TheFirstFormBecomesTheMainForm) {
  // The test means something only if no main form exists yet; the second load must then leave the
  // first in place.
  ASSERT_EQ(Application->MainForm(), nullptr);
  TCustomForm* first = veneer::LoadForm(Write("a.txt", kSkin));
  TCustomForm* second = veneer::LoadForm(Write("b.txt", kSkin));
  EXPECT_EQ(Application->MainForm(), first);
  EXPECT_TRUE(first->HandleAllocated());
  delete first;
  delete second;
}

TEST_F(LoadFormTest, ARegisteredClassIsUsedAndItsMethodsBound) {
  // Must come before the loads: with an unregistered class the form would be a plain TForm and its
  // unknown events would be left unbound.
  RegisterFrameworkTestClasses();
  const std::string text =
      "object F: TFrameworkForm\n  ClientWidth = 50\n  ClientHeight = 50\n"
      "  OnActivate = ActiveChanged\nend\n";
  // Chosen from the stream, and asked for through the template.
  TCustomForm* chosen = veneer::LoadForm(Write("f.txt", text));
  EXPECT_EQ(chosen->ClassType(), TFrameworkForm::StaticClass());
  delete chosen;
  TFrameworkForm* typed = veneer::LoadForm<TFrameworkForm>(Write("f.txt", text));
  ASSERT_NE(typed, nullptr);
  EXPECT_TRUE(typed->OnActivate);
  delete typed;
  // A method the registered class does not publish is an error for it.
  TLoadFormOptions options;
  options.FormClass = TFrameworkForm::StaticClass();
  const std::string missing = "object F: TFrameworkForm\n  OnActivate = Nowhere\nend\n";
  EXPECT_THROW(veneer::LoadForm(Write("m.txt", missing), options), Exception);
}

TEST_F(LoadFormTest, DesigningPutsTheWholeFormInTheDesignState) {
  TLoadFormOptions options;
  options.Designing = true;
  TCustomForm* form = veneer::LoadForm(Write("skin.txt", kSkin), options);
  EXPECT_TRUE(form->ComponentState().Contains(csDesigning));
  // Volume lies two levels down, so this shows that the state reaches nested controls and not just
  // the root.
  EXPECT_TRUE(form->FindComponent("Volume")->ComponentState().Contains(csDesigning));
  delete form;
}

TEST_F(LoadFormTest, ErrorsNameTheFileAndTheLineOrOffsetAndLeaveNothing) {
  std::string unknownClass = kSkin;
  // The replacement stays on its own line, so the line numbers of kSkin still hold: Volume's
  // object line is the 13th and its Max the 18th, as the cases expect.
  unknownClass.replace(unknownClass.find("TDIBSlider"), 10, "TNoSuchControl");
  std::string badValue = kSkin;
  badValue.replace(badValue.find("Max = 50"), 8, "Max = 'x'");
  std::string binary = Shape(kSkin, fsBinary);
  // Losing the last 30 bytes makes the data end in the middle of the form. Binary data has no
  // lines, so the message gives an offset instead.
  const std::string cut = binary.substr(0, binary.size() - 30);
  const std::string resource = Shape(kSkin, fsResource);
  struct Case {
    const char* name;
    std::string bytes;
    std::string start;  // the message's beginning
    const char* has;    // and something it holds
  } cases[] = {
      {"parse.txt", "object A: TForm\n  Left = = 3\nend\n", "parse.txt:2: ", ""},
      {"class.txt", unknownClass, "class.txt:13: ", "TNoSuchControl"},
      {"value.txt", badValue, "value.txt:18: ", "Volume.Max"},
      {"cut.dfm", cut, "cut.dfm: offset ", ""},
      {"resource.dfm", resource.substr(0, resource.size() - 30), "resource.dfm: offset ", ""},
      {"empty.dfm", "", "empty.dfm: ", "Invalid stream format"},
      {"noise.dfm", "\x01\x02\x03garbage", "noise.dfm: ", "Invalid stream format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loaded forms are owned by Application, so a half-read form left behind by a failed load
    // would show up as a higher count.
    const Integer before = Application->ComponentCount();
    try {
      delete veneer::LoadForm(Write(c.name, c.bytes));
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      const std::string message = e.Message();
      const std::string path = (Dir / c.name).string();
      // The bare name is cut from the expected start and the full path put in its place, so
      // "parse.txt:2: " becomes the path followed by ":2: ". Searching backwards from position 0
      // can match only at the very beginning.
      EXPECT_EQ(message.rfind(path + c.start.substr(std::string(c.name).size()), 0), 0u) << message;
      EXPECT_NE(message.find(c.has), std::string::npos) << message;
    }
    EXPECT_EQ(Application->ComponentCount(), before);
  }
  // The subdirectory is never created, so Write leaves no file and LoadForm gets a path it cannot
  // open.
  EXPECT_THROW(veneer::LoadForm(Write("missing-dir/none.dfm", "")), EFOpenError);
}

}  // namespace
}  // namespace veneer::test
