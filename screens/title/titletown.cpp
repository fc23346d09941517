/*
 * Runs the small building simulation behind the title menu. Init reads lot positions, deals
 * buildings out to the lots at random and copies the title picture into two backdrop pages; after
 * that Update ticks each lot and Draw shows the result. A job passes through three stages: a Start
 * method sets the timer and sends a truck, OnTruckArrived starts the clock and the job's picture,
 * and Tick counts until FinishJob changes the house and redraws the lot. Lots keep sprite keys,
 * not pointers, and reach the shared g_TitleTown for redraws, the logo shake and the question
 * whether a job sound is still needed.
 */
#include "screens/title/titletown.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/libs/DSndMgr/dsndmgr.h"
#include "engine/rez/rezmgr.h"
#include "engine/sound/soundsets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/feninfo.h"
#include "engine/util/fenutil.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "game/town/sprites/mapsprite.h"
#include "game/town/housemodel.h"
#include "game/util/soundcues.h"
#include "screens/title/titlelogics.h"

CTitleTown g_TitleTown;

namespace {

CKilnGame* Engine() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p : nullptr;
}

CSpriteMgr* Sprites() { return Engine() ? Engine()->GetSpriteMgr() : nullptr; }

// The item is unloaded whether or not the parse worked, so the raw bytes are used only inside this
// function. False covers a closed archive, a missing directory or item, and data that fails to
// parse.
bool LoadItem(const char* pszDir, const char* pszName, CFenInfo& info) {
  CRezDir* pDir = g_RezMgr.IsOpen() ? g_RezMgr.GetDirByPath(pszDir) : nullptr;
  CRezItem* pItem = pDir ? pDir->FindItem(pszName, RezExtToType("FIF")) : nullptr;
  if (!pItem) return false;
  const BYTE* pData = pItem->Load();
  const bool bRead = pData && info.Load(reinterpret_cast<const char*>(pData), static_cast<int>(pItem->GetSize()), nullptr);
  pItem->Unload();
  return bRead;
}

CSoundEntry* JobSoundEntry(int nKind) {
  const char* pszName = TitleJobSound(nKind);
  CSoundSets* pSets = GetCueSoundSets();
  return pszName && pSets ? pSets->Find(pszName) : nullptr;
}

// Lots with the same kind of job share one sound entry. If its buffer is already playing, for
// instance while StopJobSound is fading it, only the volume is raised again; otherwise the sound
// is started.
void StartJobSound(int nKind) {
  CSoundEntry* e = JobSoundEntry(nKind);
  if (!e) return;
  if (e->GetBuffer() && e->GetBuffer()->IsPlaying()) {
    e->GetBuffer()->SetVolumePercent(ScaleEffectsVolume(100));
    return;
  }
  GetCueSoundSets()->PlayEx(TitleJobSound(nKind), 100, 0, 100, true);
}

void StopJobSound(int nKind) {
  CSoundEntry* e = JobSoundEntry(nKind);
  if (e && e->GetBuffer() && e->GetBuffer()->IsPlaying()) e->GetBuffer()->FadeTo(0, 500, true);
}

// The sprite is only flagged for removal, not deleted here. The key becomes -1 even when the
// engine is gone, so a later call does nothing.
void RemoveSprite(int& nKey) {
  if (nKey >= 0 && Sprites()) {
    if (CSprite* p = Sprites()->FindByKey(nKey)) p->AddFlags(kSprRemove);
  }
  nKey = -1;
}

}  // namespace

// Kind 8, landscaping, falls to the default and gets null, so StartJobSound and StopJobSound
// return early and that job runs without a loop.
const char* TitleJobSound(int nKind) {
  switch (nKind) {
    case 1: return "GAME_HOUSE_REPAIR";
    case 2:
    case 16: return "GAME_HOUSE_UPGRADE";
    case kTitleJobConstruct: return "TITLE_CONSTRUCT";
    case kTitleJobDemolish: return "GAME_HOUSE_DEMOLISH";
    case 6: return "GAME_HOUSE_INSPECT";
    default: return nullptr;
  }
}

// ---- records ----

bool CTitleHouse::Set(int nLot, int nModel, int nOwner) {
  // The checks come before Clear, so a refused call leaves the old record untouched. An accepted
  // one also wipes age, paint and the landscaped flag, which is why a rebuilt or demolished lot
  // can be landscaped anew.
  if (nLot < 0 || nModel < 0 || nModel > 44 || (nOwner != 0 && nOwner != 1)) return false;
  Clear();
  m_nLot = nLot;
  m_nModel = nModel;
  m_nOwner = nOwner;
  return true;
}

