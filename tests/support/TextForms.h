#pragma once
// Pieces of stored text forms that tests build their forms from: the lines every designed form
// starts with and the colour and font a designer stores for a new form.

#include <string>

#include "platform/core/Types.h"

namespace veneer::test {

/// The first lines of a text form: "object Name: ClassName", Left and Top, a single border,
/// Caption and a client area of ClientW x ClientH. The form's other properties and its objects
/// follow, indented by two spaces, then "end".
inline std::string FormHeaderText(const std::string& Name, const std::string& ClassName, Integer Left, Integer Top,
                                  const std::string& Caption, Integer ClientW, Integer ClientH) {
  return "object " + Name + ": " + ClassName + "\n  Left = " + std::to_string(Left) + "\n  Top = " +
         std::to_string(Top) + "\n  BorderStyle = bsSingle\n  Caption = '" + Caption + "'\n  ClientHeight = " +
         std::to_string(ClientH) + "\n  ClientWidth = " + std::to_string(ClientW) + "\n";
}

/// The colour and font a designer stores for a new form (clBtnFace, the 8-point default font),
/// as properties of the form.
inline constexpr const char* kDesignedFormColorAndFont =
    "  Color = clBtnFace\n"
    "  Font.Charset = DEFAULT_CHARSET\n"
    "  Font.Color = clWindowText\n"
    "  Font.Height = -11\n"
    "  Font.Name = 'MS Sans Serif'\n"
    "  Font.Style = []\n";

}  // namespace veneer::test
