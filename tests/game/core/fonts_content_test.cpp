// Every font name the texts ask for loads from the built-in archive, the recolour tables load and
// the composed pictures build with their texts.
#include <gtest/gtest.h>

#include "engine/util/feninfo.h"
#include "engine/text/fenfim.h"
#include "engine/text/fentext.h"
#include "engine/kiln/recolor.h"
#include "engine/rez/rezfileloader.h"
#include "engine/rez/rezmgr.h"
#include "tests/game/core/builtinarchive.h"

namespace {

// The archive object is declared before the text object, so it is destroyed after it: the text is
// given pointers to the archive's info and loader and must not outlive them.
TEST(FontsContent, EveryNamedFaceLoads) {
  gametest::BuiltInArchive rez;
  ASSERT_NO_FATAL_FAILURE(rez.Open({"info\\config.fif"}));
  CFenRezFileLoader& loader = rez.loader;
  CFenInfo& info = rez.info;
  CFenText text;
  ASSERT_TRUE(text.Init(&info, &loader, nullptr, true));
  ASSERT_NE(text.GetDefaultFont(), nullptr);
  // The default face goes by the name Primary here, while the list below asks for PRIMARY.
  EXPECT_STREQ(text.GetDefaultFont()->m_sName.GetString(), "Primary");
  for (const char* pszName :
       {"PRIMARY", "Title", "Comic", "Cartoon", "TAHOMA", "Arial", "MS Sans Serif", "MAIL", "Comic Sans MS"}) {
    CFenFont* pFont = text.FindFont(pszName);
    ASSERT_NE(pFont, nullptr) << pszName;
    int l = 0, t = 0, r = 300, b = 50;
    // The three leading pointers are null, and the call must still succeed for every name in the
    // list.
    EXPECT_TRUE(text.DrawString(nullptr, nullptr, nullptr, "Gablestone", l, t, r, b, pszName, 768, 768, 0, 255, 0, 0, 0,
                                0, 0, FENTEXT_BOUNDS, 0))
        << pszName;
    EXPECT_GT(r - l, 30) << pszName;
  }
}

TEST(RecolorContent, EveryEntryLoads) {
  gametest::BuiltInArchive rez;
  ASSERT_NO_FATAL_FAILURE(rez.Open({"info\\recolor.fif"}));
  CFenInfo& info = rez.info;
  CRecolorTables tables;
  ASSERT_TRUE(tables.LoadFromInfo(&info));
  for (const char* pszName : {"grey", "dusk", "sepia", "pale"}) EXPECT_NE(tables.FindEntry(pszName), nullptr) << pszName;
  // This entry is checked more closely than the four above: its table must link to a second one,
  // so losing the chain fails the test even when the entry itself is found.
  CRecolorEntry* pFaded = tables.FindEntry("faded");
  ASSERT_NE(pFaded, nullptr);
  ASSERT_NE(pFaded->m_pTable, nullptr);
  EXPECT_NE(pFaded->m_pTable->m_pNext, nullptr);
}

// Two info files are needed: one sets up the fonts, the other holds the texts the scripts write.
// The BUTTON_OK lookup proves the texts are in before any picture is built.
TEST(ComposedPictures, EveryScriptBuildsWithItsText) {
  gametest::BuiltInArchive rez;
  ASSERT_NO_FATAL_FAILURE(rez.Open({"info\\config.fif", "info\\lang-english.fif"}));
  CFenRezFileLoader& loader = rez.loader;
  CFenInfo& info = rez.info;
  CFenText text;
  ASSERT_TRUE(text.Init(&info, &loader, nullptr, true));
  ASSERT_NE(text.FindTextById("BUTTON_OK"), nullptr);
  for (const char* pszName :
       {"GAME\\IMAGES\\GUI\\BUTTONOK\\OK1.FIM", "GAME\\IMAGES\\GUI\\BUTTONOK\\OK2.FIM",
        "GAME\\IMAGES\\GUI\\BUTTONOK\\OK3.FIM", "GAME\\IMAGES\\GUI\\BUTTONOK\\OK4.FIM",
        "GAME\\IMAGES\\SIGNS\\WELCOME1.FIM", "LOADING\\SCREENS\\LOADING.FIM", "LOGO\\SCREENS\\LOGO.FIM",
        "LOGO\\IMAGES\\URL\\4.FIM", "LOGO2\\SCREENS\\LOGO2.FIM", "LOGO3\\SCREENS\\LOGO3.FIM",
        "LOGO4\\SCREENS\\LOGO4.FIM", "LOGO5\\SCREENS\\LOGO5.FIM"}) {
    // Both values are filled by the loader, and the buffer has to go back through FreeData.
    void* pData = nullptr;
    int nSize = -1;
    ASSERT_TRUE(loader.LoadFile(pszName, &pData, &nSize, nullptr, nullptr)) << pszName;
    fenkit::CKitImage img;
    const int nResult = CFimScript::Run(&loader, static_cast<const char*>(pData), nSize, &img, 9, 24, &text, 0);
    // Released before the first check on the result, so a failed assertion cannot leak it. The
    // image is read further down, after the script text is gone.
    CFenRezFileLoader::FreeData(pData);
    EXPECT_GT(nResult, 2) << pszName;
    ASSERT_TRUE(img.IsValid()) << pszName;
    // The label is lighter than every plate colour.
    int nLight = 0;
    // Each pixel adds 1 when red is above 190 and blue above 150, otherwise 0. Red 200 with blue
    // 160 counts, red 200 with blue 150 does not. At least 16 such pixels must be found.
    for (int y = 0; y < img.GetHeight(); ++y)
      for (int x = 0; x < img.GetWidth(); ++x) nLight += img.GetPixel(x, y).r > 190 && img.GetPixel(x, y).b > 150;
    EXPECT_GT(nLight, 15) << pszName;
  }
}

}  // namespace
