#include "game/play/playstart.h"

#include <cstdlib>
#include <cstring>

#include "game/core/gameglobals.h"
#include "game/levels/levelmgr.h"
#include "game/play/playvalues.h"

namespace {

// The number after the option word, or -1 when there is none.
int OptionValue(const char* pszText, const char* pszOption) {
  const size_t n = std::strlen(pszOption);
  for (const char* p = std::strstr(pszText, pszOption); p; p = std::strstr(p + 1, pszOption)) {
    const bool bWordStart = p == pszText || p[-1] == ' ';
    if (!bWordStart || p[n] != ' ') continue;
    char* pEnd = nullptr;
    const long v = std::strtol(p + n + 1, &pEnd, 10);
    if (pEnd == p + n + 1 || (*pEnd != 0 && *pEnd != ' ') || v < 0 || v > 999) return -1;
    return static_cast<int>(v);
  }
  return -1;
}

}  // namespace

CPlayStart ParsePlayStart(const char* pszStartString) {
  CPlayStart s;
  if (!pszStartString) return s;
  const int nLevel = OptionValue(pszStartString, "-level");
  const int nTrack = OptionValue(pszStartString, "-track");
  if (nTrack == 2 || nTrack == 5 || nTrack == 7) s.nTrack = nTrack;
  else if (nTrack != -1) return s;
  s.nMode = s.nTrack == 5 ? 1 : 0;
  if (nLevel >= 1 && nLevel <= GetNumLevelsOfTrack(s.nTrack)) s.nLevel = nLevel;
  return s;
}

bool ApplyPlayStart(const CPlayStart& start) {
  if (start.nLevel <= 0) return false;
  g_nCurrentTrack = start.nTrack;
  g_nGameMode = start.nMode;
  g_nStartLevel = start.nLevel;
  g_bTravel = false;
  return true;
}
