#pragma once
// Conversion of component streams between the binary form, the resource-wrapped binary form and
// the text form (`object Name: TClass ... end`). The conversion needs no registered classes: it
// works on the tagged values alone.
//
// Text written here uses two-space indentation and CRLF line ends unless LF is asked for; the
// parser accepts CRLF, LF and CR. 8-bit strings keep their bytes: a byte above 127 is written as
// #nnn with the byte's value and read back as that byte. Text strings are stored as 8-bit strings
// when every character is below 256 and as wide (UTF-16) strings otherwise.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/core/Types.h"

namespace veneer {

/// Raised by the text parser; the message starts with the line number ("Line 3: Identifier
/// expected").
VENEER_EXCEPTION(EParserError, Exception);

/// What a text was written from, as the toolkit distinguishes it: sofUTF8Text text starts with a
/// UTF-8 byte-order mark.
enum class TStreamOriginalFormat { sofUnknown, sofBinary, sofText, sofUTF8Text };
using enum TStreamOriginalFormat;

/// The shapes a stored form comes in.
enum class TFormStreamFormat {
  fsUnknown,
  fsBinary,    // a bare component stream starting with "TPF0"
  fsResource,  // FF 0A 00, resource name, NUL, flags 30 10, 32-bit size, then the stream
  fsText,      // text form
  fsUTF8Text,  // text form starting with a UTF-8 byte-order mark
};
using enum TFormStreamFormat;

/// The line break the text form is written with.
enum class TLineBreak { lbCRLF, lbLF };
using enum TLineBreak;

/// How the text form is written.
struct TObjectTextOptions {
  /// The line break written.
  TLineBreak LineBreak = lbCRLF;
  /// Start the text with a UTF-8 byte-order mark.
  bool UTF8Bom = false;
};

/// Converts the component stream at Input's position (signature first) to text. Reads exactly
/// the stream, leaving Input behind it. Raises EReadError for damaged streams.
void ObjectBinaryToText(TStream& Input, TStream& Output, const TObjectTextOptions& Options = {});
/// As above; sofUTF8Text writes the byte-order mark.
void ObjectBinaryToText(TStream& Input, TStream& Output, TStreamOriginalFormat Format);

/// Parses the text form at Input's position (an optional UTF-8 byte-order mark first) and writes
/// the component stream. Raises EParserError with the line number on bad text.
void ObjectTextToBinary(TStream& Input, TStream& Output);
/// As above; reports whether the text carried a byte-order mark (sofUTF8Text) or not (sofText).
void ObjectTextToBinary(TStream& Input, TStream& Output, TStreamOriginalFormat& Format);

/// Where a property of a text form lies: byte offsets into the text (the value's end just
/// behind its last character, whatever lines it spans).
struct TTextFormProperty {
  /// The property's name as written (dotted names whole).
  std::string Name;
  /// Where the name starts.
  std::size_t NameStart = 0;
  /// Where the value starts.
  std::size_t ValueStart = 0;
  /// Just behind the value's last character.
  std::size_t ValueEnd = 0;
};
/// Where an object of a text form lies, with its own properties (not those of collection items
/// in them): byte offsets into the text.
struct TTextFormObject {
  /// The object's name ("" for a nameless one).
  std::string Name;
  /// The object's class name.
  std::string ClassName;
  /// Where its keyword ("object", "inherited" or "inline") starts.
  std::size_t HeaderStart = 0;
  /// Just behind its header (the class name, or "[n]" after it).
  std::size_t HeaderEnd = 0;
  /// The line of its keyword (1-based, as the parser counts them).
  int HeaderLine = 0;
  /// Its properties in text order.
  std::vector<TTextFormProperty> Properties;
  /// Where its first child object starts (npos: none).
  std::size_t FirstChildStart = std::string::npos;
};
/// Parses Text as ObjectTextToBinary does, raising the same errors, and returns where its
/// objects lie, depth first in text order: what an editor needs to change a value in place and
/// keep every other byte.
[[nodiscard]] std::vector<TTextFormObject> TextFormLayout(std::string_view Text);

/// Converts a resource-wrapped component stream to text. Goes by the size in the resource
/// header: bytes after the payload are left unread.
void ObjectResourceToText(TStream& Input, TStream& Output, const TObjectTextOptions& Options = {});
/// Converts text to the resource-wrapped form, named after the root's class in upper case.
void ObjectTextToResource(TStream& Input, TStream& Output);

/// Reads a resource header and returns the payload size; Input is left at the payload. Raises
/// EReadError "Invalid stream format" when the header is not one.
Int64 ReadResourceHeader(TStream& Input, std::string* ResourceName = nullptr);
/// Writes the resource header for a payload of Size bytes named ResourceName (written as given).
void WriteResourceHeader(TStream& Output, std::string_view ResourceName, Cardinal Size);
/// Wraps the component stream at Input's position in a resource header, reading it whole.
void ObjectBinaryToResource(TStream& Input, TStream& Output);
/// Unwraps a resource-wrapped component stream, copying exactly its payload.
void ObjectResourceToBinary(TStream& Input, TStream& Output);

/// Looks at the first bytes at Stream's position (the position is kept) and tells the format.
TFormStreamFormat DetectFormFormat(TStream& Stream);
/// The toolkit's view of the same test: resource and bare streams are both sofBinary.
TStreamOriginalFormat TestStreamFormat(TStream& Stream);

/// Converts a form in any of the formats to text (a UTF-8 text keeps its byte-order mark).
void FormToText(TStream& Input, TStream& Output, TLineBreak LineBreak = lbCRLF);
/// Converts a form in any of the formats to a bare component stream, or to the resource-wrapped
/// form when Resource is set.
void FormToBinary(TStream& Input, TStream& Output, bool Resource = false);

}  // namespace veneer