bool CTitleTimer::Start(int nLot, int nKind, int nArgument, uint32_t nDuration, int nTrucks, bool bFast) {
  if (nLot < 0 || nKind < 1) return false;
  Clear();
  m_nLot = nLot;
  m_nKind = nKind;
  m_nArgument = nArgument;
  m_nTrucks = nTrucks;
  m_bFast = bFast;
  // A fast construction of 6000 lasts 3000. Elapsed time and m_bStarted were cleared above, so the
  // timer is set but does not run yet.
  m_nDuration = bFast ? nDuration / 2 : nDuration;
  return true;
}

int CTitleTimer::Percent() const {
  // This test must stay first: it also catches a duration of 0 and so keeps the division below
  // from seeing it. Example: 1000 of 6000 gives 16.67, plus 0.5 is 17.17, cut to 17.
  if (m_nElapsed >= m_nDuration) return 100;
  if (m_nElapsed == 0) return 0;
  return static_cast<int>(m_nElapsed * 100.0 / m_nDuration + 0.5);
}

void CTitlePlot::Reset() {
  // The sprites have to be flagged before the assignment at the end, which sets the keys back to
  // -1 and would leave them on screen with no owner.
  RemoveSprite(m_Sprites.nConstruct);
  RemoveSprite(m_Sprites.nDemolish);
  RemoveSprite(m_Sprites.nState);
  RemoveSprite(m_Sprites.nLandscape);
  RemoveSprite(m_Sprites.nAni);
  *this = CTitlePlot();
}

int CTitlePlot::GetCategory() const { return GetModelCategory(m_House.m_nModel); }

bool CTitlePlot::SetState(int nState) {
  if (nState < 0 || nState > 28) return false;
  m_nState = nState;
  // Time in state restarts even when the state does not change. The for-sale sprite is added only
  // while no key is held, so a repeated call does not stack a second one.
  m_nTimeInState = 0;
  if (nState == kTitleLotForSale && m_Sprites.nState < 0) {
    if (CSprite* p = AddTitleLotSprite(kTitleGroupState, m_nX, m_nY, 110, "TitleHouseStateLogic", m_nIndex, 0))
      m_Sprites.nState = p->GetKey();
  }
  return true;
}

CHouseLook CTitlePlot::Look() const {
  CHouseLook look;
  look.x = m_nX;
  look.y = m_nY;
  look.nModel = m_House.m_nModel;
  look.nOwner = m_House.m_nOwner;
  // Only construction and demolition change how the house is drawn. Landscaping gives 0, so that
  // house keeps its normal picture while the work goes on.
  look.nJob = m_Job.IsSet() && (m_Job.m_nKind == kTitleJobConstruct || m_Job.m_nKind == kTitleJobDemolish)
                  ? (m_Job.m_nKind == kTitleJobConstruct ? kJobConstruct : kJobDemolish)
                  : 0;
  look.nPaint = m_House.m_nPaint;
  look.bLandscaped = m_House.m_bLandscaped;
  return look;
}

bool CTitlePlot::StartJob(int nKind, int nArgument, uint32_t nDuration, int nState) {
  // A RandomChance(35) draw decides whether the job is fast. The state changes at once, but
  // m_bStarted stays false, so Tick adds no progress until OnTruckArrived is called.
  if (!m_Job.Start(m_nIndex, nKind, nArgument, nDuration, 1, RandomChance(35))) return false;
  m_nArrived = 0;
  SetState(nState);
  AddTitleLotSprite(kTitleGroupTruck, m_nX, m_nY, 1, "TitlePlotHardhatDriveLogic", m_nIndex, 250);
  return true;
}

bool CTitlePlot::StartConstruct(int nModel) {
  // Category 0 is an empty lot. The new model waits in the job's argument and reaches the house
  // only in FinishJob, so until then the lot still counts as empty.
  if (m_Job.IsSet() || !IsPlayers() || GetCategory() != 0) return false;
  return StartJob(kTitleJobConstruct, nModel, 6000, kTitleLotConstructing);
}

bool CTitlePlot::StartDemolish() {
  if (m_Job.IsSet() || !IsPlayers() || GetCategory() == 0) return false;
  return StartJob(kTitleJobDemolish, 0, 5000, kTitleLotDemolishing);
}

