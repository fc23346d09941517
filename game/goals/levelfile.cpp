#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/rez/rezmgr.h"
#include "engine/util/feninfo.h"
#include "game/core/gamestatics.h"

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

bool LoadArchiveLevelFile(CFenInfo& info, int nTrack, int nLevel) {
  char path[96];
  std::snprintf(path, sizeof path, "MAPS_TRACKS_TRACK%i_LEVELS_LEVEL%02i", nTrack, nLevel);
  CRezItem* pItem = g_RezMgr.GetItemByPath(path, RezExtToType("FIF"));
  if (!pItem) return false;
  const BYTE* pData = pItem->Load();
  bool bRead = pData && info.Load(reinterpret_cast<const char*>(pData), static_cast<int>(pItem->GetSize()), nullptr);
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
