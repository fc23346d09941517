/*
 * Fills g_Build in two layers: the constructor writes the defaults, then the load functions
 * overwrite fields from g_GameInfo. Nearly every read passes the field's present value as its
 * fallback, so a missing key changes nothing. LoadBuildSettings ends with the number format; the
 * server settings have a load function of their own.
 */
#include "game/core/buildsettings.h"

#include <cstdio>
#include <cstring>

#include "game/core/gameglobals.h"
#include "game/text/gametext.h"

// Its constructor runs during static initialisation, so the defaults are in place before main
// starts.
CBuildSettings g_Build;

namespace {

// Text past 1023 characters is cut and the result is still terminated. Passing the text through
// "%s" keeps a percent sign in it literal, which szEmailPostString relies on.
void Set(char* dst, const char* text) { std::snprintf(dst, CBuildSettings::kTextSize, "%s", text); }

bool Bool(const char* section, const char* key, bool def) {
  return g_GameInfo.GetBoolWhere(section, nullptr, nullptr, key, def, true);
}
int Int(const char* section, const char* key, int def) {
  return g_GameInfo.GetIntWhere(section, nullptr, nullptr, key, def, true);
}
// The current text is the default, so a missing key keeps it.
void Text(const char* section, const char* key, char* dst) {
  // dst is both the source of the fallback and the output, so the fallback is copied out first.
  // The copy reads kTextSize bytes whatever the text's length, so dst must be a whole array of
  // that size.
  char def[CBuildSettings::kTextSize];
  std::memcpy(def, dst, sizeof def);
  GetInfoText(dst, CBuildSettings::kTextSize, section, key, def);
}

}  // namespace

// Online services point at hosts that are settings; the defaults name no real host.
void CBuildSettings::SetDefaults() {
  // Clearing by memset works because the struct holds just plain arrays, bools and ints; a member
  // with a constructor or a virtual method would break it. Fields not named below stay false, 0 or
  // empty.
  std::memset(this, 0, sizeof *this);
  Set(szMoreGamesUrl, "https://games.fenmoor.invalid/moregst.html");
  bMoreGamesButton = true;
  bFenmoorButton = true;
  bDoEmailCapture = true;
  bRedundantEmailPost = true;
  Set(szEmailServer, "mail.fenmoor.invalid");
  Set(szEmailFile, "/FenEMailPost/FenEMailPost");
  Set(szEmailPostString, "email=%s&game=gst5&source=Fen&version=1.0");
  bDoFenmoorLogoUrl = true;
  Set(szRegistryFolder, "Software\\Fenmoor\\Gablestone5");
  Set(szVersionSuffix, "fen");
  bTellFriendButton = true;
  nTitleLogo2X = 100;
  nTitleLogo2Y = 682;
  bEnableImeOnlyInTextDialogs = false;
  nEnableImeMinVersion = 1500;
  Set(szRegion, "northamerica");
  Set(szHighScoreServer, "scores.fenmoor.invalid");
  Set(szImageGridServer, "images.fenmoor.invalid");
}

// LoadBuildSettings neither calls this nor touches these three fields, so a caller that wants
// everything needs both.
void LoadServerSettings() {
  CBuildSettings& b = g_Build;
  Text("locale", "region", b.szRegion);
  Text("servers", "highscore", b.szHighScoreServer);
  Text("servers", "imagegrid", b.szImageGridServer);
}

