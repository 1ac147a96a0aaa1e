// Feeds arbitrary text to SetBoundsInTextForm with edits of the objects it names. Text the form
// parser rejects must be refused with EInvalidArgument; text it accepts must come back as a
// form with the same objects, every edited Left, Top, Width and Height reading the new value,
// and a second run of the same edits must change nothing.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/core/SysUtils.h"
#include "tools/StoredForm.h"
#include "tools/TextFormEdit.h"

using namespace veneer;
using namespace veneer::tools;

namespace {

struct TLess {
  bool operator()(const std::string& A, const std::string& B) const { return CompareText(A, B) < 0; }
};

// The objects of a form in order, and the bounds values stored for the objects in Edited.
class TBoundsReader : public TFormVisitor {
public:
  std::map<std::string, Integer, TLess> Edited;
  std::vector<std::string> Objects;
  std::map<std::string, std::vector<std::pair<int, Int64>>, TLess> Bounds;
  bool Walked = false;
  void BeginObject(const TWalkedObject& Object) override { Objects.push_back(Object.ClassName + ":" + Object.Name); }
  bool Property(const TWalkedObject& Object, const std::string& Name, Int64, TReader& Reader) override {
    if (Object.Name.empty() || !Edited.contains(Object.Name)) return false;
    for (int k = 0; k < 4; ++k)
      if (SameText(Name, kBounds[k])) {
        Bounds[Object.Name].emplace_back(k, Reader.ReadInt64());
        return true;
      }
    return false;
  }
  static constexpr const char* kBounds[4] = {"Left", "Top", "Width", "Height"};
};

// Whether Text reads as a form; the walk (Reader.Walked) stops at forms nested beyond its limit.
bool ReadForm(const std::string& Text, TBoundsReader& Reader) {
  TMemoryStream in(std::span<const Byte>(reinterpret_cast<const Byte*>(Text.data()), Text.size())), binary;
  try {
    ObjectTextToBinary(in, binary);
  } catch (const Exception&) {
    return false;
  }
  binary.SetPosition(0);
  TReader reader(binary, 4096);
  try {
    WalkForm(reader, Reader);
    Reader.Walked = true;
  } catch (const EReadError&) {
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  TBoundsReader before;
  const bool isForm = ReadForm(text, before);

  // Every named object once, the values drawn from the input so extremes come up too.
  std::map<std::string, int, TLess> named;
  for (const std::string& object : before.Objects)
    if (const std::string name = object.substr(object.find(':') + 1); !name.empty()) ++named[name];
  std::vector<TBoundsEdit> edits;
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  for (const auto& [name, count] : named) {
    if (count > 1) continue;
    h = h * 1103515245u + 12345u;
    if (h & 0x100) continue;  // leave some objects alone
    edits.push_back({name, Integer(h), Integer(h >> 8) - 100, Integer(h % 1000), -Integer(h >> 16)});
  }
  if (!isForm) edits.push_back({"Form1", 1, 2, 3, 4});

  std::string after;
  try {
    after = SetBoundsInTextForm(text, edits);
  } catch (const EInvalidArgument&) {
    if (isForm) std::abort();  // an accepted form with edits of its own objects must take them
    return 0;
  }
  if (!isForm) std::abort();

  TBoundsReader read;
  for (const TBoundsEdit& e : edits) read.Edited[e.Name] = 0;
  if (!ReadForm(after, read) || read.Objects != before.Objects || read.Walked != before.Walked) std::abort();
  if (read.Walked) {
    for (const TBoundsEdit& e : edits) {
      const Int64 values[] = {e.Left, e.Top, e.Width, e.Height};
      const auto& stored = read.Bounds[e.Name];
      bool seen[4] = {};
      for (const auto& [k, value] : stored) {
        if (value != values[k]) std::abort();
        seen[k] = true;
      }
      if (!(seen[0] && seen[1] && seen[2] && seen[3])) std::abort();
    }
  }
  if (SetBoundsInTextForm(after, edits) != after) std::abort();
  return 0;
}
