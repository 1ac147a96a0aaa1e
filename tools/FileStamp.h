#pragma once
// A file's last write time and size, as a watch without change notification compares them.

#include <chrono>
#include <cstdint>
#include <string>

namespace veneer::tools {

struct TFileStamp {
  std::int64_t Time = 0;  // in the finest unit the system keeps
  std::uintmax_t Size = 0;
  bool Exists = false;
  bool operator==(const TFileStamp&) const = default;
};

/// The stamp of File (UTF-8). On Windows the time is the file system's 100 ns ticks, read from
/// the system: the C++ library there gives file times to the second only, which would hide a
/// save of the same size within the second of the last one.
[[nodiscard]] TFileStamp StampOf(const std::string& File);

/// When File was last written, on the system clock; the clock's epoch when it cannot be read.
[[nodiscard]] std::chrono::system_clock::time_point WriteTimeOf(const std::string& File);

}  // namespace veneer::tools
