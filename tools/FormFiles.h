#pragma once
// What the commands that edit stored forms share: reading a form in any of its shapes (text,
// component stream, resource-wrapped) as a bare component stream, writing an edited stream back
// in the shape it came in, and PNG images to and from surfaces.

#include <functional>
#include <string>
#include <vector>

#include "dib/MemoryDIB.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Types.h"

namespace veneer {
class TReader;
}

namespace veneer::tools {

/// Larger PNGs are refused before any pixel memory is allocated for them.
constexpr Int64 kMaxPngPixelBytes = Int64(256) << 20;

struct TFormFile {
  TFormStreamFormat Format = fsUnknown;
  std::vector<Byte> Binary;  // the bare component stream
};

/// Reads a stored form; anything that is not one raises EInvalidArgument naming Path.
TFormFile ReadFormFile(const std::string& Path);
/// Writes Binary to Path (through a temporary file) in the shape Format names.
void WriteFormFile(const std::string& Path, TFormStreamFormat Format, const std::vector<Byte>& Binary);

/// A component met while a stream is walked; Index counts the components in stream order.
struct TStreamComponent {
  std::string ClassName;
  std::string Name;
  Integer Index = 0;
};
/// Walks every component of a bare component stream, depth first, without creating any.
/// Property is called with the reader at each property's value: it reads the value and returns
/// true, or returns false to have it skipped. PropertiesEnd is called with the reader at the end
/// of a component's property list, where a new property would go.
void WalkComponents(TReader& Reader,
                    const std::function<bool(const TStreamComponent&, const std::string& Property)>& Property,
                    const std::function<void(const TStreamComponent&)>& PropertiesEnd);

/// The surface's pixels (blue, green, red, alpha; rows bottom-up) as a PNG with alpha.
std::vector<Byte> EncodePng(const TMemoryDIB& DIB);
/// Reads a PNG of any colour type into DIB, alpha kept. Damaged files and images larger than
/// kMaxPngPixelBytes or 65535 pixels a side raise EInvalidArgument naming Path.
void DecodePng(const std::string& Path, TMemoryDIB& DIB);

}  // namespace veneer::tools
