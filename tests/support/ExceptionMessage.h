#pragma once
// The message of the exception a call raises, for tests that compare what an error says.

#include <functional>
#include <string>

#include "platform/core/Exceptions.h"

namespace veneer::test {

/// The message of the veneer exception f raises, or "no exception" where it raises none.
inline std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no exception";
}

}  // namespace veneer::test
