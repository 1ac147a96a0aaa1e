#pragma once
// What end-to-end tests (real windows on a private Xvfb) need before they start: the sdl2
// display, the X tools on PATH. Where the build requires them (VENEER_E2E_REQUIRED, set by the
// ci preset) a missing one fails the test; elsewhere it skips it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>

#include "tests/support/XvfbServer.h"

#ifdef VENEER_E2E_REQUIRED
#define VENEER_E2E_UNAVAILABLE() GTEST_FAIL() << "this build requires the end-to-end tests to run: "
#else
#define VENEER_E2E_UNAVAILABLE() GTEST_SKIP()
#endif

namespace veneer::testing {

/// Whether an executable of that name is on PATH.
inline bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && ::access((d + "/" + tool).c_str(), X_OK) == 0) return true;
  return false;
}

/// The first of the tools that is not on PATH, or "" when all are.
inline std::string FirstMissingTool(std::initializer_list<const char*> tools) {
  for (const char* tool : tools)
    if (!OnPath(tool)) return tool;
  return "";
}

}  // namespace veneer::testing
