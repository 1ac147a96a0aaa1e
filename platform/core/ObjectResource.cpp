// Component streams wrapped in a resource header, and the whole-form conversions that pick the
// converter by what the input holds.

#include <cstring>
#include <limits>

#include "platform/core/Filer.h"
#include "platform/core/FilerTypes.h"
#include "platform/core/ObjectText.h"
#include "platform/core/ObjectTextPrivate.h"
#include "platform/core/SysUtils.h"

namespace veneer {

namespace {

using namespace objecttext;

constexpr Byte kResourceType[3] = {0xFF, 0x0A, 0x00};
constexpr Word kResourceFlags = 0x1030;
// Longest resource name accepted when reading a header.
constexpr size_t kMaxResourceName = 4096;

// Walks one component (prefix, names, properties, children) to find where it ends.
void SkipComponent(TReader& reader, int depth) {
  if (depth > kMaxDepth) InvalidImage();
  TFilerFlags flags = 0;
  Integer childPos = 0;
  reader.ReadPrefix(flags, childPos);
  reader.ReadStr();
  reader.ReadStr();
  while (!reader.EndOfList()) {
    reader.ReadStr();
    reader.SkipValue();
  }
  reader.ReadListEnd();
  while (!reader.EndOfList()) SkipComponent(reader, depth + 1);
  reader.ReadListEnd();
}

std::string RootClassOf(const TMemoryStream& stream) {
  TMemoryStream copy(stream.Bytes());
  TReader reader(copy, 4096);
  reader.ReadSignature();
  TFilerFlags flags = 0;
  Integer childPos = 0;
  reader.ReadPrefix(flags, childPos);
  return reader.ReadStr();
}

}  // namespace

namespace objecttext {

void CopyComponentStream(TStream& Input, TMemoryStream& Output) {
  const Int64 start = Input.Position();
  Int64 end = 0;
  {
    TReader reader(Input, 4096);
    reader.ReadSignature();
    SkipComponent(reader, 0);
    end = reader.Position();
  }
  Input.SetPosition(start);
  Output.CopyFrom(Input, end - start);
}

}  // namespace objecttext

Int64 ReadResourceHeader(TStream& Input, std::string* ResourceName) {
  Byte head[3];
  if (Input.Read(head, 3) != 3 || std::memcmp(head, kResourceType, 3) != 0) InvalidImage();
  std::string name;
  for (;;) {
    char c = 0;
    if (Input.Read(&c, 1) != 1) InvalidImage();
    if (c == '\0') break;
    if (name.size() >= kMaxResourceName) InvalidImage();
    name += c;
  }
  Byte rest[6];
  if (Input.Read(rest, 6) != 6) InvalidImage();
  const Int64 size = Int64(rest[2]) | Int64(rest[3]) << 8 | Int64(rest[4]) << 16 | Int64(rest[5]) << 24;
  if (ResourceName) *ResourceName = std::move(name);
  return size;
}

void WriteResourceHeader(TStream& Output, std::string_view ResourceName, Cardinal Size) {
  std::string head(reinterpret_cast<const char*>(kResourceType), 3);
  head += ResourceName;
  head += '\0';
  head += char(kResourceFlags & 0xFF);
  head += char(kResourceFlags >> 8);
  for (int i = 0; i < 4; ++i) head += char((Size >> (8 * i)) & 0xFF);
  Output.WriteBuffer(head.data(), Int64(head.size()));
}

void ObjectResourceToBinary(TStream& Input, TStream& Output) {
  const Int64 size = ReadResourceHeader(Input);
  if (Input.Size() - Input.Position() < size) throw EReadError("Stream read error");
  Output.CopyFrom(Input, size);
}

void ObjectResourceToText(TStream& Input, TStream& Output, const TObjectTextOptions& Options) {
  // The payload is converted on its own, so a damaged stream cannot run into what follows it.
  TMemoryStream payload;
  ObjectResourceToBinary(Input, payload);
  payload.SetPosition(0);
  ObjectBinaryToText(payload, Output, Options);
}

void ObjectBinaryToResource(TStream& Input, TStream& Output) {
  TMemoryStream binary;
  CopyComponentStream(Input, binary);
  if (binary.Size() > Int64(std::numeric_limits<Cardinal>::max())) throw EWriteError("Stream write error");
  TMemoryStream out;
  WriteResourceHeader(out, UpperCase(RootClassOf(binary)), Cardinal(binary.Size()));
  CopyAll(binary, out);
  CopyAll(out, Output);
}

void ObjectTextToResource(TStream& Input, TStream& Output) {
  TMemoryStream binary;
  std::string rootClass;
  TextToBinaryStream(Input, binary, nullptr, &rootClass);
  if (binary.Size() > Int64(std::numeric_limits<Cardinal>::max())) throw EWriteError("Stream write error");
  TMemoryStream out;
  WriteResourceHeader(out, UpperCase(rootClass), Cardinal(binary.Size()));
  CopyAll(binary, out);
  CopyAll(out, Output);
}

TFormStreamFormat DetectFormFormat(TStream& Stream) {
  const Int64 pos = Stream.Position();
  Byte head[64] = {};
  const Int64 n = Stream.Read(head, sizeof head);
  Stream.SetPosition(pos);
  if (n >= 3 && std::memcmp(head, kResourceType, 3) == 0) return fsResource;
  if (n >= 4 && std::memcmp(head, kFilerSignature, 4) == 0) return fsBinary;
  Int64 i = 0;
  bool bom = false;
  if (n >= 3 && std::memcmp(head, kBom, 3) == 0) {
    bom = true;
    i = 3;
  }
  while (i < n && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n')) ++i;
  const std::string_view rest(reinterpret_cast<const char*>(head + i), size_t(n - i));
  for (std::string_view keyword : {"object", "inherited", "inline"}) {
    if (rest.size() > keyword.size() && SameText(rest.substr(0, keyword.size()), keyword) &&
        !IsIdentChar(Byte(rest[keyword.size()])))
      return bom ? fsUTF8Text : fsText;
  }
  return fsUnknown;
}

TStreamOriginalFormat TestStreamFormat(TStream& Stream) {
  switch (DetectFormFormat(Stream)) {
    case fsBinary: case fsResource: return sofBinary;
    case fsText: return sofText;
    case fsUTF8Text: return sofUTF8Text;
    default: return sofUnknown;
  }
}

void FormToText(TStream& Input, TStream& Output, TLineBreak LineBreak) {
  TObjectTextOptions options;
  options.LineBreak = LineBreak;
  switch (DetectFormFormat(Input)) {
    case fsResource: ObjectResourceToText(Input, Output, options); return;
    case fsBinary: ObjectBinaryToText(Input, Output, options); return;
    case fsText: case fsUTF8Text: {
      // Text is parsed and written again, which checks it and gives it the standard layout.
      TMemoryStream binary;
      TStreamOriginalFormat format = sofText;
      TextToBinaryStream(Input, binary, &format, nullptr);
      binary.SetPosition(0);
      options.UTF8Bom = format == sofUTF8Text;
      ObjectBinaryToText(binary, Output, options);
      return;
    }
    default: InvalidImage();
  }
}

void FormToBinary(TStream& Input, TStream& Output, bool Resource) {
  TMemoryStream binary;
  switch (DetectFormFormat(Input)) {
    case fsResource: {
      TMemoryStream payload;
      ObjectResourceToBinary(Input, payload);
      payload.SetPosition(0);
      CopyComponentStream(payload, binary);
      break;
    }
    case fsBinary: CopyComponentStream(Input, binary); break;
    case fsText: case fsUTF8Text: TextToBinaryStream(Input, binary, nullptr, nullptr); break;
    default: InvalidImage();
  }
  if (Resource) {
    binary.SetPosition(0);
    ObjectBinaryToResource(binary, Output);
  } else {
    CopyAll(binary, Output);
  }
}

}  // namespace veneer
