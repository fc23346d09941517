// Saved games: the kept play-state data, its file per profile and track, and the score name.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/atomicfile.h"
#include "engine/util/fencrypt.h"
#include "game/core/engineseam.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/core/gamestatemgr.h"
#include "game/util/gameutil.h"
#include "game/core/savegame.h"
#include "game/profile/user.h"
#include "platform/win/windef.h"

uint8_t g_SaveData[kSaveDataBufferSize];
int32_t g_nSaveDataLength = 0;
bool g_bLoadGamePending = false;

namespace {
CSavedPlay* g_pSavedPlay = nullptr;

bool CurrentSaveFileName(int nTrack, char* pszPath, int nSize) {
  g_UserList.EnsureDefaultUser();
  return g_CurrentUser.GetSaveFileName(pszPath, nSize, nTrack);
}
}  // namespace

void SetSavedPlay(CSavedPlay* pPlay) { g_pSavedPlay = pPlay; }
CSavedPlay* GetSavedPlay() { return g_pSavedPlay; }

bool CGameMgr::SerializePlayState() {
  if (!g_pSavedPlay || !GetEngineSeam()->IsValid()) return false;
  uint8_t* pEnd = g_pSavedPlay->SaveData(g_SaveData, sizeof g_SaveData);
  if (!pEnd || pEnd < g_SaveData || pEnd > g_SaveData + sizeof g_SaveData) return false;
  g_nSaveDataLength = static_cast<int32_t>(pEnd - g_SaveData);
  return true;
}

bool CGameMgr::BuildSaveImage(std::string& sPath, std::vector<char>& image) {
  if (!g_pSavedPlay || !GetEngineSeam()->IsValid()) return false;
  char szPath[512];
  if (!CurrentSaveFileName(g_nCurrentTrack, szPath, sizeof szPath)) return false;
  // Data that would run into the version byte is refused here: the encoder alone would accept it
  // and the version and mode bytes would then overwrite its letters.
  if (g_nSaveDataLength < 1 || g_nSaveDataLength > kSaveDataMax) {
    DebugLog("CGameMgr::SaveGame() - Save data length %i outside 1..%i, nothing written!\n", g_nSaveDataLength,
             kSaveDataMax);
    return false;
  }
  // A fresh zeroed image each time, so no letters of an earlier, longer save remain behind.
  image.assign(kSaveFileSize, 0);
  if (!FenEncodeBytes(g_SaveData, g_nSaveDataLength, image.data(), kSaveFileSize, 0)) {
    DebugLog("CGameMgr::SaveGame() - Unable to encrypt the save data!\n");
    return false;
  }
  image[kSaveModeOffset] = static_cast<char>(g_nGameMode & 0xFF);
  image[kSaveVersionOffset] = static_cast<char>(kSaveVersion);
  sPath = szPath;
  return true;
}

// Written beside the old file and renamed over it: a crash leaves the previous save whole.
bool CGameMgr::WriteSaveImage(const std::string& sPath, const std::vector<char>& image) {
  return fenplat::WriteFileAtomic(sPath.c_str(), image.data(), image.size());
}

bool CGameMgr::SaveGame() {
  std::string sPath;
  std::vector<char> image;
  if (!BuildSaveImage(sPath, image)) return false;
  if (!WriteSaveImage(sPath, image)) {
    DebugLog("CGameMgr::SaveGame() - Unable to write the save file!\n");
    return false;
  }
  return true;
}

bool CGameMgr::LoadGame() {
  if (!GetEngineSeam()->IsValid()) return false;
  char szPath[512];
  if (!CurrentSaveFileName(g_nCurrentTrack, szPath, sizeof szPath)) return false;
  FILE* f = std::fopen(szPath, "rb");
  if (!f) return false;
  // Nothing of the old data is kept once a load was tried, so that a failed load cannot make a
  // later save write stale or empty data over the file.
  std::memset(g_SaveData, 0, sizeof g_SaveData);
  g_nSaveDataLength = 0;
  std::unique_ptr<uint8_t[]> buf(new uint8_t[kSaveFileSize]);
  const size_t nRead = std::fread(buf.get(), 1, kSaveFileSize, f);
  std::fclose(f);
  if (nRead != static_cast<size_t>(kSaveFileSize)) {
    DebugLog("CGameMgr::LoadGame() - Unable to read all the data from the save file!\n");
    return false;
  }
  const int nVersion = static_cast<signed char>(buf[kSaveVersionOffset]);
  if (nVersion != kSaveVersion) {
    DebugLog("CGameMgr::LoadGame() - Save file version mismatch! (%i / %i)\n", nVersion, kSaveVersion);
    return false;
  }
  const int nMode = buf[kSaveModeOffset];
  if (nMode != 0 && nMode != 1) {
    DebugLog("CGameMgr::LoadGame() - Invalid game mode in save data!\n");
    return false;
  }
  g_nGameMode = nMode;
  // The letters end at the first zero, which must come before the version byte; the decode never
  // reads past it.
  const void* pZero = std::memchr(buf.get(), 0, kSaveVersionOffset);
  int n = 0;
  const bool bDecoded =
      pZero && FenDecodeBytesN(reinterpret_cast<const char*>(buf.get()),
                               static_cast<size_t>(static_cast<const uint8_t*>(pZero) - buf.get()), g_SaveData,
                               static_cast<int>(sizeof g_SaveData), n, 0);
  if (!bDecoded || n < 1 || n > kSaveDataMax) {
    std::memset(g_SaveData, 0, sizeof g_SaveData);
    DebugLog("CGameMgr::LoadGame() - Unable to decrypt the save data!\n");
    return false;
  }
  g_nSaveDataLength = n;
  g_bLoadGamePending = true;
  g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0);
  return true;
}

bool CGameMgr::SaveGameExists(int nTrack) {
  char szPath[512];
  if (!CurrentSaveFileName(nTrack, szPath, sizeof szPath)) return false;
  FILE* f = std::fopen(szPath, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool CGameMgr::DeleteSaveGame(int nTrack) {
  char szPath[512];
  if (!CurrentSaveFileName(nTrack, szPath, sizeof szPath)) return false;
  return std::remove(szPath) == 0;
}

void CGameMgr::SetScoreName(const char* pszName) {
  g_UserList.EnsureDefaultUser();
  const size_t nMax = sizeof g_CurrentUser.m_szScoreName - 1;
  size_t n = pszName ? strnlen(pszName, nMax) : 0;
  std::memcpy(g_CurrentUser.m_szScoreName, pszName ? pszName : "", n);
  g_CurrentUser.m_szScoreName[n] = 0;
}

char* CGameMgr::GetScoreName() {
  g_UserList.EnsureDefaultUser();
  return g_CurrentUser.m_szScoreName;
}
