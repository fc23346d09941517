/*
 * Registers the game's sprite behaviours by name in the engine's logic registry, driven by one
 * table. An entry either brings its callback along, leaves it to the feature that owns it, or is
 * marked pending and skipped. RegisterGameLogics first makes sure that none of the names it will
 * add is known yet, then lets the owners register into a scratch registry, and finally walks the
 * table, taking missing callbacks from the scratch by name. The other two functions give out the
 * table and tell whether registration has taken place.
 */
#include "game/logics/gamelogics.h"

#include <iterator>

#include "engine/kiln/kilngame.h"
#include "game/goals/goalmgr.h"
#include "game/town/sprites/houselogics.h"
#include "game/town/sprites/lotlogics.h"
#include "game/town/sprites/particles.h"
#include "game/town/radiussel.h"
#include "game/town/sprites/trucks.h"
#include "screens/effects/screenfx.h"
#include "ui/bar/bartabs.h"
#include "ui/bar/menus/barmeters.h"
#include "ui/talk/person.h"
#include "ui/signs/signview.h"
#include "ui/topbar/topbar.h"
#include "screens/logos/logostates.h"
#include "game/weather/weather.h"
#include "screens/mail/maildialog.h"
#include "game/tutorial/tipsprites.h"
#include "game/tutorial/tutormgr.h"
#include "screens/globe/globemap.h"
#include "screens/globe/leveldialog.h"
#include "screens/shire/shirestate.h"

