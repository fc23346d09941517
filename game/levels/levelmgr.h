// The level being played (level number, game mode, track) and its record: the built-in row of the
// track, overlaid by the level's file, with the timers both leave at 0 filled by interpolation
// over the level number. Also the questions the screens ask about levels and cities.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/levels/leveldata.h"
#include "game/levels/levelinfo.h"

class CFenInfo;

// 45, 8, 10 for tracks 2, 5, 7; 999 for any other track.
int GetNumLevelsOfTrack(int nTrack);
// The number of consecutive level files of the track in the archives, from level 1.
int CountTrackLevels(int nTrack);

class CLevelMgr : public CLevelInfo {
 public:
  static constexpr size_t kSaveSize = 3 * 4 + sizeof(CLevelData);

  // CLevelInfo.
  int GetLevel() const override { return m_nLevel; }
  int GetMode() const override { return m_nMode; }
  int GetTrack() const override { return m_nTrack; }
  // The built-in row, then the archive's level file, or after a developer reload request in
  // developer mode the loose development file. True whatever the file gave.
  bool SetLevel(int nLevel, int nMode, int nTrack) override;
  int GetNumLevels(int nTrack) const override;
  bool GetGoal(int nIndex, int* pType, int* pData1, int* pData2, int* pData3, int* pData4) const override;
  int GetField(Field eField) const override;
  void SetField(Field eField, int nValue) override;
  void SetDevReload() override { m_bDevReload = true; }

  // Level clamped to 1..999; the record zeroed, the track's row copied when it has one, defaults.
  void LoadBuiltIn(int nLevel, int nMode, int nTrack);
  void FillDefaults();
  bool LoadFromArchive();
  bool LoadFromFile();
  // Reads the level-file keys; a missing key keeps the column's value.
  void Parse(const CFenInfo& info);

  static const CLevelData* GetRow(int nMode, int nTrack, int nLevel);
  static const CLevelData* GetTable(int nMode, int nTrack);

  const CLevelData& GetData() const { return m_Data; }
  CLevelData& GetData() { return m_Data; }
  int Column(int nColumn) const {
    return nColumn >= 0 && nColumn < CLevelData::kColumns ? m_Data[nColumn] : 0;
  }

  // nLevel <= 0: the current level.
  bool IsTutorial(int nLevel) const;
  // nLevel < 0: the current level.
  bool IsLastOfCity(int nLevel) const;
  int GetNextCityLevel() const;
  int GetPrevCityLevel() const;

  // The level's title into the caller's buffer (nLevel <= 0: the current level); false, with an
  // empty text, when the game's track has no table.
  bool GetTitle(int nLevel, char* pszBuffer, size_t nSize) const;
  // The city's localised name (endless: the casual names 1..9, career: the city names 1..30),
  // upper-cased in English when asked; empty for other ids.
  static char* GetCityName(int nCityId, bool bUpper, char* pszBuffer, size_t nSize);

  static bool HasProfileCount(int nTrack, int nLevel);
  static int GetAgentIndex(int nTrack);
  static const char* GetAgentImage(int nTrack);

  // Level, mode, track and the raw record; null for a null position or too little space. Load
  // takes nothing from a record whose level, mode or track is out of range.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  void Reset();

 private:
  int m_nLevel = 0;
  int m_nMode = 0;
  int m_nTrack = 0;
  CLevelData m_Data = {};
  bool m_bDevReload = false;
};

extern CLevelMgr g_LevelMgr;
