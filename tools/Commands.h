#pragma once
// The command table of the veneer tool. Every command takes its arguments (without the command
// words that selected it) and two output streams, and returns the process exit code, so tests can
// run commands in-process.

#include <filesystem>
#include <functional>
#include <istream>
#include <ostream>
#include <span>
#include <string>

namespace veneer {
class TStream;
class TMemoryStream;
}

namespace veneer::tools {

using Args = std::span<const std::string>;

/// Parses argv and runs the selected command. Exceptions become "veneer: <message>" and exit 1.
int RunCommandLine(int argc, char** argv);
/// Runs a command line given as words (argv without the program name); "-" as an input file
/// reads `in`.
int Run(Args args, std::istream& in, std::ostream& out, std::ostream& err);
/// Run with standard input as `in`.
int Run(Args args, std::ostream& out, std::ostream& err);

/// Whether a file argument names standard input or output ("-").
bool IsStandardStream(const std::string& path);
/// Loads a whole input file, or standard input for "-", and leaves the stream at its start.
void LoadInput(const std::string& path, TMemoryStream& into);
/// WriteFileAtomically, or for "-" the bytes written to `out` once write has returned.
void WriteOutput(const std::string& path, std::ostream& out, const std::function<void(TStream&)>& write);

/// Writes a file through a temporary file in the same folder, renamed over path only when
/// write returns without throwing; on failure the temporary file is removed and the
/// exception propagates, so an existing file at path is never left half-written. A path naming
/// a folder is refused; an interrupting signal (SIGINT, SIGTERM, SIGHUP) removes the temporary
/// file before it ends the process.
void WriteFileAtomically(const std::string& path, const std::function<void(TStream&)>& write);
/// Renames the file From to To, replacing a file of that name in one step; false on failure.
bool ReplaceFileWith(const std::filesystem::path& From, const std::filesystem::path& To) noexcept;
/// This process's identifier, for names of temporary files.
[[nodiscard]] unsigned long ProcessId() noexcept;

/// Whether standard error is a terminal (progress bars are drawn only then).
bool ErrorIsTerminal();

// Command families, each in its own source file, listed with their usage lines in the table
// of Commands.cpp.

// CompressCommands.cpp: the compressed stream container.
int CompressCommand(Args args, std::ostream& out, std::ostream& err);
int DecompressCommand(Args args, std::ostream& out, std::ostream& err);
int InspectCommand(Args args, std::ostream& out, std::ostream& err);

// FormCommand.cpp: stored forms between text and binary.
int FormCommand(Args args, std::ostream& out, std::ostream& err);

// ImagesCommand.cpp: the image lists of stored forms.
int ImagesCommand(Args args, std::ostream& out, std::ostream& err);

// ShapeCommand.cpp: the window shape of a form's shaper, from and to PNG silhouettes.
int ShapeCommand(Args args, std::ostream& out, std::ostream& err);
// PaletteCommand.cpp: the palettes of stored forms and their lookup tables.
int PaletteCommand(Args args, std::ostream& out, std::ostream& err);
// RenderCommand.cpp: a stored form shown on the headless display, as a PNG.
int RenderCommand(Args args, std::ostream& out, std::ostream& err);

}  // namespace veneer::tools
