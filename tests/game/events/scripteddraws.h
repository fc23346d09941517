// Random draws a test scripts: each call takes the next listed value, clamped into the range asked
// for, and the range's low end once the list is used up.
#pragma once

#include <vector>

namespace scripted {

inline std::vector<int>& Draws() {
  static std::vector<int> draws;
  return draws;
}

inline int Range(int lo, int hi) {
  int v = lo;
  if (!Draws().empty()) {
    v = Draws().front();
    Draws().erase(Draws().begin());
  }
  return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace scripted
