/*
 * Keeps the map picture in two frames of one image set: frame 0 stays clean, while frame 1 carries
 * the houses and is what reaches the screen. Load or LoadState sets the names and fills both
 * frames from the archive; DrawAllHouses then starts frame 1 afresh and paints the lots, and
 * ShowBackdrop puts it on the pages. A single changed lot goes through RedrawPlot, which touches
 * just its area. The look-ups build set names from the style prefix or the shared models key,
 * several of them loading the art through g_HouseArt first.
 */
#include "game/town/sprites/townmap.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "game/town/sprites/houseart.h"
#include "game/town/plot.h"
#include "game/town/plotmgr.h"
#include "game/util/drawutil.h"

namespace {

CResourceSets* g_pMapImages = nullptr;
CAniSets* g_pMapAnis = nullptr;
CRezMgr* g_pMapArchives = nullptr;
bool g_bMapSourcesSet = false;

constexpr const char* kBackdropSet = "GAME_DUMMY_MAPS";
constexpr const char* kTitleSet = "GAME_MAP_TITLE";
constexpr const char* kMapFolder = "MAPS_IMAGES_BKGNDS";
// The strip of the map's title above the bottom bar.
constexpr RECT kTitleStrip = {0, 630, 1024, 650};
// A house drawn at or left of this x reaches under the top bar.
constexpr int kTopBarReach = 190;

CKilnGame* Engine() {
  CKilnGame* e = g_KilnSeam.GetEngine();
  return e && e->IsValid() ? e : nullptr;
}
CResourceSets* Images() {
  if (g_bMapSourcesSet) return g_pMapImages;
  CKilnGame* e = Engine();
  return e ? e->GetImageSets() : nullptr;
}
CAniSets* Anis() {
  if (g_bMapSourcesSet) return g_pMapAnis;
  CKilnGame* e = Engine();
  return e ? e->GetAniSets() : nullptr;
}
CRezMgr* Archives() { return g_bMapSourcesSet ? g_pMapArchives : &g_RezMgr; }

// Copies at most 63 characters and always terminates.
void CopyName(char* pszTarget, const char* pszSource) {
  size_t n = pszSource ? strnlen(pszSource, CTownMap::kNameSize - 1) : 0;
  std::memcpy(pszTarget, pszSource ? pszSource : "", n);
  std::memset(pszTarget + n, 0, CTownMap::kNameSize - n);
}

void Upper(char* psz) {
  for (; *psz; ++psz) *psz = static_cast<char>(std::toupper(static_cast<unsigned char>(*psz)));
}

CImageFrame* FrameOf(CImageSet* pSet, int nIndex) { return pSet ? pSet->GetFrame(nIndex) : nullptr; }

}  // namespace

CTownMap g_TownMap;

void CTownMap::SetSources(CResourceSets* pImages, CAniSets* pAnis, CRezMgr* pArchives) {
  g_pMapImages = pImages;
  g_pMapAnis = pAnis;
  g_pMapArchives = pArchives;
  // One non-null source switches all three over, and the null ones then find nothing instead of
  // falling back to the engine. Three nulls switch back.
  g_bMapSourcesSet = pImages || pAnis || pArchives;
}

// The prefix follows the house style, so the style normal gives MAPS_HOUSES_NORMAL; the fixed part
// takes 12 of the 63 characters, and a style beyond 51 is cut. The models key is the same for
// every style.
void CTownMap::BuildKeys() {
  // content-keys: dir "MAPS_HOUSES_%s" NORMAL
  std::snprintf(m_szPrefix, sizeof m_szPrefix, "MAPS_HOUSES_%s", m_szStyle);
  Upper(m_szPrefix);
  // content-keys: image "GAME_HOUSES_MODELS_COMMON_HOUSE%i_PAINT" 0..44
  // content-keys: image "GAME_HOUSES_MODELS_COMMON_HOUSE%i_PAINTGLOW" 0..44
  std::snprintf(m_szModelsKey, sizeof m_szModelsKey, "%s", "GAME_HOUSES_MODELS_COMMON");
}

// A null map name is refused before anything changes; a null style counts as empty. The keys are
// built last, so after a failed picture the names are set but the keys are empty.
bool CTownMap::Load(const char* pszMapName, const char* pszHouseStyle) {
  if (!pszMapName) return false;
  Clear();
  CopyName(m_szMapName, pszMapName);
  CopyName(m_szStyle, pszHouseStyle);
  CResourceSets* pSets = Images();
  m_pBackdrop = pSets ? pSets->Find(kBackdropSet) : nullptr;
  if (!m_pBackdrop || !LoadBackdrop()) return false;
  g_HouseArt.SetStyle(m_szStyle);
  BuildKeys();
  return true;
}

