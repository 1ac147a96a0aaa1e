#pragma once
// The form a preview shows, read from a skin description (assembled in memory) or a stored form,
// and read again when one of the files it came from changes. A load that fails keeps the form
// that shows and shows why over it; the next good one replaces it where the old one stood. When
// the first load fails, a plain window shows the error until a load succeeds. Designing, the
// form is shown in the design state with the design tools (tools/PreviewDesign.h) over it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/FileStamp.h"

namespace veneer {
class TCustomForm;
}

namespace veneer::tools {

struct TAssemblyCache;
class TPreviewDesigner;
class TPreviewOverlay;

class TPreview {
public:
  /// Source: a skin description (.toml) or a stored form. Designing loads the form in the
  /// design state.
  TPreview(std::string Source, bool Designing);
  ~TPreview();
  TPreview(const TPreview&) = delete;
  TPreview& operator=(const TPreview&) = delete;

  /// Reads the source again. On success the new form replaces the old one at its place and is
  /// shown; on failure the old form stays and Error says why. Returns whether it loaded.
  bool Reload();
  /// The form showing, or null before the first good load.
  [[nodiscard]] TCustomForm* Form() const { return FForm; }
  /// The window showing: the form, or before the first good load the window that shows the
  /// error (null before the first Reload).
  [[nodiscard]] TCustomForm* Window() const { return FForm ? FForm : FPlaceholder; }
  /// Design mode's tools (null when not designing).
  [[nodiscard]] TPreviewDesigner* Designer() const { return FDesigner.get(); }
  /// What is drawn over the window.
  [[nodiscard]] const TPreviewOverlay& Overlay() const { return *FOverlay; }
  /// Why the last load failed ("" after a good one).
  [[nodiscard]] const std::string& Error() const { return FError; }
  /// The files the source names (the description, the text form, every image...), as of the
  /// last load that read the source's description.
  [[nodiscard]] const std::vector<std::string>& Files() const { return FFiles; }

  /// True when one of Files() has changed since the last call (the change is consumed). Watches
  /// their folders with inotify where there is one, else compares the files' times and sizes.
  /// A file that still holds what the designer's save wrote into it has not changed. Never
  /// blocks.
  bool Changed();
  /// When the newest of the files the last Changed() reported was written (its modification
  /// time, on the system clock); the epoch when none is known.
  [[nodiscard]] std::chrono::system_clock::time_point ChangedAt() const { return FChangedAt; }

private:
  /// When a file was last written and its size, as seen by a watch without inotify.
  [[nodiscard]] std::vector<TFileStamp> Stamps() const;
  void Watch();
  /// Whether File holds other bytes than the designer's last save of it wrote.
  bool Differs(const std::string& File);
  void ShowPlaceholder();
  void UpdateOverlay();

  std::string FSource;
  bool FDesigning = false;
  TCustomForm* FForm = nullptr;
  std::string FError;
  std::vector<std::string> FFiles;
  int FNotify = -1;
  std::vector<int> FWatches;
  std::vector<TFileStamp> FStamps;
  std::map<int, std::filesystem::path> FWatchedDirs;
  TCustomForm* FPlaceholder = nullptr;
  std::unique_ptr<TPreviewOverlay> FOverlay;
  std::unique_ptr<TPreviewDesigner> FDesigner;
  /// What the designer's saves wrote, by absolute file name.
  std::map<std::filesystem::path, std::string> FWritten;
  /// The pieces of the skin kept between reloads.
  std::unique_ptr<TAssemblyCache> FCache;
  std::chrono::system_clock::time_point FChangedAt{};
};

}  // namespace veneer::tools
