// veneer render: a stored form shown on the headless display and written as a PNG, with and
// without its frame, after a script of input events; errors that name the file and line and
// write nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/Screenshot.h"
#include "tools/Commands.h"
#include "tests/tools/CommandFixture.h"

namespace veneer::tools {
namespace {

namespace fs = std::filesystem;

// A teal container with one control of the framework's test-free kind: the container itself is
// enough to see composition, focus moves and the frame.
const char* const kForm = R"(object Form1: TForm1
  Left = 100
  Top = 80
  BorderStyle = bsSingle
  Caption = 'Render'
  ClientHeight = 60
  ClientWidth = 90
  OnCreate = FormCreate
  object Container: TDIBContainer
    Left = 0
    Top = 0
    Width = 90
    Height = 60
    Align = alClient
    Color = $00804020
  end
end
)";

// The tests drive the command through Veneer(), which returns the exit code: 0 for success, 1 for
// bad input or a failed write, 2 for bad usage. Err holds the messages of the latest call, so it
// must be read before the next one.
class RenderCommand : public CommandTest {
protected:
  RenderCommand() : CommandTest("render") {}
};

TEST_F(RenderCommand, WritesTheWindowWithItsFrameOrOnlyTheClientArea) {
  WriteFile("form.txt", kForm);
  ASSERT_EQ(Veneer({"render", Path("form.txt"), Path("window.png")}), 0) << Err.str();
  ASSERT_EQ(Veneer({"render", Path("form.txt"), Path("client.png"), "--client"}), 0) << Err.str();
  TImage window, client;
  ASSERT_TRUE(LoadPng(Path("window.png"), window));
  ASSERT_TRUE(LoadPng(Path("client.png"), client));
  // With --client the picture is exactly ClientWidth x ClientHeight as stored in kForm.
  EXPECT_EQ(client.Width, 90);
  EXPECT_EQ(client.Height, 60);
  EXPECT_GT(window.Width, client.Width);
  EXPECT_GT(window.Height, client.Height);
  // Two opposite corners and the middle show that the container fills the area. The stored color
  // is blue-green-red and the pixel alpha-red-green-blue: $00804020 has blue 80, green 40 and red
  // 20, which reads back as FF 20 40 80. The first pair is spelled out because the type of the
  // braced list is deduced from it.
  for (auto [x, y] : {std::pair{0, 0}, {89, 59}, {45, 30}})
    EXPECT_EQ(client.Pixel(x, y), 0xFF204080u) << x << "," << y;
  // The client area sits inside the frame, unchanged.
  const Integer dx = (window.Width - client.Width) / 2;
  // dx takes the left and right borders as equal, and dy takes the bottom border to be as thick as
  // a side, leaving the rest of the extra height for the top. For a 96 x 85 window around the 90 x
  // 60 client area, dx is 6 / 2 = 3 and dy is 25 - 3 = 22.
  const Integer dy = window.Height - client.Height - dx;
  EXPECT_EQ(window.Pixel(dx + 10, dy + 10), client.Pixel(10, 10));
}

// --scale S: the picture at device resolution, each pixel S x S at whole zooms (the client area
// too), and a script's skin pixels reach the same place.
TEST_F(RenderCommand, ScaleDrawsThePictureAtTheZoom) {
  WriteFile("form.txt", kForm);
  // The same script must run for the plain and the scaled window, or focus and pressed states
  // could differ between the two pictures. The client pictures are both drawn without it.
  WriteFile("events.txt", "click 30 30\nkey Tab\n");
  ASSERT_EQ(Veneer({"render", Path("form.txt"), Path("one.png"), "--events", Path("events.txt")}), 0) << Err.str();
  ASSERT_EQ(Veneer({"render", Path("form.txt"), Path("client.png"), "--client"}), 0) << Err.str();
  TImage one, client;
  ASSERT_TRUE(LoadPng(Path("one.png"), one));
  ASSERT_TRUE(LoadPng(Path("client.png"), client));
  for (Integer k : {2, 3}) {
    ASSERT_EQ(Veneer({"render", Path("form.txt"), Path("big.png"), "--events", Path("events.txt"), "--scale",
                      std::to_string(k)}),
              0)
        << Err.str();
    ASSERT_EQ(Veneer({"render", Path("form.txt"), Path("bigclient.png"), "--client", "--scale", std::to_string(k)}), 0);
    TImage big, bigClient;
    ASSERT_TRUE(LoadPng(Path("big.png"), big));
    ASSERT_TRUE(LoadPng(Path("bigclient.png"), bigClient));
    // The sizes are asserted before the loops because those read the plain picture at x / k and y
    // / k; a larger scaled picture would send them past its edge.
    ASSERT_EQ(big.Width, one.Width * k);
    ASSERT_EQ(big.Height, one.Height * k);
    ASSERT_EQ(bigClient.Width, 90 * k);
    ASSERT_EQ(bigClient.Height, 60 * k);
    // Mismatches are counted over both pictures and checked once per zoom, so a wrong picture
    // gives one failure instead of one for each pixel.
    Integer differ = 0;
    // Integer division maps each k x k block to its source pixel: at k = 3, x = 0 to 2 read source
    // column 0 and x = 3 to 5 read column 1.
    for (Integer y = 0; y < big.Height; ++y)
      for (Integer x = 0; x < big.Width; ++x) differ += big.Pixel(x, y) != one.Pixel(x / k, y / k);
    for (Integer y = 0; y < bigClient.Height; ++y)
      for (Integer x = 0; x < bigClient.Width; ++x) differ += bigClient.Pixel(x, y) != client.Pixel(x / k, y / k);
    EXPECT_EQ(differ, 0) << k;
  }
  ASSERT_EQ(Veneer({"render", Path("form.txt"), Path("frac.png"), "--scale", "1.5"}), 0) << Err.str();
  TImage frac;
  ASSERT_TRUE(LoadPng(Path("frac.png"), frac));
  // The expected width is 1.5 times the plain one with a half rounded up: 96 gives 289 / 2 = 144,
  // and an odd 97 would give 292 / 2 = 146.
  EXPECT_EQ(frac.Width, (one.Width * 3 + 1) / 2);
  // 1.3 lies inside the range but is no multiple of 0.25, so the step is checked as well as the
  // limits. It counts as bad usage, exit code 2, and stops before any output is made.
  EXPECT_EQ(Veneer({"render", Path("form.txt"), Path("o.png"), "--scale", "1.3"}), 2);
  EXPECT_NE(Err.str().find("--scale: the zoom must be a number from 1 to 4 in steps of 0.25"), std::string::npos) << Err.str();
  EXPECT_FALSE(fs::exists(Path("o.png")));
}

TEST_F(RenderCommand, PlaysAScriptAndReadsEveryStoredFormat) {
  WriteFile("form.txt", kForm);
  // Besides the events, the script holds a comment line and an empty last line, both to be
  // skipped. In "char  " the second blank is the character itself, so the reader must not trim the
  // line's end.
  WriteFile("events.txt", "# every kind of event\nmove 5 5\ndown 10 10\nup 10 10\nclick 20 20\n"
                          "drag 1 1 80 50\nkey Tab\nkey Shift+Tab\nkey Alt+A\nchar x\nchar  \n"
                          "wait 250\n\n");
  // The resource form is made from the same text, so both passes of the loop below describe one
  // form and differ only in how it is stored.
  ASSERT_EQ(Veneer({"form", "binary", "--resource", Path("form.txt"), Path("form.res")}), 0);
  for (const char* form : {"form.txt", "form.res"}) {
    ASSERT_EQ(Veneer({"render", Path(form), Path("out.png"), "--events", Path("events.txt"),
                      "--bpp", "8", "--client"}),
              0)
        << Err.str();
    TImage image;
    ASSERT_TRUE(LoadPng(Path("out.png"), image));
    // The width of 90 shows that --client still holds when combined with --bpp and a script.
    EXPECT_EQ(image.Width, 90);
  }
}

TEST_F(RenderCommand, BadInputNamesTheLineExitsOneAndWritesNothing) {
  WriteFile("form.txt", kForm);
  std::string unknownClass = kForm;
  unknownClass.replace(unknownClass.find("TDIBContainer"), 13, "TNoSuchPanel");
  WriteFile("class.txt", unknownClass);
  std::string badProperty = kForm;
  badProperty.replace(badProperty.find("Color ="), 5, "Colour");
  WriteFile("property.txt", badProperty);
  WriteFile("syntax.txt", "object Form1: TForm1\n  Left = \nend\n");  // "end" is taken as the value
  WriteFile("empty.txt", "");
  // An empty Script means no --events option. A Script with an empty ScriptText is passed to the
  // command but never written, which makes the missing-script case.
  struct Case {
    std::string Form, Script, ScriptText, Expected;
  };
  const std::vector<Case> cases = {
      {"class.txt", "", "", "class.txt:9: Class TNoSuchPanel not found"},
      {"property.txt", "", "", "property.txt:15: Property Colour does not exist (in Container.Colour)"},
      {"syntax.txt", "", "", "syntax.txt:4: 'end' expected"},
      {"empty.txt", "", "", "empty.txt: the file is empty"},
      {"missing.txt", "", "", "missing.txt"},
      {"form.txt", "s1", "move 1 2\njump 3 4\n", "s1:2: unknown event 'jump'"},
      {"form.txt", "s2", "click 1\n", "s2:1: 'click' takes 2 numbers"},
      {"form.txt", "s3", "drag 1 2 3 x\n", "s3:1: 'x' is not a valid number"},
      {"form.txt", "s4", "key Hyper+Q\n", "s4:1: unknown key 'Hyper+Q'"},
      {"form.txt", "s5", "char ab\n", "s5:1: 'char' takes exactly one character"},
      {"form.txt", "s6", "wait -5\n", "s6:1: '-5' is not a valid number"},
      {"form.txt", "missing-script", "", "missing-script: cannot be read"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render", Path(c.Form), Path("out.png")};
    if (!c.Script.empty()) {
      if (!c.ScriptText.empty()) WriteFile(c.Script, c.ScriptText);
      args.insert(args.end(), {"--events", Path(c.Script)});
    }
    // Every case exits with 1: the command line is well formed and only the content or presence of
    // a file is wrong.
    EXPECT_EQ(Veneer(args), 1) << c.Form << " " << c.Script;
    EXPECT_NE(Err.str().find(c.Expected), std::string::npos) << Err.str();
    // All cases share one output name, so a picture left by any of them would show here.
    EXPECT_FALSE(fs::exists(Path("out.png"))) << c.Expected;
  }
  // The eleven entries are the five forms written above and the scripts s1 to s6. A temporary file
  // left by any case would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 11);
}

TEST_F(RenderCommand, BadUsageExitsTwo) {
  WriteFile("form.txt", kForm);
  // These cases fail on the arguments alone: FORM or OUT missing, a value not allowed, an option
  // without its value, an unknown option. The first element names its type so that the type of the
  // outer list can be deduced.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"render"}, {"render", Path("form.txt")},
        {"render", Path("form.txt"), Path("o.png"), "--bpp", "16"},
        {"render", Path("form.txt"), Path("o.png"), "--events"},
        {"render", Path("form.txt"), Path("o.png"), "--scale"},
        {"render", Path("form.txt"), Path("o.png"), "--scale", "0.5"},
        {"render", Path("form.txt"), Path("o.png"), "--fast"}})
    EXPECT_EQ(Veneer(args), 2) << Err.str();
}

