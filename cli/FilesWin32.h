#pragma once
// The few Windows calls the programs' file handling and command lines need, kept in a unit of
// their own: the system's headers define names (COLOR_*, DrawText) that the device layer's
// headers use too.

#include <filesystem>
#include <string>
#include <vector>

namespace veneer::cli {

/// Creates the file, failing when it exists already (then Exists is set).
[[nodiscard]] bool CreateNewFile(const std::filesystem::path& Path, bool& Exists) noexcept;
/// The system's text for the calling thread's last error.
[[nodiscard]] std::string LastErrorText();
/// The program's command line as UTF-8 words, the program's name first; empty on failure.
[[nodiscard]] std::vector<std::string> Utf8CommandLine();
/// Renames the file From to To, replacing a file of that name in one step; false on failure.
[[nodiscard]] bool ReplaceFileWith(const std::filesystem::path& From, const std::filesystem::path& To) noexcept;
/// This process's identifier, for names of temporary files.
[[nodiscard]] unsigned long ProcessId() noexcept;

}  // namespace veneer::cli
