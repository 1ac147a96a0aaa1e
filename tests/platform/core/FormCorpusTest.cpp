// Real form files, written by the toolkit's IDEs, converted between the binary and the text form
// and back. The files are third-party test data outside the repository: the folder is
// VENEER_FORMS_DIR, or shared/testdata/forms beside the source tree or beside one of its parent
// folders (a worktree sits a level or two below). Where the build requires the corpus
// (VENEER_CORPUS_REQUIRED, set by the ci preset) a missing one fails the tests; elsewhere it
// skips them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"

namespace veneer {
namespace {

namespace fs = std::filesystem;

#ifdef VENEER_CORPUS_REQUIRED
#define VENEER_CORPUS_MISSING() GTEST_FAIL() << "this build requires the form corpus: "
#else
#define VENEER_CORPUS_MISSING() GTEST_SKIP()
#endif

fs::path FormsDir() {
  if (const char* env = std::getenv("VENEER_FORMS_DIR"); env && *env) return env;
  const fs::path beside = fs::path("shared") / "testdata" / "forms";
  fs::path dir = fs::path(VENEER_SOURCE_DIR).lexically_normal();
  for (int up = 0; up < 3 && dir.has_parent_path() && dir != dir.parent_path(); ++up) {
    dir = dir.parent_path();
    if (fs::is_directory(dir / beside)) return dir / beside;
  }
  return fs::path(VENEER_SOURCE_DIR) / ".." / beside;
}

// Binary mode keeps CRLF pairs and other bytes as they are, which the byte comparisons need. A
// file that cannot be opened gives an empty string: without a manifest there are no rows, and each
// binary file then fails at its row lookup.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A missing folder gives an empty list, which the tests turn into a skip. Subfolders are not
// entered, and the result is sorted because directory iteration has no defined order.
std::vector<fs::path> Files(const char* sub) {
  std::vector<fs::path> out;
  const fs::path dir = FormsDir() / sub;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::string Str(const TMemoryStream& m) {
  return std::string(reinterpret_cast<const char*>(m.Bytes().data()), m.Bytes().size());
}

TMemoryStream FromString(const std::string& s) {
  return TMemoryStream(std::span<const Byte>(reinterpret_cast<const Byte*>(s.data()), s.size()));
}

// The MANIFEST row of each file: its value types and component prefix flags.
struct ManifestRow {
  std::set<std::string> Types;
  std::set<std::string> Flags;
};

// Cuts the text between the key and the next semicolon, or the end, and splits it at slashes. In
// "types=A/B;flags=C" the key types= is at 0 and the semicolon at 9, so 9 - 0 - 6 = 3 characters
// are taken, "A/B". A missing key and an empty list both give an empty set.
std::set<std::string> SplitField(const std::string& notes, const std::string& key) {
  std::set<std::string> out;
  const size_t at = notes.find(key);
  if (at == std::string::npos) return out;
  size_t end = notes.find(';', at);
  std::string list = notes.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
  std::stringstream ss(list);
  for (std::string item; std::getline(ss, item, '/');) out.insert(item);
  return out;
}

std::map<std::string, ManifestRow> ReadManifest() {
  std::map<std::string, ManifestRow> rows;
  std::stringstream in(ReadFile(FormsDir() / "MANIFEST.tsv"));
  std::string line;
  // The first line holds the column headings and is dropped.
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> cols;
    std::stringstream ls(line);
    for (std::string c; std::getline(ls, c, '\t');) cols.push_back(c);
    // The notes are the eighth column, so shorter rows are ignored. A file whose row is ignored
    // fails later, when its entry is looked up.
    if (cols.size() < 8) continue;
    rows[cols[0]] = {SplitField(cols[7], "types="), SplitField(cols[7], "flags=")};
  }
  return rows;
}

// Walks a component stream and collects the tags of its values and the prefix flags.
class TagCollector {
public:
  explicit TagCollector(TReader& r) : R(r) {}
  std::set<std::string> Types, Flags;

