#include "game/shire/shire.h"

#include <cstdio>

#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/feninfo.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "game/profile/user.h"
#include "game/text/gametext.h"
#include "game/town/sprites/houseart.h"
#include "game/util/drawutil.h"

CShire g_Shire;

namespace {

CSpriteMgr* Sprites() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p->GetSpriteMgr() : nullptr;
}

void Remove(int& nKey) {
  if (nKey >= 0 && Sprites())
    if (CSprite* p = Sprites()->FindByKey(nKey)) p->AddFlags(kSprRemove);
  nKey = -1;
}

template <class T>
void ReadHover(const CFenInfo& info, const char* pszType, T& r) {
  r.sHoverMsg = info.GetStringWhere(pszType, nullptr, nullptr, "HoverMsg", "", true);
  r.nHoverDir = info.GetIntWhere(pszType, nullptr, nullptr, "HoverDir", -1, true);
  r.nHoverOffset = info.GetIntWhere(pszType, nullptr, nullptr, "HoverOffset", 0, true);
  r.nHoverOffsetX = info.GetIntWhere(pszType, nullptr, nullptr, "HoverOffsetX", 0, true);
  r.nHoverOffsetY = info.GetIntWhere(pszType, nullptr, nullptr, "HoverOffsetY", 0, true);
}

}  // namespace

int ShireBuildLevel() { return g_CurrentUser.GetLevelStatus(2, 2) >= 1 ? g_CurrentUser.GetHighestUnlockedLevel(2) : -1; }

void CShire::Init() {
  ClearSprites();
  m_nLandscapeLevel = m_nUpgradeLevel = 999;
  Load();
}

bool CShire::Load() {
  CFenInfo info;
  if (!LoadInfoFile(info, "Shire\\Plots\\Shire01.fif")) return false;
  Read(info);
  return true;
}

void CShire::Read(const CFenInfo& info) {
  m_nLandscapeLevel = info.GetIntWhere("Config", nullptr, nullptr, "LandscapeLevel", 999, true);
  m_nUpgradeLevel = info.GetIntWhere("Config", nullptr, nullptr, "UpgradeLevel", 999, true);
  for (int i = 0; i < kPlots; ++i) {
    char szType[24];
    std::snprintf(szType, sizeof szType, "Plot %i", i);
    CShirePlot& p = m_aPlots[i];
    p.x = info.GetIntWhere(szType, nullptr, nullptr, "x", -1, true);
    p.y = info.GetIntWhere(szType, nullptr, nullptr, "y", -1, true);
    p.z = info.GetIntWhere(szType, nullptr, nullptr, "z", -1, true);
    p.nModel = info.GetIntWhere(szType, nullptr, nullptr, "Model", -1, true);
    p.nLevel = info.GetIntWhere(szType, nullptr, nullptr, "Level", -1, true);
    ReadHover(info, szType, p);
  }
  for (int i = 1; i <= kSprites; ++i) {
    char szType[24];
    std::snprintf(szType, sizeof szType, "Sprite %i", i);
    CShireSprite& s = m_aSprites[i];
    Remove(s.nKey);
    s.x = info.GetIntWhere(szType, nullptr, nullptr, "x", -999, true);
    s.y = info.GetIntWhere(szType, nullptr, nullptr, "y", -999, true);
    s.z = info.GetIntWhere(szType, nullptr, nullptr, "z", 0, true);
    s.sImage = info.GetStringWhere(szType, nullptr, nullptr, "Image", "", true);
    s.nFrame = info.GetIntWhere(szType, nullptr, nullptr, "Frame", -1, true);
    s.nLevel = info.GetIntWhere(szType, nullptr, nullptr, "Level", -1, true);
    s.sAni = info.GetStringWhere(szType, nullptr, nullptr, "Ani", "GAME_CYCLE100", true);
    ReadHover(info, szType, s);
  }
}

void CShire::ClearSprites() {
  if (Sprites()) g_HouseArt.UnloadAll();
  for (CShirePlot& p : m_aPlots) {
    Remove(p.nHouseKey);
    Remove(p.nLandscapeKey);
    p.nShown = 0;
  }
  for (CShireSprite& s : m_aSprites) Remove(s.nKey);
}

void CShire::Build() {
  DrawSetFrameOnPages("SHIRE_SCREENS", 1, 512, 384, false);
  const int nHighest = ShireBuildLevel();
  for (int i = 0; i < kPlots; ++i)
    if (IsDue(m_aPlots[i].nLevel, nHighest)) ShowPlot(i, nHighest);
  for (int i = 1; i <= kSprites; ++i)
    if (IsDue(m_aSprites[i].nLevel, nHighest)) CreateSprite(i);
}

void CShire::ShowPlot(int nPlot, int nHighest) {
  if (nPlot < 0 || nPlot >= kPlots) return;
  CShirePlot& p = m_aPlots[nPlot];
  if (p.x < 0 || p.y < 0 || p.nModel < 0 || p.nModel >= CHouseArt::kModels) return;
  Remove(p.nHouseKey);
  Remove(p.nLandscapeKey);
  p.nShown = 1;
  CSpriteMgr* m = Sprites();
  if (!m) return;
  g_HouseArt.SetStyle("NORMAL");
  g_HouseArt.Load(p.nModel, kHousePlain);
  if (CSprite* s = m->AddSpriteByLogicName(1701, p.x, p.y, p.z, "ShirePlotLogic", 0)) {
    s->SetImageSet(g_HouseArt.GetImageName(p.nModel), 1);
    p.nHouseKey = s->GetKey();
  }
  if (m_nLandscapeLevel > nHighest || !g_HouseArt.Load(p.nModel, kHouseLandscape)) return;
  const char* pszSet = g_HouseArt.GetItemName(p.nModel, kHouseLandscape);
  CResourceSets* pSets = g_KilnSeam.GetEngine()->GetImageSets();
  CImageSet* pSet = pSets && pszSet ? pSets->Find(pszSet) : nullptr;
  if (!pSet) return;
  if (CSprite* s = m->AddSpriteByLogicName(1701, p.x, p.y, p.z + 12, "DoNothing", 0)) {
    s->SetImageSetPtr(pSet, pSet->GetLast());
    p.nLandscapeKey = s->GetKey();
  }
}

void CShire::CreateSprite(int nSprite) {
  if (nSprite < 1 || nSprite > kSprites) return;
  CShireSprite& d = m_aSprites[nSprite];
  Remove(d.nKey);
  CSpriteMgr* m = Sprites();
  if (d.x < 0 || d.y < 0 || !m || d.sImage.empty()) return;
  CResourceSets* pSets = g_KilnSeam.GetEngine()->GetImageSets();
  if (!pSets->Find(d.sImage.c_str()))
    if (CRezDir* pDir = g_RezMgr.IsOpen() ? g_RezMgr.GetDirByPath(d.sImage.c_str()) : nullptr)
      pSets->AddSet(pDir, d.sImage.c_str());
  CImageSet* pSet = pSets->Find(d.sImage.c_str());
  if (!pSet) return;
  CSprite* s = m->AddSpriteByLogicName(7101, d.x, d.y, d.z, d.nFrame < 0 ? "AniCycle" : "DoNothing", 0);
  if (!s) return;
  s->SetImageSetPtr(pSet, d.nFrame < 0 ? pSet->GetFirst() : d.nFrame);
  if (d.nFrame < 0) s->SetAnimation(d.sAni.c_str(), false);
  d.nKey = s->GetKey();
}