bool CTitlePlot::StartLandscape() {
  if (m_Job.IsSet() || !IsPlayers() || GetCategory() != 1 || m_House.m_bLandscaped) return false;
  return StartJob(kTitleJobLandscape, 0, 5000, kTitleLotLandscaping);
}

bool CTitlePlot::Sell() {
  if (m_nState != kTitleLotForSale) return false;
  // The owner stays as it was; a sale only plays the delayed animation and ends the for-sale
  // state.
  AddTitleLotSprite(kTitleGroupEffect, m_nX, m_nY, 1890, "TitlePlotSoldAniLogic", m_nIndex, 700);
  return SetState(kTitleLotNormal);
}

bool CTitlePlot::CollectRent() {
  if (GetCategory() != 1) return false;
  AddTitleLotSprite(kTitleGroupEffect, m_nX, m_nY, 1890, "TitlePlotCollectRentAniLogic", m_nIndex, 0);
  // Restarting the clock makes the lot look freshly changed to anything that reads its time in
  // state, without touching the state itself.
  m_nTimeInState = 0;
  return true;
}

bool CTitlePlot::ShowStars() {
  int w = 0, h = 0, off = 0;
  GetModelBox(m_House.m_nModel, &w, &h, &off);
  int nDelay = 0;
  // The stars spread over the full model width in a band a quarter of its height. Delays add up:
  // the first star has none, and the twelfth comes after eleven gaps of 50 to 250, so between 550
  // and 2750.
  for (int i = 0; i < 12; ++i) {
    const int x = RandomRange(m_nX - w / 2, m_nX + w / 2);
    const int y = RandomRange(m_nY + off / 2 - h / 4, m_nY + off / 2);
    AddTitleLotSprite(kTitleGroupEffect, x, y, 1890, "TitlePlotStarLogic", m_nIndex, nDelay);
    nDelay += RandomRange(50, 250);
  }
  AddTitleLotSprite(kTitleGroupEffect, m_nX, m_nY, 0, "TitlePlotGlowLogic", m_nIndex, 0);
  m_nTimeInState = 0;
  return true;
}

void CTitlePlot::OnTruckArrived() {
  // Each arrival is counted and heard, but only the first gets past the test below; m_bStarted
  // keeps a later truck from restarting the sound and the picture.
  ++m_nArrived;
  PlayTitleJobWorkerArrive();
  if (!m_Job.IsSet() || m_Job.m_bStarted) return;
  m_Job.m_bStarted = true;
  StartJobSound(m_Job.m_nKind);
  const char* pszLogic = nullptr;
  int nGroup = 0, nDepth = 0, *pKey = nullptr;
  switch (m_Job.m_nKind) {
    case kTitleJobConstruct:
      pszLogic = "TitleHouseConstructLogic", nGroup = kTitleGroupConstruct, nDepth = 40, pKey = &m_Sprites.nConstruct;
      break;
    case kTitleJobDemolish:
      pszLogic = "TitleHouseDemolishLogic", nGroup = kTitleGroupDemolish, nDepth = 35, pKey = &m_Sprites.nDemolish;
      // Only a flag is raised, since the logo that shakes is not part of the town.
      g_TitleTown.m_bShakeRequest = true;
      break;
    case kTitleJobLandscape:
      pszLogic = "TitleHouseLandscapeLogic", nGroup = kTitleGroupLandscape, nDepth = 12, pKey = &m_Sprites.nLandscape;
      break;
    default: break;
  }
  if (pszLogic) {
    // A sprite left from an earlier job must go before its key is overwritten, or nothing could
    // remove it any more.
    RemoveSprite(*pKey);
    if (CSprite* p = AddTitleLotSprite(nGroup, m_nX, m_nY, nDepth, pszLogic, m_nIndex, 0)) *pKey = p->GetKey();
  }
  // The old picture leaves the backdrop when the builders take over the lot.
  if (m_Job.m_nKind == kTitleJobConstruct) g_TitleTown.RedrawLot(*this);
}

void CTitlePlot::Tick(uint32_t nDelta, int nSpeed) {
  m_House.m_nAge += nDelta;
  m_nTimeInState += nDelta;
  // An unsold lot goes back to normal once it has been for sale for more than 10000.
  if (m_nState == kTitleLotForSale && m_nTimeInState > 10000) SetState(kTitleLotNormal);
  // The speed is held at 1 or more, so a job cannot stall on 0. Example: a delta of 20 at speed 3
  // adds 60, and a job of 6000 is done after 100 ticks.
  if (m_Job.m_bStarted && !m_Job.IsDone()) m_Job.m_nElapsed += nDelta * static_cast<uint32_t>(std::max(1, nSpeed));
  if (m_Job.IsDone()) FinishJob();
}