void CTownMap::Clear() {
  m_szMapName[0] = m_szStyle[0] = m_szPrefix[0] = m_szModelsKey[0] = 0;
  m_pBackdrop = nullptr;
}

uint8_t* CTownMap::SaveState(uint8_t* p, const uint8_t* pEnd) const {
  if (!p || !pEnd || pEnd - p < kSaveBytes) return nullptr;
  for (const char* psz : {m_szMapName, m_szStyle, m_szPrefix, m_szModelsKey}) {
    std::memcpy(p, psz, kNameSize);
    p += kNameSize;
  }
  return p;
}

const uint8_t* CTownMap::LoadState(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || !pEnd || pEnd - p < kSaveBytes) return nullptr;
  for (char* psz : {m_szMapName, m_szStyle, m_szPrefix, m_szModelsKey}) {
    std::memcpy(psz, p, kNameSize);
    psz[kNameSize - 1] = 0;
    p += kNameSize;
  }
  CResourceSets* pSets = Images();
  m_pBackdrop = pSets ? pSets->Find(kBackdropSet) : nullptr;
  // The names have already been replaced at this point, so a null result does not mean that the
  // old state was kept.
  if (!m_pBackdrop || !LoadBackdrop()) return nullptr;
  return p;
}

bool CTownMap::LoadBackdrop() {
  if (!m_pBackdrop || !m_szMapName[0] || m_pBackdrop->CountFrames() < 2) return false;
  CImageFrame* f0 = m_pBackdrop->GetFrame(0);
  CImageFrame* f1 = m_pBackdrop->GetFrame(1);
  CRezMgr* pArchives = Archives();
  if (!f0 || !f1 || !pArchives) return false;
  char path[2 * kNameSize];
  std::snprintf(path, sizeof path, "%s\\%s", kMapFolder, m_szMapName);
  CRezItem* pItem = nullptr;
  // The first type found wins, so a PNG hides a JPG of the same name.
  for (const char* ext : {"PNG", "JPG", "JP2"}) {
    pItem = pArchives->GetItemByPath(path, RezExtToType(ext));
    if (pItem) break;
  }
  if (!pItem) return false;
  // The picture is decoded once into a temporary frame, so a failed decode leaves both backdrop
  // frames as they were. The copies then make the two frames alike, which wipes any houses drawn
  // before.
  auto pTemp = std::make_unique<CImageFrame>(f0->GetEngine());
  if (!pTemp->LoadFromItem(pItem, false)) return false;
  const bool b0 = f0->CopyFrom(pTemp.get());
  const bool b1 = f1->CopyFrom(pTemp.get());
  return b0 && b1;
}

// The houses must be drawn again afterwards, since the working copy is back to the bare map.
bool CTownMap::ReloadBackdrop() {
  CResourceSets* pSets = Images();
  m_pBackdrop = pSets ? pSets->Find(kBackdropSet) : nullptr;
  return m_pBackdrop && LoadBackdrop();
}

CImageFrame* CTownMap::GetFrame(int nIndex) const { return FrameOf(m_pBackdrop, nIndex); }

bool CTownMap::DrawAllHouses(const CHouseLook* pLots, int nLots) {
  CImageFrame* f0 = GetFrame(0);
  CImageFrame* f1 = GetFrame(1);
  if (!f0 || !f1 || !f1->CopyFrom(f0)) return false;
  CResourceSets* pSets = Images();
  CImageSet* pTitle = pSets ? pSets->Find(kTitleSet) : nullptr;
  CImageFrame* t0 = FrameOf(pTitle, 0);
  CImageFrame* t1 = FrameOf(pTitle, 1);
  // The title has a clean and a working frame too; without them the call fails before any house is
  // drawn.
  if (!t0 || !t1 || !t1->CopyFrom(t0)) return false;
  // One lot's missing picture leaves only that lot bare.
  for (int i = 0; pLots && i < nLots; ++i) DrawHouse(&pLots[i], f1);
  return true;
}

CHouseLook MakeHouseLook(const CPlot& lot) {
  CHouseLook look;
  look.x = lot.m_nX;
  look.y = lot.m_nY;
  look.nModel = lot.m_House.m_nModel;
  look.nOwner = lot.m_House.m_nOwner == kOwnerPlayer ? 1 : 0;
  look.bRundown = lot.m_House.m_bRundown;
  look.nJob = lot.m_Job.m_nType;
  look.nPaint = lot.m_House.m_nPaint;
  look.bLandscaped = lot.m_House.m_bLandscaped;
  // A part not yet done is stored as 0, which DrawHouse skips. The double limit keeps the loop
  // inside both arrays.
  for (int i = 0; i < CHouseLook::kPartSlots && i < CHouse::kParts; ++i)
    look.anPartOption[i] = lot.m_House.m_aParts[i].m_bDone ? lot.m_House.m_aParts[i].m_nType : 0;
  return look;
}

