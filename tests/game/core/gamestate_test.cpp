/*
 * Tests single game states and the factory that makes them, using a host that writes engine
 * requests down as lines of text. Comparing the whole list checks the order of requests as well as
 * their content. The states reach the host and the resource manager through globals, so the
 * fixture installs both before a test and withdraws them afterwards. Init ties a state to its
 * resource folder, and its flags decide whether image, sound and animation sets are loaded and
 * later removed. The last test uses the real engine seam instead and examines the pixels drawn.
 */
#include "game/core/gamestate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/rez/rezmgr.h"
#include "game/core/gamestatemgr.h"
#include "game/core/gamestatics.h"
#include "engine/rez/rezmgr.h"
#include "game/core/kilnseam.h"
#include "platform/sys/fenbackend.h"
#include "tests/engine/ddraw/ddtestutil.h"
#include "tests/game/core/builtinarchive.h"
#include "tests/support/tempdir.h"

namespace {

// Records what the states ask of the engine.
struct FakeHost : CGameStateHost {
  std::vector<std::string> calls;
  CGameState* pNested = nullptr;  // a state whose screen change runs again from inside a reload
  // A negative value makes the state report a failed reload.
  int nRecreateResult = 2;
  bool IsEngineReady() override { return true; }
  bool IsEngineBusy() override { return false; }
  int AddImageSets(CRezDir* d, const char* p, const char* s) override { return Note("images", d, p, s); }
  int AddSounds(CRezDir* d, const char* p, const char* s) override { return Note("sounds", d, p, s); }
  int AddAnis(CRezDir* d, const char* p, const char* s) override { return Note("anis", d, p, s); }
  void RemoveSetsWithPrefix(const char* p) override { calls.push_back(std::string("remove ") + p); }
  int RecreateImageSets(CRezDir* d, const char* p, const char* s) override {
    Note("recreate", d, p, s);
    // Calls back into the state while its reload is still running. Without a guard in the state,
    // this would ask for another reload and recurse without end.
    if (pNested) {
      EXPECT_TRUE(pNested->OnScreenChange());
    }
    return nRecreateResult;
  }
  // Note returns 1, so a restore always succeeds here.
  bool RestoreImageSets(CRezDir* d, const char* p, const char* s) override { return Note("restore", d, p, s) >= 0; }
  bool LoadPageItem(CRezItem* item, int page) override {
    // Gives lines such as "page 2 BACK.PCX", which show both the page asked for and the file type
    // chosen.
    calls.push_back("page " + std::to_string(page) + " " + item->GetName() + "." +
                    RezTypeToExt(item->GetType(), ext_));
    return true;
  }
  bool FlipScreen() override {
    calls.push_back("flip");
    return true;
  }
  bool DrawFpsText(const char* t) override {
    calls.push_back(std::string("fps ") + t);
    return true;
  }
  int GetFps() override { return 60; }
  void PresentFrame() override { calls.push_back("present"); }
  int Note(const char* what, CRezDir* d, const char* p, const char* s) {
    // The last two arguments are joined without a space, so the set prefix appears as one word, as
    // in "images IMAGES PLAY_".
    calls.push_back(std::string(what) + " " + d->GetName() + " " + p + s);
    return 1;
  }
  char ext_[8] = {};
};

class GameStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fentest::MakeUniqueTempDir("fenstate");
    ASSERT_FALSE(root_.empty());
    // PLAY has all four kinds of folder, TITLE has screens only, and the logo state has no folder
    // at all.
    for (const char* dir : {"PLAY/IMAGES", "PLAY/SOUNDS", "PLAY/ANIS", "PLAY/SCREENS", "TITLE/SCREENS"}) {
      std::filesystem::create_directories(root_ / dir);
    }
    // BACK exists as PNG and as PCX so that the choice between them can be tested. One byte of
    // content is enough, because the host only notes the names.
    for (const char* file : {"PLAY/IMAGES/BUTTON1.PNG", "PLAY/SOUNDS/CLICK.WAV", "PLAY/ANIS/SPIN.ANI",
                             "PLAY/SCREENS/BACK.PNG", "PLAY/SCREENS/BACK.PCX", "TITLE/SCREENS/ONLY.JP2"}) {
      std::ofstream(root_ / file) << "x";
    }
    // A plain folder is opened in place of an archive file.
    ASSERT_TRUE(g_RezMgr.Open(root_.c_str()));
    SetGameStateHost(&host_);
  }
  void TearDown() override {
    // The host belongs to this fixture, so the global pointer is cleared before the object goes
    // away.
    SetGameStateHost(nullptr);
    g_RezMgr.Close();
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
  FakeHost host_;
};