void CTitlePlot::FinishJob() {
  if (!m_Job.IsDone()) return;
  // The kind is copied because m_Job.Clear() below sets it to none, while the sound and redraw
  // decisions after it still need it.
  const int nKind = m_Job.m_nKind;
  int w = 0, h = 0, off = 0;
  if (nKind == kTitleJobConstruct) {
    // Set puts in the model saved by StartConstruct, keeps the owner and starts the age from zero.
    m_House.Set(m_nIndex, m_Job.m_nArgument, m_House.m_nOwner);
    GetModelBox(m_House.m_nModel, &w, &h, &off);
    if (m_House.m_nModel >= 10)
      AddTitleLotSprite(kTitleGroupEffect, m_nX, m_nY + off / 2 - 30, 1890, "TitlePlotFireworkLogic", m_nIndex, 500);
  } else if (nKind == kTitleJobDemolish) {
    // Model 0 is the empty lot, so a finished demolition makes the lot ready for StartConstruct
    // again.
    if (GetHouseModel(m_House.m_nModel)) m_House.Set(m_nIndex, 0, m_House.m_nOwner);
  } else if (nKind == kTitleJobLandscape) {
    m_House.m_bLandscaped = true;
    GetModelBox(m_House.m_nModel, &w, &h, &off);
    int nDelay = 0;
    // The delay grows before each flower is added, so even the first one waits 80 to 175 and the
    // seventeenth appears after 1360 to 2975.
    for (int i = 0; i < 17; ++i) {
      const int x = RandomRange(m_nX - w / 4, m_nX + w / 4);
      const int y = RandomRange(m_nY + off / 2, m_nY + off / 2 + h / 3);
      nDelay += RandomRange(80, 175);
      AddTitleLotSprite(kTitleGroupEffect, x, y, 1890, "TitlePlotFlowerLogic", m_nIndex, nDelay);
    }
    AddTitleLotSprite(kTitleGroupEffect, m_nX, m_nY, 0, "TitlePlotLandscapeGlowLogic", m_nIndex, 0);
  }
  // The job must be cleared before RedrawLot, because Look would otherwise still report it and the
  // lot would be drawn as a building site.
  m_Job.Clear();
  SetState(kTitleLotNormal);
  RemoveSprite(m_Sprites.nConstruct);
  RemoveSprite(m_Sprites.nDemolish);
  RemoveSprite(m_Sprites.nLandscape);
  // The loop is shared by kind, so it fades only when no other lot has such a job set. A lot whose
  // truck is still on its way counts too.
  if (!g_TitleTown.IsJobRunning(nKind, this)) StopJobSound(nKind);
  if (nKind == kTitleJobConstruct || nKind == kTitleJobDemolish || nKind == kTitleJobLandscape)
    g_TitleTown.RedrawLot(*this);
}

// ---- the town ----

bool CTitleTown::ReadPlots(const CFenInfo& info) {
  // The count is cut to the 24 slots of m_aLots. A plot without positive coordinates is skipped
  // and leaves no gap: if Plot 2 is missing, Plot 3 becomes lot 1.
  const int n = std::min(info.GetIntWhere("Plots", nullptr, nullptr, "NumPlots", 0, true), kMaxLots);
  m_nCount = 0;
  for (int k = 1; k <= n; ++k) {
    char szType[32];
    std::snprintf(szType, sizeof szType, "Plot %i", k);
    const int x = info.GetIntWhere(szType, nullptr, nullptr, "xMap", 0, true);
    const int y = info.GetIntWhere(szType, nullptr, nullptr, "yMap", 0, true);
    if (x <= 0 || y <= 0) continue;
    CTitlePlot& lot = m_aLots[m_nCount];
    lot = CTitlePlot();
    lot.m_nIndex = m_nCount;
    lot.m_nX = x;
    lot.m_nY = y;
    lot.m_House.Set(m_nCount, 0, 0);
    // The limit of kMaxPath - 1 points keeps one slot free for the end point added after the loop,
    // which lies 40 below the lot's centre.
    for (int i = 1; i <= CTitlePlot::kMaxPath && lot.m_nPathCount < CTitlePlot::kMaxPath - 1; ++i) {
      char kx[16], ky[16];
      std::snprintf(kx, sizeof kx, "xPath%i", i);
      std::snprintf(ky, sizeof ky, "yPath%i", i);
      const int px = info.GetIntWhere(szType, nullptr, nullptr, kx, 0, true);
      const int py = info.GetIntWhere(szType, nullptr, nullptr, ky, 0, true);
      if (px == 0 || py == 0) continue;
      lot.m_anPath[lot.m_nPathCount][0] = px;
      lot.m_anPath[lot.m_nPathCount++][1] = py;
    }
    lot.m_anPath[lot.m_nPathCount][0] = x;
    lot.m_anPath[lot.m_nPathCount++][1] = y + 40;
    ++m_nCount;
  }
  return m_nCount > 0;
}

