#pragma once
// Shared body of the container fuzz targets: the input is a container whose method tag is
// forced to one method, so each target spends its time inside that method's reader.

#include <cstdint>
#include <vector>

#include "compression/LZRW1.h"
#include "platform/core/Stream.h"

namespace veneer::fuzz {

inline int DecompressContainer(const std::uint8_t* data, size_t size, Cardinal tag) {
  std::vector<Byte> bytes(data, data + size);
  for (size_t i = 0; i < 4 && i < bytes.size(); ++i) bytes[i] = Byte(tag >> (8 * i));
  TMemoryStream input(bytes), output;
  Tlzrw1 z(nullptr);
  z.SetInputStream(&input);
  z.SetOutputStream(&output);
  try {
    const Integer n = z.Decompress();
    if (n != output.Size() || Cardinal(n) != z.Header().OriginalSize) __builtin_trap();
    if (input.Position() > input.Size()) __builtin_trap();
  } catch (const ELzrw1Exception&) {
    // Damage is reported with the fixed messages; nothing else may escape.
  }
  // Output stays within what the data can code: an LZRW1/KH block of n bytes expands to at
  // most 32768, and an LZH symbol of at least 1 bit to at most 60 bytes.
  const Int64 limit = tag == TLzrw1Header::TagLZRW1 ? Int64(size / 3 + 1) * 32768 : Int64(size) * 8 * 60 + 60;
  if (output.Size() > limit) __builtin_trap();
  return 0;
}

}  // namespace veneer::fuzz