TEST_F(GameStateTest, FactoryMakesEveryListedIdAndNothingElse) {
  const int ids[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13, 18, 19, 21, 25, 27,
                     28, 29, 30, 43, 44, 46, 47, 48, 49, 51, 52, 53, 54, 55, 56, 57, 58};
  CGameStateMgr mgr;
  for (int id : ids) {
    CFenState* p = mgr.CreateState(id);
    ASSERT_NE(p, nullptr) << id;
    EXPECT_NE(dynamic_cast<CGameState*>(p), nullptr);
    // CreateState hands the new state to the caller, who has to delete it.
    delete p;
    EXPECT_STRNE(CGameState::GetStateName(id), "Unknown") << id;
  }
  // Id 16 has a name but no class, so a known name doesn't promise a state. 11 and 15 are gaps in
  // the list, and 0, 59 and -1 lie outside it.
  for (int id : {16, 23, 34, 0, 11, 15, 59, -1}) EXPECT_EQ(mgr.CreateState(id), nullptr) << id;
  EXPECT_STREQ(CGameState::GetStateName(15), "Unknown");
  EXPECT_STREQ(CGameState::GetStateName(16), "SELECT");
  EXPECT_STREQ(CGameState::GetStateName(44), "WORKINGTELLAFRIEND");

  // A change to an id without a class leaves the current state in place.
  ASSERT_TRUE(mgr.ChangeState(kStateTitle, 0, 0, kStateNoLoad));
  CFenState* title = mgr.GetCurrentState();
  for (int id : {16, 23, 34}) {
    EXPECT_FALSE(mgr.ChangeState(id, 0, 0, 0));
    EXPECT_FALSE(mgr.PushState(id, 0, 0, 0));
    EXPECT_EQ(mgr.GetCurrentState(), title);
  }
  // Ends the current state while the recording host is still installed.
  mgr.Term();
}

TEST_F(GameStateTest, InstalledCreatorsAreUsed) {
  struct Mine : CGameState {};
  // Static, so that the lambda can count without capturing anything.
  static int made = 0;
  ASSERT_TRUE(CGameStateMgr::SetCreator(48, []() -> CGameState* {
    ++made;
    return new Mine();
  }));
  // An id without a class can't be given one by installing a creator.
  EXPECT_FALSE(CGameStateMgr::SetCreator(16, []() -> CGameState* { return nullptr; }));
  CGameStateMgr mgr;
  CFenState* p = mgr.CreateState(48);
  EXPECT_NE(dynamic_cast<Mine*>(p), nullptr);
  EXPECT_EQ(made, 1);
  delete p;
  // Creators belong to the class and not to one manager, so this one would otherwise serve later
  // tests as well.
  CGameStateMgr::SetCreator(48, nullptr);
}

TEST_F(GameStateTest, SetsLoadAndGoByTheInitFlags) {
  // The two flags act on different ends: kStateNoLoad skips the loading but still removes the
  // prefix in Term, while kStateKeepSets loads as usual and leaves the sets in place.
  struct Case {
    int c;
    std::vector<std::string> init, term;
  } cases[] = {
      {0, {"images IMAGES PLAY_", "sounds SOUNDS PLAY_", "anis ANIS PLAY_"}, {"remove PLAY_"}},
      {kStateNoLoad, {}, {"remove PLAY_"}},
      {kStateKeepSets, {"images IMAGES PLAY_", "sounds SOUNDS PLAY_", "anis ANIS PLAY_"}, {}},
  };
  for (const Case& k : cases) {
    CGameState state;
    host_.calls.clear();
    ASSERT_TRUE(state.Init(kStatePlay, 0, 0, k.c));
    EXPECT_EQ(host_.calls, k.init) << k.c;
    host_.calls.clear();
    state.Term();
    EXPECT_EQ(host_.calls, k.term) << k.c;
    // An ended state gives up its id, and -1 marks it as not running.
    EXPECT_EQ(state.GetId(), -1);
  }
  // A state without a folder still starts and loads nothing.
  CGameState logo;
  host_.calls.clear();
  EXPECT_TRUE(logo.Init(kStateLogo, 0, 0, 0));
  EXPECT_EQ(logo.GetRezDir(), nullptr);
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_FALSE(logo.LoadScreen("BACK", 2, false));
}

