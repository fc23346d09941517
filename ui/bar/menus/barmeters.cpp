/*
 * Shows progress by clipping a sprite: each meter's logic finds the job named by the sprite's
 * owner word and cuts the picture at that job's progress. Purchase meters look the job up among
 * the player's resources, lot meters among the plots. A meter does nothing until its owner word is
 * set, so the word has to be bound first. The tab flash keeps its state in the same logic words
 * but runs against a clock deadline and removes itself.
 */
#include "ui/bar/menus/barmeters.h"

#include <cmath>

#include "engine/kiln/imageframe.h"
#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "game/core/gameglobals.h"
#include "game/player/playerres.h"
#include "game/town/plotmgr.h"
#include "game/util/gameutil.h"
#include "ui/bar/barenv.h"
#include "ui/bar/bartabs.h"
#include "ui/bar/bottombar.h"

namespace {

// The first step of every meter: the plain meter picture when the sprite has none yet. False
// when the meter has nothing to do this frame.
bool StartMeter(CSprite* pSprite, CSpriteLogic* pLogic, bool bHasPicture) {
  if (pLogic->m_nState == 0) {
    pLogic->m_nState = kMeterRunning;
    if (!bHasPicture) pSprite->SetImageSet("GAME_BAR_METERS", 1);
  }
  return pLogic->m_nState == kMeterRunning;
}

// Only the right edge of the clip moves. Without a frame there is no width to scale, so the
// previous clip stays.
void ClipMeter(CSprite* pSprite, double dProgress) {
  CImageFrame* pFrame = pSprite->GetFrame();
  if (!pFrame) return;
  pSprite->m_rcClip = RECT{0, 0, GetMeterClipRight(pSprite->m_nX, pFrame->GetHotX(), pFrame->GetWidth(), dProgress),
                           768};
}

void SetHidden(CSprite* pSprite, bool bHidden) {
  if (bHidden)
    pSprite->m_dwDrawFlags |= kDrawHidden;
  else
    pSprite->m_dwDrawFlags &= ~static_cast<DWORD>(kDrawHidden);
}

// Zero is kept for an unbound meter, which is why the word is one above the index: owner 1 means
// plot 0.
const CPlot* MeterLot(const CSpriteLogic* pLogic) {
  const int nOwner = pLogic->m_anWords[kBarLogicWordOwner];
  return nOwner > 0 ? g_PlotMgr.GetPlot(nOwner - 1) : nullptr;
}

// The bank variant takes the plain picture on its first run whatever the sprite had, keeps the
// parameter word as it finds it and hides when the lot has no job. The other variant keeps a
// picture it already has and, without a job, leaves its last clip and visibility alone.
int StepJobMeter(CSprite* pSprite, bool bBank) {
  CSpriteLogic* pLogic = pSprite ? pSprite->GetLogic() : nullptr;
  const CPlot* pLot = pLogic ? MeterLot(pLogic) : nullptr;
  if (!pLot) return 0;
  // A nonzero parameter word hides the meter, so a leftover value must not survive the start.
  if (pLogic->m_nState == 0 && !bBank) {
    pLogic->m_anWords[kBarLogicWordParam] = 0;
  }
  if (!StartMeter(pSprite, pLogic, !bBank && pSprite->GetFrame() != nullptr)) return 1;
  if (!pSprite->GetFrame()) return 1;
  if (!pLot->HasJob()) {
    if (bBank) SetHidden(pSprite, true);
    return 1;
  }
  SetHidden(pSprite, pLogic->m_anWords[kBarLogicWordParam] != 0);
  ClipMeter(pSprite, pLot->m_Job.GetProgress());
  return 1;
}

}  // namespace

const CTimedJob* GetMeterPurchase(int nOwner) {
  switch (nOwner) {
    case kMeterIncome:
      return &g_PlayerRes.m_IncomeJob;
    case kMeterHireWorkers:
      return &g_PlayerRes.m_HireWorkersJob;
    case kMeterHealWorkers:
      return &g_PlayerRes.m_HealWorkersJob;
    case kMeterMaterials:
      return &g_PlayerRes.m_MaterialsJob;
    case kMeterHireFarmers:
      return &g_PlayerRes.m_HireFarmersJob;
    case kMeterHealFarmers:
      return &g_PlayerRes.m_HealFarmersJob;
    default:
      return nullptr;
  }
}