namespace {

// The source field decides how a null callback is read: kLogicByOwner means look it up in the
// scratch registry, kLogicPending means leave the name out. A kLogicOwn entry needs a callback
// here, or registration fails. Several names may share one callback, as "TitlePlotFlowerLogic"
// does with "PlotFlowerLogic", but the names themselves must be unique, because the check for
// known names runs before anything is added and does not compare the entries with each other. The
// first entry must not be pending, as AreGameLogicsRegistered tests that one.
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
    {"DemolishCheatLogic", DemolishCheatLogic, kLogicOwn},
    {"MenuButtonLogic", MenuButtonLogic, kLogicOwn},
    {"LogoBallLogic", nullptr, kLogicByOwner},
    {"LogoStarLogic", nullptr, kLogicByOwner},
    {"LogoUrlLogic", nullptr, kLogicByOwner},
    {"LevelDialogLogic", LevelDialogLogic, kLogicOwn},
    {"LevelGlowLogic", LevelGlowLogic, kLogicOwn},
    {"LevelEndSignLogic", nullptr, kLogicByOwner},
    {"LevelEndBonusSignLogic", nullptr, kLogicByOwner},
    {"LevelEndRatingLogic", nullptr, kLogicByOwner},
    {"LevelRequestServerDataSign", nullptr, kLogicByOwner},
    {"LevelStarLogic", nullptr, kLogicByOwner},
    {"GameOverSignLogic", nullptr, kLogicByOwner},
    {"ExplodeImagePiecesLogic", nullptr, kLogicByOwner},
    {"FireworksBallLogic", nullptr, kLogicByOwner},
    {"PopupTipSignLogic", nullptr, kLogicByOwner},
    {"PopupTipArrowLogic", nullptr, kLogicByOwner},
    {"PlotSelectionLogic", PlotSelectionLogic, kLogicOwn},
    {"PlotHoverLogic", PlotHoverLogic, kLogicOwn},
    {"PlotCollectRentAniLogic", PlotCollectRentAniLogic, kLogicOwn},
    {"PlotSoldAniLogic", PlotSoldAniLogic, kLogicOwn},
    {"PlotHardhatDriveLogic", PlotHardhatDriveLogic, kLogicOwn},
    {"PlotFireworkLogic", PlotFireworkLogic, kLogicOwn},
    {"PlotCompoundAniLogic", PlotCompoundAniLogic, kLogicOwn},
    {"PlotStarLogic", PlotStarLogic, kLogicOwn},
    {"PlotGlowLogic", PlotGlowLogic, kLogicOwn},
    {"PlotRejectOfferAniLogic", PlotRejectOfferAniLogic, kLogicOwn},
    {"PlotDoHarvestAniLogic", PlotDoHarvestAniLogic, kLogicOwn},
    {"PlotPaintGlowLogic", PlotPaintGlowLogic, kLogicOwn},
    {"PlotFlowerLogic", PlotFlowerLogic, kLogicOwn},
    {"PlotLandscapeGlowLogic", PlotLandscapeGlowLogic, kLogicOwn},
    {"HouseJobLogic", HouseJobLogic, kLogicOwn},
    {"HouseJobBarLogic", HouseJobBarLogic, kLogicOwn},
    {"HouseStateLogic", HouseStateLogic, kLogicOwn},
    {"HouseUpgradeLogic", HouseUpgradeLogic, kLogicOwn},
    {"HouseUpgradePartLogic", HouseUpgradePartLogic, kLogicOwn},
    {"HouseWorkersLogic", HouseWorkersLogic, kLogicOwn},
    {"HouseConstructLogic", HouseConstructLogic, kLogicOwn},
    {"HouseDemolishLogic", HouseDemolishLogic, kLogicOwn},
    {"HouseDemolishExploLogic", HouseDemolishExploLogic, kLogicOwn},
    {"HousePriceLogic", HousePriceLogic, kLogicOwn},
    {"HousePrimeLogic", HousePrimeLogic, kLogicOwn},
    {"HouseInspectedLogic", HouseInspectedLogic, kLogicOwn},
    {"HousePermitLogic", HousePermitLogic, kLogicOwn},
    {"HouseDonateLogic", HouseDonateLogic, kLogicOwn},
    {"HouseAddValueToEarningsLogic", HouseAddValueToEarningsLogic, kLogicOwn},
    {"HouseAppealLogic", HouseAppealLogic, kLogicOwn},
    {"HouseAppealRingLogic", DoNothingLogic, kLogicOwn},
    {"HousePaintLogic", HousePaintLogic, kLogicOwn},
    {"HouseLandscapeLogic", HouseLandscapeLogic, kLogicOwn},
    {"HouseTouchLogic", HouseTouchLogic, kLogicOwn},
    {"HouseLightningLogic", HouseLightningLogic, kLogicOwn},
    {"HouseAniLogic", HouseAniLogic, kLogicOwn},
    {"HouseRestoreLogic", HouseRestoreLogic, kLogicOwn},
    {"HouseHarvestLogic", HouseHarvestLogic, kLogicOwn},
    {"HouseSmokeLogic", HouseSmokeLogic, kLogicOwn},
    {"BarMenuResGetMeterLogic", nullptr, kLogicByOwner},
    {"BarMenuJobMeterLogic", nullptr, kLogicByOwner},
    {"BarMenuBankJobMeterLogic", nullptr, kLogicByOwner},
    {"BarMenuTabFlashLogic", nullptr, kLogicByOwner},
    {"BarTabHeaderLogic", nullptr, kLogicByOwner},
    {"TipArrowLogic", nullptr, kLogicByOwner},
    {"PersonLogic", nullptr, kLogicByOwner},
    {"PersonBlinkLogic", nullptr, kLogicByOwner},
    {"PersonBubbleLogic", nullptr, kLogicByOwner},
    {"SignLogic", nullptr, kLogicByOwner},
    {"SignPersonLogic", nullptr, kLogicByOwner},
    {"SignPersonBlinkLogic", nullptr, kLogicByOwner},
    {"SignButtonLogic", nullptr, kLogicByOwner},
    {"SignConfettiLogic", nullptr, kLogicByOwner},
    {"SignRatingLogic", nullptr, kLogicByOwner},
    {"SignBalloonLogic", nullptr, kLogicByOwner},
    {"SignStarBurstLogic", nullptr, kLogicByOwner},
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
    {"TitlePlotFlowerLogic", PlotFlowerLogic, kLogicOwn},
    {"TitlePlotLandscapeGlowLogic", nullptr, kLogicPending},
    {"GoalMiniLogic", DoNothingLogic, kLogicOwn},
    {"GoalMiniBarLogic", GoalMiniBarLogic, kLogicOwn},
    {"MailDialogLogic", MailDialogLogic, kLogicOwn},
    {"TopBarDeadlineMeterLogic", nullptr, kLogicByOwner},
    {"TopBarDeadlineBarLogic", nullptr, kLogicByOwner},
    {"TopBarDeadlineNotchLogic", nullptr, kLogicByOwner},
    {"TopBarGoalCheckLogic", nullptr, kLogicByOwner},
    {"TopBarSmileyLogic", nullptr, kLogicByOwner},
    {"TopBarAppealFlowLogic", nullptr, kLogicByOwner},
    {"RadiusCircleLogic", nullptr, kLogicByOwner},
    {"SpotlightLogic", nullptr, kLogicByOwner},
    {"EffectRainDropLogic", EffectRainDropLogic, kLogicOwn},
    {"EffectSnowFlakeLogic", EffectSnowFlakeLogic, kLogicOwn},
};