bool CTownMap::DrawAllTownHouses() {
  CHouseLook looks[CPlotMgr::kMaxPlots];
  int n = 0;
  for (int i = 0; i < g_PlotMgr.GetPlotCount() && n < CPlotMgr::kMaxPlots; ++i)
    if (const CPlot* lot = g_PlotMgr.GetPlot(i)) looks[n++] = MakeHouseLook(*lot);
  return DrawAllHouses(looks, n);
}

bool CTownMap::RedrawPlot(int nPlot) {
  const CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  if (!lot) return false;
  const CHouseLook look = MakeHouseLook(*lot);
  // The clean map must cover the old house before the new one is drawn, and only then is the area
  // shown. A step that fails stops the rest.
  return ClearHouseArea(look) && DrawPlotHouse(&look) && ShowHouseArea(look);
}

bool CTownMap::DrawHouse(const CHouseLook* pLot, CImageFrame* pTarget) {
  if (!pLot || !pTarget) return false;
  // A lot under one of these jobs stays bare in the backdrop, and that counts as success.
  if (pLot->nJob == kJobConstruct || pLot->nJob == kJobDemolish || pLot->nJob == kJobRestore) return true;
  // Frames run 0 town, 1 player, 2 town rundown, 3 player rundown: a rundown house of the player
  // gives 1 + 2 = 3.
  const int f = (pLot->nOwner ? 1 : 0) + (pLot->bRundown ? 2 : 0);
  CImageFrame* pHouse = FrameOf(GetHouseImages(pLot->nModel), f);
  if (!pHouse) {
    // GetHouseImages does not load anything, so a missing set is loaded here and looked up once
    // more.
    g_HouseArt.Load(pLot->nModel, kHousePlain);
    pHouse = FrameOf(GetHouseImages(pLot->nModel), f);
  }
  if (!pHouse) return false;
  // Pictures carry their hot spot on the lot's anchor, and their keyed pixels leave the map showing.
  BlitImageTransparent(pTarget, pHouse, pLot->x, pLot->y);
  // Layers go on from the bottom up: house, paint, landscaping, parts. Paint shows on the player's
  // houses alone, and the colour number is the frame index.
  if (pLot->nOwner && pLot->nPaint) {
    if (CImageFrame* p = FrameOf(GetPaintImages(pLot->nModel), pLot->nPaint)) BlitImageTransparent(pTarget, p, pLot->x, pLot->y);
  }
  if (pLot->bLandscaped) {
    CImageSet* pSet = GetLandscapeImages(pLot->nModel, pLot->nOwner);
    if (CImageFrame* p = pSet && !pSet->IsEmpty() ? pSet->GetFrame(pSet->GetLast()) : nullptr)
      BlitImageTransparent(pTarget, p, pLot->x, pLot->y);
  }
  for (int nOption : pLot->anPartOption) {
    if (nOption <= 0) continue;
    if (CImageFrame* p = FrameOf(GetUpgradePartImages(pLot->nModel, nOption, pLot->nOwner), nOption))
      BlitImageTransparent(pTarget, p, pLot->x, pLot->y);
  }
  if (pLot->x <= kTopBarReach) m_bTopBarRedraw = true;
  return true;
}

bool CTownMap::DrawPlotHouse(const CHouseLook* pLot) { return DrawHouse(pLot, GetFrame(1)); }

bool CTownMap::ShowBackdrop() {
  CImageFrame* f1 = GetFrame(1);
  if (!f1) return false;
  const RECT rc = {0, 0, f1->GetWidth(), f1->GetHeight()};
  BlitToPages(f1, rc);
  // The blit covers the whole picture, top bar included, so the bar has to be drawn again.
  m_bTopBarRedraw = true;
  return true;
}

bool CTownMap::DrawMapTitle() {
  CImageFrame* f1 = GetFrame(1);
  return f1 && BlitToPages(f1, kTitleStrip);
}

// Reaches 73 to each side, 74 up and 75 down: (400, 300) gives 327, 226, 473, 375. The top never
// rises above 35, where the limit of 109 comes from (109 - 74 = 35); y = 100 gives 35, not 26.
RECT CTownMap::HouseArea(int x, int y) {
  return {std::max(0, x - 73), y >= 109 ? y - 74 : 35, std::min(1023, x + 73), std::min(767, y + 75)};
}

