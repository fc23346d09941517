// What a test needs from the machine (an X server, ImageMagick): on a developer's machine that
// lacks it the test is skipped, on CI (CI set, not "false" or "0") it fails, so nothing drops out
// of the CI run unseen.
#pragma once

#include <cstdlib>
#include <cstring>

namespace fentest {

inline bool OnCi() {
  const char* p = std::getenv("CI");
  return p && *p && std::strcmp(p, "false") != 0 && std::strcmp(p, "0") != 0;
}

// The exit code of a test program that lacks what it needs: ctest's skip code (77) or a failure.
inline int MissingExitCode() { return OnCi() ? 1 : 77; }

}  // namespace fentest
