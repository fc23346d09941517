/*
 * Keeps the player profiles, with their names, level progress, best times and lifetime records,
 * and stores them in an ini file. The list writes its count and the default GUID to [Misc] and
 * each profile to its own [User<i>] section. g_CurrentUser is a separate copy of one entry, so a
 * change to either does not reach the other until it is copied. A profile finds its saved games by
 * the GUID in their file names, which is why loading tries to repair a damaged GUID from the data
 * folder. After loading, EnsureDefaultUser supplies a current user if none was found, and
 * IsWholeIni can judge a file's text without loading it.
 */
#include "game/profile/user.h"

#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/core/gameglobals.h"
#include "game/text/gametext.h"
#include "game/util/gameutil.h"
#include "game/util/iniutil.h"
#include "platform/sys/winprofile.h"
#include "ui/talk/talkmgr.h"
#include "platform/sys/winsys.h"

CUser g_CurrentUser;
CUserList g_UserList;

namespace {

// While this is null, LevelCount gives every track kLevels - 1 levels.
CUser::TrackLevelCountFn g_pfnLevelCount = nullptr;

// The tracks whose rows the profile file holds (6 is the title town's and has none).
constexpr int kSavedTracks[] = {1, 2, 3, 4, 5, 7};

// Cuts the name to kNameSize - 1 bytes and always ends it, so dst must have room for kNameSize. A
// null source gives an empty name, and memmove lets the two texts overlap.
void CopyName(char* dst, const char* src) {
  size_t n = src ? strnlen(src, CUser::kNameSize - 1) : 0;
  std::memmove(dst, src ? src : "", n);
  dst[n] = 0;
}

// The key WriteIni writes last into each profile section.
constexpr const char kLastUserKey[] = "AllLevelConstructions";

// The GUID of a saved game's file name ("Gablestone5_Track<n>_<GUID>.sav", or its ".bak"), or "".
std::string SaveFileGuid(const char* pszName) {
  int nTrack = 0, nUsed = 0;
  // sscanf does not count %n in its result, so nUsed shows whether the underscore after the number
  // matched too. For "Gablestone5_Track3_X.sav" it is 19 and the rest is "X.sav".
  if (std::sscanf(pszName, "Gablestone5_Track%d_%n", &nTrack, &nUsed) != 1 || nUsed == 0) return {};
  std::string rest = pszName + nUsed;
  for (const char* tail : {".sav.bak", ".sav"}) {
    const size_t n = std::strlen(tail);
    // The strict comparison refuses a name with nothing in front of the ending.
    if (rest.size() > n && rest.compare(rest.size() - n, n, tail) == 0) {
      rest.resize(rest.size() - n);
      return IsGuidText(rest.c_str()) ? rest : std::string();
    }
  }
  return {};
}

// One file on any of the seven tracks is enough, and a lone backup counts as well.
bool HasSaveFile(const char* pszGuid) {
  if (!IsGuidText(pszGuid)) return false;
  for (int track = 1; track <= 7; ++track) {
    char path[1024];
    std::snprintf(path, sizeof path, "%sGablestone5_Track%i_%s.sav", g_szDataFolder, track, pszGuid);
    if (access(path, F_OK) == 0) return true;
    // strncat adds its end mark on top of the count it is given, hence the further - 1.
    std::strncat(path, ".bak", sizeof path - std::strlen(path) - 1);
    if (access(path, F_OK) == 0) return true;
  }
  return false;
}

// The one saved game's GUID in the data folder that no profile holds and that differs from the
// text in at most two characters; "" when there is none or more than one.
std::string FindOrphanedGuid(const std::string& damaged, CUserList& users) {
  DIR* d = opendir(g_szDataFolder);
  if (!d) return {};
  std::string found;
  bool bTwo = false;
  while (const dirent* e = readdir(d)) {
    const std::string guid = SaveFileGuid(e->d_name);
    // A saved game and its backup, or the games of one profile on several tracks, give the same
    // GUID again; they must not count as a second candidate. The equal length also keeps the
    // character comparison below inside both texts.
    if (guid.empty() || guid.size() != damaged.size() || guid == found) continue;
    bool bHeld = false;
    for (int i = 0; i < users.GetCount(); ++i)
      bHeld |= strcasecmp(users.GetAt(i)->m_szGuid, guid.c_str()) == 0;
    int nDiff = 0;
    // The comparison is by position: one wrong character counts 1, but a dropped and a doubled
    // character shift all those between them and can soon pass the limit of 2.
    for (size_t i = 0; i < guid.size(); ++i) nDiff += guid[i] != damaged[i];
    if (bHeld || nDiff > 2) continue;
    // With two different candidates there is no telling which belongs to the profile, so the
    // result is then empty.
    bTwo |= !found.empty();
    found = guid;
  }
  closedir(d);
  return bTwo ? std::string() : found;
}

// Level 0 is refused because levels are counted from 1, although the arrays have an entry 0.
bool ValidTrackLevel(int track, int level) { return track >= 1 && track <= 7 && level >= 1 && level <= 49; }

// The size includes the end mark, so a text of up to size - 1 characters comes back whole; a
// missing key gives an empty one.
std::string ReadText(const char* section, const char* key, size_t size, const char* file) {
  std::string buf(size, '\0');
  GetPrivateProfileStringA(section, key, "", buf.data(), static_cast<DWORD>(size), file);
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

void WriteText(const char* section, const char* key, const char* text, const char* file) {
  WritePrivateProfileStringA(section, key, text, file);
}

// If the encoder refuses, nothing is written and the file keeps the key's earlier value.
void WriteDigits(const char* section, const char* key, const int* values, int count, int width, const char* file) {
  char text[1024];
  if (EncodeDigits(text, sizeof text, values, count, width)) WriteText(section, key, text, file);
}

void ReadDigits(const char* section, const char* key, int* values, int count, int width, const char* file) {
  DecodeDigits(ReadText(section, key, 1024, file).c_str(), values, count, width);
}

void WriteFlags(const char* section, const char* key, const bool* flags, int count, const char* file) {
  char text[128];
  if (EncodeFlags(text, sizeof text, flags, count)) WriteText(section, key, text, file);
}

void ReadFlags(const char* section, const char* key, bool* flags, int count, const char* file) {
  DecodeFlags(ReadText(section, key, 1024, file).c_str(), flags, count);
}

}  // namespace

void CUser::SetTrackLevelCounter(TrackLevelCountFn fn) { g_pfnLevelCount = fn; }

// The counter's answer is kept within 0..kLevels - 1, so callers can use every level up to it as
// an index.
int CUser::LevelCount(int nTrack) {
  int n = g_pfnLevelCount ? g_pfnLevelCount(nTrack) : kLevels - 1;
  return n < 0 ? 0 : (n > kLevels - 1 ? kLevels - 1 : n);
}

// All fields go back to their defaults except m_bGlobeSelectLevel, which outlives a change of
// profile; Copy keeps the target's flag in the same way.
void CUser::Clear() {
  bool globe = m_bGlobeSelectLevel;
  *this = CUser();
  m_bGlobeSelectLevel = globe;
}

// The text must not lie inside this object, because Clear empties the names before they are
// copied. The new GUID separates profiles of the same name.
bool CUser::Init(const char* pszName) {
  if (!pszName) return false;
  Clear();
  CopyName(m_szName, pszName);
  CopyName(m_szScoreName, pszName);
  CopyName(m_szSubmitName, pszName);
  MakeGuidText(m_szGuid, sizeof m_szGuid, true);
  return true;
}

void CUser::Copy(const CUser& src) {
  if (&src == this) return;
  bool globe = m_bGlobeSelectLevel;
  *this = src;
  m_bGlobeSelectLevel = globe;
}

// AllLevelConstructions has to stay the last key written, since IsWholeIni takes its absence as
// the sign of a section that was cut short. A key added later belongs before it.
bool CUser::WriteIni(const char* pszSection, const char* pszFile) const {
  if (!pszSection || !pszFile) return false;
  const char* s = pszSection;
  WriteText(s, "Name", m_szName, pszFile);
  WriteText(s, "ScoreName", m_szScoreName, pszFile);
  WriteText(s, "SubmitName", m_szSubmitName, pszFile);
  WriteText(s, "Guid", m_szGuid, pszFile);
  WriteIniInt(s, "NumPlays", m_nNumPlays, pszFile);
  WriteIniInt(s, "DisableTips", m_bDisableTips ? 1 : 0, pszFile);
  WriteIniInt(s, "MusicMute", m_bMusicMute ? 1 : 0, pszFile);
  WriteIniInt(s, "DidSaveGameWarning", m_bDidSaveGameWarning ? 1 : 0, pszFile);
  WriteIniInt(s, "GlobeSelectLevel", m_bGlobeSelectLevel ? 1 : 0, pszFile);
  WriteIniInt64(s, "CareerEarnings", m_nCareerEarnings, pszFile);
  WriteIniInt(s, "LastShireVisit", m_nLastShireVisit, pszFile);
  WriteIniInt(s, "LastShireGift", m_nLastShireGift, pszFile);
  WriteDigits(s, "AllTips", m_aAllTips, kTips, 2, pszFile);
  WriteFlags(s, "DidFinishedGame", m_aDidFinishedGame, kTracks, pszFile);
  WriteFlags(s, "DidFinishedGamePerfect", m_aDidFinishedGamePerfect, kTracks, pszFile);
  for (int track : kSavedTracks) {
    char key[64];
    std::snprintf(key, sizeof key, "AllLevelStatus_Track%i", track);
    WriteDigits(s, key, m_aLevelStatus[track], kLevels, 1, pszFile);
    int times[kLevels];
    for (int i = 0; i < kLevels; ++i) {
      // The cap is applied while the time is still unsigned, so a very large value cannot turn
      // negative in the cast to int.
      times[i] = static_cast<int>(m_aBestTimes[track][i] > kMaxBestTime ? kMaxBestTime : m_aBestTimes[track][i]);
    }
    std::snprintf(key, sizeof key, "AllLevelBestTimes_Track%i", track);
    WriteDigits(s, key, times, kLevels, 9, pszFile);
  }
  WriteFlags(s, "AllHouseConstructs", m_aHouseConstructs, kHouseModels, pszFile);
  WriteFlags(s, "AllHouseUpgrades", m_aHouseUpgrades, kUpgrades, pszFile);
  WriteDigits(s, "AllLevelConstructions", m_aLevelConstructions, kCategories, 8, pszFile);
  return true;
}

// Does not clear the object first: what has no key here, such as the rows of track 6, keeps its
// old value. CUserList::ReadIni clears all entries beforehand.
bool CUser::ReadIni(const char* pszSection, const char* pszFile) {
  if (!pszSection || !pszFile) return false;
  const char* s = pszSection;
  CopyName(m_szName, ReadText(s, "Name", kNameSize, pszFile).c_str());
  CopyName(m_szScoreName, ReadText(s, "ScoreName", kNameSize, pszFile).c_str());
  CopyName(m_szSubmitName, ReadText(s, "SubmitName", kNameSize, pszFile).c_str());
  std::string guid = ReadText(s, "Guid", kGuidSize, pszFile);
  if (IsGuidText(guid.c_str())) {
    std::snprintf(m_szGuid, sizeof m_szGuid, "%s", guid.c_str());
  } else {
    // The profile gets a usable GUID in any case; CUserList::ReadIni may later replace it with
    // that of an orphaned saved game.
    MakeGuidText(m_szGuid, sizeof m_szGuid, true);
  }
  m_nNumPlays = ReadIniInt(s, "NumPlays", 0, pszFile);
  m_bDisableTips = ReadIniSwitch(s, "DisableTips", false, pszFile);
  m_bMusicMute = ReadIniSwitch(s, "MusicMute", false, pszFile);
  m_bDidSaveGameWarning = ReadIniSwitch(s, "DidSaveGameWarning", false, pszFile);
  m_nCareerEarnings = ReadIniInt64(s, "CareerEarnings", 0, pszFile);
  if (m_nCareerEarnings < 0) m_nCareerEarnings = 0;
  if (m_nCareerEarnings > kMaxCareerEarnings) m_nCareerEarnings = kMaxCareerEarnings;
  m_nLastShireVisit = ReadIniInt(s, "LastShireVisit", 0, pszFile);
  m_nLastShireGift = ReadIniInt(s, "LastShireGift", 0, pszFile);
  ReadDigits(s, "AllTips", m_aAllTips, kTips, 2, pszFile);
  ReadFlags(s, "DidFinishedGame", m_aDidFinishedGame, kTracks, pszFile);
  ReadFlags(s, "DidFinishedGamePerfect", m_aDidFinishedGamePerfect, kTracks, pszFile);
  for (int track : kSavedTracks) {
    char key[64];
    std::snprintf(key, sizeof key, "AllLevelStatus_Track%i", track);
    ReadDigits(s, key, m_aLevelStatus[track], kLevels, 1, pszFile);
    // The highest status is 3, so a stored 7 is read as 3.
    for (int& v : m_aLevelStatus[track]) v = v > 3 ? 3 : v;
    int times[kLevels];
    std::snprintf(key, sizeof key, "AllLevelBestTimes_Track%i", track);
    ReadDigits(s, key, times, kLevels, 9, pszFile);
    for (int i = 0; i < kLevels; ++i) m_aBestTimes[track][i] = static_cast<uint32_t>(times[i]);
  }
  ReadFlags(s, "AllHouseConstructs", m_aHouseConstructs, kHouseModels, pszFile);
  ReadFlags(s, "AllHouseUpgrades", m_aHouseUpgrades, kUpgrades, pszFile);
  ReadDigits(s, "AllLevelConstructions", m_aLevelConstructions, kCategories, 8, pszFile);
  return true;
}

bool CUser::GetSaveFileName(char* pszBuffer, int nSize, int nTrack) const {
  if (!pszBuffer || nSize <= 0) return false;
  pszBuffer[0] = 0;
  if (!IsGuidText(m_szGuid)) return false;
  int n = std::snprintf(pszBuffer, static_cast<size_t>(nSize), "%sGablestone5_Track%i_%s.sav", g_szDataFolder, nTrack,
                        m_szGuid);
  // snprintf returns the length the whole name needs, so 80 for a buffer of 64 means that it was
  // cut. The buffer is emptied then, as a cut path would name another file.
  if (n < 0 || n >= nSize) {
    pszBuffer[0] = 0;
    return false;
  }
  return true;
}

void CUser::ResetTips() { std::memset(m_aAllTips, 0, sizeof m_aAllTips); }

int CUser::GetLevelStatus(int nTrack, int nLevel) const {
  if (!ValidTrackLevel(nTrack, nLevel)) return 0;
  int status = m_aLevelStatus[nTrack][nLevel];
  // The first level is open from the start: a stored 0 reads as 1 there, while other levels with 0
  // are locked.
  return nLevel == 1 && status == 0 ? 1 : status;
}

// Stores the status as given, even a lower one; RaiseLevelStatus is the one that keeps progress
// from going back.
bool CUser::SetLevelStatus(int nTrack, int nLevel, int nStatus) {
  if (!ValidTrackLevel(nTrack, nLevel)) return false;
  m_aLevelStatus[nTrack][nLevel] = nStatus;
  return true;
}

bool CUser::RaiseLevelStatus(int nTrack, int nLevel, int nStatus) {
  if (!ValidTrackLevel(nTrack, nLevel)) return false;
  if (nStatus > m_aLevelStatus[nTrack][nLevel]) m_aLevelStatus[nTrack][nLevel] = nStatus;
  return true;
}

// Only a status of exactly 1 counts, so levels already finished are passed over: with 3, 2, 1, 0
// the answer is level 3. It is -1 when no level has that status.
int CUser::GetFirstOpenLevel(int nTrack) const {
  int n = LevelCount(nTrack);
  for (int level = 1; level <= n; ++level) {
    if (GetLevelStatus(nTrack, level) == 1) return level;
  }
  return -1;
}

// The search starts at 2 because level 1 never reads as locked. If level 5 is the first locked one
// the answer is 4, but a locked level 2 gives -1 and not 1. With no locked level it is the track's
// last.
int CUser::GetHighestUnlockedLevel(int nTrack) const {
  int n = LevelCount(nTrack);
  for (int level = 2; level <= n; ++level) {
    if (GetLevelStatus(nTrack, level) == 0) return level == 2 ? -1 : level - 1;
  }
  return n;
}

// Endless mode keeps no best times. A stored 0 means no time yet, and an equal time is no
// improvement: against 45000, another 45000 gives false and 44000 is stored.
bool CUser::SetBestTime(int nTrack, int nLevel, uint32_t nMs) {
  if (g_nGameMode == 1) return false;
  if (nTrack < 0 || nTrack >= kTracks || nLevel < 0 || nLevel >= kLevels) return false;
  uint32_t& stored = m_aBestTimes[nTrack][nLevel];
  if (stored != 0 && nMs >= stored) return false;
  stored = nMs;
  return true;
}

uint32_t CUser::GetBestTime(int nTrack, int nLevel) const {
  if (nTrack < 0 || nTrack >= kTracks || nLevel < 0 || nLevel >= kLevels) return 0;
  return m_aBestTimes[nTrack][nLevel];
}

// Names, GUID, tips and the number of plays stay, so the profile remains the same player and keeps
// the link to its saved games.
void CUser::ResetProgress() {
  std::memset(m_aLevelStatus, 0, sizeof m_aLevelStatus);
  std::memset(m_aBestTimes, 0, sizeof m_aBestTimes);
  // The memset above locked everything; each track needs its first level open again.
  for (auto& row : m_aLevelStatus) row[1] = 1;
  std::memset(m_aDidFinishedGame, 0, sizeof m_aDidFinishedGame);
  std::memset(m_aDidFinishedGamePerfect, 0, sizeof m_aDidFinishedGamePerfect);
  std::memset(m_aHouseConstructs, 0, sizeof m_aHouseConstructs);
  std::memset(m_aHouseUpgrades, 0, sizeof m_aHouseUpgrades);
  std::memset(m_aLevelConstructions, 0, sizeof m_aLevelConstructions);
  m_nCareerEarnings = 0;
  m_nLastShireVisit = 0;
  m_nLastShireGift = 0;
}

// Overwrites what the three levels held, even a time better than these 30 seconds.
void CUser::MarkFirstLevelsPerfect(int nTrack) {
  if (nTrack < 1 || nTrack > 7) return;
  for (int level = 1; level <= 3; ++level) {
    m_aLevelStatus[nTrack][level] = 3;
    m_aBestTimes[nTrack][level] = 30000;
  }
}

bool CUser::IsTrackPassed(int nTrack) const {
  int n = LevelCount(nTrack);
  for (int level = 1; level <= n; ++level) {
    if (!IsLevelPassed(nTrack, level)) return false;
  }
  // The loop finds nothing to object to in a track without levels, so that case is refused here;
  // IsTrackPerfect does the same.
  return n > 0;
}

bool CUser::IsTrackPerfect(int nTrack) const {
  int n = LevelCount(nTrack);
  for (int level = 1; level <= n; ++level) {
    if (!IsLevelPerfect(nTrack, level)) return false;
  }
  return n > 0;
}

// The pointer names a place in the array, not a player: after Remove it may show the next profile
// or a cleared entry.
CUser* CUserList::GetAt(int nIndex) { return nIndex >= 0 && nIndex < m_nCount ? &m_aUsers[nIndex] : nullptr; }

// Case is ignored and the first match wins, whereas FindByGuid compares exactly.
CUser* CUserList::FindByName(const char* pszName) {
  if (!pszName) return nullptr;
  for (int i = 0; i < m_nCount; ++i) {
    if (strcasecmp(m_aUsers[i].m_szName, pszName) == 0) return &m_aUsers[i];
  }
  return nullptr;
}

CUser* CUserList::FindByGuid(const char* pszGuid) {
  if (!pszGuid) return nullptr;
  for (int i = 0; i < m_nCount; ++i) {
    if (std::strcmp(m_aUsers[i].m_szGuid, pszGuid) == 0) return &m_aUsers[i];
  }
  return nullptr;
}

// Closes the gap by moving the later entries down: with four profiles, removing index 1 moves 2 to
// 1 and 3 to 2, clears entry 3 and leaves a count of 3. g_CurrentUser is not touched, even if it
// is a copy of the removed profile.
bool CUserList::Remove(const char* pszGuid) {
  CUser* user = FindByGuid(pszGuid);
  if (!user) return false;
  for (int i = static_cast<int>(user - m_aUsers); i + 1 < m_nCount; ++i) m_aUsers[i].Copy(m_aUsers[i + 1]);
  m_aUsers[--m_nCount].Clear();
  return true;
}

// Refuses an empty name and a full list, but not a name that is already there; the caller can ask
// FindByName first.
bool CUserList::Add(const char* pszName, bool bMakeCurrent) {
  if (!pszName || !*pszName || m_nCount >= kMaxUsers) return false;
  CUser& user = m_aUsers[m_nCount];
  user.Init(pszName);
  if (bMakeCurrent) g_CurrentUser.Copy(user);
  ++m_nCount;
  return true;
}

bool CUserList::IsValidName(const char* pszName) {
  if (!pszName) return false;
  for (const char* p = pszName; *p; ++p) {
    if (*p != ' ' && *p != '\t') return true;
  }
  return false;
}

// Sections left from a longer list are not removed here; NumUsers is what makes ReadIni pass them
// over.
int CUserList::WriteIni(const char* pszFile, const char* pszDefaultGuid) const {
  if (!pszFile) return 0;
  WriteIniInt("Misc", "NumUsers", m_nCount, pszFile);
  WritePrivateProfileStringA("Misc", "DefaultUserGuid",
                             pszDefaultGuid && *pszDefaultGuid ? pszDefaultGuid : "None", pszFile);
  for (int i = 0; i < m_nCount; ++i) {
    char section[16];
    std::snprintf(section, sizeof section, "User%i", i);
    m_aUsers[i].WriteIni(section, pszFile);
  }
  return m_nCount;
}

int CUserList::ReadIni(const char* pszFile) {
  Clear();
  g_CurrentUser.Clear();
  if (!pszFile) return 0;
  int n = ReadIniInt("Misc", "NumUsers", 0, pszFile);
  n = n < 0 ? 0 : (n > kMaxUsers ? kMaxUsers : n);
  for (int i = 0; i < n; ++i) {
    char section[16];
    std::snprintf(section, sizeof section, "User%i", i);
    m_aUsers[i].ReadIni(section, pszFile);
  }
  // The count must be set before the repair below, because FindOrphanedGuid goes through GetCount
  // and GetAt to see which GUIDs are held.
  m_nCount = n;
  // A damaged Guid line would leave the profile's saved games behind.
  for (int i = 0; i < n; ++i) {
    CUser& user = m_aUsers[i];
    // A profile whose GUID has a saved game needs no repair. One with an unreadable GUID was just
    // given a new one, which matches no file, so it goes on.
    if (HasSaveFile(user.m_szGuid)) continue;
    char section[16];
    std::snprintf(section, sizeof section, "User%i", i);
    // The text is read from the file again because the entry may already hold the new GUID in
    // place of the damaged one.
    const std::string written = ReadText(section, "Guid", CUser::kGuidSize, pszFile);
    const std::string guid = FindOrphanedGuid(written, *this);
    if (guid.empty()) continue;
    std::fprintf(stderr, "profile %s: its GUID \"%s\" is damaged; %s of its saved game is used again\n",
                 user.m_szName, written.c_str(), guid.c_str());
    // From here on the GUID counts as held, so a later profile cannot be given the same one.
    std::snprintf(user.m_szGuid, sizeof user.m_szGuid, "%s", guid.c_str());
  }
  char guid[CUser::kGuidSize];
  GetPrivateProfileStringA("Misc", "DefaultUserGuid", "None", guid, sizeof guid, pszFile);
  // This comes after the repair so that the default can match a repaired GUID. If nothing matches,
  // g_CurrentUser stays empty and EnsureDefaultUser has to fill it.
  if (CUser* user = FindByGuid(guid)) g_CurrentUser.Copy(*user);
  return m_nCount;
}

// The target needs room for kNameSize characters, and a longer login name is cut. On failure it is
// left untouched.
bool CUserList::GetLoginName(char* pszName) {
  char buf[256];
  DWORD size = sizeof buf;
  if (!GetUserNameA(buf, &size) || !buf[0]) return false;
  CopyName(pszName, buf);
  return true;
}

// Works in three steps: an empty list gets a profile with the login name or the guest text, a
// missing current user is taken from the first profile, and if the list is still empty a last try
// uses a fixed name.
void CUserList::EnsureDefaultUser() {
  char name[CUser::kNameSize];
  if (m_nCount == 0) {
    bool guest = !GetLoginName(name);
    if (guest) GetText("FIS_USER_GUEST", name, sizeof name, "Guest");
    if (Add(name, true) && guest) {
      // A guest has no score name. Add has already made the current copy, so both have to be
      // emptied.
      m_aUsers[m_nCount - 1].m_szScoreName[0] = 0;
      g_CurrentUser.m_szScoreName[0] = 0;
    }
  }
  if (g_CurrentUser.m_szName[0]) return;
  if (m_nCount > 0) {
    m_aUsers[0].m_szScoreName[0] = 0;
    g_CurrentUser.Copy(m_aUsers[0]);
    return;
  }
  // Still empty: the name could not be added (an empty guest text).
  bool guest = !GetLoginName(name);
  // An empty guest text made the first Add fail, so the literal name stands in for it here.
  if (guest && GetText("FIS_USER_GUEST", name, sizeof name, "Guest") <= 0) std::snprintf(name, sizeof name, "Guest");
  Add(name, true);
  g_CurrentUser.m_szScoreName[0] = 0;
}

void CUserList::Clear() {
  // Clears the entries past the count too, so nothing old is left in a slot that is used later.
  for (CUser& user : m_aUsers) user.Clear();
  m_nCount = 0;
}

// Gift 3 looks for the topic "ShireGift03" and is due only while the last gift is below 3. Nothing
// is recorded here, so the answer stays true until m_nLastShireGift is raised.
bool CUser::IsShireGiftDue(int nGift) const {
  if (g_nCurrentTrack != 2) return false;
  char key[24];
  snprintf(key, sizeof key, "ShireGift%02i", nGift);
  return GetTalkMgr().FindTopic(key) && m_nLastShireGift < nGift;
}

// Parses the text itself and checks each profile that NumUsers announces, stopping at the first
// problem. sWhy is set only when the result is false. With bWritten each section must also hold
// the last key that WriteIni writes.
bool CUserList::IsWholeIni(const std::string& text, bool bWritten, std::string& sWhy) {
  // Sections by name, each with its keys and values (names as the profile functions find them:
  // trimmed, first match wins, case ignored).
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  std::vector<Section> sections;
  auto trim = [](std::string v) {
    // The carriage return is among the trimmed characters, so files with Windows line ends read
    // the same.
    const size_t a = v.find_first_not_of(" \t\r\f\v");
    if (a == std::string::npos) return std::string();
    return v.substr(a, v.find_last_not_of(" \t\r\f\v") - a + 1);
  };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // The last line may lack its line end; pos then goes past the text and the loop stops.
    if (end == std::string::npos) end = text.size();
    const std::string line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const size_t close = line.rfind(']');
      if (close != std::string::npos) sections.push_back({trim(line.substr(1, close - 1)), {}});
      continue;
    }
    // Only the first equals sign divides the line, so a value may contain more of them. Keys ahead
    // of the first section are dropped.
    const size_t eq = line.find('=');
    if (eq != std::string::npos && !sections.empty())
      sections.back().keys.push_back({trim(line.substr(0, eq)), trim(line.substr(eq + 1))});
  }
  auto find = [&](const char* name) -> const Section* {
    for (const Section& sec : sections)
      if (strcasecmp(sec.name.c_str(), name) == 0) return &sec;
    return nullptr;
  };
  auto value = [](const Section* sec, const char* key) -> const std::string* {
    if (sec)
      for (const auto& [k, v] : sec->keys)
        if (strcasecmp(k.c_str(), key) == 0) return &v;
    return nullptr;
  };
  const std::string* count = value(find("Misc"), "NumUsers");
  // Limited to 0..kMaxUsers as in CUserList::ReadIni, so both look at the same sections. Without a
  // NumUsers the count is 0 and no profile is checked.
  const int n = count ? std::min(kMaxUsers, std::max(0, std::atoi(count->c_str()))) : 0;
  for (int i = 0; i < n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "User%i", i);
    const Section* sec = find(name);
    const std::string* guid = value(sec, "Guid");
    // The missing section is tested first so that it gets its own message; the lookup of its GUID
    // above simply gave null. If NumUsers is 3 and the text ends after User1, the reason is
    // "missing profile User2 of 3".
    if (!sec)
      sWhy = "missing profile " + std::string(name) + " of " + std::to_string(n);
    else if (bWritten && !value(sec, kLastUserKey))
      sWhy = "cut short in profile " + std::string(name);
    else if (!guid || !IsGuidText(guid->c_str()))
      sWhy = "damaged in the GUID of profile " + std::string(name);
    else
      continue;
    return false;
  }
  return true;
}
