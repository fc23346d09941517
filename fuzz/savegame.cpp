// Fuzz target: saved games through the game manager's loader. The first byte picks the form:
// 0 the input is the whole file; 1 the input is the letter text of a full-size file with the
// right version and mode; 2 the same, with the input's letters placed over a good save's text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/util/fencrypt.h"
#include "fuzz/fuzzkit.h"
#include "game/core/engineseam.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/core/savegame.h"
#include "game/profile/user.h"

namespace {

struct ValidEngine : CGameEngineSeam {
  ValidEngine() { m_bValid = true; }
};

const char* SavePath() {
  static char szPath[512];
  static const bool bReady = [] {
    static ValidEngine engine;
    SetEngineSeam(&engine);
    std::snprintf(g_szDataFolder, sizeof g_szDataFolder, "%s", FuzzFolder().c_str());
    g_UserList.Clear();
    if (!g_UserList.Add("Fuzz", true)) abort();
    g_nCurrentTrack = 1;
    return g_CurrentUser.GetSaveFileName(szPath, sizeof szPath, g_nCurrentTrack);
  }();
  if (!bReady) abort();
  return szPath;
}

// A save of a few bytes, as the game writes it.
std::vector<char> GoodImage() {
  std::vector<char> image(kSaveFileSize, 0);
  const uint8_t data[] = {1, 2, 3, 250, 0, 7, 7, 7};
  if (!FenEncodeBytes(data, sizeof data, image.data(), kSaveFileSize, 0)) abort();
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 1 || nSize > size_t(kSaveFileSize) + 16) return 0;
  const char* pszPath = SavePath();
  const int nForm = pData[0] % 3;
  ++pData, --nSize;
  std::vector<char> image;
  if (nForm == 0) {
    image.assign(pData, pData + nSize);
  } else {
    static const std::vector<char> good = GoodImage();
    image = nForm == 2 ? good : std::vector<char>(kSaveFileSize, 0);
    std::memcpy(image.data(), pData, std::min(nSize, size_t(kSaveModeOffset)));
    image[kSaveVersionOffset] = kSaveVersion;
    image[kSaveModeOffset] = static_cast<char>(nSize & 1);
  }
  if (!FuzzWriteFile(pszPath, image.data(), image.size())) abort();
  CGameMgr mgr;
  g_nSaveDataLength = 0;
  if (mgr.LoadGame() && (g_nSaveDataLength < 1 || g_nSaveDataLength > kSaveDataMax)) abort();
  g_bLoadGamePending = false;
  return 0;
}