// Adding 0.5 before truncating rounds to the nearest pixel. With x 300, hot spot 10, width 75 and
// progress 50 the picture starts at 290 and shows 37.5 pixels, rounded to 38, so the edge is 328.
int GetMeterClipRight(int nSpriteX, int nHotX, int nWidth, double dProgress) {
  const float f = LerpF(0.0f, 100.0f, 0.0f, static_cast<float>(nWidth), static_cast<float>(dProgress));
  return nSpriteX - nHotX + static_cast<int>(std::trunc(f + 0.5f));
}

int BarMenuResGetMeterLogic(CSprite* pSprite) {
  CSpriteLogic* pLogic = pSprite ? pSprite->GetLogic() : nullptr;
  const int nOwner = pLogic ? pLogic->m_anWords[kBarLogicWordOwner] : 0;
  const CTimedJob* pJob = GetMeterPurchase(nOwner);
  if (!pJob) return 0;
  if (!StartMeter(pSprite, pLogic, pSprite->GetImageSet() != nullptr)) return 1;
  if (!pSprite->GetFrame() || !pJob->m_bActive) return 1;
  // Only the income meter can be hidden here, while the count of the player's houses is zero. For
  // the other purchases the test is false and the hidden flag is cleared on each run.
  SetHidden(pSprite, nOwner == kMeterIncome && g_PlotMgr.CountPlayerCategoryUpgraded(kCategoryHouse, 0) == 0);
  ClipMeter(pSprite, pJob->GetProgress());
  return 1;
}

int BarMenuJobMeterLogic(CSprite* pSprite) { return StepJobMeter(pSprite, false); }
int BarMenuBankJobMeterLogic(CSprite* pSprite) { return StepJobMeter(pSprite, true); }

int BarMenuTabFlashLogic(CSprite* pSprite) {
  CSpriteLogic* pLogic = pSprite ? pSprite->GetLogic() : nullptr;
  if (!pLogic) return 0;
  const int nTab = pLogic->m_anWords[kBarLogicWordParam];
  CBarTab* pTab = g_BottomBar.GetTab(nTab);
  // The flash has no purpose once its tab is gone or has become the current one, so it ends before
  // its deadline.
  if (!pTab || g_BottomBar.GetCurrentTabId() == nTab) {
    pSprite->AddFlags(kSprRemove);
    return 0;
  }
  if (pLogic->m_nState == 0) {
    pSprite->SetImageSet("GAME_BAR_TABS_FLASH", 1);
    pSprite->m_dwDrawFlags |= kDrawTranslucent;
    pSprite->m_bTransparency = 128;
    pSprite->SetPosition(pTab->m_nX, pTab->m_nY);
    pLogic->m_nState = kMeterRunning;
    // The deadline is compared by signed difference, which still works when the clock wraps: at
    // clock 0xFFFFFFF0 with deadline 10 the difference is -26, so the flash stays.
    pLogic->m_anWords[kBarLogicWordEnd] = static_cast<int>(g_dwGameClock + 50);
  } else if (pLogic->m_nState == kMeterRunning &&
             static_cast<int>(g_dwGameClock - static_cast<DWORD>(pLogic->m_anWords[kBarLogicWordEnd])) >= 0) {
    pSprite->AddFlags(kSprRemove);
  }
  return 1;
}

// Sprites ask for their logic by these strings, so a renamed entry must also change where the
// sprite is added. The chain stops at the first failure.
bool RegisterBarMenuLogics(CLogicRegistry* pRegistry) {
  return pRegistry && pRegistry->Register(BarMenuResGetMeterLogic, "BarMenuResGetMeterLogic", 0) &&
         pRegistry->Register(BarMenuJobMeterLogic, "BarMenuJobMeterLogic", 0) &&
         pRegistry->Register(BarMenuBankJobMeterLogic, "BarMenuBankJobMeterLogic", 0) &&
         pRegistry->Register(BarMenuTabFlashLogic, "BarMenuTabFlashLogic", 0);
}
