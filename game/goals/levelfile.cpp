/*
 * Locates a level's .fif file and parses it, from the packed archives or from the loose
 * development file under the data folder. Both loaders report false for a missing file or a failed
 * parse, so a caller can keep the values it already has.
 */
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/rez/rezmgr.h"
#include "engine/util/feninfo.h"
#include "game/core/gamestatics.h"

#include "game/core/gameglobals.h"
#include "game/levels/levelinfo.h"

bool GetDevLevelFilePath(char* pszBuffer, size_t nSize, int nTrack, int nLevel) {
  if (!pszBuffer || nSize == 0) return false;
  int n = std::snprintf(pszBuffer, nSize, "%smaps/tracks/track%i/levels/level%02i.fif", g_szDataFolder, nTrack, nLevel);
  // The return value is the full length without the terminator, so a result equal to nSize already
  // means a cut path; the buffer is emptied so that no partial path gets used.
  if (n < 0 || static_cast<size_t>(n) >= nSize) {
    pszBuffer[0] = 0;
    return false;
  }
  return true;
}

CRezItem* FindArchiveLevelFile(int nTrack, int nLevel) {
  char dir[48], path[96];
  // content-keys: dir "MAPS_TRACKS_TRACK%i_LEVELS" 2..2
  // content-keys: dir "MAPS_TRACKS_TRACK%i_LEVELS" 5..5
  // content-keys: dir "MAPS_TRACKS_TRACK%i_LEVELS" 7..7
  std::snprintf(dir, sizeof dir, "MAPS_TRACKS_TRACK%i_LEVELS", nTrack);
  std::snprintf(path, sizeof path, "%s_LEVEL%02i", dir, nLevel);
  return g_RezMgr.GetItemByPath(path, RezExtToType("FIF"));
}

bool LoadArchiveLevelFile(CFenInfo& info, int nTrack, int nLevel) {
  CRezItem* pItem = FindArchiveLevelFile(nTrack, nLevel);
  if (!pItem) return false;
  const BYTE* pData = pItem->Load();
  bool bRead = pData && info.Load(reinterpret_cast<const char*>(pData), static_cast<int>(pItem->GetSize()), nullptr);
  // This must follow the parse, which reads the item's bytes; it also runs when the parse failed.
  pItem->Unload();
  return bRead;
}

bool LoadDevLevelFile(CFenInfo& info, int nTrack, int nLevel) {
  char path[MAX_PATH];
  if (!GetDevLevelFilePath(path, sizeof path, nTrack, nLevel)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return !text.empty() && info.Load(text.data(), static_cast<int>(text.size()), nullptr);
}
