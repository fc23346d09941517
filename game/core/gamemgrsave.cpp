// Saved games: the kept play-state data, its file per profile and track, and the score name.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sys/atomicfile.h"
#include "engine/util/fencrypt.h"
#include "game/core/engineseam.h"
#include "game/core/filenotices.h"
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
// The file the kept data was last loaded from, and whether it was the last good copy.
std::string g_sLoadedFrom;
bool g_bLoadedBackup = false;

bool CurrentSaveFileName(int nTrack, char* pszPath, int nSize) {
  g_UserList.EnsureDefaultUser();
  return g_CurrentUser.GetSaveFileName(pszPath, nSize, nTrack);
}

std::string BackupOf(const std::string& sPath) { return sPath + ".bak"; }

bool Exists(const std::string& sPath) {
  struct stat st {};
  return ::stat(sPath.c_str(), &st) == 0;
}

enum class SaveRead { Ok, Missing, Unreadable, Damaged };

// Reads and decodes one saved-game file into the kept data; nothing of the old data is kept once a
// read was tried, so that a failed load cannot make a later save write stale or empty data over it.
SaveRead ReadSaveFile(const std::string& sPath, std::string& sWhy) {
  FILE* f = std::fopen(sPath.c_str(), "rb");
  if (!f) {
    if (errno == ENOENT) return SaveRead::Missing;
    fenplat::NoteFileFault(sPath, errno, false);
    return SaveRead::Unreadable;
  }
  std::memset(g_SaveData, 0, sizeof g_SaveData);
  g_nSaveDataLength = 0;
  std::unique_ptr<uint8_t[]> buf(new uint8_t[kSaveFileSize]);
  const size_t nRead = std::fread(buf.get(), 1, kSaveFileSize, f);
  const int nErr = std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (nErr) {
    fenplat::NoteFileFault(sPath, nErr, false);
    return SaveRead::Unreadable;
  }
  if (nRead != static_cast<size_t>(kSaveFileSize)) {
    sWhy = "cut short";
    DebugLog("CGameMgr::LoadGame() - Unable to read all the data from the save file!\n");
    return SaveRead::Damaged;
  }
  const int nVersion = static_cast<signed char>(buf[kSaveVersionOffset]);
  if (nVersion != kSaveVersion) {
    sWhy = "of another version";
    DebugLog("CGameMgr::LoadGame() - Save file version mismatch! (%i / %i)\n", nVersion, kSaveVersion);
    return SaveRead::Damaged;
  }
  const int nMode = buf[kSaveModeOffset];
  if (nMode != 0 && nMode != 1) {
    sWhy = "damaged";
    DebugLog("CGameMgr::LoadGame() - Invalid game mode in save data!\n");
    return SaveRead::Damaged;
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
    sWhy = "damaged";
    DebugLog("CGameMgr::LoadGame() - Unable to decrypt the save data!\n");
    return SaveRead::Damaged;
  }
  g_nSaveDataLength = n;
  return SaveRead::Ok;
}

// A saved game that cannot be used is kept for the player beside the others, never deleted;
// the name it was kept under, or "" when it could not be moved.
std::string SetAside(const std::string& sPath) {
  for (int n = 1; n <= 9; ++n) {
    const std::string aside = sPath + ".damaged" + (n > 1 ? std::to_string(n) : std::string());
    if (n < 9 && Exists(aside)) continue;
    if (std::rename(sPath.c_str(), aside.c_str()) == 0) return aside;
    fenplat::NoteFileFault(sPath, errno, true);
    return {};
  }
  return {};
}

std::string FileName(const std::string& sPath) {
  const size_t slash = sPath.rfind('/');
  return slash == std::string::npos ? sPath : sPath.substr(slash + 1);
}

