#pragma once
// File names are UTF-8 strings throughout; these give their filesystem path, which on Windows
// holds them as UTF-16, so that a name outside the ANSI code page ("C:\Users\Zoë\skins") opens.

#include <filesystem>
#include <string>
#include <string_view>

namespace veneer {

/// The path of a UTF-8 file name.
[[nodiscard]] inline std::filesystem::path PathOf(std::string_view Utf8) {
  return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}

/// A path as a UTF-8 file name.
[[nodiscard]] inline std::string Utf8Of(const std::filesystem::path& Path) {
  const std::u8string s = Path.u8string();
  return std::string(s.begin(), s.end());
}

}  // namespace veneer
