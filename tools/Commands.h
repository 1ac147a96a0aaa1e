#pragma once
// The command table of the veneer tool. Every command takes its arguments (without the command
// words that selected it) and two output streams, and returns the process exit code, so tests can
// run commands in-process.

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <istream>
#include <ostream>
#include <span>
#include <string>

#include "cli/CommandLine.h"
#include "cli/OutputFile.h"
#include "platform/core/Types.h"

namespace veneer {
class TStream;
class TMemoryStream;
}

namespace veneer::tools {

template <class T>
class TPieceCache;
struct TPalettePiece;
struct TShapePiece;

using Args = std::span<const std::string>;

/// Parses argv and runs the selected command. Exceptions become "veneer: <message>" and exit 1;
/// bad usage exits 2 (see cli/CommandLine.h).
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

using cli::WriteFileAtomically;

/// The command line of the command Name ("compress"): named "veneer NAME", with the usage lines
/// the tool's help lists for it, --help, and the footer on "-". Subcommands take their lines
/// from the same list (AddToolSubcommand).
std::unique_ptr<cli::TCommandLine> ToolCommandLine(const std::string& Name, const std::string& Description);
/// A subcommand Word of the command Name ("images" "extract") with its lines of the usage.
CLI::App* AddToolSubcommand(cli::TCommandLine& Line, CLI::App& Parent, const std::string& Name,
                            const std::string& Word, const std::string& Description);

/// Whether standard error is a terminal (progress bars are drawn only then).
bool ErrorIsTerminal();

// Command families, each in its own source file, listed with their usage lines in the table
// of Commands.cpp.

// CompressCommands.cpp: the compressed stream container.
/// What is wrong with the container Input holds (read from its start), "" when nothing is; with
/// a Listing, what inspect shows of it. decompress names the same problems in the same words.
std::string ContainerProblem(TStream& Input, std::ostream* Listing);
int CompressCommand(Args args, std::ostream& out, std::ostream& err);
int DecompressCommand(Args args, std::ostream& out, std::ostream& err);
int InspectCommand(Args args, std::ostream& out, std::ostream& err);

// FormCommand.cpp: stored forms between text and binary.
int FormCommand(Args args, std::ostream& out, std::ostream& err);

// ImagesCommand.cpp: the image lists of stored forms.
int ImagesCommand(Args args, std::ostream& out, std::ostream& err);
/// One PNG file to append to an image list, with the settings its image is stored with.
struct TImageFile {
  std::string Path;
  bool Masked = false;
  std::optional<Cardinal> TransparentColor;  // a TColor; set makes the image Transparent
  Byte Opacity = 255;
};
/// Appends Files to the image list ListName of the form at Path and writes the form to OutPath.
int ImportImages(const std::string& Path, const std::string& ListName, const std::string& OutPath,
                 const std::vector<TImageFile>& Files, std::ostream& out, std::ostream& err);
/// A form with images appended: its bare binary stream, the list's name as stored, its count.
struct TAppendedImages {
  std::vector<Byte> Binary;
  std::string List;
  std::size_t Count = 0;
};
/// ImportImages on a bare binary stream in memory (Name stands for it in errors). With a Cache,
/// an image whose PNG bytes, settings and name are kept there is not encoded again.
TAppendedImages AppendImages(const std::vector<Byte>& Binary, const std::string& Name, const std::string& ListName,
                             const std::vector<TImageFile>& Files, TPieceCache<std::vector<Byte>>* Cache = nullptr);

// ShapeCommand.cpp: the window shape of a form's shaper, from and to PNG silhouettes.
int ShapeCommand(Args args, std::ostream& out, std::ostream& err);
/// Makes the shaper Name's window shape from the PNG silhouette MaskPath. CheckSize measures
/// what the shaper shapes on a headless display of its own and refuses a mask of another size;
/// a caller that has measured it on its own display passes false.
int ImportShape(const std::string& Path, const std::string& Name, const std::string& MaskPath,
                const std::string& OutPath, std::ostream& out, std::ostream& err, bool CheckSize = true);
/// The shape made of the PNG silhouette MaskPath (no rectangles when no pixel is inside); with a
/// Cache, one made of the same bytes before is taken again.
TShapePiece ShapeOfMask(const std::string& MaskPath, TPieceCache<TShapePiece>* Cache = nullptr);
/// The bare binary stream Binary (Name stands for it in errors) with the shaper Shaper's
/// "FormShape" value replaced by, or given, Value.
std::vector<Byte> SetFormShape(const std::vector<Byte>& Binary, const std::string& Name, const std::string& Shaper,
                               const std::vector<Byte>& Value);
// PaletteCommand.cpp: the palettes of stored forms and their lookup tables.
int PaletteCommand(Args args, std::ostream& out, std::ostream& err);
/// Builds the palette Name's lookup table, its colours first chosen for ColorsPng when given.
int BuildPalette(const std::string& Path, const std::string& Name, const std::string& OutPath,
                 const std::string& ColorsPng, std::ostream& out, std::ostream& err);
/// A form whose palette's table is built: its bare binary stream, the palette's name as stored,
/// its entries and the colours chosen for the image (0 without one).
struct TBuiltPalette {
  std::vector<Byte> Binary;
  std::string Palette;
  std::size_t Entries = 0, Distinct = 0;
};
/// BuildPalette on a bare binary stream in memory (Name stands for it in errors). With a Cache,
/// colours and a table made of the same colour source (or stored colours) are taken again.
TBuiltPalette BuildPaletteIn(const std::vector<Byte>& Binary, const std::string& Name, const std::string& Palette,
                             const std::string& ColorsPng, TPieceCache<TPalettePiece>* Cache = nullptr);
// AssembleCommand.cpp: a stored form assembled from a skin description.
int AssembleCommand(Args args, std::ostream& out, std::ostream& err);
// PreviewCommand.cpp: a skin or stored form in a window, reloaded when its files change.
int PreviewCommand(Args args, std::ostream& out, std::ostream& err);
// RenderCommand.cpp: a stored form shown on the headless display, as a PNG.
int RenderCommand(Args args, std::ostream& out, std::ostream& err);

}  // namespace veneer::tools
