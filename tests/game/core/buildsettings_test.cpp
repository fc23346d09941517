/*
 * Loads a small settings text into the global game info and checks what LoadBuildSettings makes of
 * it: defaults that stay, values that replace them, and a number format changed by text entries.
 * The globals are reset before the load, and the settings and number format are put back at the
 * end for other tests.
 */
#include "game/core/buildsettings.h"

#include <gtest/gtest.h>

#include "game/text/gametext.h"

namespace {

TEST(BuildSettings, DefaultsOverridesAndNumberFormat) {
  CBuildSettings defaults;
  EXPECT_STREQ(defaults.szRegistryFolder, "Software\\Fenmoor\\Gablestone5");
  EXPECT_TRUE(defaults.bDoEmailCapture);
  EXPECT_EQ(defaults.nTitleLogo2Y, 682);
  EXPECT_EQ(std::string(defaults.szMoreGamesUrl).find(".invalid/"), 8u + std::string("games.fenmoor").size());

  // The second [BUILD] carries a CHANNEL_ID the first lacks, which shows that instances are not
  // merged.
  const char text[] =
      "[BUILD]\nSKIP_LOGO_1=true\nVERSION_SUFFIX=plw\nTITLE_LOGO2_X= 7 \nDO_EMAIL_CAPTURE=maybe\n"
      "[BUILD]\nSKIP_LOGO_1=false\nCHANNEL_ID=second-instance\n"
      "[PARTNER]\nPARTNER_VERSION_SUFFIX=pt\n"
      "[string]\nID=THOUSANDS_SEPARATOR\nval=.\n[string]\nID=CURRENCY_SYMBOL_AT_END\nVAL=TRUE\n";
  ResetGameInfo();
  ASSERT_TRUE(g_GameInfo.Load(text, sizeof text - 1, nullptr));
  g_Build = CBuildSettings();
  // Saved because LoadBuildSettings also changes this global.
  CNumberFormat format = g_NumberFormat;
  LoadBuildSettings();
  EXPECT_TRUE(g_Build.bSkipLogo1);  // the first instance counts
  EXPECT_STREQ(g_Build.szVersionSuffix, "plw");
  EXPECT_STREQ(g_Build.szChannelId, "");
  EXPECT_EQ(g_Build.nTitleLogo2X, 7);
  EXPECT_TRUE(g_Build.bDoEmailCapture);  // not a bool: the default stays
  EXPECT_STREQ(g_Build.szPartnerVersionSuffix, "pt");
  EXPECT_STREQ(g_NumberFormat.szThousandsSeparator, ".");
  EXPECT_STREQ(g_NumberFormat.szCurrencySymbol, "$");
  EXPECT_TRUE(g_NumberFormat.bCurrencyAtEnd);
  g_NumberFormat = format;
  g_Build = CBuildSettings();
}

}  // namespace
