// Helpers for the core's own lists of objects.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/core/Types.h"

namespace veneer {

/// The position of item in list, or -1 where the list does not hold it.
template <class T, class U>
Integer IndexIn(const std::vector<T*>& list, const U* item) {
  auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() ? -1 : Integer(it - list.begin());
}

}  // namespace veneer
