// Bounds written back into a text form: only the values of the Left, Top, Width and Height
// lines of the edited objects change (missing ones are added beside their siblings), every
// other byte stays; and the atomic write that saves the result.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/core/Exceptions.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "tests/tools/CommandFixture.h"
#include "tools/TextFormEdit.h"

namespace veneer::tools {
namespace {

namespace fs = std::filesystem;

// Taking a vector lets a test pass a braced list of edits, or {} for none.
std::string Edit(const std::string& Text, std::vector<TBoundsEdit> Edits) {
  return SetBoundsInTextForm(Text, Edits);
}

// Converts text to the binary form and back, so spacing, number style and line breaks take one
// standard shape and two forms can be compared by content. It also serves as a syntax check, since
// text that cannot be parsed makes it throw.
std::string CanonicalText(const std::string& Text) {
  TMemoryStream in(std::span<const Byte>(reinterpret_cast<const Byte*>(Text.data()), Text.size()));
  TMemoryStream binary, text;
  ObjectTextToBinary(in, binary);
  // The conversion leaves the position at the end of what it wrote; without the rewind the way
  // back would find nothing to read.
  binary.SetPosition(0);
  // The line break is fixed to LF so that the result can be split and compared alike on any
  // platform.
  ObjectBinaryToText(binary, text, TObjectTextOptions{lbLF});
  // The stream's memory is not a terminated string, so the length is passed along.
  return std::string(reinterpret_cast<const char*>(text.Memory()), size_t(text.Size()));
}

// Each edit lists the object's name, then left, top, width and height. After is compared byte for
// byte.
struct TCase {
  const char* What;
  std::string Before;
  std::vector<TBoundsEdit> Edits;
  std::string After;
};

TEST(SetBoundsInTextForm, ChangesOnlyTheBoundsValuesOfTheEditedObjects) {
  // Values over several lines with look-alikes of the bounds inside, none of them edited.
  const std::string kMultiLine =
      "    Caption = 'Left = 9 '#13 +\n"
      "      'Top = 9'''\n"
      "    Children = <\n"
      "      item\n"
      "        Left = 7\n"
      "        Top = 7\n"
      "      end\n"
      "      item [3]\n"
      "        Width = 7\n"
      "      end>\n"
      "    Data = {\n"
      "      0A0B\n"
      "      0C}\n"
      "    Items.Strings = (\n"
      "      'Left'\n"
      "      Top\n"
      "      (Width 1))\n"
      "    Anchors = [akLeft, akTop]\n";
  // The start of a form of inherited and inline objects, kept as it is.
  const std::string kInheritedHead =
      "inherited Form2: TForm2\n"
      "  Inline = True\n"
      "  object TTimer\n"
      "    Left = 3\n"
      "  end\n"
      "  inline Frame1: TFrame1 [2]\n";
  // The cases pin these rules: object and property names match in any case, so "form1" edits
  // Form1. An existing value is replaced where it stands. Missing bounds follow the object's last
  // property, in the order Left, Top, Width, Height without those already there: Button has only
  // Top, so Left, Width and Height are added after it. A blank is put in only where the new number
  // would run into a name: "$1s = 2" becomes "5 s = 2", while "Height=4end" becomes "Height=8
  // end".
  const std::vector<TCase> cases = {
      {"odd spacing, hexadecimal and negative values, names in any case",
       "object Form1: TForm\n"
       "  LEFT   =\t$10\n"
       "  Top=-3\n"
       "  width = 100   \n"
       "  Height =\n"
       "    20\n"
       "end\n",
       {{"form1", 1, -2, 300, 4}},
       "object Form1: TForm\n"
       "  LEFT   =\t1\n"
       "  Top=-2\n"
       "  width = 300   \n"
       "  Height =\n"
       "    4\n"
       "end\n"},
      {"CRLF kept, untouched objects and look-alike names left alone",
       "object Form1: TForm\r\n"
       "  Left = 5\r\n"
       "  object Panel: TDIBContainer\r\n"
       "    Left = 1\r\n"
       "    LeftMargin = 2\r\n"
       "    Constraints.MaxWidth = 3\r\n"
       "    TopMost = True\r\n"
       "    Top = 4\r\n"
       "    Width = 5\r\n"
       "    Height = 6\r\n"
       "  end\r\n"
       "end\r\n",
       {{"Panel", 10, 20, 30, 40}},
       "object Form1: TForm\r\n"
       "  Left = 5\r\n"
       "  object Panel: TDIBContainer\r\n"
       "    Left = 10\r\n"
       "    LeftMargin = 2\r\n"
       "    Constraints.MaxWidth = 3\r\n"
       "    TopMost = True\r\n"
       "    Top = 20\r\n"
       "    Width = 30\r\n"
       "    Height = 40\r\n"
       "  end\r\n"
       "end\r\n"},
      {"multi-line values passed over whole: collections with their own Left, binary, strings, lists",
       "object F: TForm\n"
       "  object Image: TDIBImage\n"
       "    Left = 1\n"
       + kMultiLine +
       "    Top = 2\n"
       "    Width = 3\n"
       "    Height = 4\n"
       "  end\n"
       "end\n",
       {{"Image", 11, 12, 13, 14}},
       "object F: TForm\n"
       "  object Image: TDIBImage\n"
       "    Left = 11\n"
       + kMultiLine +
       "    Top = 12\n"
       "    Width = 13\n"
       "    Height = 14\n"
       "  end\n"
       "end\n"},
      {"missing bounds added after the last property line, before the first child, indented alike",
       "object F: TForm\n"
       "   object A: TDIBContainer\n"
       "\tTop = 2\n"
       "\tItems = <\n"
       "\t  item\n"
       "\t    Left = 0\n"
       "\t  end>\n"
       "      object B: TDIBImage\n"
       "        Left = 5\n"
       "      end\n"
       "   end\n"
       "end\n",
       {{"A", 1, 20, 3, 4}, {"B", 6, 7, 8, 9}},
       "object F: TForm\n"
       "   object A: TDIBContainer\n"
       "\tTop = 20\n"
       "\tItems = <\n"
       "\t  item\n"
       "\t    Left = 0\n"
       "\t  end>\n"
       "\tLeft = 1\n"
       "\tWidth = 3\n"
       "\tHeight = 4\n"
       "      object B: TDIBImage\n"
       "        Left = 6\n"
       "        Top = 7\n"
       "        Width = 8\n"
       "        Height = 9\n"
       "      end\n"
       "   end\n"
       "end\n"},
      {"an object without properties: indented like its first child, else one step in",
       "object F: TForm\r\n"
       "  object A: TDIBContainer\r\n"
       "      object B: TDIBImage\r\n"
       "      end\r\n"
       "  end\r\n"
       "end\r\n",
       {{"A", 1, 2, 3, 4}, {"B", 5, 6, 7, 8}},
       "object F: TForm\r\n"
       "  object A: TDIBContainer\r\n"
       "      Left = 1\r\n"
       "      Top = 2\r\n"
       "      Width = 3\r\n"
       "      Height = 4\r\n"
       "      object B: TDIBImage\r\n"
       "        Left = 5\r\n"
       "        Top = 6\r\n"
       "        Width = 7\r\n"
       "        Height = 8\r\n"
       "      end\r\n"
       "  end\r\n"
       "end\r\n"},
      {"inherited and inline objects, a child position, keyword-named properties, a nameless object",
       kInheritedHead +
       "    Left = 1\n"
       "    inherited Button: TDIBButton\n"
       "      Top = 1\n"
       "    end\n"
       "  end\n"
       "end\n",
       {{"Frame1", 10, 20, 30, 40}, {"Button", 1, 2, 3, 4}},
       kInheritedHead +
       "    Left = 10\n"
       "    Top = 20\n"
       "    Width = 30\n"
       "    Height = 40\n"
       "    inherited Button: TDIBButton\n"
       "      Top = 2\n"
       "      Left = 1\n"
       "      Width = 3\n"
       "      Height = 4\n"
       "    end\n"
       "  end\n"
       "end\n"},
      {"objects on one line grow on that line",
       "object F: TForm object A: TDIBImage Left = 1 end object B: TDIBImage end end",
       {{"A", 5, 6, 7, 8}, {"B", 1, 2, 3, 4}},
       "object F: TForm object A: TDIBImage Left = 5 Top = 6 Width = 7 Height = 8 end object B: TDIBImage"
       " Left = 1 Top = 2 Width = 3 Height = 4 end end"},
      {"lone CR line ends, a byte-order mark and no line break at the end",
       "\xEF\xBB\xBFobject F: TForm\r  Caption = 'x'\r  Left = 0\rend",
       {{"F", 1, 2, 3, 4}},
       "\xEF\xBB\xBFobject F: TForm\r  Caption = 'x'\r  Left = 1\r  Top = 2\r  Width = 3\r  Height = 4\rend"},
      {"a value that is not a number is replaced whole; a property set twice is set twice",
       "object F: TForm\n  Left = [a,\n    b]\n  Top = 1\n  Top = 2\n  Width = 3\n  Height = 4\nend\n",
       {{"F", 9, 8, 7, 6}},
       "object F: TForm\n  Left = 9\n  Top = 8\n  Top = 8\n  Width = 7\n  Height = 6\nend\n"},
      {"a new number kept apart from a name right behind the old value; text after the form kept",
       "object F: TForm\n  Left = $1s = 2\n  Top = 'a'Width = 3 Height=4end\nend\n= junk",
       {{"F", 5, 6, 7, 8}},
       "object F: TForm\n  Left = 5 s = 2\n  Top = 6 Width = 7 Height=8 end\nend\n= junk"},
      {"the later of two edits of one object wins; no edits change nothing",
       "object F: TForm\n  Left = 0\n  Top = 0\n  Width = 0\n  Height = 0\nend\n",
       {{"F", 1, 1, 1, 1}, {"F", 2, 2, 2, 2}},
       "object F: TForm\n  Left = 2\n  Top = 2\n  Width = 2\n  Height = 2\nend\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string after = Edit(c.Before, c.Edits);
    EXPECT_EQ(after, c.After);
    // The edited text must still parse; CanonicalText throws if it does not.
    EXPECT_NO_THROW((void)CanonicalText(after));
  }
  // The odd spacing would show any rewriting of the text when there is nothing to edit.
  const std::string unchanged = "object F: TForm\n  Left  =  0\nend\n";
  EXPECT_EQ(Edit(unchanged, {}), unchanged);
}

TEST(SetBoundsInTextForm, ErrorsNameTheObjectOrTheLine) {
  const std::string form = "object F: TForm\n  object A: TDIBImage\n  end\n  object a: TDIBImage\n  end\nend\n";
  struct TError {
    std::string Text;
    std::vector<TBoundsEdit> Edits;
    std::string Message;
  };
  const std::vector<TError> cases = {
      {form, {{"Missing", 0, 0, 1, 1}}, "Missing is not in the text form"},
      {form, {{"A", 0, 0, 1, 1}}, "A is named twice in the text form (lines 2 and 4)"},
      {form, {{"", 0, 0, 1, 1}}, "An edit of the text form names no object"},
      {"object F: TForm\n  Left = 1\n  Top 2\nend\n", {{"F", 0, 0, 1, 1}}, "Not a text form: Line 3: '=' expected"},
      {"object F: TForm\n  Left = 1\n", {{"F", 0, 0, 1, 1}}, "Not a text form: Line 3: 'end' expected"},
      {"TPF0\x07TForm\x01""F\x00\x00", {{"F", 0, 0, 1, 1}}, "Not a text form: Line 1:"},
      {"", {}, "Not a text form: Line 1:"},
  };
  for (const TError& c : cases) {
    try {
      (void)Edit(c.Text, c.Edits);
      // Reached only if the edit did not throw. The failure is recorded without leaving the test,
      // so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.Message;
    } catch (const EInvalidArgument& e) {
      EXPECT_EQ(e.Message().substr(0, c.Message.size()), c.Message);
    }
  }
}

// The demo's own form: edited and converted to a component stream, it differs from the
// original only in the edited values, each in its own object.
TEST(SetBoundsInTextForm, TheDemoFormDiffersOnlyInTheEditedValues) {
  // Binary mode keeps the line ends as they are in the file, which the byte comparison depends on.
  std::ifstream file(std::string(VENEER_SOURCE_DIR) + "/demo/Form1.txt", std::ios::binary);
  const std::string before{std::istreambuf_iterator<char>(file), {}};
  // A file that cannot be opened reads as empty text, so this stops the test before an edit of
  // nothing gives a misleading error.
  ASSERT_FALSE(before.empty());
  // The new values are distinct within each object apart from zeros, so a value written to the
  // wrong property shows up.
  const std::vector<TBoundsEdit> edits = {{"DIBImageContainer1", 0, 0, 600, 480},
                                          {"DIBSlider1", 11, 12, 313, 14},
                                          {"DIBImage3", 21, 22, 23, 24},
                                          {"DIBKnob3", 31, 32, 33, 34}};
  const std::string after = SetBoundsInTextForm(before, edits);

  // Byte for byte, only sixteen lines differ, each in its value alone.
  auto lines = [](const std::string& Text) {
    std::vector<std::string> result;
    std::istringstream in(Text);
    // The split is at LF only: a CR stays at the end of its line, so a changed line end counts as
    // a difference.
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  };
  const std::vector<std::string> beforeLines = lines(before), afterLines = lines(after);
  // Each edited object already has its four bounds, so no line may be added. Equal counts also let
  // the loop pair lines by index.
  ASSERT_EQ(afterLines.size(), beforeLines.size());
  int differ = 0;
  for (size_t i = 0; i < beforeLines.size(); ++i) {
    if (beforeLines[i] == afterLines[i]) continue;
    ++differ;
    // Everything up to and including the first " = " must match, so indentation and property name
    // are untouched and only the value may differ. The 3 is the length of that separator.
    const size_t eq = beforeLines[i].find(" = ");
    ASSERT_NE(eq, std::string::npos) << beforeLines[i];
    EXPECT_EQ(afterLines[i].substr(0, eq + 3), beforeLines[i].substr(0, eq + 3));
  }
  // Four objects with four values make sixteen, less the two zeros that were already there.
  EXPECT_EQ(differ, 14) << "two of the sixteen values are unchanged (DIBImageContainer1's Left and Top)";

  // Expected: the canonical text of the original with the four lines of each edited object set.
  std::vector<std::string> expected = lines(CanonicalText(before)), actual = lines(CanonicalText(after));
  for (const TBoundsEdit& e : edits) {
    // Finds the object's header line in the canonical text. The colon closes the name, so
    // DIBSlider1 cannot match a longer name that begins the same way.
    size_t i = 0;
    while (i < expected.size() && expected[i].find("object " + e.Name + ":") == std::string::npos) ++i;
    ASSERT_LT(i, expected.size()) << e.Name;
    // The position of the 'o' of "object" is the header's indentation, and properties stand two
    // blanks deeper: a header after 2 blanks gives an inner indentation of 4.
    const std::string inner(expected[i].find('o') + 2, ' ');
    const std::pair<const char*, Integer> values[] = {{"Left", e.Left}, {"Top", e.Top}, {"Width", e.Width},
                                                      {"Height", e.Height}};
    int set = 0;
    // The walk ends at the first line indented less than the properties, which is the object's own
    // "end". Lines of child objects also begin with the inner indentation and are walked over, but
    // their extra blanks keep their Left or Top from matching a name placed right behind it.
    for (++i; i < expected.size() && expected[i].rfind(inner, 0) == 0; ++i)
      for (auto [name, value] : values)
        if (expected[i].rfind(inner + name + " = ", 0) == 0) {
          expected[i] = inner + name + " = " + std::to_string(value);
          ++set;
        }
    // Exactly four lines must have been set; a bound missing from the original would otherwise go
    // unnoticed in the expected text.
    EXPECT_EQ(set, 4) << e.Name;
  }
  // Comparing whole canonical texts shows that each value reached its own object and that nothing
  // else changed in meaning.
  EXPECT_EQ(actual, expected);
}

#ifndef _WIN32
// Built only outside Windows, because the tests rely on POSIX modes and on switching the
// filesystem user.
class WriteFileAtomicallyTest : public CommandTest {
protected:
  WriteFileAtomicallyTest() : CommandTest("writeback") {}
  // Returns the bytes unchanged; a file that cannot be opened gives an empty string.
  std::string Read(const std::string& Name) const {
    std::ifstream in(Path(Name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(WriteFileAtomicallyTest, ReplacesTheFileKeepingItsModeAndLinks) {
  // The old text is longer than the new, so a write over it without shortening the file would
  // leave a visible tail.
  WriteFile("form.txt", "old contents, longer than the new");
  ::chmod(Path("form.txt").c_str(), 0640);
  // The link's target is relative and is resolved from the link's own folder, not from the working
  // directory.
  fs::create_symlink("form.txt", Dir / "link.txt");
  // Writing through the link must replace the file it points to. Putting the new file in the
  // link's place would leave form.txt old and turn link.txt into a plain file, which the next two
  // checks would catch.
  WriteFileAtomically(Path("link.txt"), "new");
  EXPECT_EQ(Read("form.txt"), "new");
  EXPECT_TRUE(fs::is_symlink(Dir / "link.txt"));
  struct stat st {};
  ASSERT_EQ(::stat(Path("form.txt").c_str(), &st), 0);
  // The mask drops the file-type bits and keeps the permissions, so a replacement made with
  // default permissions would fail here.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Covers a target that does not exist yet, together with empty contents, which must still create
  // the file.
  WriteFileAtomically(Path("new.txt"), "");
  EXPECT_TRUE(fs::exists(Dir / "new.txt"));
  // The three entries are form.txt, link.txt and new.txt.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 3) << "no temporary file left";
}

// A save into a folder that cannot take the temporary file fails, names the file and leaves
// the old file as it was. Root passes over permissions, so the check runs with the filesystem
// identity of an unprivileged user (this thread only).
TEST_F(WriteFileAtomicallyTest, AFailedWriteLeavesTheOldFile) {
  const fs::path folder = Dir / "locked";
  fs::create_directories(folder);
  const std::string file = (folder / "form.txt").string();
  // The temporary stream closes at the end of the statement, so the old contents are on disk
  // before the folder is locked.
  std::ofstream(file, std::ios::binary) << "old";
  // The switched user must be able to pass through Dir to reach the locked folder. Only the user
  // changes below and the group stays, so the group needs the execute bit as well as others.
  fs::permissions(Dir, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  // Nobody, the owner included, may write here, so no new file can be created in the folder
  // although the old one can be read.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const bool root = ::geteuid() == 0;
  // Changes only the identity used for file access, which is enough for the permissions to apply
  // and can be undone below. Without root rights the folder's mode already stops the write.
  if (root) ::setfsuid(65534);
  // The message is kept and checked later, so that the identity and the permissions are restored
  // before any expectation runs.
  std::string message;
  try {
    WriteFileAtomically(file, "new");
  } catch (const EInvalidArgument& e) {
    message = e.Message();
  }
  // The identity comes back first, since changing the folder's mode takes its owner or root.
  // Opening the folder again also lets its contents be removed afterwards.
  if (root) ::setfsuid(0);
  fs::permissions(folder, fs::perms::owner_all);
  // If nothing was thrown the message is still empty, so this check also catches a write that
  // wrongly succeeded.
  EXPECT_NE(message.find("Cannot create file \"" + file + "\"."), std::string::npos) << message;
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  // Only form.txt may be there: the failed save left no temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

  try {
    // The parent folder does not exist and must not be created on the way; the error has to give
    // that as the reason.
    WriteFileAtomically(Path("missing/form.txt"), "new");
    ADD_FAILURE() << "a missing folder was written to";
  } catch (const EInvalidArgument& e) {
    EXPECT_NE(e.Message().find("does not exist"), std::string::npos) << e.Message();
  }
}
#endif

}  // namespace
}  // namespace veneer::tools
