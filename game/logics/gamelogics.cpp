#include "game/logics/gamelogics.h"

#include <iterator>

#include "engine/kiln/kilngame.h"
#include "game/goals/goalmgr.h"
#include "game/town/sprites/houselogics.h"
#include "game/town/sprites/lotlogics.h"
#include "game/town/radiussel.h"
#include "game/town/sprites/trucks.h"
#include "screens/effects/screenfx.h"
#include "ui/bar/bartabs.h"
#include "ui/bar/menus/barmeters.h"
#include "ui/talk/person.h"
#include "screens/logos/logostates.h"
#include "game/weather/weather.h"
#include "screens/mail/maildialog.h"
#include "game/tutorial/tutormgr.h"
#include "screens/globe/globemap.h"
#include "screens/globe/leveldialog.h"
#include "screens/shire/shirestate.h"

namespace {

const CGameLogicName kNames[] = {
    {"AniCycle", AniCycleLogic, kLogicOwn},
    {"DoNothing", DoNothingLogic, kLogicOwn},
    {"FadeInDoNothing", FadeInDoNothingLogic, kLogicOwn},
    {"AniCycleRemove", AniCycleRemoveLogic, kLogicOwn},
    {"DoNothingRemove", DoNothingRemoveLogic, kLogicOwn},
    {"AlphaCycle", AlphaCycleLogic, kLogicOwn},
    {"FlyingObjectLogic", FlyingObjectLogic, kLogicOwn},
    {"DirectFlyingObjectLogic", DirectFlyingObjectLogic, kLogicOwn},
    {"PopupHintLogic", PopupHintLogic, kLogicOwn},
    {"PopupStaticHintLogic", PopupStaticHintLogic, kLogicOwn},
    {"PopupCursorHintLogic", PopupCursorHintLogic, kLogicOwn},
    {"AniAlphaForwardLogic", AniAlphaForwardLogic, kLogicOwn},
    {"AniAlphaForwardCustomLogic", AniAlphaForwardCustomLogic, kLogicOwn},
    {"FadeInOutSignLogic", FadeInOutSignLogic, kLogicOwn},
    {"AttentionFlashLogic", AttentionFlashLogic, kLogicOwn},
    {"AttentionContinueFlashLogic", AttentionContinueFlashLogic, kLogicOwn},
    {"FlashLogic", FlashLogic, kLogicOwn},
    {"TileFadeInLogic", TileFadeInLogic, kLogicOwn},
    {"GenericFenFuncBaseTXYLogic", GenericFenFuncBaseTXYLogic, kLogicOwn},
    {"AlphaTrailLogic", AlphaTrailLogic, kLogicOwn},
    {"PopupPartyHintLogic", PopupPartyHintLogic, kLogicOwn},
    {"DemolishCheatLogic", nullptr, kLogicPending},
    {"MenuButtonLogic", nullptr, kLogicPending},
    {"LogoBallLogic", nullptr, kLogicByOwner},
    {"LogoStarLogic", nullptr, kLogicByOwner},
    {"LogoUrlLogic", nullptr, kLogicByOwner},
    {"LevelDialogLogic", LevelDialogLogic, kLogicOwn},
    {"LevelGlowLogic", LevelGlowLogic, kLogicOwn},
    {"LevelEndSignLogic", nullptr, kLogicPending},
    {"LevelEndBonusSignLogic", nullptr, kLogicPending},
    {"LevelEndRatingLogic", nullptr, kLogicPending},
    {"LevelRequestServerDataSign", nullptr, kLogicPending},
    {"LevelStarLogic", nullptr, kLogicPending},
    {"GameOverSignLogic", nullptr, kLogicByOwner},
    {"ExplodeImagePiecesLogic", nullptr, kLogicByOwner},
    {"FireworksBallLogic", nullptr, kLogicByOwner},
    {"PopupTipSignLogic", nullptr, kLogicPending},
    {"PopupTipArrowLogic", nullptr, kLogicPending},
    {"PlotSelectionLogic", PlotSelectionLogic, kLogicOwn},
    {"PlotHoverLogic", PlotHoverLogic, kLogicOwn},
    {"PlotCollectRentAniLogic", PlotCollectRentAniLogic, kLogicOwn},
    {"PlotSoldAniLogic", PlotSoldAniLogic, kLogicOwn},
    {"PlotHardhatDriveLogic", PlotHardhatDriveLogic, kLogicOwn},
    {"PlotFireworkLogic", nullptr, kLogicPending},
    {"PlotCompoundAniLogic", PlotCompoundAniLogic, kLogicOwn},
    {"PlotStarLogic", nullptr, kLogicPending},
    {"PlotGlowLogic", nullptr, kLogicPending},
    {"PlotRejectOfferAniLogic", PlotRejectOfferAniLogic, kLogicOwn},
    {"PlotDoHarvestAniLogic", PlotDoHarvestAniLogic, kLogicOwn},
    {"PlotPaintGlowLogic", nullptr, kLogicPending},
    {"PlotFlowerLogic", nullptr, kLogicPending},
    {"PlotLandscapeGlowLogic", nullptr, kLogicPending},
    {"HouseJobLogic", nullptr, kLogicPending},
    {"HouseJobBarLogic", nullptr, kLogicPending},
    {"HouseStateLogic", nullptr, kLogicPending},
    {"HouseUpgradeLogic", nullptr, kLogicPending},
    {"HouseUpgradePartLogic", nullptr, kLogicPending},
    {"HouseWorkersLogic", nullptr, kLogicPending},
    {"HouseConstructLogic", nullptr, kLogicPending},
    {"HouseDemolishLogic", nullptr, kLogicPending},
    {"HouseDemolishExploLogic", HouseDemolishExploLogic, kLogicOwn},
    {"HousePriceLogic", HousePriceLogic, kLogicOwn},
    {"HousePrimeLogic", nullptr, kLogicPending},
    {"HouseInspectedLogic", nullptr, kLogicPending},
    {"HousePermitLogic", nullptr, kLogicPending},
    {"HouseDonateLogic", nullptr, kLogicPending},
    {"HouseAddValueToEarningsLogic", nullptr, kLogicPending},
    {"HouseAppealLogic", nullptr, kLogicPending},
    {"HouseAppealRingLogic", DoNothingLogic, kLogicOwn},
    {"HousePaintLogic", nullptr, kLogicPending},
    {"HouseLandscapeLogic", nullptr, kLogicPending},
    {"HouseTouchLogic", nullptr, kLogicPending},
    {"HouseLightningLogic", nullptr, kLogicPending},
    {"HouseAniLogic", nullptr, kLogicPending},
    {"HouseRestoreLogic", nullptr, kLogicPending},
    {"HouseHarvestLogic", nullptr, kLogicPending},
    {"HouseSmokeLogic", nullptr, kLogicPending},
    {"BarMenuResGetMeterLogic", nullptr, kLogicByOwner},
    {"BarMenuJobMeterLogic", nullptr, kLogicByOwner},
    {"BarMenuBankJobMeterLogic", nullptr, kLogicByOwner},
    {"BarMenuTabFlashLogic", nullptr, kLogicByOwner},
    {"BarTabHeaderLogic", nullptr, kLogicByOwner},
    {"TipArrowLogic", nullptr, kLogicByOwner},
    {"PersonLogic", nullptr, kLogicByOwner},
    {"PersonBlinkLogic", nullptr, kLogicByOwner},
    {"PersonBubbleLogic", nullptr, kLogicByOwner},
    {"SignLogic", nullptr, kLogicPending},
    {"SignPersonLogic", nullptr, kLogicPending},
    {"SignPersonBlinkLogic", nullptr, kLogicPending},
    {"SignButtonLogic", nullptr, kLogicPending},
    {"SignConfettiLogic", nullptr, kLogicPending},
    {"SignRatingLogic", nullptr, kLogicPending},
    {"SignBalloonLogic", nullptr, kLogicPending},
    {"SignStarBurstLogic", nullptr, kLogicPending},
    {"GlobeButtonGlowLogic", DoNothingLogic, kLogicOwn},
    {"GlobeButtonMarkerLogic", GlobeButtonMarkerLogic, kLogicOwn},
    {"GlobeGiftLogic", GlobeGiftLogic, kLogicOwn},
    {"GlobeLevelData", DoNothingLogic, kLogicOwn},
    {"GlobePinLogic", GlobePinLogic, kLogicOwn},
    {"ShirePlotLogic", DoNothingLogic, kLogicOwn},
    {"ShireHouseAniLogic", nullptr, kLogicPending},
    {"ShireHoverBarLogic", nullptr, kLogicPending},
    {"ShireRainDropLogic", ShireRainDropLogic, kLogicOwn},
    {"TitlePersonLogic", nullptr, kLogicPending},
    {"TitleHouseLogic", nullptr, kLogicPending},
    {"TitleLogoLogic", nullptr, kLogicPending},
    {"TitleCloudLogic", nullptr, kLogicPending},
    {"TitlePlotCollectRentAniLogic", nullptr, kLogicPending},
    {"TitlePlotSoldAniLogic", nullptr, kLogicPending},
    {"TitlePlotHardhatDriveLogic", nullptr, kLogicPending},
    {"TitlePlotFireworkLogic", nullptr, kLogicPending},
    {"TitlePlotStarLogic", nullptr, kLogicPending},
    {"TitlePlotGlowLogic", nullptr, kLogicPending},
    {"TitleHouseStateLogic", nullptr, kLogicPending},
    {"TitleHouseConstructLogic", nullptr, kLogicPending},
    {"TitleHouseDemolishLogic", nullptr, kLogicPending},
    {"TitleHouseDemolishExploLogic", nullptr, kLogicPending},
    {"TitleHousePriceLogic", DoNothingLogic, kLogicOwn},
    {"TitleHouseAppealLogic", DoNothingLogic, kLogicOwn},
    {"TitleHousePaintLogic", DoNothingLogic, kLogicOwn},
    {"TitleHouseLandscapeLogic", nullptr, kLogicPending},
    {"TitleHouseAniLogic", nullptr, kLogicPending},
    {"TitlePlotPaintGlowLogic", DoNothingLogic, kLogicOwn},
    {"TitlePlotFlowerLogic", nullptr, kLogicPending},
    {"TitlePlotLandscapeGlowLogic", nullptr, kLogicPending},
    {"GoalMiniLogic", DoNothingLogic, kLogicOwn},
    {"GoalMiniBarLogic", GoalMiniBarLogic, kLogicOwn},
    {"MailDialogLogic", MailDialogLogic, kLogicOwn},
    {"TopBarDeadlineMeterLogic", nullptr, kLogicPending},
    {"TopBarDeadlineBarLogic", nullptr, kLogicPending},
    {"TopBarDeadlineNotchLogic", nullptr, kLogicPending},
    {"TopBarGoalCheckLogic", nullptr, kLogicPending},
    {"TopBarSmileyLogic", nullptr, kLogicPending},
    {"TopBarAppealFlowLogic", nullptr, kLogicPending},
    {"RadiusCircleLogic", nullptr, kLogicByOwner},
    {"SpotlightLogic", nullptr, kLogicPending},
    {"EffectRainDropLogic", EffectRainDropLogic, kLogicOwn},
    {"EffectSnowFlakeLogic", EffectSnowFlakeLogic, kLogicOwn},
};

// The features that register their own behaviours; their callbacks are taken over by name.
bool RegisterOwnersInto(CLogicRegistry* pScratch) {
  return RegisterLogoLogics(pScratch) && RegisterScreenEffectLogics(pScratch) && RegisterRadiusLogics(pScratch) &&
         CPerson::RegisterLogics(pScratch) && RegisterBarLogics(pScratch) &&
         RegisterBarMenuLogics(pScratch) && RegisterTutorialLogics(pScratch);
}

}  // namespace

