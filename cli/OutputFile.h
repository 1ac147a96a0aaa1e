#pragma once
// Files written whole or not at all, for every program: through a temporary file in the same
// folder that is renamed over the target only when writing succeeded. A failure names the file
// and says why (the system's reason), and leaves any existing file at the path as it was.

#include <functional>
#include <string>

#include "platform/display/Screenshot.h"

namespace veneer {
class TStream;
}

namespace veneer::cli {

/// Writes Path through a temporary file in the same folder, renamed over Path only when Write
/// returns without throwing; otherwise the temporary file is removed and the exception passes
/// on. A path naming a folder is refused; an interrupting signal (SIGINT, SIGTERM, SIGHUP)
/// removes the temporary file before it ends the process.
void WriteFileAtomically(const std::string& Path, const std::function<void(TStream&)>& Write);
/// The same for a writer that takes a file name: Write gets the temporary file's name and
/// returns false when it could not write it.
void WriteFileNamed(const std::string& Path, const std::function<bool(const std::string& Temporary)>& Write);
/// Writes Image as a PNG file at Path, whole or not at all.
void SavePicture(const TImage& Image, const std::string& Path);
/// Makes the folder Path (and its parents) unless it exists; raises EFCreateError saying why not.
void MakeFolder(const std::string& Path);

}  // namespace veneer::cli
