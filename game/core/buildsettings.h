// The build settings of the info files ([BUILD], [PARTNER], [LOCALIZE]) and the number-format
// texts, read once at start-up.
#pragma once

struct CBuildSettings {
  static constexpr int kTextSize = 1024;

  char szMoreGamesUrl[kTextSize];
  bool bMoreGamesButton;
  bool bFenmoorButton;
  bool bSupportButton;
  bool bDoEmailCapture;
  bool bRedundantEmailPost;
  char szEmailServer[kTextSize];
  char szEmailFile[kTextSize];
  char szEmailPostString[kTextSize];
  bool bSkipLogo1;
  bool bDoLogo2, bDoLogo3, bDoLogo4, bDoLogo5;
  bool bDoFenmoorLogoUrl;
  int nMoreGamesButtonX, nMoreGamesButtonY;
  char szRegistryFolder[kTextSize];
  char szOnlineSupport[kTextSize];
  char szVersionSuffix[kTextSize];
  char szChannelId[kTextSize];
  bool bDisableTitleScreenVersionDisplay;
  bool bRemoveAllHighScores;
  bool bRemoveInternetHighScoreTabs;
  bool bDisablePartyMode, bDisablePartyChat, bDisablePartyEmail;
  bool bTellFriendButton;
  char szLockTheme[kTextSize];
  char szDefaultTheme[kTextSize];
  char szExternalLoadingScreen[kTextSize];
  char szExternalTitleScreen[kTextSize];
  bool bDoServerMessages;
  bool bDoSurveyLink;
  char szSurveyLink[kTextSize];
  bool bDoTitleLogo2;
  int nTitleLogo2X, nTitleLogo2Y;
  char szPartnerVersionSuffix[kTextSize];
  char szLocalizeVersionSuffix[kTextSize];
  bool bEnableImeOnlyInTextDialogs;
  int nEnableImeMinVersion;

  // [servers] and [locale] settings read at the same time.
  char szRegion[kTextSize];
  char szHighScoreServer[kTextSize];
  char szImageGridServer[kTextSize];

  CBuildSettings() { SetDefaults(); }
  void SetDefaults();
};

extern CBuildSettings g_Build;

// Reads the build settings from the game info (missing keys keep their defaults), then the
// number-format texts into g_NumberFormat.
void LoadBuildSettings();
void LoadServerSettings();
void LoadNumberFormat();
