// The people's three sprites on a running engine: the bubble shows the line drawn into its frame
// at its place, the body and eyes follow, and everything goes with the person.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/text/fentext.h"
#include "engine/util/feninfo.h"
#include "game/core/gameglobals.h"
#include "game/core/kilnseam.h"
#include "game/util/spritegroups.h"
#include "platform/sys/fenbackend.h"
#include "tests/engine/ddraw/ddtestutil.h"
#include "tests/engine/text/texttestutil.h"
#include "ui/talk/person.h"

namespace {

const char kTalks[] = "[Hello]\ntext1=Welcome to town, friend!\n";

// The path is ignored, so whatever talk file the load asks for reads as this one text and no
// needed file is absent. sizeof counts the closing null, hence the minus 1.
bool ReadTalks(CFenInfo& info, const char*, bool) { return info.Load(kTalks, sizeof kTalks - 1, nullptr); }

// Fills the bubble frames before any text is drawn; a pixel of another colour later counts as ink.
constexpr DWORD kPaper = 0xF0F0E0;

class PersonSpritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    ddstub::Reset();
    fenplat::UseVirtualClock(true);
    m_Rez.Add("FONTS/BOLD.TTF", ReadWholeFile(FontDir() + "DejaVuSans-Bold.ttf"));
    const std::string fonts = "[font]\nname=Comic\nfile=FONTS/BOLD.TTF\ndefault=true\n";
    ASSERT_TRUE(m_Info.Load(fonts.c_str(), static_cast<int>(fonts.size()), nullptr));
    ASSERT_TRUE(g_FenText.Init(&m_Info, &m_Rez, nullptr, true));
    ASSERT_TRUE(g_KilnSeam.InitEngine(FakeWindow(), 1024, 768, 32, kKilnWindowed | kKilnNoSound));
    CKilnGame* engine = g_KilnSeam.GetEngine();
    ASSERT_TRUE(CPerson::RegisterLogics(engine->GetLogicRegistry()));
    CResourceSets* sets = engine->GetImageSets();
    // The sets are made by hand because no art is loaded here. Body and blinks each get a frame
    // for moods 0 to 4.
    for (int mood = 0; mood <= 4; ++mood) {
      ASSERT_NE(sets->CreateEmptyFrame(150, 170, "GAME_PEOPLE_MAYOR01", mood, false), nullptr);
      ASSERT_NE(sets->CreateEmptyFrame(150, 170, "GAME_PEOPLE_MAYOR01_BLINKS", mood, false), nullptr);
    }
    // Both frames get the same paper, so ink drawn into the wrong one would show up.
    for (int f = 0; f <= 1; ++f) {
      CImageFrame* frame = sets->CreateEmptyFrame(286, 118, "GAME_BAR_OPP_BUBBLES_SMALL", f, false);
      ASSERT_NE(frame, nullptr);
      frame->GetSurface()->Fill(kPaper);
    }
    CTalkMgr::SetReader(ReadTalks);
    ASSERT_TRUE(GetTalkMgr().LoadTalks(2, 1, 1, 1));
    g_dwGameClock = 50000;
    g_dwFrameMs = 10;
  }
  // The mayor goes first, while the engine that holds the sprites is still up. The reader is set
  // on the class, not on this fixture, so it has to be put back for later tests.
  void TearDown() override {
    g_Mayor.Term();
    CTalkMgr::SetReader(nullptr);
    g_KilnSeam.TermEngine();
    g_FenText.Term();
    ddstub::Reset();
    fenplat::UseVirtualClock(false);
  }
  // Moves the game on in steps of 10 ms, the same step as g_dwFrameMs. A part step counts as a
  // whole one: Run(15) advances the clock by 20.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 10) {
      g_dwGameClock += 10;
      // The person is updated before the sprite logic, so the sprites act on the state of the same
      // step.
      g_Mayor.Update();
      for (int g = 5701; g <= 5703; ++g) RunSpriteGroupLogic(g);
    }
  }

  CMemFileLoader m_Rez;
  CFenInfo m_Info;
};

