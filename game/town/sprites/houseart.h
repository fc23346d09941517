// The pictures of the building models in the current town style: their archive names per aspect
// (plain, construction, demolition, landscaping, paint, upgrade ...) and their loading and
// unloading as image sets on demand.
#pragma once

#include <cstddef>
#include <cstdint>

class CResourceSets;
class CRezMgr;

// Aspect flags of a model's pictures.
enum : unsigned {
  kHousePlain = 0x1,
  kHouseConstruct = 0x2,
  kHouseDemolish = 0x4,
  kHouseLandscape = 0x8,
  kHouseLandscapeNone = 0x10,
  kHouseLandscapeGlow = 0x20,
  kHousePaint = 0x40,
  kHousePaintGlow = 0x80,
  kHouseUpgrade = 0x100,
  kHouseAni = 0x200,
  kHouseRestore = 0x400,
  kHouseUpgradePart = 0x800,
  kHouseUpgradePartNone = 0x1000,
  kHouseAll = 0xFFFF,
};

class CHouseArt {
 public:
  static constexpr int kStyleSize = 50;
  static constexpr int kModels = 45;

  // The image manager and archives the pictures go to (archives default to the game's).
  static void SetImageManager(CResourceSets* pSets, CRezMgr* pArchives = nullptr);

  // Once at start-up: no style yet.
  bool Init();

  // False for null; another name (ignoring case) unloads every picture of the old style first.
  bool SetStyle(const char* pszStyle);
  const char* GetStyle() const { return m_szStyle; }
  // The names live in buffers the next call overwrites; null without a style.
  const char* GetImageName(int nModel);
  static const char* GetSuffix(unsigned nFlag);
  const char* GetItemName(int nModel, unsigned nFlag);
  bool Load(int nModel, unsigned nFlag);
  bool LoadMask(int nModel, unsigned nMask);
  void Unload(int nModel, unsigned nMask);
  void UnloadAll();
  // After a switch between window and full screen, and after lost surfaces.
  bool ReloadFolder();
  bool RestoreFolder();
  // The 50 bytes of the style name; null when the space is too small.
  uint8_t* SaveState(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* LoadState(const uint8_t* p, const uint8_t* pEnd);

 private:
  bool WalkFolder(bool bRecreate);
  char m_szStyle[kStyleSize] = {};
  char m_szImageName[128] = {};
  char m_szItemName[160] = {};
};

extern CHouseArt g_HouseArt;
