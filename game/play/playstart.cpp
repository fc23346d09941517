/*
 * Turns a start string into a direct start in three steps: CheckPlayStart vets the words and
 * explains a refusal, ParsePlayStart reads level, track and mode into a CPlayStart, and
 * ApplyPlayStart copies that into the globals a new game begins from. The steps share no state of
 * their own; a level of 0 carries "no direct start" from the second to the third.
 */
#include "game/play/playstart.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "game/core/gameglobals.h"
#include "game/levels/levelmgr.h"
#include "game/play/playvalues.h"

namespace {

// The number after the option word, or -1 when there is none.
int OptionValue(const char* pszText, const char* pszOption) {
  const size_t n = std::strlen(pszOption);
  // A match counts if it stands at a word start and a space follows, so "-levels 5" is passed
  // over. The number must end at a space or at the end of the text and lie in 0 to 999.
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

bool CheckPlayStart(const char* pszStartString, std::string* pError) {
  std::vector<std::string> words;
  std::istringstream in(pszStartString ? pszStartString : "");
  for (std::string w; in >> w;) words.push_back(w);
  // The number after the option word: false when there is none or it is not a whole number.
  auto number = [&](size_t i, long* pValue) {
    if (i + 1 >= words.size()) return false;
    const std::string& v = words[i + 1];
    char* pEnd = nullptr;
    errno = 0;
    *pValue = std::strtol(v.c_str(), &pEnd, 10);
    // errno catches a number too large for long, and the end test refuses "12x".
    return !v.empty() && *pEnd == 0 && errno == 0;
  };
  long nTrack = 2;
  // The track is settled first because the level's upper limit depends on it, whichever option
  // comes first in the text.
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] != "-track") continue;
    if (!number(i, &nTrack) || (nTrack != 2 && nTrack != 5 && nTrack != 7)) {
      *pError = "-track needs 2 (the career), 5 (the endless game) or 7 (the premium track)";
      return false;
    }
  }
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] != "-level") continue;
    long nLevel = 0;
    const int nLevels = GetNumLevelsOfTrack(static_cast<int>(nTrack));
    if (!number(i, &nLevel) || nLevel < 1 || nLevel > nLevels) {
      *pError = "-level needs a level of track " + std::to_string(nTrack) + ", 1 to " + std::to_string(nLevels) +
                (i + 1 < words.size() ? ", not \"" + words[i + 1] + "\"" : "");
      return false;
    }
  }
  return true;
}

CPlayStart ParsePlayStart(const char* pszStartString) {
  CPlayStart s;
  if (!pszStartString) return s;
  const int nLevel = OptionValue(pszStartString, "-level");
  const int nTrack = OptionValue(pszStartString, "-track");
  if (nTrack == 2 || nTrack == 5 || nTrack == 7) s.nTrack = nTrack;
  else if (nTrack != -1) return s;
  s.nMode = s.nTrack == 5 ? 1 : 0;
  // A level outside the track leaves nLevel at 0, which ApplyPlayStart refuses.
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
