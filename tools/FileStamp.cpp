// File stamps from the system's own calls where the C++ library's are too coarse.

#include "tools/FileStamp.h"

#include <filesystem>
#include <system_error>

#include "platform/core/FileNames.h"
#include "platform/core/WindowsApi.h"

namespace veneer::tools {

namespace fs = std::filesystem;

#ifdef _WIN32
namespace {

// 100 ns ticks since 1601-01-01, and the same instant's ticks at 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 116444736000000000;

// Time and size come from a single query by path. False covers a missing file and one that cannot
// be reached alike.
bool Attributes(const std::string& File, WIN32_FILE_ATTRIBUTE_DATA& Data) {
  return GetFileAttributesExW(PathOf(File).c_str(), GetFileExInfoStandard, &Data) != 0;
}

std::int64_t Ticks(const FILETIME& Time) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301.
  return std::int64_t((std::uint64_t(Time.dwHighDateTime) << 32) | Time.dwLowDateTime);
}

}  // namespace

TFileStamp StampOf(const std::string& File) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // A failed read gives the default stamp, so two failures compare equal and a file that appears
  // or vanishes compares as changed.
  if (!Attributes(File, data)) return {};
  return {Ticks(data.ftLastWriteTime), (std::uintmax_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow, true};
}

std::chrono::system_clock::time_point WriteTimeOf(const std::string& File) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!Attributes(File, data)) return {};
  // Ticks of 116444736010000000 leave 10000000 after the subtraction, one second past the epoch;
  // earlier dates come out negative.
  const std::chrono::duration<std::int64_t, std::ratio<1, 10000000>> since(Ticks(data.ftLastWriteTime) - kUnixEpochTicks);
  return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}
#else
TFileStamp StampOf(const std::string& File) {
  std::error_code ec;
  const auto time = fs::last_write_time(PathOf(File), ec);
  if (ec) return {};
  const auto size = fs::file_size(PathOf(File), ec);
  // A file deleted between the two calls ends here as the empty stamp, not as an exception.
  if (ec) return {};
  return {std::int64_t(time.time_since_epoch().count()), size, true};
}

std::chrono::system_clock::time_point WriteTimeOf(const std::string& File) {
  std::error_code ec;
  const auto time = fs::last_write_time(PathOf(File), ec);
  if (ec) return {};
  // The file clock may count from another epoch, so its time is converted before being narrowed to
  // the system clock's unit.
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(time));
}
#endif

}  // namespace veneer::tools