bool CTitleTown::ReadModels(const CFenInfo& info) {
  if (m_nCount < 1) return false;
  CFenRandomPicker order;
  order.Init(0, m_nCount - 1);
  int nGiven = 0;
  // The player's buildings are dealt first, so if the file lists more buildings than there are
  // lots, it is the town's that are dropped. Lots that receive none keep the empty model 0 set in
  // ReadPlots.
  for (int owner : {1, 0}) {
    const char* pszSection = owner ? "Player Plots" : "Game Plots";
    for (int m = 0; m <= 44; ++m) {
      char key[16];
      std::snprintf(key, sizeof key, "HouseModel%i", m);
      const int n = info.GetIntWhere(pszSection, nullptr, nullptr, key, 0, true);
      for (int i = 0; i < n && nGiven < m_nCount; ++i, ++nGiven) {
        const int nLot = order.Next(-1, false);
        if (nLot >= 0) m_aLots[nLot].m_House.Set(nLot, m, owner);
      }
    }
  }
  return true;
}

bool CTitleTown::Init(bool bWithButtons, const char* pszStyle) {
  Clear();
  const char* pszName = bWithButtons ? "TITLEWITHBUTTONS" : "TITLE";
  CFenInfo plots, models;
  // Positions have to come before models, because ReadModels refuses a town without lots and deals
  // out indexes below m_nCount. A missing file or map ends Init with false; a missing sprite does
  // not.
  if (!LoadItem("MAPS_PLOTS", pszName, plots) || !ReadPlots(plots)) return false;
  // content-keys: dir "MAPS_TRACKS_TRACK%i_LAYOUTS" 6..6
  if (!LoadItem("MAPS_TRACKS_TRACK6_LAYOUTS", pszName, models) || !ReadModels(models)) return false;
  if (!SetMap("LEVEL12", pszStyle ? pszStyle : "Normal")) return false;
  for (int i = 0; i < m_nCount; ++i) {
    CTitlePlot& lot = m_aLots[i];
    if (CSprite* p = AddTitleLotSprite(kTitleGroupAni, lot.m_nX, lot.m_nY, 15, "TitleHouseAniLogic", i, 0))
      lot.m_Sprites.nAni = p->GetKey();
  }
  if (Sprites()) {
    // The cut to kMaxLots also protects m_nDecorKeys, which has that many slots. Keys are stored
    // only for sprites really created, so m_nDecor may end below n.
    const int n = std::min(plots.GetIntWhere("Sprites", nullptr, nullptr, "NumSprites", 0, true), kMaxLots);
    for (int k = 1; k <= n; ++k) {
      char szType[32];
      std::snprintf(szType, sizeof szType, "Sprite %i", k);
      CMapSprite decor;
      if (!decor.Set(plots.GetIntWhere(szType, nullptr, nullptr, "x", -999, true),
                     plots.GetIntWhere(szType, nullptr, nullptr, "y", -999, true),
                     plots.GetIntWhere(szType, nullptr, nullptr, "z", 0, true),
                     plots.GetStringWhere(szType, nullptr, nullptr, "Image", "", true),
                     plots.GetStringWhere(szType, nullptr, nullptr, "Ani", "GAME_CYCLE100", true), -1))
        continue;
      if (CSprite* p = decor.CreateSprite(-1)) m_nDecorKeys[m_nDecor++] = p->GetKey();
    }
  }
  return true;
}

void CTitleTown::Clear() {
  for (int kind : {1, 2, 16, 3, 4, 6, 7, 8}) StopJobSound(kind);
  for (int i = 0; i < m_nDecor; ++i) RemoveSprite(m_nDecorKeys[i]);
  m_nDecor = 0;
  // All 24 slots are reset, not just the first m_nCount, so no lot of an earlier town keeps a
  // sprite.
  for (CTitlePlot& lot : m_aLots) lot.Reset();
  m_nCount = 0;
  m_Map.Clear();
  m_bMap = false;
  m_bShakeRequest = false;
}

