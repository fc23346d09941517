// Player profiles: one record per player with progress by campaign track and level, and the list
// of at most five of them kept in the settings file.
#pragma once

#include <cstdint>
#include <string>

class CUser {
 public:
  static constexpr int kNameSize = 18;  // 17 characters
  static constexpr int kGuidSize = 80;
  static constexpr int kTips = 36;
  static constexpr int kTracks = 8;
  static constexpr int kLevels = 50;
  static constexpr int kHouseModels = 45;
  static constexpr int kUpgrades = 65;
  static constexpr int kCategories = 8;
  // The longest best time the profile file can hold (nine digits).
  static constexpr uint32_t kMaxBestTime = 999999999;
  static constexpr int64_t kMaxCareerEarnings = 999999999999LL;

  // Every field empty, 0 or false, except GlobeSelectLevel.
  void Clear();
  // A fresh profile of that name with a new GUID; false for a null name.
  bool Init(const char* pszName);
  // Every field but GlobeSelectLevel.
  void Copy(const CUser& src);
  bool WriteIni(const char* pszSection, const char* pszFile) const;
  // A GUID that is empty or not GUID text (hand-edited files) is replaced by a new one, so that
  // only checked text ever becomes part of a file name.
  bool ReadIni(const char* pszSection, const char* pszFile);
  // "<data folder>Gablestone5_Track<track>_<GUID>.sav"; false for a null buffer, a buffer that is
  // too small or a GUID that is not GUID text.
  bool GetSaveFileName(char* pszBuffer, int nSize, int nTrack) const;

  void ResetTips();
  // 0 outside tracks 1..7 and levels 1..49; level 1 always reads at least 1 (open).
  int GetLevelStatus(int nTrack, int nLevel) const;
  bool IsLevelPassed(int nTrack, int nLevel) const { return GetLevelStatus(nTrack, nLevel) > 1; }
  bool IsLevelPerfect(int nTrack, int nLevel) const { return GetLevelStatus(nTrack, nLevel) == 3; }
  bool SetLevelStatus(int nTrack, int nLevel, int nStatus);
  // Stores the status only when it is higher than the current one.
  bool RaiseLevelStatus(int nTrack, int nLevel, int nStatus);
  int GetFirstOpenLevel(int nTrack) const;
  int GetHighestUnlockedLevel(int nTrack) const;
  // Refused in endless mode, outside levels 0..49 and when a time is stored that is not longer.
  bool SetBestTime(int nTrack, int nLevel, uint32_t nMs);
  uint32_t GetBestTime(int nTrack, int nLevel) const;
  void ResetProgress();
  void MarkFirstLevelsPerfect(int nTrack);
  bool IsTrackPassed(int nTrack) const;
  bool IsTrackPerfect(int nTrack) const;
  int GetEndlessLevelStatus(int nLevel) const { return GetLevelStatus(5, nLevel); }
  bool SetEndlessLevelStatus(int nLevel, int nStatus) { return SetLevelStatus(5, nLevel, nStatus); }
  // A home-village gift waits on the career track when the talks have its topic "ShireGift%02i"
  // and no later gift was given.
  bool IsShireGiftDue(int nGift) const;

  // The number of levels of a track; the level manager installs its count, until then every
  // track counts the full 49.
  using TrackLevelCountFn = int (*)(int nTrack);
  static void SetTrackLevelCounter(TrackLevelCountFn fn);

  char m_szName[kNameSize] = {};
  char m_szScoreName[kNameSize] = {};
  char m_szSubmitName[kNameSize] = {};
  char m_szGuid[kGuidSize] = {};
  int32_t m_nNumPlays = 0;
  bool m_bDisableTips = false;
  int32_t m_aAllTips[kTips] = {};
  bool m_bMusicMute = false;
  bool m_bDidSaveGameWarning = false;
  int32_t m_aLevelStatus[kTracks][kLevels] = {};
  uint32_t m_aBestTimes[kTracks][kLevels] = {};
  bool m_aHouseConstructs[kHouseModels] = {};
  bool m_aHouseUpgrades[kUpgrades] = {};
  int32_t m_aLevelConstructions[kCategories] = {};
  bool m_aDidFinishedGame[kTracks] = {};
  bool m_aDidFinishedGamePerfect[kTracks] = {};
  int64_t m_nCareerEarnings = 0;
  bool m_bGlobeSelectLevel = false;
  int32_t m_nLastShireVisit = 0;
  int32_t m_nLastShireGift = 0;

 private:
  static int LevelCount(int nTrack);
};

class CUserList {
 public:
  static constexpr int kMaxUsers = 5;

  CUser* GetAt(int nIndex);
  int GetCount() const { return m_nCount; }
  CUser* FindByName(const char* pszName);
  CUser* FindByGuid(const char* pszGuid);
  bool Remove(const char* pszGuid);
  bool Add(const char* pszName, bool bMakeCurrent);
  static bool IsValidName(const char* pszName);
  int WriteIni(const char* pszFile, const char* pszDefaultGuid) const;
  // NumUsers is clamped to 0..5. A profile whose GUID names no saved game while an orphaned saved
  // game names one a byte or two away (a damaged Guid line) takes that saved game's GUID back.
  int ReadIni(const char* pszFile);
  // Judges the text of the settings file: false, with the reason, when a profile was lost from it
  // (fewer User sections than NumUsers, a GUID that is none, and in a file the game wrote whole
  // (bWritten) a section without its last key).
  static bool IsWholeIni(const std::string& text, bool bWritten, std::string& sWhy);
  void EnsureDefaultUser();
  void Clear();

 private:
  // The login name cut to 17 characters, or false.
  static bool GetLoginName(char* pszName);
  CUser m_aUsers[kMaxUsers];
  int m_nCount = 0;
};

extern CUser g_CurrentUser;
extern CUserList g_UserList;