// Much the same box, but cut at the end of the play area so that the blit stays off the bottom
// bar: y = 600 gives a bottom of 632, where HouseArea gives 675.
RECT CTownMap::DisplayArea(int x, int y) {
  return {std::max(0, x - 73), y >= 109 ? y - 74 : 35, std::min(1024, x + 73), std::min(kPlayAreaBottom, y + 75)};
}

bool CTownMap::ClearHouseArea(const CHouseLook& lot) {
  CImageFrame* f0 = GetFrame(0);
  CImageFrame* f1 = GetFrame(1);
  if (!f0 || !f1) return false;
  const RECT rc = HouseArea(lot.x, lot.y);
  return BlitSurface(f1, rc.left, rc.top, f0, &rc);
}

bool CTownMap::ShowHouseArea(const CHouseLook& lot) {
  CImageFrame* f1 = GetFrame(1);
  return f1 && BlitToPages(f1, DisplayArea(lot.x, lot.y));
}

// Picture look-ups.

CImageSet* CTownMap::FindSet(const char* pszFormat, const char* pszKey, int nModel, const char* pszTail) const {
  CResourceSets* pSets = Images();
  if (!pSets) return nullptr;
  char name[160];
  int n = std::snprintf(name, sizeof name, pszFormat, pszKey, nModel);
  // A name cut short could match the wrong set, so it counts as not found.
  if (n < 0 || n >= static_cast<int>(sizeof name)) return nullptr;
  if (pszTail) std::snprintf(name + n, sizeof name - static_cast<size_t>(n), "%s", pszTail);
  return pSets->Find(name);
}

CImageSet* CTownMap::LoadedSet(int nModel, unsigned nLoad, bool bMask, const char* pszFormat, const char* pszTail) {
  // Loading has to come before the look-up, which searches only the sets already registered. A
  // zero nLoad skips it.
  if (nLoad) {
    if (bMask) g_HouseArt.LoadMask(nModel, nLoad);
    else g_HouseArt.Load(nModel, nLoad);
  }
  return FindSet(pszFormat, m_szPrefix, nModel, pszTail);
}

CImageSet* CTownMap::GetHouseImages(int nModel) { return FindSet("%s_HOUSE%i", m_szPrefix, nModel, nullptr); }
CImageSet* CTownMap::GetConstructImages(int nModel) {
  return LoadedSet(nModel, kHouseConstruct, false, "%s_HOUSE%i_CONSTRUCT", nullptr);
}
CImageSet* CTownMap::GetDemolishImages(int nModel) {
  return LoadedSet(nModel, kHouseDemolish, false, "%s_HOUSE%i_DEMOLISH", nullptr);
}
// The option is not used here: one set holds the pictures of the options, and DrawHouse picks the
// frame by option id. Both owners' kinds are requested together, and the town's set has the _NONE
// tail.
CImageSet* CTownMap::GetUpgradePartImages(int nModel, int, int nOwner) {
  return LoadedSet(nModel, kHouseUpgradePart | kHouseUpgradePartNone, true, "%s_HOUSE%i_UPGRADEPART",
                   nOwner == 0 ? "_NONE" : nullptr);
}
CImageSet* CTownMap::GetPaintImages(int nModel) { return FindSet("%s_HOUSE%i_PAINT", m_szModelsKey, nModel, nullptr); }
CImageSet* CTownMap::GetLandscapeImages(int nModel, int nOwner) {
  // Both owners' art is requested on each call, whichever owner is asked for.
  g_HouseArt.LoadMask(nModel, kHouseLandscape | kHouseLandscapeGlow);
  g_HouseArt.LoadMask(nModel, kHouseLandscapeNone);
  return FindSet("%s_HOUSE%i_LANDSCAPE", m_szPrefix, nModel, nOwner == 0 ? "_NONE" : nullptr);
}
CImageSet* CTownMap::GetAniImages(int nModel) { return LoadedSet(nModel, kHouseAni, false, "%s_HOUSE%i_ANI", nullptr); }
CRezAnim* CTownMap::GetHouseAnimation(int nModel) {
  CAniSets* pAnis = Anis();
  char name[40];
  // content-keys: anim "GAME_HOUSES_HOUSE%i" 0..44
  std::snprintf(name, sizeof name, "GAME_HOUSES_HOUSE%i", nModel);
  return pAnis ? pAnis->Find(name) : nullptr;
}
CImageSet* CTownMap::GetRestoreImages(int nModel) {
  return LoadedSet(nModel, kHouseRestore, true, "%s_HOUSE%i_RESTORE", nullptr);
}
CImageSet* CTownMap::GetSmokeImages() {
  CResourceSets* pSets = Images();
  char name[96];
  // One smoke set serves all models, so the name carries no house number.
  std::snprintf(name, sizeof name, "%s_SMOKE", m_szModelsKey);
  return pSets ? pSets->Find(name) : nullptr;
}