void CTitleTown::Update(uint32_t nDelta) {
  for (int i = 0; i < m_nCount; ++i)
    if (m_aLots[i].InUse()) m_aLots[i].Tick(nDelta, m_nSpeed);
}

bool CTitleTown::SetMap(const char* pszMap, const char* pszStyle) {
  // The frame has to be chosen before CheckBackdrop reads it. Case is ignored, and a null or
  // unknown style falls back to frame 1.
  m_nScreenFrame = pszStyle && strcasecmp(pszStyle, "Snow") == 0 ? 2 : pszStyle && strcasecmp(pszStyle, "Night") == 0 ? 3 : 1;
  m_bMap = m_Map.Load(pszMap, pszStyle) && CheckBackdrop();
  return m_bMap;
}

bool CTitleTown::CheckBackdrop() {
  CResourceSets* pSets = Engine() ? Engine()->GetImageSets() : nullptr;
  CImageSet* pTitle = pSets ? pSets->Find("TITLE_SCREENS") : nullptr;
  CImageFrame* pPicture = pTitle && pTitle->GetLast() >= m_nScreenFrame ? pTitle->GetFrame(m_nScreenFrame) : nullptr;
  CImageFrame* f0 = m_Map.GetFrame(0);
  CImageFrame* f1 = m_Map.GetFrame(1);
  if (!pPicture || !f0 || !f1) return false;
  // Both pages get the bare picture, which wipes the houses from page 1; they return with the next
  // Draw(true).
  const bool b0 = f0->CopyFrom(pPicture);
  const bool b1 = f1->CopyFrom(pPicture);
  return b0 && b1;
}

bool CTitleTown::Draw(bool bRedrawHouses) {
  if (m_nCount < 1 || !m_bMap) return false;
  if (bRedrawHouses) {
    CImageFrame* f0 = m_Map.GetFrame(0);
    CImageFrame* f1 = m_Map.GetFrame(1);
    // Page 0 stays free of houses and serves as the source: copying it over page 1 erases the old
    // houses before all lots are drawn again.
    if (!f0 || !f1 || !f1->CopyFrom(f0)) return false;
    for (int i = 0; i < m_nCount; ++i) {
      const CHouseLook look = m_aLots[i].Look();
      m_Map.DrawHouse(&look, f1);
    }
  }
  return m_Map.ShowBackdrop();
}

void CTitleTown::RedrawLot(const CTitlePlot& lot) {
  if (!m_bMap) return;
  const CHouseLook look = lot.Look();
  // The old picture is cleared first, then the house is drawn, and only then is the area shown.
  // This refreshes one lot without redrawing the others.
  m_Map.ClearHouseArea(look);
  m_Map.DrawPlotHouse(&look);
  m_Map.ShowHouseArea(look);
}

bool CTitleTown::IsJobRunning(int nKind, const CTitlePlot* pExcept) const {
  for (int i = 0; i < m_nCount; ++i)
    if (&m_aLots[i] != pExcept && m_aLots[i].m_Job.IsSet() && m_aLots[i].m_Job.m_nKind == nKind) return true;
  return false;
}

// Matches are collected first and one is drawn afterwards, so each has the same chance. The
// category bounds are inclusive, and an empty result gives null without a random draw.
CTitlePlot* CTitleTown::Pick(int nState, int nOwner, int nLow, int nHigh) {
  CTitlePlot* match[kMaxLots];
  int n = 0;
  for (int i = 0; i < m_nCount; ++i) {
    CTitlePlot& lot = m_aLots[i];
    const int c = lot.GetCategory();
    if (lot.InUse() && lot.m_nState == nState && lot.m_House.m_nOwner == nOwner && c >= nLow && c <= nHigh)
      match[n++] = &lot;
  }
  return n ? match[RandomRange(0, n - 1)] : nullptr;
}

CTitlePlot* CTitleTown::PickPlot(int nState, int nOwner, int nCategory) { return Pick(nState, nOwner, nCategory, nCategory); }

CTitlePlot* CTitleTown::PickBuiltPlot(int nState, int nOwner) { return Pick(nState, nOwner, 1, 7); }

int CTitleTown::CountEmptyLots() const {
  int n = 0;
  for (int i = 0; i < m_nCount; ++i) n += m_aLots[i].GetCategory() == 0;
  return n;
}