// FORM and OUT may be "-": the form comes from standard input, the picture goes to standard
// output whole and the summary to standard error.
TEST_F(RenderCommand, DashIsStandardInputAndOutput) {
  WriteFile("form.txt", kForm);
  ASSERT_EQ(Veneer({"render", Path("form.txt"), Path("file.png")}), 0) << Err.str();
  std::istringstream in(kForm);
  // The next call goes to Run() directly because it needs its own input stream, so the text of the
  // first render is cleared by hand. Both streams are compared whole below, and leftovers would
  // break that.
  Out.str("");
  Err.str("");
  ASSERT_EQ(tools::Run(std::vector<std::string>{"render", "-", "-"}, in, Out, Err), 0) << Err.str();
  // Binary mode keeps the PNG bytes free of line-end translation.
  std::ifstream file(Path("file.png"), std::ios::binary);
  EXPECT_EQ(Out.str(), std::string(std::istreambuf_iterator<char>(file), {})) << "the same PNG bytes";
  // The size is that of the whole window, frame included: 96 x 85 around a client area of 90 x 60.
  EXPECT_EQ(Err.str(), "wrote - (96 x 85)\n");
  // A dash taken as a file name would have left a file in the working directory.
  EXPECT_FALSE(fs::exists("-"));
}

// Errors say where and why: a form cut short names the offset where reading failed and what
// was being read, for each command that reads forms; a picture that cannot be written says why.
TEST_F(RenderCommand, ErrorsNameTheOffsetOfAFailedReadAndTheReasonOfAFailedWrite) {
  WriteFile("form.txt", kForm);
  ASSERT_EQ(Veneer({"form", "binary", Path("form.txt"), Path("form.bin")}), 0) << Err.str();
  std::ifstream f(Path("form.bin"), std::ios::binary);
  const std::string binary{std::istreambuf_iterator<char>(f), {}};
  // The cut must fall inside the data of the Container object, past its names, since the expected
  // message ends with "in Container".
  const size_t cut = binary.find("Container") + 40;
  // If the cut lay past the end, substr would return the whole form and nothing would be cut
  // short.
  ASSERT_LT(cut, binary.size());
  WriteFile("cut.bin", binary.substr(0, cut));
  // The offset expected is the length of the shortened file, the point where the next read finds
  // no data.
  const std::string expected = Path("cut.bin") + ": Stream read error at offset " + std::to_string(cut) +
                               " (the end of the data: the form is cut short), in Container";
  // One expected text serves the four commands, so each must report a failed read in the same
  // words.
  for (std::vector<std::string> args : {std::vector<std::string>{"form", "text", Path("cut.bin")},
                                        {"images", Path("cut.bin")},
                                        {"palette", Path("cut.bin")},
                                        {"render", Path("cut.bin"), Path("out.png")}}) {
    SCOPED_TRACE(args[0]);
    EXPECT_EQ(Veneer(args), 1);
    EXPECT_NE(Err.str().find(expected), std::string::npos) << Err.str();
  }
  // The form itself is good here, so the failure comes from writing alone, and it too exits with
  // 1.
  EXPECT_EQ(Veneer({"render", Path("form.txt"), Path("nodir/x.png")}), 1);
  EXPECT_NE(Err.str().find("Cannot create file \"" + Path("nodir/x.png") + "\". The folder \"" + Path("nodir") +
                            "\" does not exist"),
            std::string::npos)
      << Err.str();
}

}  // namespace
}  // namespace veneer::tools