const CGameLogicName* GetGameLogicNames(size_t* pCount) {
  if (pCount) *pCount = std::size(kNames);
  return kNames;
}

bool AreGameLogicsRegistered(const CLogicRegistry* pRegistry) {
  return pRegistry && pRegistry->Lookup(kNames[0].pszName) != nullptr;
}

bool RegisterGameLogics(CKilnGame* pEngine) {
  CLogicRegistry* pReg = pEngine ? pEngine->GetLogicRegistry() : nullptr;
  if (!pReg) return false;
  // A name the registry knows already would be replaced silently; refuse before touching it.
  for (const CGameLogicName& e : kNames) {
    if (e.eSource != kLogicPending && pReg->Lookup(e.pszName)) return false;
  }
  CLogicRegistry scratch(pEngine);
  if (!RegisterOwnersInto(&scratch)) return false;
  for (const CGameLogicName& e : kNames) {
    KilnLogicProc pfn = e.pfnCallback;
    if (e.eSource == kLogicByOwner) {
      const CSpriteLogic* pProto = scratch.Lookup(e.pszName);
      pfn = pProto ? pProto->GetCallback() : nullptr;
    }
    if (e.eSource == kLogicPending) continue;
    if (!pfn || !pReg->Register(pfn, e.pszName, 0)) return false;
  }
  return true;
}