// Walks the manager's list and gives the first sprite with this group id, or null if there is no
// manager or no such sprite.
CSprite* First(int nGroup) {
  CSpriteMgr* mgr = GetGameSpriteMgr();
  for (CSprite* p = mgr ? mgr->GetHead() : nullptr; p; p = p->m_pNext)
    if (p->GetId() == nGroup) return p;
  return nullptr;
}

TEST_F(PersonSpritesTest, TheBubbleShowsTheLineAtItsPlace) {
  ASSERT_TRUE(g_Mayor.SetType(1, true));
  EXPECT_EQ(CountSpriteGroup(5701), 1);
  ASSERT_TRUE(g_Mayor.Say("Hello", 0, false));
  // The first step after Say is enough for all three groups to hold one sprite each.
  Run(10);
  EXPECT_EQ(CountSpriteGroup(5702), 1);
  EXPECT_EQ(CountSpriteGroup(5703), 1);
  CSprite* body = First(5701);
  CSprite* bubble = First(5703);
  ASSERT_TRUE(body && bubble);
  // At 30 ms the body already shows while the bubble exists but is still hidden; at 730 ms the
  // bubble is visible and no longer translucent.
  Run(20);
  EXPECT_FALSE(body->m_dwDrawFlags & kDrawHidden);
  EXPECT_TRUE(bubble->m_dwDrawFlags & kDrawHidden);
  Run(700);
  EXPECT_FALSE(bubble->m_dwDrawFlags & kDrawHidden);
  EXPECT_FALSE(bubble->m_dwDrawFlags & kDrawTranslucent);
  EXPECT_EQ(bubble->m_nX, 754);
  EXPECT_EQ(bubble->m_nY, 94);
  ASSERT_NE(bubble->GetImageSet(), nullptr);
  EXPECT_STREQ(bubble->GetImageSet()->GetName(), "GAME_BAR_OPP_BUBBLES_SMALL");
  // Compared by address: the sprite has to show the very frame that the text is drawn into.
  EXPECT_EQ(bubble->GetFrame(), g_KilnSeam.GetEngine()->GetImageSets()->GetImage("GAME_BAR_OPP_BUBBLES_SMALL", 1));

  // The text went into frame 1, inside the small bubble's text box; frame 0 stays empty.
  CResourceSets* sets = g_KilnSeam.GetEngine()->GetImageSets();
  // The box starts inside out, so the first inked pixel sets all four sides. Right and bottom are
  // inclusive, and without ink the box keeps its start values.
  auto inked = [](CImageFrame* f, RECT& box) {
    int n = 0;
    box = {10000, 10000, -1, -1};
    for (int y = 0; y < f->GetHeight(); ++y)
      for (int x = 0; x < f->GetWidth(); ++x)
        if (GetPx(f->GetSurface(), x, y) != kPaper) {
          ++n;
          box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x), box.bottom = std::max<LONG>(box.bottom, y);
        }
    return n;
  };
  RECT box;
  EXPECT_EQ(inked(sets->GetImage("GAME_BAR_OPP_BUBBLES_SMALL", 0), box), 0);
  // This call overwrites the box of frame 0, so the limits below apply to frame 1.
  EXPECT_GT(inked(sets->GetImage("GAME_BAR_OPP_BUBBLES_SMALL", 1), box), 100);
  EXPECT_GE(box.left, 12);
  EXPECT_GE(box.top, 4);
  EXPECT_LE(box.right, 245);
  EXPECT_LE(box.bottom, 90);

  // The line ends, the bubble and then the body go; Term removes every sprite.
  Run(5000 + 1200 + 200);
  // The line has 24 characters and so gets the shortest display time, 5000 ms; the rest of the
  // wait lets bubble and body hide.
  EXPECT_FALSE(g_Mayor.m_bTalking);
  EXPECT_TRUE(bubble->m_dwDrawFlags & kDrawHidden);
  EXPECT_TRUE(body->m_dwDrawFlags & kDrawHidden);
  // The sprite pointers are not to be used after this, as Term removes the sprites they point to.
  g_Mayor.Term();
  for (int g = 5701; g <= 5703; ++g) EXPECT_EQ(CountSpriteGroup(g), 0) << g;
}

}  // namespace
