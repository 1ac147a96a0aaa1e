// veneer images: listing, extracting PNGs with alpha, importing them back into a list of a form
// in any of its shapes, and clear failures that write nothing.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/FileNames.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "resources/DIBImageList.h"
#include "tools/Commands.h"
#include "tests/tools/CommandFixture.h"

namespace veneer::tools {
namespace {

namespace fs = std::filesystem;

// These tests run veneer's images command on a small stored form and judge it by exit code,
// captured text and the files it leaves. The fixture streams a TImagesRoot holding two image lists
// to form.bin before each test, and the tests list, extract from or import into that file. PNGs
// that one run extracts serve as input for a later import, so the round trip compares pixels with
// the form itself. Written forms are read back through Load, while 16-bit input comes from
// WritePng16, which builds the PNG by hand.
class TImagesRoot : public TComponent {
  VENEER_CLASS(TImagesRoot, TComponent)
public:
  explicit TImagesRoot(TComponent* AOwner) : TComponent(AOwner) {}
  // Components are reported in the order they were added, so Buttons is stored ahead of Empty.
  // Tests that cast Components(0) or Components(1) after loading depend on that order.
  void GetChildren(const TGetChildProc& Proc, TComponent*) override {
    for (Integer i = 0; i < ComponentCount(); ++i) Proc(Components(i));
  }
};
// Registration happens during static initialisation, before a test body runs. The comma operator
// drops the call's result and gives the constant its value.
[[maybe_unused]] const bool kRegistered = (RegisterClass(TImagesRoot::StaticClass()), true);

// Fills colour and alpha bytes alike with a wrapping pattern. With seed 1 the first pixel holds 1,
// 14, 27 and 40, so its alpha is 40 and an import that forced alpha to 255 would fail the byte
// comparison.
void Paint(TMemoryDIB& D, Word W, Word H, Byte Seed) {
  D.Resize(W, H);
  for (size_t i = 0; i < size_t(W) * H * 4; ++i) D.Bits()[i] = Byte(i * 13 + Seed);
}

// Binary mode keeps each byte as stored. A file that cannot be opened gives an empty string, not
// an error.
std::string ReadFile(const fs::path& P) {
  std::ifstream f(P, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Writes one row of 16-bit RGBA samples as a PNG of 16 bits per sample, its image data in one
// stored (uncompressed) deflate block, so the file needs no encoder of its own.
void WritePng16(const fs::path& P, const std::vector<std::array<uint16_t, 4>>& Row) {
  // Bitwise CRC-32 as PNG chunks need it: the register starts as all ones and is inverted at the
  // end.
  auto crc32 = [](const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      c ^= b;
      // The mask 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the
      // polynomial is applied without a branch.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
  };
  // PNG integers go most significant byte first, so 3 becomes 00 00 00 03. The brace list keeps
  // the zero bytes, which a C string would end at.
  auto be32 = [](uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  // The length counts the body alone, while the CRC covers type and body together. Mixing these up
  // makes the chunk unreadable.
  auto chunk = [&](const std::string& type, const std::string& body) {
    return be32(uint32_t(body.size())) + type + body + be32(crc32(type + body));
  };
  // A PNG row starts with its filter byte, then come 8 bytes for each pixel: three pixels give 1 +
  // 24 = 25 bytes.
  std::string raw(1, '\0');  // filter type 0
  for (const auto& px : Row)
    for (uint16_t v : px) raw += {char(v >> 8), char(v)};  // big-endian
  // Adler-32 over the uncompressed bytes: a is one plus their sum, b the sum of the successive
  // values of a. The checksum holds b in the high half, and b must be updated after a.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  // A stored block has a 16-bit length, so a row may have at most 8191 pixels (1 + 8191 * 8 =
  // 65529); a longer one would wrap.
  const uint16_t n = uint16_t(raw.size());
  // Two zlib header bytes, a byte marking the final stored block, then the length and its
  // complement, low byte first. For 25 bytes these are 19 00 E6 FF.
  const std::string zlib = std::string{'\x78', '\x01', '\x01', char(n), char(n >> 8), char(~n), char(~n >> 8)} +
                           raw + be32((b << 16) | a);
  std::ofstream f(P, std::ios::binary);
  // The header gives the row's width, a height of 1, 16 bits per sample and colour type 6 (RGBA);
  // the three zeros select the standard compression and filtering and no interlacing.
  f << "\x89PNG\r\n\x1a\n"
    << chunk("IHDR", be32(uint32_t(Row.size())) + be32(1) + std::string{16, 6, 0, 0, 0})
    << chunk("IDAT", zlib) << chunk("IEND", "");
  // A fatal assertion needs a function returning void. It leaves only this helper, so the calling
  // test carries on after a failure here.
  ASSERT_TRUE(f.good());
}

class ImagesCommand : public CommandTest {
protected:
  ImagesCommand() : CommandTest("images") {}
  // Builds the form in memory and saves it for the test about to run. The base SetUp goes first,
  // ahead of the use of Dir.
  void SetUp() override {
    CommandTest::SetUp();
    // Two lists, one of them empty.
    TImagesRoot root(nullptr);
    root.SetName("Form1");
    // Passing root as the owner is what puts the list among the components that GetChildren
    // reports.
    auto* buttons = new TDIBImageList(&root);
    buttons->SetName("Buttons");
    TDIBImagesItem* up = buttons->DIBImages()->Add();
    up->SetDisplayName("Up");
    Paint(*up->DIB(), 5, 3, 1);
    TDIBImagesItem* glow = buttons->DIBImages()->Add();
    // The slash cannot be part of a file name, so extraction has to replace it: the file becomes
    // Buttons_1_Glow_1.png.
    glow->SetDisplayName("Glow/1");
    Paint(*glow->DIB(), 2, 7, 2);
    // Opacity and angle differ from the values listed for Up, so a listing that ignored the stored
    // settings would be noticed.
    glow->DIB()->SetOpacity(128);
    glow->DIB()->SetAngle(90);
    (new TDIBImageList(&root))->SetName("Empty");
    TMemoryStream m;
    {
      // The writer lives in its own block so that it is destroyed, with anything it still buffers
      // written out, before the stream is saved.
      TWriter w(m);
      w.WriteRootComponent(&root);
    }
    Form = Dir / "form.bin";
    m.SaveToFile(Form.string());
  }
  /// The lists of a stored form, read back with the toolkit.
  static std::unique_ptr<TImagesRoot> Load(const fs::path& P) { return LoadRoot<TImagesRoot>(P); }

  // Written afresh for each test. Tests send their results to other paths, so this file stays a
  // valid source throughout a test.
  fs::path Form;
};

TEST_F(ImagesCommand, ListsEveryImageWithIndexNameSizeAndSettings) {
  ASSERT_EQ(Veneer({"images", Form.string()}), 0) << Err.str();
  const std::string out = Out.str();
  EXPECT_NE(out.find("Buttons (2 images)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  0  Up  5 x 3  angle 0, opacity 255, scale 100, masked no"), std::string::npos) << out;
  // The listing shows the stored name with its slash, unlike the name of the extracted file.
  EXPECT_NE(out.find("  1  Glow/1  2 x 7  angle 90, opacity 128"), std::string::npos) << out;
  EXPECT_NE(out.find("Empty (0 images)\n"), std::string::npos) << out;
}

TEST_F(ImagesCommand, ExtractedPngsKeepAlphaAndImportBringsThemBackInEveryFormShape) {
  // A folder whose name no 8-bit code page holds: names are UTF-8 all the way to the files.
  const fs::path pngs = Dir / PathOf("pngs-\u03a9\u0416");
  ASSERT_EQ(Veneer({"images", "extract", Form.string(), Utf8Of(pngs)}), 0) << Err.str();
  // File names are made of the list's name, the image's index and its display name, so equal
  // display names in one list do not collide.
  EXPECT_TRUE(fs::exists(pngs / "Buttons_0_Up.png"));
  EXPECT_TRUE(fs::exists(pngs / "Buttons_1_Glow_1.png"));

  // The same form as text and resource-wrapped.
  TMemoryStream bin, text, res;
  bin.LoadFromFile(Form.string());
  FormToText(bin, text);
  // The conversion to text has read the stream to its end, so it must be rewound before it is
  // converted again.
  bin.SetPosition(0);
  FormToBinary(bin, res, true);
  text.SaveToFile((Dir / "form.txt").string());
  res.SaveToFile((Dir / "form.res").string());

  for (const char* name : {"form.bin", "form.txt", "form.res"}) {
    SCOPED_TRACE(name);
    const fs::path in = Dir / name, out = Dir / (std::string("new-") + name);
    // The list is named in lower case on purpose: the lookup ignores case. The PNGs are given in
    // reverse, which shows that new entries follow the order of the arguments.
    ASSERT_EQ(Veneer({"images", "import", in.string(), "empty", out.string(),
                      Utf8Of(pngs / "Buttons_1_Glow_1.png"), Utf8Of(pngs / "Buttons_0_Up.png")}), 0)
        << Err.str();
    // The whole output is compared, so text left over from an earlier run would fail this.
    EXPECT_EQ(Out.str(), "2 images appended to Empty (now 2)\n");
    TMemoryStream a, b;
    a.LoadFromFile(in.string());
    b.LoadFromFile(out.string());
    EXPECT_EQ(DetectFormFormat(b), DetectFormFormat(a)) << "the form keeps its shape";

    auto root = Load(out);
    auto* source = As<TDIBImageList>(root->FindComponent("Buttons"));
    auto* target = As<TDIBImageList>(root->FindComponent("Empty"));
    ASSERT_EQ(source->DIBImages()->Count(), 2) << "the other list is untouched";
    ASSERT_EQ(target->DIBImages()->Count(), 2);
    // Each pair is a source index and the index its copy landed at: Glow/1, entry 1 of Buttons,
    // was named first and is entry 0 of Empty.
    for (auto [from, to] : {std::pair{1, 0}, std::pair{0, 1}}) {
      const TMemoryDIB& s = *source->DIBImages()->Items(from)->DIB();
      const TMemoryDIB& t = *target->DIBImages()->Items(to)->DIB();
      // The sizes must match before the comparison below, which takes its length from the source
      // and could otherwise read past the target's pixels.
      ASSERT_EQ(t.Width(), s.Width());
      ASSERT_EQ(t.Height(), s.Height());
      EXPECT_EQ(0, std::memcmp(t.Bits(), s.Bits(), size_t(s.Width()) * s.Height() * 4)) << "alpha included";
    }
    // An imported entry is named after the file without its extension, so the original Glow/1 does
    // not come back.
    EXPECT_EQ(target->DIBImages()->Items(0)->DisplayName(), "Buttons_1_Glow_1");
  }

  // Appending to a list that has entries, in a form whose root class the tool does not know.
  std::string t = ReadFile(Dir / "form.txt");
  // The 11 is the length of TImagesRoot. If the text lacked that name, replace would throw, as
  // find would return npos.
  t.replace(t.find("TImagesRoot"), 11, "TUnknownForm");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // command opens it.
  std::ofstream(Dir / "unknown.txt", std::ios::binary) << t;
  ASSERT_EQ(Veneer({"images", "import", (Dir / "unknown.txt").string(), "Buttons", (Dir / "u2.txt").string(),
                    Utf8Of(pngs / "Buttons_0_Up.png")}), 0) << Err.str();
  ASSERT_EQ(Veneer({"images", (Dir / "u2.txt").string()}), 0);
  EXPECT_NE(Out.str().find("Buttons (3 images)"), std::string::npos) << Out.str();
  EXPECT_NE(Out.str().find("  2  Buttons_0_Up  5 x 3"), std::string::npos) << Out.str();

  // --masked marks the new entries to be drawn by their alpha; without it they are not.
  ASSERT_EQ(Veneer({"images", "import", "--masked", (Dir / "u2.txt").string(), "Buttons", (Dir / "u3.txt").string(),
                    Utf8Of(pngs / "Buttons_0_Up.png")}), 0) << Err.str();
  ASSERT_EQ(Veneer({"images", (Dir / "u3.txt").string()}), 0);
  // Entry 2 came from the earlier import without the option and must stay unmasked: --masked
  // applies to the entries being added, not to the whole list.
  EXPECT_NE(Out.str().find("  2  Buttons_0_Up  5 x 3  angle 0, opacity 255, scale 100, masked no"), std::string::npos)
      << Out.str();
  EXPECT_NE(Out.str().find("  3  Buttons_0_Up  5 x 3  angle 0, opacity 255, scale 100, masked yes"), std::string::npos)
      << Out.str();
}

TEST_F(ImagesCommand, BadInputFailsClearlyAndWritesNothing) {
  std::ofstream(Dir / "fake.png", std::ios::binary) << "GIF89a not a png at all";
  ASSERT_EQ(Veneer({"images", "extract", Form.string(), (Dir / "p").string()}), 0);
  const std::string png = ReadFile(Dir / "p" / "Buttons_0_Up.png");
  // Half a real PNG still has its signature, so it gets past the check that stops fake.png and
  // must be caught as damaged.
  std::ofstream(Dir / "cut.png", std::ios::binary) << png.substr(0, png.size() / 2);
  std::ofstream(Dir / "text.txt", std::ios::binary) << "hello";
  const fs::path out = Dir / "out.bin";

  // Code 2 stands for a faulty command line, 1 for a failure in the work itself. The unknown list
  // is paired with the cut PNG, so that case also shows which of the two errors is reported.
  struct Case {
    std::vector<std::string> Args;
    int Code;
    const char* Message;
  } cases[] = {
      {{"images", "import", Form.string(), "Buttons", out.string(), (Dir / "fake.png").string()}, 1, "not a PNG image"},
      {{"images", "import", Form.string(), "Buttons", out.string(), (Dir / "cut.png").string()}, 1, "damaged PNG image"},
      {{"images", "import", Form.string(), "Nope", out.string(), (Dir / "cut.png").string()}, 1,
       "no image list named Nope (it has Buttons, Empty)"},
      {{"images", (Dir / "text.txt").string()}, 1, "not a stored form"},
      {{"images", (Dir / "missing.bin").string()}, 1, "Cannot open file"},
      {{"images", "import", Form.string(), "Buttons", out.string()}, 2, "veneer images import: FILE.png is required"},
      {{"images"}, 2, "missing FORM"},
      {{"images", Dir.string()}, 1, "It is a folder"},
      {{"images", "extract", Dir.string(), (Dir / "x").string()}, 1, "It is a folder"},
      {{"images", "import", Form.string(), "Buttons", Dir.string(), (Dir / "p" / "Buttons_0_Up.png").string()}, 1,
       "It is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args.back());
    EXPECT_EQ(Veneer(c.Args), c.Code);
    EXPECT_NE(Err.str().find(c.Message), std::string::npos) << Err.str();
    // No case may create the output, not even those that fail after reading a valid form.
    EXPECT_FALSE(fs::exists(out));
  }

  // A damaged image is listed with its stored size and the reason its pixels were not read.
  std::string bytes = ReadFile(Form);
  // The stored name is preceded by its length, 8. The literal is split because D is a hex digit
  // and would otherwise be taken into the escape. The first match belongs to Up, the first image
  // written.
  const size_t data = bytes.find("\x08" "DIB.Data");
  ASSERT_NE(data, std::string::npos);
  // Skips 9 bytes of length and name, 1 byte of value type and 4 bytes of data length to reach the
  // first data byte. XOR with a nonzero value is sure to change it.
  bytes[data + 9 + 1 + 4] ^= 0x55;  // the container's method tag
  std::ofstream(Dir / "damaged.bin", std::ios::binary) << bytes;
  ASSERT_EQ(Veneer({"images", (Dir / "damaged.bin").string()}), 0) << Err.str();
  EXPECT_NE(Out.str().find("  0  Up  5 x 3"), std::string::npos) << Out.str();
  EXPECT_NE(Out.str().find("[pixels not read: "), std::string::npos) << Out.str();

  // A stored size no image can have is listed, but not extracted.
  std::ofstream(Dir / "huge.txt", std::ios::binary)
      << "object Form1: TSomeForm\n  object Big: TDIBImageList\n    DIBImages = <\n      item\n"
         "        DIB.Height = 8000\n        DIB.Width = 9000\n      end>\n  end\nend\n";
  ASSERT_EQ(Veneer({"images", (Dir / "huge.txt").string()}), 0) << Err.str();
  // The item has no display name in the text, so its class name is listed in its place.
  EXPECT_NE(Out.str().find("  0  TDIBImagesItem  9000 x 8000"), std::string::npos) << Out.str();
  for (const char* keepGoing : {"", "--keep-going"}) {
    std::vector<std::string> args{"images", "extract", (Dir / "huge.txt").string(), (Dir / "h").string()};
    // Position 2 lies after the word extract and before the form's path, so the option belongs to
    // the subcommand.
    if (*keepGoing) args.insert(args.begin() + 2, keepGoing);
    // Even --keep-going fails here, since the only image is the one that cannot be extracted.
    EXPECT_EQ(Veneer(args), 1) << Err.str();
    EXPECT_NE(Err.str().find("Big 0 (TDIBImagesItem): 9000 x 8000 pixels"), std::string::npos) << Err.str();
    EXPECT_FALSE(fs::exists(Dir / "h")) << "no folder for nothing written";
  }

  // An entry whose pixels cannot be decoded is named, and the command fails having written
  // nothing: the extraction is all or nothing.
  EXPECT_EQ(Veneer({"images", "extract", (Dir / "damaged.bin").string(), (Dir / "d").string()}), 1);
  EXPECT_NE(Err.str().find("Buttons 0 (Up): its pixels cannot be read ("), std::string::npos) << Err.str();
  EXPECT_NE(Out.str().find("nothing written: 1 image cannot be extracted"), std::string::npos) << Out.str();
  EXPECT_FALSE(fs::exists(Dir / "d"));
  // --keep-going writes the entries that could be read (never an empty PNG for the other) and
  // still fails.
  EXPECT_EQ(Veneer({"images", "extract", "--keep-going", (Dir / "damaged.bin").string(), (Dir / "d").string()}), 1);
  EXPECT_NE(Out.str().find("1 image written, 1 skipped"), std::string::npos) << Out.str();
  EXPECT_FALSE(fs::exists(Dir / "d" / "Buttons_0_Up.png"));
  EXPECT_TRUE(fs::exists(Dir / "d" / "Buttons_1_Glow_1.png"));

  // A form cut short is refused.
  std::ofstream(Dir / "short.bin", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  // The cut bytes still carry the changed tag, but a damaged image alone lists with code 0, so
  // this failure comes from the cut.
  EXPECT_EQ(Veneer({"images", (Dir / "short.bin").string()}), 1);
  EXPECT_NE(Err.str().find("short.bin: "), std::string::npos) << Err.str();
}

// The scaling equals v / 257, and the samples lie close to its halfway points: 128 gives 0, 129
// gives 1 and 32767 gives 127. Keeping just the high byte would turn 1500 into 5 and 129 into 0.
TEST_F(ImagesCommand, SixteenBitSamplesAreRoundedToEightBits) {
  // Each sample v becomes round(v * 255 / 65535): 1500 is 5.84 and must give 6, 32896 gives 128.
  const std::vector<std::array<uint16_t, 4>> row = {
      {0, 1500, 65535, 1500}, {32896, 32767, 128, 65535}, {65535, 129, 40000, 32896}};
  WritePng16(Dir / "deep.png", row);
  const fs::path out = Dir / "deep.bin";
  ASSERT_EQ(Veneer({"images", "import", Form.string(), "Empty", out.string(), (Dir / "deep.png").string()}), 0)
      << Err.str();
  auto root = Load(out);
  // Component 1 is Empty, so the imported image is its item 0. The reference points into root,
  // which must outlive it.
  const TMemoryDIB& d = *static_cast<TDIBImageList*>(root->Components(1))->DIBImages()->Items(0)->DIB();
  ASSERT_EQ(d.Width(), 3);
  for (size_t x = 0; x < row.size(); ++x) {
    SCOPED_TRACE(x);
    const Byte* p = d.Bits() + x * 4;  // blue, green, red, alpha
    // Adding 32767, just under half the divisor, turns the truncating division into rounding:
    // (1500 * 255 + 32767) / 65535 is 6. The largest sum, 16744192, fits easily in 32 bits.
    auto eight = [](uint16_t v) { return int((unsigned(v) * 255 + 32767) / 65535); };
    // The PNG row is in red, green, blue, alpha order, so red and blue swap places in the
    // comparison.
    EXPECT_EQ(int(p[2]), eight(row[x][0]));
    EXPECT_EQ(int(p[1]), eight(row[x][1]));
    EXPECT_EQ(int(p[0]), eight(row[x][2]));
    EXPECT_EQ(int(p[3]), eight(row[x][3]));
  }
}

TEST_F(ImagesCommand, FormsWithoutDIBImagesSayWhatTheyHoldAndExtractCreatesNothing) {
  struct Case {
    const char* Form;
    const char* Said;
  } cases[] = {
      {"object Form1: TSomeForm\n  object Icons: TImageList\n    Height = 16\n  end\nend\n",
       "no DIB image lists; found Icons (TImageList), which this tool does not read"},
      {"object Form1: TSomeForm\n  Left = 1\nend\n", "no image lists"},
      {"object Form1: TSomeForm\n  object L: TDIBImageList\n  end\nend\n", "its image lists hold no images"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Said);
    std::ofstream(Dir / "other.txt", std::ios::binary) << c.Form;
    // Having nothing to extract counts as success; the text alone tells the user why.
    ASSERT_EQ(Veneer({"images", "extract", (Dir / "other.txt").string(), (Dir / "out").string()}), 0) << Err.str();
    EXPECT_NE(Out.str().find(c.Said), std::string::npos) << Out.str();
    EXPECT_NE(Out.str().find("nothing extracted"), std::string::npos) << Out.str();
    EXPECT_FALSE(fs::exists(Dir / "out"));
  }
  // The file still holds the loop's last form, whose list is empty; listing it succeeds as well.
  ASSERT_EQ(Veneer({"images", (Dir / "other.txt").string()}), 0);
  ASSERT_EQ(Veneer({"images", "extract", (Dir / "other.txt").string(), (Dir / "out").string()}), 0);
  // Puts the first form back to show that listing names the unread TImageList just as extracting
  // does.
  std::ofstream(Dir / "other.txt", std::ios::binary) << cases[0].Form;
  ASSERT_EQ(Veneer({"images", (Dir / "other.txt").string()}), 0) << Err.str();
  EXPECT_NE(Out.str().find(cases[0].Said), std::string::npos) << Out.str();
}

TEST_F(ImagesCommand, FormsComeFromStandardInputAndGoToStandardOutput) {
  std::istringstream in(ReadFile(Form));
  // Calling Run directly bypasses the Veneer helper, so the captured streams are cleared by hand.
  Out.str("");
  Err.str("");
  ASSERT_EQ(tools::Run(std::vector<std::string>{"images", "-"}, in, Out, Err), 0) << Err.str();
  EXPECT_NE(Out.str().find("Buttons (2 images)"), std::string::npos) << Out.str();

  ASSERT_EQ(Veneer({"images", "extract", Form.string(), (Dir / "p").string()}), 0) << Err.str();
  // The first stream has been read already, so the second run gets a fresh one.
  std::istringstream again(ReadFile(Form));
  // Out becomes the form file below, so text left by the extraction would end up in front of the
  // form's bytes.
  Out.str("");
  ASSERT_EQ(tools::Run(std::vector<std::string>{"images", "import", "-", "Buttons", "-",
                                                (Dir / "p" / "Buttons_0_Up.png").string()},
                       again, Out, Err),
            0)
      << Err.str();
  // With the form going to standard output, the report moves to the error stream to keep the two
  // apart.
  EXPECT_NE(Err.str().find("1 image appended to Buttons (now 3)"), std::string::npos) << Err.str();
  std::ofstream(Dir / "piped.bin", std::ios::binary) << Out.str();
  // The loaded root is a temporary that lives to the end of the full expression, long enough for
  // the count to be read.
  EXPECT_EQ(static_cast<TDIBImageList*>(Load(Dir / "piped.bin")->Components(0))->DIBImages()->Count(), 3);
}

}  // namespace
}  // namespace veneer::tools