TEST_F(GameStateTest, ScreensPreferPcxAndFlipWhenAsked) {
  CGameState play;
  ASSERT_TRUE(play.Init(kStatePlay, 0, 0, kStateNoLoad));
  host_.calls.clear();
  // The lower-case name finds BACK, the PCX is taken before the PNG, and the flip follows the page
  // load because the last argument is true.
  EXPECT_TRUE(play.LoadScreen("back", 2, true));
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"page 2 BACK.PCX", "flip"}));
  // The name is kept as the caller wrote it, not as the archive spells it.
  EXPECT_STREQ(play.GetScreenName(), "back");
  EXPECT_FALSE(play.LoadScreen("missing", 1, false));
  EXPECT_FALSE(play.LoadScreen("", 1, false));
  CGameState title;
  ASSERT_TRUE(title.Init(kStateTitle, 0, 0, kStateNoLoad));
  host_.calls.clear();
  EXPECT_TRUE(title.LoadScreen("ONLY", 1, false));
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"page 1 ONLY.JP2"}));
}

TEST_F(GameStateTest, ScreenChangeReloadsOnceEvenWhenCalledAgainFromInside) {
  CGameState play;
  ASSERT_TRUE(play.Init(kStatePlay, 0, 0, 0));
  host_.calls.clear();
  host_.pNested = &play;
  EXPECT_TRUE(play.OnScreenChange());
  // A single line proves that the nested call returned true without asking for a second reload.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"recreate IMAGES PLAY_"}));
  host_.pNested = nullptr;
  host_.nRecreateResult = -1;
  // The guard must have been released after the first reload; if it were still set, this call
  // would return true as the nested one did.
  EXPECT_FALSE(play.OnScreenChange());
  host_.calls.clear();
  EXPECT_TRUE(play.OnRestore());
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"restore IMAGES PLAY_"}));
  // With bit 0 of c nothing is reloaded.
  CGameState quiet;
  ASSERT_TRUE(quiet.Init(kStatePlay, 0, 0, kStateNoLoad));
  host_.calls.clear();
  EXPECT_TRUE(quiet.OnScreenChange());
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(GameStateTest, UpdatePresentsTheFrame) {
  CGameState play;
  ASSERT_TRUE(play.Init(kStatePlay, 0, 0, kStateNoLoad));
  host_.calls.clear();
  EXPECT_TRUE(play.Update());
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"present"}));
  host_.calls.clear();
  EXPECT_TRUE(play.DrawFps(" x"));
  // The 60 comes from the host's GetFps, and the caller's text follows it directly.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"fps Fps = 60 x      "}));
}

}  // namespace

namespace {

// The developer's frame counter: one line at the bottom left of the work page, black with white
// one pixel up and to the left.
TEST(FrameCounter, DrawsAtTheBottomLeftOfTheWorkPage) {
  fenplat::SetBackend(fenplat::Backend::Null);
  gametest::BuiltInArchive rez;
  ASSERT_NO_FATAL_FAILURE(rez.Open({"info\\config.fif"}));
  // The handle is a made-up number; with the null backend no window was opened for it.
  ASSERT_TRUE(g_KilnSeam.InitEngine(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), 1024, 768, 32,
                                    kKilnWindowed | kKilnNoSound));
  ASSERT_TRUE(g_KilnSeam.InitText(rez.info, &rez.loader, nullptr));
  SetGameStateHost(&g_KilnSeam);
  CDirSurf* work = g_KilnSeam.GetEngine()->GetDisplay()->GetWorkPage()->GetSurface();
  // Mid-grey differs from both text colours, so any pixel that is no longer 0x808080 was drawn by
  // the counter.
  work->Fill(0x808080);
  CGameState state;
  EXPECT_TRUE(state.DrawFps(" x"));
  int white = 0, dark = 0, elsewhere = 0, leftOf = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      const DWORD v = GetPx(work, x, y);
      if (v == 0x808080) continue;
      // Everything must stay within the lowest 40 rows, 728 to 767, and not go beyond column 400.
      if (y < 728 || x > 400) ++elsewhere;
      // Column 19 is the first that may be touched. White lies one pixel to the left of black, so
      // it is white that reaches this limit first.
      if (x < 19) ++leftOf;
      white += v == 0xFFFFFF;
      // Dark means each channel is below 0x40, which leaves room for blended edges but keeps out
      // the grey background at 0x80.
      dark += (v & 0xFF) < 0x40 && ((v >> 8) & 0xFF) < 0x40 && (v >> 16) < 0x40;
    }
  EXPECT_GT(white, 20);
  EXPECT_GT(dark, 20);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_EQ(leftOf, 0);
  // The host is withdrawn before the seam is taken down, and text ends before the engine, the
  // reverse of the start.
  SetGameStateHost(nullptr);
  g_KilnSeam.TermText();
  g_KilnSeam.TermEngine();
}

}  // namespace
