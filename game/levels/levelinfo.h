// What the goals and the level-goals editor need of the level manager: the level being played
// and the fields of its record that the editor shows. The level manager implements it.
#pragma once

#include <cstddef>

class CLevelInfo {
 public:
  virtual ~CLevelInfo() = default;
  virtual int GetLevel() const = 0;
  virtual int GetMode() const = 0;  // 0 career, 1 endless
  virtual int GetTrack() const = 0;
  // Selects a level (the record is loaded anew); false when it cannot be selected.
  virtual bool SetLevel(int nLevel, int nMode, int nTrack) = 0;
  // The number of levels the track holds.
  virtual int GetNumLevels(int nTrack) const = 0;
  // Goal definition 0..3 of the record; false outside 0..3.
  virtual bool GetGoal(int nIndex, int* pType, int* pData1, int* pData2, int* pData3, int* pData4) const = 0;

  enum Field {
    kLevelTimeSecs,
    kLevelExpertTimeSecs,
    kPlayerStartMoney,
    kPlayerStartWorkers,
    kPlayerStartMaterials,
    kPlayerStartFarmers,
    kFieldCount
  };
  virtual int GetField(Field eField) const = 0;
  virtual void SetField(Field eField, int nValue) = 0;
  // The next level start reads the loose development files (level record and plot layout).
  virtual void SetDevReload() = 0;
};

// The level's development file: the data folder's "maps/tracks/track%i/levels/level%02i.fif".
// Written by the level-goals editor and read back by the development reload; false when it does
// not fit the buffer.
bool GetDevLevelFilePath(char* pszBuffer, size_t nSize, int nTrack, int nLevel);

class CFenInfo;
class CRezItem;
CRezItem* FindArchiveLevelFile(int nTrack, int nLevel);
// The level file "MAPS_TRACKS_TRACK%i_LEVELS_LEVEL%02i" of the archives / the development file,
// parsed; false when it is missing or cannot be parsed.
bool LoadArchiveLevelFile(CFenInfo& info, int nTrack, int nLevel);
bool LoadDevLevelFile(CFenInfo& info, int nTrack, int nLevel);
