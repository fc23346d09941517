#include <cstdio>

#include "game/core/gameglobals.h"
#include "game/town/levelinfo.h"

bool GetDevLevelFilePath(char* pszBuffer, size_t nSize, int nTrack, int nLevel) {
  if (!pszBuffer || nSize == 0) return false;
  int n = std::snprintf(pszBuffer, nSize, "%smaps/tracks/track%i/levels/level%02i.fif", g_szDataFolder, nTrack, nLevel);
  if (n < 0 || static_cast<size_t>(n) >= nSize) {
    pszBuffer[0] = 0;
    return false;
  }
  return true;
}