// Tells the player that saved games were damaged (each with why), that each is kept aside, and
// whether the last good copy was loaded instead.
void TellDamaged(const std::vector<std::pair<std::string, std::string>>& files, bool bBackupLoaded) {
  if (files.empty()) return;
  std::string detail;
  bool bKept = true;
  for (const auto& [sPath, sWhy] : files) {
    const std::string aside = SetAside(sPath);
    bKept &= !aside.empty();
    detail += FileName(sPath) + " is " + sWhy + (aside.empty() ? "" : "; it is kept as " + FileName(aside)) + ".\n";
  }
  const std::string& sPath = files.front().first;
  const size_t slash = sPath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : sPath.substr(0, slash + 1);
  // The box has no room for the files' names.
  const std::string box = std::string(files.size() > 1 ? "Both copies are" : bBackupLoaded ? "The damaged one is" : "It is") +
                          (bKept ? " kept as *.damaged in\n" : " left in\n") + folder;
  TellPlayer(bBackupLoaded ? "ERROR_LOADGAME_BACKUP" : "ERROR_LOADGAME", detail + "Folder: " + folder, box);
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

// Written beside the old file and renamed over it: a crash leaves the previous save whole, and the
// previous save stays as the last good copy.
bool CGameMgr::WriteSaveImage(const std::string& sPath, const std::vector<char>& image) {
  return fenplat::WriteFileAtomicKeeping(sPath.c_str(), image.data(), image.size(), BackupOf(sPath).c_str());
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
  const std::string sPath = szPath, sBackup = BackupOf(sPath);
  std::string sWhy;
  SaveRead r = ReadSaveFile(sPath, sWhy);
  // A file that cannot be read is no damaged one: it stays as it is, and the player is told.
  if (r == SaveRead::Unreadable) return false;
  g_bLoadedBackup = r != SaveRead::Ok;
  if (g_bLoadedBackup) {
    std::string sBackupWhy;
    const SaveRead rb = ReadSaveFile(sBackup, sBackupWhy);
    std::vector<std::pair<std::string, std::string>> damaged;
    if (r == SaveRead::Damaged) damaged.push_back({sPath, sWhy});
    if (rb == SaveRead::Damaged) damaged.push_back({sBackup, sBackupWhy});
    TellDamaged(damaged, rb == SaveRead::Ok);
    if (rb != SaveRead::Ok) return false;
  }
  g_sLoadedFrom = g_bLoadedBackup ? sBackup : sPath;
  g_bLoadGamePending = true;
  g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0);
  return true;
}

bool CGameMgr::LoadSaveBackup() {
  if (g_sLoadedFrom.empty()) {
    TellPlayer("ERROR_LOADGAME", "");
    return false;
  }
  const std::string sFailed = g_sLoadedFrom;
  const bool bWasBackup = g_bLoadedBackup;
  g_sLoadedFrom.clear();
  std::string sWhy;
  const std::string sBackup = bWasBackup ? std::string() : sFailed + ".bak";
  const SaveRead r = bWasBackup ? SaveRead::Missing : ReadSaveFile(sBackup, sWhy);
  std::vector<std::pair<std::string, std::string>> damaged = {{sFailed, "damaged"}};
  if (r == SaveRead::Damaged) damaged.push_back({sBackup, sWhy});
  TellDamaged(damaged, r == SaveRead::Ok);
  if (r != SaveRead::Ok) return false;
  g_sLoadedFrom = sBackup;
  g_bLoadedBackup = true;
  return true;
}

bool CGameMgr::SaveGameExists(int nTrack) {
  char szPath[512];
  if (!CurrentSaveFileName(nTrack, szPath, sizeof szPath)) return false;
  return Exists(szPath) || Exists(BackupOf(szPath));
}

// A game that ended: its file and the last good copy go, so that neither comes back.
bool CGameMgr::DeleteSaveGame(int nTrack) {
  char szPath[512];
  if (!CurrentSaveFileName(nTrack, szPath, sizeof szPath)) return false;
  const bool bGone = std::remove(szPath) == 0;
  return (std::remove(BackupOf(szPath).c_str()) == 0) || bGone;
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
