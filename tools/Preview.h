#pragma once
// The form a preview shows, read from a skin description (assembled in memory) or a stored form,
// and read again when one of the files it came from changes. A load that fails keeps the form
// that shows and says why; the next good one replaces it where the old one stood.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace veneer {
class TCustomForm;
}

namespace veneer::tools {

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
  /// Why the last load failed ("" after a good one).
  [[nodiscard]] const std::string& Error() const { return FError; }
  /// The files the source names (the description, the text form, every image...), as of the
  /// last load that read the source's description.
  [[nodiscard]] const std::vector<std::string>& Files() const { return FFiles; }

  /// True when one of Files() has changed since the last call (the change is consumed). Watches
  /// their folders with inotify where there is one, else compares the files' times and sizes.
  /// Never blocks.
  bool Changed();

private:
  /// When a file was last written and its size, as seen by a watch without inotify.
  struct TFileStamp {
    std::filesystem::file_time_type Time{};
    std::uintmax_t Size = 0;
    bool Exists = false;
    bool operator==(const TFileStamp&) const = default;
  };
  [[nodiscard]] std::vector<TFileStamp> Stamps() const;
  void Watch();

  std::string FSource;
  bool FDesigning = false;
  TCustomForm* FForm = nullptr;
  std::string FError;
  std::vector<std::string> FFiles;
  int FNotify = -1;
  std::vector<int> FWatches;
  std::vector<TFileStamp> FStamps;
};

}  // namespace veneer::tools
