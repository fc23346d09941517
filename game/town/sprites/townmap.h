// The town's backdrop: the level's map picture with every lot's house painted into a working
// copy, shown as the screen's background. A lot that changes restores only its own area from
// the clean copy and is drawn again. Also the look-ups of a house's picture sets by kind.
//
// Ownership: the backdrop frames belong to the engine's image set "GAME_DUMMY_MAPS"; the map only
// points at that set and finds it again after loading.
#pragma once

#include <cstdint>

#include "game/town/housejob.h"
#include "platform/win/windef.h"

class CImageFrame;
class CImageSet;
class CRezAnim;
class CRezMgr;
class CResourceSets;
class CAniSets;

// What the backdrop needs to know of one lot.
struct CHouseLook {
  static constexpr int kPartSlots = 5;
  int x = 0;
  int y = 0;
  int nModel = 0;
  int nOwner = 0;  // 0 the town, 1 the player
  bool bRundown = false;
  int nJob = 0;  // the running job's type, 0 none
  int nPaint = 0;  // paint colour 1..8, 0 none
  bool bLandscaped = false;
  int anPartOption[kPartSlots] = {};  // option id of each bought part slot, 0 not bought
};

class CPlot;
// The backdrop's view of a lot record.
CHouseLook MakeHouseLook(const CPlot& lot);

// The play area ends above the bottom bar.
constexpr int kPlayAreaBottom = 632;

class CTownMap {
 public:
  static constexpr int kNameSize = 64;
  static constexpr int kSaveBytes = 4 * kNameSize;

  // Where the sets, animations and map pictures come from (the game's engine and archives unless
  // set, for tests).
  static void SetSources(CResourceSets* pImages, CAniSets* pAnis, CRezMgr* pArchives);

  bool Load(const char* pszMapName, const char* pszHouseStyle);
  void Clear();
  uint8_t* SaveState(uint8_t* p, const uint8_t* pEnd) const;
  // Names from the save are cut to 63 characters and terminated.
  const uint8_t* LoadState(const uint8_t* p, const uint8_t* pEnd);
  bool LoadBackdrop();
  bool ReloadBackdrop();

  bool DrawAllHouses(const CHouseLook* pLots, int nLots);
  // Every lot of the town, and one lot restored, drawn and shown again.
  bool DrawAllTownHouses();
  bool RedrawPlot(int nPlot);
  bool DrawHouse(const CHouseLook* pLot, CImageFrame* pTarget);
  bool DrawPlotHouse(const CHouseLook* pLot);
  bool ShowBackdrop();
  bool DrawMapTitle();
  bool ClearHouseArea(const CHouseLook& lot);
  bool ShowHouseArea(const CHouseLook& lot);
  // Rectangles are exclusive on the right and bottom, as the blits take them.
  static RECT HouseArea(int x, int y);
  static RECT DisplayArea(int x, int y);

  // The picture sets of a model by kind; null when missing.
  CImageSet* GetHouseImages(int nModel);
  CImageSet* GetConstructImages(int nModel);
  CImageSet* GetDemolishImages(int nModel);
  CImageSet* GetUpgradePartImages(int nModel, int nOption, int nOwner);
  CImageSet* GetPaintImages(int nModel);
  CImageSet* GetLandscapeImages(int nModel, int nOwner);
  CImageSet* GetAniImages(int nModel);
  CRezAnim* GetHouseAnimation(int nModel);
  CImageSet* GetRestoreImages(int nModel);
  CImageSet* GetSmokeImages();

  const char* GetMapName() const { return m_szMapName; }
  const char* GetHouseStyle() const { return m_szStyle; }
  const char* GetPrefix() const { return m_szPrefix; }
  const char* GetModelsKey() const { return m_szModelsKey; }
  CImageFrame* GetFrame(int nIndex) const;
  // Set when a house reaching under the top bar was drawn; the top bar clears it as it redraws.
  bool m_bTopBarRedraw = false;

 private:
  CImageSet* FindSet(const char* pszFormat, const char* pszKey, int nModel, const char* pszTail) const;
  CImageSet* LoadedSet(int nModel, unsigned nLoad, bool bMask, const char* pszFormat, const char* pszTail);
  void BuildKeys();

  char m_szMapName[kNameSize] = {};
  char m_szStyle[kNameSize] = {};
  char m_szPrefix[kNameSize] = {};
  char m_szModelsKey[kNameSize] = {};
  CImageSet* m_pBackdrop = nullptr;
};

// The town of the level being played; the house behaviours find their pictures through it.
extern CTownMap g_TownMap;
