/*
 * Saves a running level through CPlayState::SaveData, loads the bytes again through LoadData and
 * compares a second save with the first. Populated brings the world into play with a changed town,
 * and Save returns just the bytes that were written, so a test can cut them, overwrite single
 * words or put them in g_SaveData for the next play state to continue from. The disk tests build
 * on the same fixture, add an engine seam and a temporary data folder, and wait for the save file
 * writer before they look at a file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/play/playstate.h"
#include "game/play/playvalues.h"
#include "game/town/housemodel.h"
#include "game/town/saveword.h"
#include "game/core/engineseam.h"
#include "game/play/savewriter.h"
#include "tests/game/play/playfixture.h"
#include "tests/support/tempdir.h"

namespace {

// Equal images, or the first byte where they part.
::testing::AssertionResult SameImage(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a == b) return ::testing::AssertionSuccess();
  // When one image is the beginning of the other, the loop ends at the shorter size: 96 equal
  // bytes of sizes 100 and 96 report byte 96.
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at byte " << i;
}

class PlaySaveTest : public PlayTest {
 protected:
  // Works on the fixture's current state_, so a level must have been started first.
  std::vector<uint8_t> Save() {
    std::vector<uint8_t> buf(kSaveDataBufferSize);
    uint8_t* pEnd = state_->SaveData(buf.data(), buf.size());
    EXPECT_NE(pEnd, nullptr);
    // SaveData returns the end of what it wrote, which gives the image its true length. A refused
    // save gives an empty vector, since EXPECT_NE reports the null but does not stop.
    buf.resize(pEnd ? static_cast<size_t>(pEnd - buf.data()) : 0);
    return buf;
  }
  // A level in play with its town changed by the player.
  void Populated() {
    Start(0, 2, 4);
    ASSERT_TRUE(PassIntro());
    g_PlayerRes.AddMoneyCapped(12345, true);
    for (CPlot* p = g_PlotMgr.GetFirstPlot(); p; p = g_PlotMgr.GetNextPlot())
      if (p->CanConstruct(kModelBungalow)) {
        p->StartConstruct(kModelBungalow);
        break;
      }
    // Fifty frames of the default 16 ms put 800 ms on the level clock, so the saved times differ
    // from those of a fresh start.
    Frames(50);
  }
};

TEST_F(PlaySaveTest, ARoundTripOfAPopulatedWorldIsByteIdentical) {
  Populated();
  const std::vector<uint8_t> first = Save();
  ASSERT_GT(first.size(), 220u);
  ASSERT_LE(first.size(), static_cast<size_t>(kSaveDataMax));
  const int nMoney = g_PlayerRes.m_nMoney, nLevel = g_nLevel;
  const DWORD dwClock = g_dwGameClock, dwLeft = g_dwLevelRemaining;

  // These values are spoilt on purpose: without that, the money, clock and level checks below
  // would pass even if LoadData wrote nothing.
  g_PlayerRes.m_nMoney = 1;
  g_dwGameClock += 777;
  g_nLevel = 9;
  ASSERT_NE(state_->LoadData(first.data(), first.size()), nullptr);
  EXPECT_EQ(g_PlayerRes.m_nMoney, nMoney);
  EXPECT_EQ(g_nLevel, nLevel);
  EXPECT_EQ(g_dwGameClock, dwClock);
  EXPECT_EQ(g_dwLevelRemaining, dwLeft);
  EXPECT_EQ(state_->GetSub(), kSubPlay);
  // Saving again compares the whole image, so it also catches a field that the single checks above
  // do not name.
  EXPECT_TRUE(SameImage(Save(), first));
}

TEST_F(PlaySaveTest, TheLargestWorldFitsTheFile) {
  Populated();
  // Every lot built and upgraded as far as the records go, every count at its limit.
  for (CPlot* p = g_PlotMgr.GetFirstPlot(); p; p = g_PlotMgr.GetNextPlot())
    g_PlotMgr.PlaceBuilding(p->m_nIndex, kModelBungalow, kOwnerPlayer, false, true);
  // A value exactly at its cap has to be accepted by the load; a limit check that is off by one
  // would refuse this world.
  g_PlayerRes.m_nMoney = CPlayerRes::kMaxMoney;
  g_PlayerRes.m_nMaterials = CPlayerRes::kMaxMaterials;
  g_PlayerRes.m_nWorkers = g_PlayerRes.m_nFarmers = CPlayerRes::kMaxPeople;
  const std::vector<uint8_t> image = Save();
  ASSERT_FALSE(image.empty());
  EXPECT_LE(image.size(), static_cast<size_t>(kSaveDataMax));
  ASSERT_NE(state_->LoadData(image.data(), image.size()), nullptr);
  EXPECT_TRUE(SameImage(Save(), image));
  // A buffer too small for the chain refuses it rather than writing part of it.
  std::vector<uint8_t> small(image.size() - 1);
  EXPECT_EQ(state_->SaveData(small.data(), small.size()), nullptr);
}

TEST_F(PlaySaveTest, CutAndDamagedChainsFailCleanlyAndTheGoodOneStillLoads) {
  Populated();
  const std::vector<uint8_t> good = Save();
  const size_t n = good.size();
  // The play globals are the last words of the image. Their place is counted from the end because
  // the part before them varies with the town; word 41, for example, starts 164 bytes after this
  // offset.
  const size_t globals = n - kPlayGlobalsWords * 4;
  auto word = [&](std::vector<uint8_t>& v, int i, uint32_t w) { PutSaveWord(v.data() + globals + 4 * i, w); };

  // Cut at the start, inside every step's stretch and just before the end.
  std::vector<size_t> cuts = {0, 3, 4, 7, 8, 12, globals - 1, globals, n - 4, n - 1};
  // k stops at 39, so the full length is never among the cuts: an image of 4000 bytes would be cut
  // at 100, 200 and so on to 3900.
  for (size_t k = 1; k < 40; ++k) cuts.push_back(n * k / 40);
  for (size_t cut : cuts) {
    EXPECT_EQ(state_->LoadData(good.data(), cut), nullptr) << "cut at " << cut << " of " << n;
    // A failed load does not bring the previous world back. It leaves an empty one, so a caller
    // cannot simply play on after a null result.
    EXPECT_EQ(g_PlotMgr.GetPlotCount(), 0) << "the world is reset after the cut at " << cut;
  }
  // nWord counts from the start of the play globals, not from the start of the image.
  struct Damage {
    const char* what;
    int nWord;
    uint32_t value;
  };
  // Sub-states 3 and 4 have small, harmless looking numbers but are not in the table that SetSub
  // accepts, so the load has to refuse them as well as 77.
  const Damage damages[] = {
      {"unknown sub-state", 41, 77}, {"sub-state 3", 41, 3},     {"pending sub-state", 43, 4},
      {"level 0", 0, 0},             {"level 5000", 0, 5000},    {"click sub-state", 47, 1000},
      {"start level", 3, 0xFFFFFFFF}, {"pending command", 45, 0xFFFFFF}, {"click command", 48, 17},
  };
  for (const Damage& d : damages) {
    // Each case starts from a fresh copy, so the refusal can only come from the one word changed
    // here.
    std::vector<uint8_t> bad = good;
    word(bad, d.nWord, d.value);
    EXPECT_EQ(state_->LoadData(bad.data(), bad.size()), nullptr) << d.what;
  }
  std::vector<uint8_t> noZero = good;
  // The 64 bytes from word 19 on, bytes 76 to 139 of the globals, are filled without a zero, so
  // reading them as a string would run into the next fields.
  std::memset(noZero.data() + globals + 19 * 4, 'A', 64);
  EXPECT_EQ(state_->LoadData(noZero.data(), noZero.size()), nullptr) << "a game id without its end";
  // The garbage has the length of the good image, so it is refused for its contents and not for
  // its size.
  std::vector<uint8_t> garbage(n, 0xEE);
  EXPECT_EQ(state_->LoadData(garbage.data(), garbage.size()), nullptr) << "garbage";

  // The same play state object has been through all the failures above, so this also shows that
  // none of them blocks a later load.
  ASSERT_NE(state_->LoadData(good.data(), n), nullptr);
  EXPECT_TRUE(SameImage(Save(), good));
}

TEST_F(PlaySaveTest, FlagsReadBackAsAnyNonZeroWordAndTheClickBlockStaysShort) {
  Populated();
  std::vector<uint8_t> image = Save();
  const size_t globals = image.size() - kPlayGlobalsWords * 4;
  PutSaveWord(image.data() + globals + 6 * 4, 2);  // cheated
  // A block reaching hours past the saved clock came from elsewhere and is dropped.
  const uint32_t clock = GetSaveWord(image.data());
  // The image begins with the saved game clock, and the block is judged against it: one hour ahead
  // (3,600,000 ms) is dropped to 0, while 500 ms ahead is kept below.
  PutSaveWord(image.data() + globals + 14 * 4, clock + 3600000);
  ASSERT_NE(state_->LoadData(image.data(), image.size()), nullptr);
  EXPECT_TRUE(g_bCheated);
  EXPECT_EQ(g_dwTownClickBlockUntil, 0u);
  PutSaveWord(image.data() + globals + 14 * 4, clock + 500);
  ASSERT_NE(state_->LoadData(image.data(), image.size()), nullptr);
  EXPECT_EQ(g_dwTownClickBlockUntil, clock + 500);
}

TEST_F(PlaySaveTest, AGameKeptDuringPlayIsContinuedByTheNextPlayScreen) {
  Populated();
  g_PlayerRes.AddCapped999999(321);
  const std::vector<uint8_t> image = Save();
  // Init takes the kept game from this buffer and its length once g_bLoadGamePending is set, so
  // all three must be ready before the new state is initialised.
  std::memcpy(g_SaveData, image.data(), image.size());
  g_nSaveDataLength = static_cast<int32_t>(image.size());
  const int nMoney = g_PlayerRes.m_nMoney, nMaterials = g_PlayerRes.m_nMaterials;
  const int nBusy = g_PlotMgr.CountBusyPlots(), nLots = g_PlotMgr.GetPlotCount();
  const DWORD dwLeft = g_dwLevelRemaining;
  // The old state is ended first; the plot count of 0 proves that the lots found later come from
  // the saved image.
  state_->Term();
  state_.reset();
  EXPECT_EQ(g_PlotMgr.GetPlotCount(), 0);

  g_bLoadGamePending = true;
  state_ = std::make_unique<CPlayState>();
  ASSERT_TRUE(state_->Init(4, 0, 0, 0));
  EXPECT_EQ(state_->GetSub(), kSubPlay);
  EXPECT_EQ(g_nLevel, 4);
  EXPECT_EQ(g_PlayerRes.m_nMoney, nMoney);
  EXPECT_EQ(g_PlayerRes.m_nMaterials, nMaterials);
  EXPECT_EQ(g_PlotMgr.GetPlotCount(), nLots);
  EXPECT_EQ(g_PlotMgr.CountBusyPlots(), nBusy);
  EXPECT_EQ(g_dwLevelRemaining, dwLeft);
  Frames(10);
  // Ten frames of 16 ms take 160 ms off the restored time.
  EXPECT_EQ(g_dwLevelRemaining, dwLeft - 160) << "the level clock runs on";
}

TEST_F(PlaySaveTest, AFailedLoadGoesToTheTitleAndNeverWritesTheBadDataBack) {
  std::memset(g_SaveData, 0xEE, 4096);
  g_nSaveDataLength = 4096;
  g_bLoadGamePending = true;
  g_nGameMode = 0;
  g_nCurrentTrack = 2;
  state_ = std::make_unique<CPlayState>();
  // Init returns true although the load fails, so the failure has to be read from sub-state 0, the
  // posted commands and the flags below.
  ASSERT_TRUE(state_->Init(4, 0, 0, 0));
  EXPECT_EQ(state_->GetSub(), 0);
  EXPECT_TRUE(g_bNoAutoSave);
  // With the length at 0 and automatic saving off, the refused bytes are no longer held as a game
  // to be written.
  EXPECT_EQ(g_nSaveDataLength, 0);
  EXPECT_FALSE(g_bLoadGamePending);
  ASSERT_FALSE(Posted().empty());
  EXPECT_EQ(Posted().front(), std::make_pair(42023, 3));
  EXPECT_EQ(Posted().back(), std::make_pair(43090, 0));
}

}  // namespace

namespace {

// A display-less engine that counts as started, so the kept game is serialized and written.
class PlayDiskTest : public PlaySaveTest {
 protected:
  void SetUp() override {
    PlaySaveTest::SetUp();
    ASSERT_TRUE(dir_.Ok());
    std::snprintf(g_szDataFolder, sizeof g_szDataFolder, "%s/", dir_.Path().c_str());
    seam_.InitEngine(nullptr, 1024, 768, 32, 0);
    SetEngineSeam(&seam_);
  }
  // The wait comes before the folder name is cleared, so a write still under way finishes while
  // its folder exists. The global seam pointer is cleared because seam_ dies with the fixture.
  void TearDown() override {
    PlaySaveTest::TearDown();
    GetSaveFileWriter().Wait();
    SetEngineSeam(nullptr);
    g_szDataFolder[0] = 0;
  }
  std::string SaveFile() {
    char sz[512];
    EXPECT_TRUE(g_CurrentUser.GetSaveFileName(sz, sizeof sz, 2));
    return sz;
  }
  CGameEngineSeam seam_;
  fentest::ScopedTempDir dir_{"playdisk"};
};

TEST_F(PlayDiskTest, TheGameReachesTheDiskAtTheLevelStartAndOnceAMinuteOfPlay) {
  Start(0, 2, 4);
  ASSERT_TRUE(PassIntro());
  GetSaveFileWriter().Wait();
  EXPECT_TRUE(std::filesystem::exists(SaveFile())) << "written when the level started";
  // The first file is removed so that finding one later proves a new write.
  std::filesystem::remove(SaveFile());
  Frames(500, 100);
  GetSaveFileWriter().Wait();
  EXPECT_FALSE(std::filesystem::exists(SaveFile())) << "not again before a minute of play";
  // 500 frames of 100 ms made 50 seconds; these 150 add 15, which takes the play time to 65
  // seconds and past the minute.
  Frames(150, 100);
  GetSaveFileWriter().Wait();
  ASSERT_TRUE(std::filesystem::exists(SaveFile()));
  EXPECT_EQ(std::filesystem::file_size(SaveFile()), static_cast<uintmax_t>(kSaveFileSize));
}

// The file stays as it was: a failed load neither deletes it nor writes the failed data over it.
TEST_F(PlayDiskTest, AFailedLoadNeverWritesTheFailedDataBack) {
  { std::ofstream(SaveFile()) << "damaged"; }
  auto content = [&] {
    std::ifstream f(SaveFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  // The bad game is put in memory while the file holds other text, so any write by the play state
  // would show in the file.
  std::memset(g_SaveData, 0xEE, 4096);
  g_nSaveDataLength = 4096;
  g_bLoadGamePending = true;
  g_nGameMode = 0;
  g_nCurrentTrack = 2;
  state_ = std::make_unique<CPlayState>();
  ASSERT_TRUE(state_->Init(4, 0, 0, 0));
  EXPECT_EQ(content(), "damaged");
  state_->Term();
  state_.reset();
  // The content is compared only after the writer is idle; otherwise a late write could slip past
  // the check.
  GetSaveFileWriter().Wait();
  EXPECT_EQ(content(), "damaged") << "the failed data was written back";
}

}  // namespace
