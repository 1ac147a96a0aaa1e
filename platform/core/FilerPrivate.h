#pragma once
// Helpers the filer's source files share (not part of its contract).

#include <algorithm>
#include <string_view>

#include "platform/core/Exceptions.h"
#include "platform/core/Filer.h"
#include "platform/core/Scope.h"

namespace veneer::filer {

// Lists, sets of sub-values and components nest by recursion; deeper input is refused.
inline constexpr int kMaxDepth = 256;

[[noreturn]] inline void PropValueError() { throw EReadError("Invalid property value"); }

inline bool IsIntTag(TValueType t) { return t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64; }

// Bounds the recursion of components and nested values.
class TDepthGuard {
public:
  TDepthGuard(int& depth, bool reading) : FDepth(depth) {
    if (++FDepth > kMaxDepth) {
      --FDepth;
      if (reading) throw EReadError("Invalid stream format");
      throw EWriteError("Components nested too deeply");
    }
  }
  ~TDepthGuard() { --FDepth; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;

private:
  int& FDepth;
};

// Puts a reader's or writer's context back when a nested part is done.
using veneer::TRestore;

inline bool SameAsciiText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace veneer::filer
