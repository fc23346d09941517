// The game's sound cues over the engine's sound sets: one operation per key, numbered and random
// variants, volumes scaled by the player's settings, the background music by number, and the
// on-demand sounds (the music) that are released once they have stopped.
#pragma once

class CSoundSets;
class CRezMgr;
class CSoundEntry;

// The sound sets and archives the cues use (null: every cue plays nothing). The archives default to
// the game's.
void SetCueSoundSets(CSoundSets* pSets, CRezMgr* pArchives = nullptr);
CSoundSets* GetCueSoundSets();

bool PlaySoundKey(const char* pszKey);
bool PlaySoundKeyNumbered(const char* pszKey, int n);
bool PlaySoundKeyRandom(const char* pszKey, int n);
bool PlaySoundKeyEx(const char* pszKey, int nPan);
// 0 when the volume setting is 0, else 1..volume for percent 1..100.
int ScaleEffectsVolume(int nPercent);
int ScaleMusicVolume(int nPercent);

// Music numbers: 1..5 play music, 0 the title, 98 the home village, 99 the globe.
constexpr int kMusicTitle = 0;
constexpr int kMusicShire = 98;
constexpr int kMusicGlobe = 99;
// "MUSIC_PLAY%i", "MUSIC_TITLE", "MUSIC_SHIRE" or "MUSIC_GLOBE" into the buffer.
void GetMusicKey(int nNumber, char* pszKey, int nSize);
int PickRandomMusicNumber();
bool PlayMusic(int nNumber, int nFadeMs);
bool PlayNextMusic(int nFadeMs);
void FadeOutMusic(int nFadeMs);
void FadeMusicTo(int nPercent, int nFadeMs);
int GetMusicNumber();
// The music number kept with a saved game.
void SetMusicNumber(int nNumber);
int GetPlayingMusicNumber();

// Sounds loaded on demand that are released from the sound sets once they no longer play.
class CSoundCache {
 public:
  static constexpr int kSlots = 20;
  static constexpr int kKeySize = 100;

  // The sound of the key, from the sound sets or else loaded from the archive item at the path
  // (WAV, then OGG); the key leaves the release list because it is wanted again.
  CSoundEntry* Load(const char* pszPath, const char* pszKey);
  bool Add(const char* pszKey);
  bool Remove(const char* pszKey);
  bool Contains(const char* pszKey) const;
  bool ReleaseIfIdle(const char* pszKey);
  // Once per frame: releases every listed sound that has stopped.
  void ReleaseIdle();
  int GetCount() const { return m_nCount; }
  void Clear();

 private:
  int m_nCount = 0;
  char m_aszKeys[kSlots][kKeySize] = {};
};
extern CSoundCache g_SoundCache;

// Cues with rules of their own.
void PlayHouseSoundFireworkExplode();
void PlayLevelEndSignDismiss(bool bWithStars);
void PlayGoalsCompleted(bool bFadeIn);
void PlayBubbleAppear();
void PlayBubbleLeave();
void PlayBubbleDismiss();
void PlayPersonAppear();
void PlayPersonLeave();
void PlayMoneyAdd();
void PlaySignRatingsAppear();
void FadeOutSignConfetti();
void FadeOutSignRatings();
void PlayStarRating(int n);
void PlayAppealFlow(int nChange);

