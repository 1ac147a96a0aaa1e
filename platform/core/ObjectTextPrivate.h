#pragma once
// What the form text converters and the resource wrapping share (not part of their contract).

#include <array>
#include <string>

#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"

namespace veneer::objecttext {

// Nesting of values and objects beyond this is refused rather than followed by recursion.
inline constexpr int kMaxDepth = 256;
inline constexpr Byte kBom[3] = {0xEF, 0xBB, 0xBF};

[[noreturn]] inline void InvalidImage() { throw EReadError("Invalid stream format"); }

inline void CopyAll(TMemoryStream& from, TStream& to) {
  if (from.Size() != 0) to.WriteBuffer(from.Memory(), from.Size());
}

// Parses the text form from Input's position to its end into binary. Reports whether the text
// had a byte-order mark (format) and the root's class name (rootClass) where asked.
void TextToBinaryStream(TStream& Input, TMemoryStream& binary, TStreamOriginalFormat* format,
                        std::string* rootClass);

// Copies one whole component stream from Input's position, checking its structure.
void CopyComponentStream(TStream& Input, TMemoryStream& Output);

}  // namespace veneer::objecttext
