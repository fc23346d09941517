// The house pictures of the current style.
#include "game/town/sprites/houseart.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"
#include "game/core/gamestatics.h"

// Loads and drops house pictures by names built from the current style, the model number and a
// suffix for each aspect. SetImageManager must supply the picture sets before anything can load.
// SetStyle comes next, because without a style no name can be formed. Changing the style drops the
// old pictures but loads none, so callers ask for new ones through Load or LoadMask.
CHouseArt g_HouseArt;

namespace {

// There is no default for the sets, while the archives fall back to the global manager; without
// sets Load fails and Unload does nothing.
CResourceSets* g_pHouseSets = nullptr;
CRezMgr* g_pHouseArchives = nullptr;

CRezMgr* Archives() { return g_pHouseArchives ? g_pHouseArchives : &g_RezMgr; }

struct Aspect {
  unsigned nFlag;
  const char* pszSuffix;
};
// The order pictures of a mask are loaded in.
constexpr Aspect kAspects[] = {
    {kHousePlain, ""},
    {kHouseConstruct, "_CONSTRUCT"},
    {kHouseDemolish, "_DEMOLISH"},
    {kHouseUpgradePart, "_UPGRADEPART"},
    {kHouseUpgradePartNone, "_UPGRADEPART_NONE"},
    {kHouseLandscape, "_LANDSCAPE"},
    {kHouseLandscapeNone, "_LANDSCAPE_NONE"},
    {kHouseLandscapeGlow, "_LANDSCAPEGLOW"},
    {kHousePaint, "_PAINT"},
    {kHousePaintGlow, "_PAINTGLOW"},
    {kHouseUpgrade, "_UPGRADE"},
    {kHouseAni, "_ANI"},
    {kHouseRestore, "_RESTORE"},
};

}  // namespace

void CHouseArt::SetImageManager(CResourceSets* pSets, CRezMgr* pArchives) {
  g_pHouseSets = pSets;
  g_pHouseArchives = pArchives;
}

bool CHouseArt::Init() {
  m_szStyle[0] = 0;
  return true;
}

// The name is cut to the buffer and put in capitals before the comparison, so the same style in
// another case keeps its loaded pictures.
bool CHouseArt::SetStyle(const char* pszStyle) {
  if (!pszStyle) return false;
  char sz[kStyleSize];
  std::snprintf(sz, sizeof sz, "%s", pszStyle);
  for (char* p = sz; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  if (std::strcmp(sz, m_szStyle) == 0) return true;
  // Must run before the new style is copied in, since Unload finds the old pictures by names made
  // from m_szStyle.
  UnloadAll();
  std::memcpy(m_szStyle, sz, sizeof sz);
  return true;
}

// The result points into a member buffer that the next call overwrites. Style ABC and model 7 give
// MAPS_HOUSES_ABC_HOUSE7.
const char* CHouseArt::GetImageName(int nModel) {
  if (!m_szStyle[0]) return nullptr;
  // content-keys: image "MAPS_HOUSES_%s_HOUSE%i" NORMAL 0..44
  std::snprintf(m_szImageName, sizeof m_szImageName, "MAPS_HOUSES_%s_HOUSE%i", m_szStyle, nModel);
  return m_szImageName;
}

// Expects a single flag; a combination of flags matches no entry and gives null.
const char* CHouseArt::GetSuffix(unsigned nFlag) {
  for (const Aspect& a : kAspects)
    if (a.nFlag == nFlag) return a.pszSuffix;
  return nullptr;
}

const char* CHouseArt::GetItemName(int nModel, unsigned nFlag) {
  const char* pszBase = GetImageName(nModel);
  const char* pszSuffix = GetSuffix(nFlag);
  if (!pszBase || !pszSuffix) return nullptr;
  std::snprintf(m_szItemName, sizeof m_szItemName, "%s%s", pszBase, pszSuffix);
  return m_szItemName;
}

bool CHouseArt::Load(int nModel, unsigned nFlag) {
  if (!m_szStyle[0] || nModel < 0 || nModel >= kModels || !g_pHouseSets) return false;
  const char* pszName = GetItemName(nModel, nFlag);
  if (!pszName) return false;
  // A picture already present counts as success, so repeated loads do not add it twice.
  if (g_pHouseSets->Find(pszName)) return true;
  CRezDir* pDir = Archives()->GetDirByPath(pszName);
  return pDir && g_pHouseSets->AddSet(pDir, pszName) > 0;
}

// True means the mask held at least one known flag, not that a picture was loaded.
bool CHouseArt::LoadMask(int nModel, unsigned nMask) {
  if (!m_szStyle[0] || nModel < 0 || nModel >= kModels) return false;
  bool bAny = false;
  for (const Aspect& a : kAspects) {
    if (!(nMask & a.nFlag)) continue;
    bAny = true;
    Load(nModel, a.nFlag);  // a missing picture is skipped
  }
  return bAny;
}

void CHouseArt::Unload(int nModel, unsigned nMask) {
  if (!g_pHouseSets) return;
  for (const Aspect& a : kAspects) {
    if (!(nMask & a.nFlag)) continue;
    if (const char* pszName = GetItemName(nModel, a.nFlag)) g_pHouseSets->RemoveByName(pszName);
  }
}

void CHouseArt::UnloadAll() {
  if (!m_szStyle[0]) return;
  for (int i = 0; i < kModels; ++i) Unload(i, kHouseAll);
}

// Having no style or no folder counts as success because there is nothing to refresh; missing sets
// or a negative result counts as failure.
bool CHouseArt::WalkFolder(bool bRecreate) {
  if (!m_szStyle[0]) return true;
  if (!g_pHouseSets) return false;
  char szFolder[96];
  // content-keys: dir "MAPS_HOUSES_%s" NORMAL
  std::snprintf(szFolder, sizeof szFolder, "MAPS_HOUSES_%s", m_szStyle);
  CRezDir* pDir = Archives()->GetDirByPath(szFolder);
  if (!pDir) return true;  // nothing of the style was ever loaded
  const int n = bRecreate ? g_pHouseSets->RecreateDirectory(pDir, szFolder, "_")
                          : g_pHouseSets->ReloadDirectory(pDir, szFolder, "_");
  return n >= 0;
}

bool CHouseArt::ReloadFolder() { return WalkFolder(true); }
bool CHouseArt::RestoreFolder() { return WalkFolder(false); }

// The record has a fixed size whatever the length of the name, which lets LoadState advance by the
// same amount.
uint8_t* CHouseArt::SaveState(uint8_t* p, const uint8_t* pEnd) const {
  if (!p || !pEnd || pEnd - p < kStyleSize) return nullptr;
  std::memcpy(p, m_szStyle, kStyleSize);
  return p + kStyleSize;
}

const uint8_t* CHouseArt::LoadState(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || !pEnd || pEnd - p < kStyleSize) return nullptr;
  char sz[kStyleSize];
  std::memcpy(sz, p, kStyleSize - 1);
  // The last byte is not taken from the saved data but set to zero, so the name ends inside the
  // buffer even if the data has no terminator.
  sz[kStyleSize - 1] = 0;
  // Going through SetStyle also drops the pictures of the style in use before the load.
  SetStyle(sz);
  return p + kStyleSize;
}