// The features that register their own behaviours; their callbacks are taken over by name.
bool RegisterOwnersInto(CLogicRegistry* pScratch) {
  // The chain stops at the first feature that fails, and the features after it are not asked. What
  // was registered until then sits only in the registry passed in, which is why the caller hands
  // over a scratch one. A feature added here also needs kLogicByOwner entries in kNames, spelled
  // exactly as it registers them; other names do not leave the scratch.
  return RegisterLogoLogics(pScratch) && RegisterScreenEffectLogics(pScratch) && RegisterRadiusLogics(pScratch) &&
         CPerson::RegisterLogics(pScratch) && RegisterBarLogics(pScratch) &&
         RegisterBarMenuLogics(pScratch) && RegisterTutorialLogics(pScratch) && RegisterTipSpriteLogics(pScratch) &&
         RegisterTopBarLogics(pScratch) && RegisterSignLogics(pScratch);
}

}  // namespace

// Returns the whole table, pending and owner entries included, so a caller must expect null
// callbacks. The array is static and stays valid for the whole run; pCount may be null.
const CGameLogicName* GetGameLogicNames(size_t* pCount) {
  if (pCount) *pCount = std::size(kNames);
  return kNames;
}

bool AreGameLogicsRegistered(const CLogicRegistry* pRegistry) {
  return pRegistry && pRegistry->Lookup(kNames[0].pszName) != nullptr;
}

// Meant to succeed once per registry: a second call finds "AniCycle" already known and returns
// false. The steps that can refuse without side effects come first, and the engine's registry is
// written only in the last loop.
bool RegisterGameLogics(CKilnGame* pEngine) {
  // A null engine and an engine without a registry end the same way, with false.
  CLogicRegistry* pReg = pEngine ? pEngine->GetLogicRegistry() : nullptr;
  if (!pReg) return false;
  // A name the registry knows already would be replaced silently; refuse before touching it.
  for (const CGameLogicName& e : kNames) {
    // Pending names are exempt because the last loop does not register them, so an entry somebody
    // else made under such a name is neither a conflict nor overwritten.
    if (e.eSource != kLogicPending && pReg->Lookup(e.pszName)) return false;
  }
  // Lives only for this call. The owners fill it as they would a real registry, and just the
  // callbacks are taken out of it, under the names the table lists.
  CLogicRegistry scratch(pEngine);
  // A failing owner ends the call here, while the engine's registry is still as it was.
  if (!RegisterOwnersInto(&scratch)) return false;
  for (const CGameLogicName& e : kNames) {
    KilnLogicProc pfn = e.pfnCallback;
    // "LogoBallLogic", for example, is null in the table, so its callback comes from the prototype
    // its owner put into the scratch.
    if (e.eSource == kLogicByOwner) {
      const CSpriteLogic* pProto = scratch.Lookup(e.pszName);
      // A name no owner registered gives null, which the test below turns into a failure. This
      // catches a name spelled differently in the table and in its feature.
      pfn = pProto ? pProto->GetCallback() : nullptr;
    }
    // Must stay ahead of the null test, since pending entries have no callback and would otherwise
    // make the whole registration fail.
    if (e.eSource == kLogicPending) continue;
    // The first missing callback or refused name ends the loop. Entries before it remain in the
    // registry, so calling again on the same registry is refused by the check at the top.
    if (!pfn || !pReg->Register(pfn, e.pszName, 0)) return false;
  }
  return true;
}
