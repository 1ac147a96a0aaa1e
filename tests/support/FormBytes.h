#pragma once
// Binary component streams in tests: a root written by the writer, and edits that find a
// property and put other bytes in a binary property, to make the stored forms that a writer
// would never produce.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Filer.h"
#include "platform/core/FilerTypes.h"
#include "platform/core/Stream.h"
#include "platform/core/Types.h"

namespace veneer::test {

/// Root written by a TWriter: the bytes of its binary component stream.
inline std::vector<Byte> WrittenBytes(TComponent* Root) {
  TMemoryStream m;
  {
    TWriter w(m);
    w.WriteRootComponent(Root);
  }
  return {m.Bytes().begin(), m.Bytes().end()};
}

/// Whether the stream holds Text anywhere.
inline bool StreamContains(const std::vector<Byte>& Stream, const std::string& Text) {
  return std::search(Stream.begin(), Stream.end(), Text.begin(), Text.end()) != Stream.end();
}

/// Stream with the value of the first binary property named Name (vaBinary, 32-bit length)
/// holding Data instead.
inline std::vector<Byte> ReplaceBinary(const std::vector<Byte>& Stream, const std::string& Name,
                                       const std::vector<Byte>& Data) {
  std::vector<Byte> key{Byte(Name.size())};
  key.insert(key.end(), Name.begin(), Name.end());
  const auto at = std::search(Stream.begin(), Stream.end(), key.begin(), key.end());
  if (at == Stream.end()) {
    ADD_FAILURE() << "no property " << Name;
    return Stream;
  }
  const std::size_t value = std::size_t(at - Stream.begin()) + key.size();
  EXPECT_EQ(Stream[value], Byte(vaBinary)) << Name;
  Cardinal size;
  std::memcpy(&size, &Stream[value + 1], 4);
  std::vector<Byte> out(Stream.begin(), Stream.begin() + std::ptrdiff_t(value) + 1);
  const Cardinal n = Cardinal(Data.size());
  const auto* len = reinterpret_cast<const Byte*>(&n);
  out.insert(out.end(), len, len + 4);
  out.insert(out.end(), Data.begin(), Data.end());
  out.insert(out.end(), Stream.begin() + std::ptrdiff_t(value + 5 + size), Stream.end());
  return out;
}

}  // namespace veneer::test
