#pragma once
// The value tags and prefix flags of the binary component stream.

#include <string_view>

#include "platform/core/Types.h"

namespace veneer {

/// Characters of identifiers in stored forms: letters, '_' and bytes from 0x80 up start one,
/// digits may follow.
///@{
constexpr bool IsIdentStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
constexpr bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
///@}

/// A property name as the text form writes and reads it: identifiers joined by dots
/// ("Font.Style").
constexpr bool IsPropertyPath(std::string_view name) {
  bool start = true;
  for (unsigned char c : name) {
    if (start ? !IsIdentStart(c) : (c != '.' && !IsIdentChar(c))) return false;
    start = c == '.';
  }
  return !name.empty() && !start;
}

/// The tag byte in front of every value of a component stream.
enum TValueType : Byte {
  vaNull = 0,        // end of a list
  vaList = 1,        // values up to vaNull
  vaInt8 = 2,        // 1-byte signed
  vaInt16 = 3,       // 2-byte signed
  vaInt32 = 4,       // 4-byte signed
  vaExtended = 5,    // 10-byte x87 extended float
  vaString = 6,      // 1-byte length, bytes
  vaIdent = 7,       // 1-byte length, identifier
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,     // 4-byte length, bytes
  vaSet = 11,        // short strings up to an empty one
  vaLString = 12,    // 4-byte length, bytes
  vaNil = 13,
  vaCollection = 14, // items (optional order value, vaList, properties, vaNull) up to vaNull
  vaSingle = 15,     // 4-byte float
  vaCurrency = 16,   // 8-byte integer, scaled by 10000
  vaDate = 17,       // 8-byte double, days since 1899-12-30
  vaWString = 18,    // 4-byte count of UTF-16 units, units
  vaInt64 = 19,      // 8-byte signed
  vaUTF8String = 20, // 4-byte length, UTF-8 bytes
  vaDouble = 21,     // 8-byte double
};

/// The highest tag a stream may carry.
inline constexpr Byte kMaxValueType = vaDouble;

/// Component prefix flags. A prefix byte is 0xF0 | flags; ffChildPos adds an integer value.
enum TFilerFlag : Byte {
  ffInherited = 1,
  ffChildPos = 2,
  ffInline = 4,
};
/// A combination of TFilerFlag bits.
using TFilerFlags = Byte;

/// The four bytes that open a component stream.
inline constexpr char kFilerSignature[4] = {'T', 'P', 'F', '0'};

/// The tag's name without its prefix ("Int8", "WString"), or "Unknown".
const char* ValueTypeName(Byte valueType);

}  // namespace veneer
