// Feeds arbitrary bytes to the text form parser. Bad text must end in the toolkit's exceptions,
// never in a crash, an out-of-bounds access or a foreign exception, and what the parser accepts
// must convert back to text the same way.
//
// The target also demands that the accepted stream survives binary -> text -> binary byte for
// byte; VENEER_FUZZ_ROUNDTRIP=0 turns that check off.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"

using namespace veneer;

namespace {

bool Same(const TMemoryStream& a, const TMemoryStream& b) {
  const auto x = a.Bytes(), y = b.Bytes();
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size()) == 0;
}

const bool kRoundTrip = [] {
  const char* v = std::getenv("VENEER_FUZZ_ROUNDTRIP");
  return v == nullptr || std::strcmp(v, "0") != 0;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  TMemoryStream text(std::span<const Byte>(data, size));
  TMemoryStream binary;
  try {
    ObjectTextToBinary(text, binary);
  } catch (const Exception&) {
    return 0;  // rejected with a message: fine
  }

  binary.SetPosition(0);
  TMemoryStream again;
  try {
    ObjectBinaryToText(binary, again);
  } catch (const Exception&) {
    if (kRoundTrip) std::abort();
    return 0;
  }
  if (!kRoundTrip) return 0;
  again.SetPosition(0);
  TMemoryStream binaryAgain;
  ObjectTextToBinary(again, binaryAgain);
  if (!Same(binary, binaryAgain)) std::abort();
  return 0;
}