  // Reads one component: an optional prefix, two strings, properties up to a list end, then child
  // components up to a second list end. Children have the same layout, hence the recursion. The
  // signature is not part of it and must be read beforehand.
  void Object() {
    TFilerFlags flags = 0;
    Integer pos = 0;
    R.ReadPrefix(flags, pos);
    if (flags & ffInherited) Flags.insert("inherited");
    if (flags & ffChildPos) Flags.insert("childpos");
    if (flags & ffInline) Flags.insert("inline");
    R.ReadStr();
    R.ReadStr();
    while (!R.EndOfList()) {
      R.ReadStr();
      Value();
    }
    R.ReadListEnd();
    while (!R.EndOfList()) Object();
    R.ReadListEnd();
  }

private:
  // NextValue leaves the tag in place, so it can be recorded before the value is consumed. Lists
  // and collections are opened by hand because SkipValue would pass over their nested tags unseen.
  void Value() {
    const TValueType t = R.NextValue();
    Types.insert(ValueTypeName(t));
    switch (t) {
      case vaList:
        R.ReadValue();
        while (!R.EndOfList()) Value();
        R.ReadListEnd();
        break;
      case vaCollection:
        R.ReadValue();
        while (!R.EndOfList()) {
          // An item may have an order value before its list. It goes through Value so that its tag
          // is counted, while the list tag opening the item is not.
          if (R.NextValue() != vaList) Value();
          R.ReadListBegin();
          while (!R.EndOfList()) {
            R.ReadStr();
            Value();
          }
          R.ReadListEnd();
        }
        R.ReadListEnd();
        break;
      default: R.SkipValue();
    }
  }
  TReader& R;
};

void CheckBinaryFile(const fs::path& path, const std::map<std::string, ManifestRow>& manifest);
void CheckTextFile(const fs::path& path);

// Copies a component stream value by value, storing wide strings whose characters all fit in a
// byte as 8-bit strings: the text form does not tell the two apart, so that is the one change
// a round trip through text makes.
class NarrowingCopy {
public:
  NarrowingCopy(TReader& r, TWriter& w) : R(r), W(w) {}
  // Stays set once any string has been narrowed, and has to be read after Object returns.
  bool Narrowed = false;

  void Object() {
    TFilerFlags flags = 0;
    Integer pos = 0;
    R.ReadPrefix(flags, pos);
    W.WritePrefix(flags, pos);
    W.WriteStr(R.ReadStr());
    W.WriteStr(R.ReadStr());
    Properties();
    while (!R.EndOfList()) Object();
    R.ReadListEnd();
    W.WriteListEnd();
  }

private:
  // Consumes the closing list end and writes one too, so callers must not close the list again.
  // Components and collection items share this.
  void Properties() {
    while (!R.EndOfList()) {
      W.WriteStr(R.ReadStr());
      Value();
    }
    R.ReadListEnd();
    W.WriteListEnd();
  }

  void Value() {
    const TValueType t = R.NextValue();
    // An empty wide string passes the test as well, since all_of is true for an empty range, and
    // becomes an empty 8-bit string. Below 256 the conversion to char loses nothing: U+00E9
    // becomes byte 0xE9.
    if (t == vaWString) {
      const std::u16string w = R.ReadWideString();
      if (std::all_of(w.begin(), w.end(), [](char16_t c) { return c < 256; })) {
        W.WriteString(std::string(w.begin(), w.end()));
        Narrowed = true;
      } else {
        W.WriteWideString(w);
      }
      return;
    }
    if (t == vaList) {
      R.ReadValue();
      W.WriteListBegin();
      while (!R.EndOfList()) Value();
      R.ReadListEnd();
      W.WriteListEnd();
      return;
    }
    if (t == vaCollection) {
      R.ReadValue();
      W.WriteValue(vaCollection);
      while (!R.EndOfList()) {
        // WriteInteger picks the tag from the value, so the order value is rewritten rather than
        // copied byte for byte.
        if (R.NextValue() != vaList) W.WriteInteger(R.ReadInteger());
        R.ReadListBegin();
        W.WriteListBegin();
        Properties();
      }
      R.ReadListEnd();
      W.WriteListEnd();
      return;
    }
    // Any other value is copied byte for byte.
    const Int64 start = R.Position();
    // Skipping serves only to find where the value ends. The reader then goes back to the start
    // and copies the raw bytes, which keeps the original tag whatever it is.
    R.SkipValue();
    const Int64 end = R.Position();
    R.SetPosition(start);
    std::vector<Byte> bytes(size_t(end - start));
    R.Read(bytes.data(), Int64(bytes.size()));
    W.Write(bytes.data(), Int64(bytes.size()));
  }