// Every other cue plays its key once.
#define FEN_SOUND_CUES(X) \
  X(PlayHouseSoundTrainIncome, "GAME_HOUSE_TRAININCOME") \
  X(PlayHouseSoundCollectRent1, "GAME_HOUSE_COLLECTRENT1") \
  X(PlayHouseSoundCollectRent2, "GAME_HOUSE_COLLECTRENT2") \
  X(PlayHouseSoundSold, "GAME_HOUSE_SOLD") \
  X(PlayHouseSoundSorry, "GAME_HOUSE_SORRY") \
  X(PlayHouseSoundBuyOfferAppear, "GAME_HOUSE_BUYOFFERAPPEAR") \
  X(PlayHouseSoundDamageAppear, "GAME_HOUSE_DAMAGEAPPEAR") \
  X(PlayHouseSoundForSaleAppear, "GAME_HOUSE_FORSALEAPPEAR") \
  X(PlayHouseSoundForSaleUnlist, "GAME_HOUSE_FORSALEUNLIST") \
  X(PlayHouseSoundDemolishExplo, "GAME_HOUSE_DEMOLISHEXPLO") \
  X(PlayHouseSoundJobStart, "GAME_HOUSE_JOBSTART") \
  X(PlayHouseSoundDoorbell, "GAME_HOUSE_DOORBELL") \
  X(PlayHouseSoundReverse, "GAME_HOUSE_REVERSE") \
  X(PlayHouseSoundElevator, "GAME_HOUSE_ELEVATOR") \
  X(PlayHouseSoundPlotSelected, "GAME_HOUSE_PLOTSELECTED") \
  X(PlayHouseSoundTaxesPaid, "GAME_HOUSE_TAXESPAID") \
  X(PlayHouseSoundTaxesAppear, "GAME_HOUSE_TAXESAPPEAR") \
  X(PlayHouseSoundTaxesCompound, "GAME_HOUSE_TAXESCOMPOUND") \
  X(PlayHouseSoundMailAppear, "GAME_HOUSE_MAILAPPEAR") \
  X(PlayHouseSoundMailZoomIn, "GAME_HOUSE_MAILZOOMIN") \
  X(PlayHouseSoundMailCoverAppear, "GAME_HOUSE_MAILCOVERAPPEAR") \
  X(PlayHouseSoundMailButtonAppear, "GAME_HOUSE_MAILBUTTONAPPEAR") \
  X(PlayHouseSoundMailFadeOut, "GAME_HOUSE_MAILFADEOUT") \
  X(PlayHouseSoundHarvestAppear, "GAME_HOUSE_HARVESTAPPEAR") \
  X(PlayHouseSoundRoyaltyCheckAppear, "GAME_HOUSE_ROYALTYCHECKAPPEAR") \
  X(PlayHouseSoundFireworkLaunch, "GAME_HOUSE_FIREWORKLAUNCH") \
  X(PlayHouseSoundUpgradeStarLaunch, "GAME_HOUSE_UPGRADESTARLAUNCH") \
  X(PlayHouseSoundPaintGlowLaunch, "GAME_HOUSE_PAINTGLOWLAUNCH") \
  X(PlayHouseSoundLandscapeFlowerLaunch, "GAME_HOUSE_LANDSCAPEFLOWERLAUNCH") \
  X(PlayHouseSoundAddEarningsStart, "GAME_HOUSE_ADDEARNINGSSTART") \
  X(PlayHouseSoundAddEarningsFly, "GAME_HOUSE_ADDEARNINGSFLY") \
  X(PlayHouseSoundAddEarningsLand, "GAME_HOUSE_ADDEARNINGSLAND") \
  X(PlayHouseSoundBuyPermit, "GAME_HOUSE_BUYPERMIT") \
  X(PlayHouseSoundDonate, "GAME_HOUSE_DONATE") \
  X(PlayHouseSoundUndonate, "GAME_HOUSE_UNDONATE") \
  X(PlayHouseSoundLightning, "GAME_HOUSE_LIGHTNING") \
  X(PlayTitleDemolishExplo, "TITLE_DEMOLISHEXPLO") \
  X(PlayHouseSoundHelpWantedAppear, "GAME_HOUSE_HELPWANTEDAPPEAR") \
  X(PlayHouseSoundParkDirtyAppear, "GAME_HOUSE_PARKDIRTYAPPEAR") \
  X(PlayHouseSoundRowdyAppear, "GAME_HOUSE_ROWDYAPPEAR") \
  X(PlayHouseSoundSmokeAppear, "GAME_HOUSE_SMOKEAPPEAR") \
  X(PlayHouseSoundMedicAppear, "GAME_HOUSE_MEDICAPPEAR") \
  X(PlayBadClick, "GAME_BADCLICK") \
  X(PlayDialogPopup, "GAME_DIALOGPOPUP") \
  X(PlayGameplayTip, "GAME_GAMEPLAYTIP") \
  X(PlayGameplayTipNext, "GAME_GAMEPLAYTIPNEXT") \
  X(PlayPopupTip, "GAME_POPUPTIP") \
  X(PlayCheat, "GAME_CHEAT") \
  X(PlayBonusSignUp, "GAME_BONUSSIGNUP") \
  X(PlayBonusSignDown, "GAME_BONUSSIGNDOWN") \
  X(PlayLevelEndSlideInStop, "GAME_LEVELENDSLIDEINSTOP") \
  X(PlayLevelEndSignFadeOut, "GAME_LEVELENDSIGNFADEOUT") \
  X(PlayLevelEndBonusSignZoomIn, "GAME_LEVELENDBONUSSIGNZOOMIN") \
  X(PlayLevelEndBonusSignAward, "GAME_LEVELENDBONUSSIGNAWARD") \
  X(PlayGameOverSlideIn, "GAME_GAMEOVERSLIDEIN") \
  X(PlayGameOverSlideInStop, "GAME_GAMEOVERSLIDEINSTOP") \
  X(PlayGameOverSlideOut, "GAME_GAMEOVERSLIDEOUT") \
  X(PlayGameOverFadeOut, "GAME_GAMEOVERFADEEOUT") \
  X(PlayPopupTipSignSlideIn, "GAME_POPUPTIPSIGNSLIDEIN") \
  X(PlayPopupTipSignSlideStop, "GAME_POPUPTIPSIGNSLIDESTOP") \
  X(PlayPopupTipSignFadeOut, "GAME_POPUPTIPSIGNFADEOUT") \
  X(PlayWorkingDialog, "GAME_WORKINGDIALOG") \
  X(PlayLevelFail, "GAME_LEVELFAIL") \
  X(PlayGoalRevealed, "GAME_GOALREVEALED") \
  X(PlayBadBarButtonClick, "GAME_BADBARBUTTONCLICK") \
  X(PlaySignFallStart, "GAME_SIGNFALLSTART") \
  X(PlaySignFall, "GAME_SIGNFALL") \
  X(PlaySignDock, "GAME_SIGNDOCK") \
  X(PlaySignConfettiAppear, "GAME_SIGNCONFETTIAPPEAR") \
  X(PlayStarburstLaunch, "GAME_STARBURSTLAUNCH") \
  X(PlayGlobePinDrop, "GAME_GLOBEPINDROP") \
  X(PlayGlobePinLand, "GAME_GLOBEPINLAND") \
  X(PlayGlobeCrownAppear, "GAME_GLOBECROWNAPPEAR") \
  X(PlayGlobeGiftAppear, "GAME_GLOBEGIFTAPPEAR") \
  X(PlayTitleHouseStop, "TITLE_HOUSESTOP") \
  X(PlayTitleBell, "TITLE_BELL") \
  X(PlayJobDriveStart, "GAME_JOBDRIVESTART") \
  X(PlayJobWaterDriveStart, "GAME_JOBWATERDRIVESTART") \
  X(PlayJobUtilityCoDriveStart, "GAME_JOBUTILITYCODRIVESTART") \
  X(PlayJobMedicDriveStart, "GAME_JOBMEDICDRIVESTART") \
  X(PlayJobWorkerArrive, "GAME_JOBWORKERARRIVE") \
  X(PlayTitleJobWorkerArrive, "TITLE_JOBWORKERARRIVE") \
  X(PlayStarRated, "GAME_STARRATED") \


#define FEN_DECLARE_CUE(name, key) void name();
FEN_SOUND_CUES(FEN_DECLARE_CUE)
#undef FEN_DECLARE_CUE
