#pragma once
// Edits of a text form that keep every byte they do not change: design mode moves and resizes
// controls and writes their new bounds back into the file the artist edits, so comments, odd
// spacing and every other property stay exactly as they were written.

#include <span>
#include <string>
#include <string_view>

#include "platform/core/Types.h"

namespace veneer::tools {

/// The new bounds of the object named Name (names are unique within a form, at any depth).
struct TBoundsEdit {
  std::string Name;
  Integer Left = 0, Top = 0, Width = 0, Height = 0;
};

/// Text (a whole text form) with the "Left", "Top", "Width" and "Height" lines of each edited
/// object set to the new values. Only the values of those lines change; a property the object
/// does not store yet is added after its last property line, indented like its other lines.
/// A value that spans lines elsewhere (binary data, strings joined with +, lists, collections)
/// is skipped whole, never edited. An object that is not in the text, or a text that does not
/// read as a text form, raises EInvalidArgument naming the object or the line.
[[nodiscard]] std::string SetBoundsInTextForm(std::string_view Text, std::span<const TBoundsEdit> Edits);

/// Writes Data to FileName through a temporary file in the same folder, renamed over the old
/// file only when the whole write succeeded, so a failed save leaves the old file untouched.
/// Errors raise EInvalidArgument naming the file.
void WriteFileAtomically(const std::string& FileName, std::string_view Data);

}  // namespace veneer::tools