// A second call falls back to what the first one read, not to the defaults; call SetDefaults in
// between to start afresh.
void LoadBuildSettings() {
  CBuildSettings& b = g_Build;
  const char* s = "BUILD";
  Text(s, "MORE_GAMES_URL", b.szMoreGamesUrl);
  b.bMoreGamesButton = Bool(s, "MORE_GAMES_BUTTON", b.bMoreGamesButton);
  b.bFenmoorButton = Bool(s, "FENMOOR_BUTTON", b.bFenmoorButton);
  b.bSupportButton = Bool(s, "SUPPORT_BUTTON", b.bSupportButton);
  b.bDoEmailCapture = Bool(s, "DO_EMAIL_CAPTURE", b.bDoEmailCapture);
  b.bRedundantEmailPost = Bool(s, "REDUNDANT_EMAIL_POST", b.bRedundantEmailPost);
  Text(s, "EMAIL_SERVER", b.szEmailServer);
  Text(s, "EMAIL_FILE", b.szEmailFile);
  Text(s, "EMAIL_POST_STRING", b.szEmailPostString);
  b.bSkipLogo1 = Bool(s, "SKIP_LOGO_1", b.bSkipLogo1);
  b.bDoLogo2 = Bool(s, "DO_LOGO_2", b.bDoLogo2);
  b.bDoLogo3 = Bool(s, "DO_LOGO_3", b.bDoLogo3);
  b.bDoLogo4 = Bool(s, "DO_LOGO_4", b.bDoLogo4);
  b.bDoLogo5 = Bool(s, "DO_LOGO_5", b.bDoLogo5);
  b.bDoFenmoorLogoUrl = Bool(s, "DO_FENMOOR_LOGO_URL", b.bDoFenmoorLogoUrl);
  b.nMoreGamesButtonX = Int(s, "MORE_GAMES_BUTTON_X", b.nMoreGamesButtonX);
  b.nMoreGamesButtonY = Int(s, "MORE_GAMES_BUTTON_Y", b.nMoreGamesButtonY);
  Text(s, "REGISTRY_FOLDER", b.szRegistryFolder);
  Text(s, "ONLINE_SUPPORT", b.szOnlineSupport);
  Text(s, "VERSION_SUFFIX", b.szVersionSuffix);
  Text(s, "CHANNEL_ID", b.szChannelId);
  b.bDisableTitleScreenVersionDisplay =
      Bool(s, "DISABLE_TITLE_SCREEN_VERSION_DISPLAY", b.bDisableTitleScreenVersionDisplay);
  b.bRemoveAllHighScores = Bool(s, "REMOVE_ALL_HIGH_SCORES", b.bRemoveAllHighScores);
  b.bRemoveInternetHighScoreTabs = Bool(s, "REMOVE_INTERNET_HIGH_SCORE_TABS", b.bRemoveInternetHighScoreTabs);
  b.bDisablePartyMode = Bool(s, "DISABLE_PARTY_MODE", b.bDisablePartyMode);
  b.bDisablePartyChat = Bool(s, "DISABLE_PARTY_CHAT", b.bDisablePartyChat);
  b.bDisablePartyEmail = Bool(s, "DISABLE_PARTY_EMAIL", b.bDisablePartyEmail);
  b.bTellFriendButton = Bool(s, "TELL_FRIEND_BUTTON", b.bTellFriendButton);
  Text(s, "LOCK_THEME", b.szLockTheme);
  Text(s, "DEFAULT_THEME", b.szDefaultTheme);
  Text(s, "EXTERNAL_LOADING_SCREEN", b.szExternalLoadingScreen);
  Text(s, "EXTERNAL_TITLE_SCREEN", b.szExternalTitleScreen);
  b.bDoServerMessages = Bool(s, "DO_SERVER_MESSAGES", b.bDoServerMessages);
  b.bDoSurveyLink = Bool(s, "DO_SURVEY_LINK", b.bDoSurveyLink);
  Text(s, "SURVEY_LINK", b.szSurveyLink);
  b.bDoTitleLogo2 = Bool(s, "DO_TITLE_LOGO2", b.bDoTitleLogo2);
  b.nTitleLogo2X = Int(s, "TITLE_LOGO2_X", b.nTitleLogo2X);
  b.nTitleLogo2Y = Int(s, "TITLE_LOGO2_Y", b.nTitleLogo2Y);
  Text("PARTNER", "PARTNER_VERSION_SUFFIX", b.szPartnerVersionSuffix);
  Text("LOCALIZE", "LOCALIZE_VERSION_SUFFIX", b.szLocalizeVersionSuffix);
  // The fallback here is the language, not the field: without the key, a false g_bEnglish gives
  // true. So g_bEnglish must be settled before this runs, and the default from SetDefaults does
  // not survive the load.
  b.bEnableImeOnlyInTextDialogs = Bool(s, "ENABLE_IME_ONLY_IN_TEXT_DIALOGS", !g_bEnglish);
  b.nEnableImeMinVersion = Int(s, "ENABLE_IME_MIN_VERSION", b.nEnableImeMinVersion);
  LoadNumberFormat();
}

void LoadNumberFormat() {
  CNumberFormat& f = g_NumberFormat;
  char def[sizeof f.szThousandsSeparator];
  std::memcpy(def, f.szThousandsSeparator, sizeof def);
  GetText("THOUSANDS_SEPARATOR", f.szThousandsSeparator, sizeof f.szThousandsSeparator, def);
  // def has the size of the separator array and is reused here, so that many bytes are read from
  // the currency symbol. Keep the two arrays the same size.
  std::memcpy(def, f.szCurrencySymbol, sizeof def);
  GetText("CURRENCY_SYMBOL", f.szCurrencySymbol, sizeof f.szCurrencySymbol, def);
  // Unlike the two texts, a missing entry sets this flag to false rather than keeping its value.
  f.bCurrencyAtEnd = g_GameInfo.GetBoolWhere("string", "ID", "CURRENCY_SYMBOL_AT_END", "VAL", false, true);
}