  TReader& R;
  TWriter& W;
};

// The payload as a round trip through text gives it back; sets Narrowed when that differs.
std::string Normalised(const std::string& payload, bool& narrowed) {
  TMemoryStream in = FromString(payload);
  TMemoryStream out;
  {
    TReader reader(in);
    TWriter writer(out);
    // The signature is handled here because Object starts at the prefix. The flag is fetched
    // before the block ends, and the block must end before Str(out), so that the writer is gone
    // and its buffer has reached the stream.
    reader.ReadSignature();
    writer.WriteSignature();
    NarrowingCopy copy(reader, writer);
    copy.Object();
    narrowed = copy.Narrowed;
  }
  return Str(out);
}

TEST(FormCorpus, BinaryFilesRoundTripThroughText) {
  const auto files = Files("binary");
  if (files.empty()) VENEER_CORPUS_MISSING() << "form corpus not found in " << FormsDir() << " (set VENEER_FORMS_DIR)";
  const auto manifest = ReadManifest();
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    try {
      CheckBinaryFile(path, manifest);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.ClassName() << ": " << e.Message();
    }
  }
}

void CheckBinaryFile(const fs::path& path, const std::map<std::string, ManifestRow>& manifest) {
  // These hold empty wide strings in string lists, which come back as empty 8-bit strings.
  static const std::set<std::string> narrowedFiles = {"sed__Q_Surfs.dfm", "sed__SED_About.dfm"};
  {
    const std::string file = ReadFile(path);
    TMemoryStream in = FromString(file);
    // There is no rewind before the header is read, so this relies on detection leaving the stream
    // at its start.
    ASSERT_EQ(DetectFormFormat(in), fsResource);

    std::string resName;
    const Int64 size = ReadResourceHeader(in, &resName);
    const Int64 headerSize = in.Position();
    // Keeps the substr below within the file. Bytes after the payload are allowed, and for that
    // reason the later comparison stops at headerSize + size.
    ASSERT_LE(headerSize + size, Int64(file.size()));
    const std::string payload = file.substr(size_t(headerSize), size_t(size));

    in.SetPosition(0);
    TMemoryStream text;
    ObjectResourceToText(in, text);
    EXPECT_EQ(in.Position(), headerSize + size) << "reads exactly the payload";

    // Text back to a bare stream: the same bytes as the payload.
    text.SetPosition(0);
    TMemoryStream binary;
    ObjectTextToBinary(text, binary);
    bool narrowed = false;
    const std::string expected = Normalised(payload, narrowed);
    // Narrowing must occur in the listed files and in no others, so a change in either direction
    // is reported instead of being absorbed by the normalised copy.
    EXPECT_EQ(narrowed, narrowedFiles.count(path.filename().string()) != 0);
    // Testing the comparison as a Boolean keeps a failure from printing two whole binary files.
    EXPECT_TRUE(Str(binary) == expected) << "binary differs after text round trip";

    // Text back to the resource-wrapped form: the file up to the end of its payload.
    text.SetPosition(0);
    TMemoryStream res;
    ObjectTextToResource(text, res);
    TMemoryStream expectedRes;
    // The header is rebuilt with the size of the normalised payload, which can be smaller: an
    // empty wide string takes 5 bytes, tag and four-byte count, while an empty short string takes
    // 2.
    WriteResourceHeader(expectedRes, resName, Cardinal(expected.size()));
    expectedRes.WriteBuffer(expected.data(), Int64(expected.size()));
    EXPECT_TRUE(Str(res) == Str(expectedRes)) << "resource form differs";
    // Without narrowing, the result can be held against the file itself, which also checks the
    // header bytes.
    if (!narrowed) {
      EXPECT_TRUE(Str(res) == file.substr(0, size_t(headerSize + size)));
    }

    // The tags met agree with the corpus manifest.
    TMemoryStream p = FromString(payload);
    TReader reader(p);
    reader.ReadSignature();
    TagCollector tags(reader);
    tags.Object();
    const auto row = manifest.find("binary/" + path.filename().string());
    ASSERT_NE(row, manifest.end());
    // The sets must be equal, so a tag missing from the manifest fails just like one listed there
    // but never met.
    EXPECT_EQ(tags.Types, row->second.Types);
    EXPECT_EQ(tags.Flags, row->second.Flags);
    EXPECT_EQ(reader.Position(), size) << "the stream fills the payload";
  }
}

TEST(FormCorpus, TextFilesRoundTripThroughBinary) {
  const auto files = Files("text");
  if (files.empty()) VENEER_CORPUS_MISSING() << "form corpus not found in " << FormsDir() << " (set VENEER_FORMS_DIR)";
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    try {
      CheckTextFile(path);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.ClassName() << ": " << e.Message();
    }
  }
}

void CheckTextFile(const fs::path& path) {
  {
    const std::string file = ReadFile(path);
    TMemoryStream in = FromString(file);
    const TFormStreamFormat format = DetectFormFormat(in);
    ASSERT_TRUE(format == fsText || format == fsUTF8Text);

    TMemoryStream binary;
    TStreamOriginalFormat original = sofUnknown;
    ObjectTextToBinary(in, binary, original);
    EXPECT_EQ(original, format == fsUTF8Text ? sofUTF8Text : sofText);

    // Line breaks and the byte order mark belong to the text form only, so they are taken from the
    // file and passed as options. A CRLF found anywhere selects lbCRLF for the whole output.
    TObjectTextOptions options;
    options.LineBreak = file.find("\r\n") != std::string::npos ? lbCRLF : lbLF;
    options.UTF8Bom = original == sofUTF8Text;
    binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(binary, text, options);
    const std::string back = Str(text);
    if (back != file) {
      size_t at = 0;
      while (at < back.size() && at < file.size() && back[at] == file[at]) ++at;
      // Shows up to 80 bytes of context before the difference. The test avoids unsigned wraparound
      // near the start: at 100 the excerpt begins at 20, at 50 it begins at 0. As from never
      // exceeds at, it is a valid substr position in both strings, even when one is a prefix of
      // the other.
      const size_t from = at < 80 ? 0 : at - 80;
      ADD_FAILURE() << "text differs at byte " << at << "\n--- file:\n"
                    << file.substr(from, 200) << "\n--- written:\n" << back.substr(from, 200);
    }
  }
}

}  // namespace
}  // namespace veneer
