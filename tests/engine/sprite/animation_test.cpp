// Animation items and the player: parsing (with bad items), step timing, continuations, report
// once, speed, sounds and the random generator.
#include "tests/engine/kiln/kilnfixture.h"

using namespace kilntest;

namespace {
// The sound callback is a plain function with no context argument, so it needs a list it can reach
// from anywhere. The list outlives each test and has to be cleared before use.
std::vector<std::string>& Played() {
  static std::vector<std::string> v;
  return v;
}
void RecordSound(CSprite*, const char* pszName, bool bAtX) { Played().push_back(std::string(pszName) + (bAtX ? "@x" : "")); }
}  // namespace

TEST(AniParseTest, HeaderStepsSoundsAndLength) {
  Step s1;
  s1.nWait = 0;
  Step s2;
  s2.nWait = 50;
  s2.nFlags = kStepHasSounds;
  // Separators: control bytes, space, '!', and bytes from 0x80 up; empty names are skipped.
  s2.sSounds = std::string("GAME_A !\x01GAME_B\x80\xff") + std::string(130, 'C') + "  ";
  Step s3;
  s3.nWait = 3;
  s3.nFlags = kStepWaitFrames;
  s3.nAction = -2;
  s3.nX = -300;
  const std::string sName(128, 'N');
  CRezAnim anim;
  // The item bytes are temporaries that die with this statement, so the reads below need the
  // animation to hold its own data.
  ASSERT_TRUE(anim.Parse(AniBytes(sName, {s1, s2, s3}, 0x77).data(), AniBytes(sName, {s1, s2, s3}, 0x77).size()));
  EXPECT_EQ(anim.GetFlags(), 0x77u);
  EXPECT_EQ(anim.GetName(), sName);
  EXPECT_EQ(anim.GetStepCount(), 3);
  // A wait of 0 counts as 22, the same as one frame, and a wait of 3 frames as 3 * 22 = 66. The
  // total is 138.
  EXPECT_EQ(anim.GetTotalLength(), 22 + 50 + 66);
  EXPECT_FLOAT_EQ(anim.GetSpeed(), 1.0f);
  const auto& sounds = anim.GetStep(1)->sounds;
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[0], "GAME_A");
  EXPECT_EQ(sounds[1], "GAME_B");
  EXPECT_EQ(sounds[2], std::string(127, 'C'));  // a name keeps at most 127 characters
  EXPECT_EQ(anim.GetStep(2)->nAction, -2);
  EXPECT_EQ(anim.GetStep(2)->nX, -300);
}

TEST(AniParseTest, BadItemsFailCleanly) {
  Step s;
  s.nWait = 10;
  Step snd;
  snd.nFlags = kStepHasSounds;
  snd.sSounds = "GAME_X";
  // Overwrites four bytes in little-endian order. It works on a copy, so the good item stays
  // intact. Offset 12 holds the step count and offset 16 the name length.
  auto patch32 = [](std::vector<BYTE> b, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
    return b;
  };
  const std::vector<BYTE> good = AniBytes("A", {s, s});
  std::vector<BYTE> noTerminator = AniBytes("A", {snd});
  // The sound list of the last step ends the item, so dropping one byte removes its terminating
  // zero.
  noTerminator.pop_back();
  std::string many;
  for (int i = 0; i < 100; ++i) many += "S" + std::to_string(i) + " ";
  Step tooMany;
  tooMany.nFlags = kStepHasSounds;
  tooMany.sSounds = many;
  // The good item has two steps, so a count of 3 overruns it by one. The huge counts and lengths
  // would overflow a careless 32-bit size sum and then look small enough to fit.
  const struct {
    const char* pszWhat;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"shorter than the header", std::vector<BYTE>(good.begin(), good.begin() + 20)},
      {"zero steps", AniBytes("A", {})},
      {"negative step count", patch32(good, 12, 0xFFFFFFFFu)},
      {"step count beyond the item", patch32(good, 12, 3)},
      {"huge step count", patch32(good, 12, 0x7FFFFFFF)},
      {"name longer than the item", patch32(good, 16, 1000)},
      {"huge name length", patch32(good, 16, 0xFFFFFFF0u)},
      {"last step cut short", std::vector<BYTE>(good.begin(), good.end() - 1)},
      {"sound list without terminator", noTerminator},
      {"too many sounds", AniBytes("A", {tooMany})},
  };
  for (const auto& c : cases) {
    CRezAnim anim;
    EXPECT_FALSE(anim.Parse(c.bytes.data(), c.bytes.size())) << c.pszWhat;
    // A failed parse must leave no steps behind, so nothing half read can be played.
    EXPECT_EQ(anim.GetStepCount(), 0) << c.pszWhat;
  }
  CRezAnim anim;
  EXPECT_TRUE(anim.Parse(good.data(), good.size()));
  EXPECT_FALSE(anim.Parse(nullptr, 100));
}

// Plays animations on one sprite whose image set has six frames, starting at frame 1. The logic
// name has to be registered before the sprite is added by it.
class AniPlayTest : public KilnTest {
 protected:
  void SetUp() override {
    KilnTest::SetUp();
    ASSERT_TRUE(Start());
    Register("L");
    SolidSet("CYCLE", 1, {1, 2, 3, 4, 5, 6});
    m_pSprite = Mgr()->AddSpriteByLogicName(1, 100, 100, 0, "L", 0);
    m_pSprite->SetImageSet("CYCLE", 1);
  }
  // The player gets a raw pointer, so m_anim keeps the animation alive for the test. A second call
  // destroys the previous animation, and the new one must be set before the next Advance.
  CRezAnim* Make(const std::vector<Step>& steps) {
    m_bytes = AniBytes("T", steps);
    m_anim = std::make_unique<CRezAnim>();
    EXPECT_TRUE(m_anim->Parse(m_bytes.data(), m_bytes.size()));
    m_pSprite->GetPlayer().SetAnimation(m_anim.get());
    return m_anim.get();
  }
  // Adds one digit per call for the frame shown after it, so a string spells out the timing. This
  // works while frame numbers stay below 10.
  std::string Frames(int nCalls, int nElapsed) {
    std::string s;
    for (int i = 0; i < nCalls; ++i) {
      m_pSprite->GetPlayer().Advance(nElapsed);
      s += static_cast<char>('0' + m_pSprite->GetFrameIndex());
    }
    return s;
  }
  CSprite* m_pSprite = nullptr;
  std::vector<BYTE> m_bytes;
  std::unique_ptr<CRezAnim> m_anim;
};

// The first Advance applies step 0 without waiting. A 100 ms wait in 50 ms calls then shows each
// frame twice, while a wait of 3 frames shows it for four calls: the one that applies it and three
// that count down, whatever the elapsed time. "Until last" moves by 2 from frame 1 to 3, 5 and
// then 6, where it stops at the end instead of wrapping.
TEST_F(AniPlayTest, StepTiming) {
  const struct {
    const char* pszWhat;
    std::vector<Step> steps;
    float fSpeed;
    int nElapsed;
    int nCalls;
    const char* pszFrames;
  } cases[] = {
      {"100 ms cycle, 50 ms frames", {{0, kActNext, kContNext, 0, 0, 100}}, 1.0f, 50, 14, "22334455661122"},
      {"first advance applies step 0 at once", {{0, kActSet, kContNext, 0, 4, 1000}}, 1.0f, 1, 3, "444"},
      {"wait of 3 frames", {{kStepWaitFrames, kActNext, kContNext, 0, 0, 3}}, 1.0f, 999, 9, "222233334"},
      {"speed 0.5 halves the wait", {{0, kActNext, kContNext, 0, 0, 100}}, 0.5f, 50, 6, "234561"},
      {"until frame 5, then on", {{0, kActNext, kContUntilFrame, 0, 5, 10}, {0, kActSet, kContFinish, 0, 1, 10}}, 1.0f, 10, 7, "2345111"},
      {"finish stops", {{0, kActNext, kContFinish, 0, 0, 10}}, 1.0f, 10, 4, "2222"},
      {"unknown code repeats the step", {{0, kActNext, 6, 0, 0, 10}}, 1.0f, 10, 3, "234"},
      {"until last", {{0, kActForward, kContUntilLast, 0, 2, 10}, {0, kActFirst, kContFinish, 0, 0, 10}}, 1.0f, 10, 5, "35611"},
  };
  for (const auto& c : cases) {
    m_pSprite->SetImageSet("CYCLE", 1);
    Make(c.steps);
    // Set for every case, so the 0.5 of one case cannot carry over to the next.
    m_pSprite->GetPlayer().SetSpeed(c.fSpeed);
    EXPECT_EQ(Frames(c.nCalls, c.nElapsed), c.pszFrames) << c.pszWhat;
  }
}

TEST_F(AniPlayTest, ContinuationsSevenAndEight) {
  // 7 jumps to step 1 (its wait is dropped), 8 restarts at step 0.
  Make({{0, kActSet, kContNext, 0, 1, 10}, {0, kActSet, kContNext, 0, 2, 10}, {0, kActSet, kContGoStep1, 0, 3, 10}});
  // The frame numbers name the steps, so after 1, 2, 3 the jump gives 2, 3, 2 and step 0 is never
  // seen again.
  EXPECT_EQ(Frames(6, 10), "123232");
  Make({{0, kActSet, kContNext, 0, 4, 10}, {0, kActSet, kContRestart, 0, 5, 10}});
  EXPECT_EQ(Frames(5, 10), "45454");
  EXPECT_EQ(m_pSprite->GetPlayer().Advance(0), 0);  // inside the wait: the current value
}

TEST_F(AniPlayTest, MovesAndValues) {
  Make({{0, 0, kContNext, kMoveOffset, 0, 10, 7, 3, 4}, {0, 0, kContNext, kMoveBy, 0, 10, 8, 5, -1},
        {0, 0, kContFinish, kMoveTo, 0, 10, 9, 40, 50}});
  EXPECT_EQ(m_pSprite->GetPlayer().Advance(10), 7);
  EXPECT_EQ(m_pSprite->m_nOffsetX, 3);
  EXPECT_EQ(m_pSprite->GetPlayer().Advance(10), 8);
  EXPECT_EQ(m_pSprite->m_nOffsetX, 0);  // every step clears the offsets first
  EXPECT_EQ(m_pSprite->m_nX, 105);
  EXPECT_EQ(m_pSprite->m_nY, 99);
  EXPECT_EQ(m_pSprite->GetPlayer().Advance(10), 9);
  EXPECT_EQ(m_pSprite->m_nX, 40);
  // Mirrored, a relative move goes the other way.
  Make({{0, 0, kContFinish, kMoveBy, 0, 10, 0, 5, 0}});
  m_pSprite->m_dwDrawFlags = kDrawMirrorX;
  m_pSprite->GetPlayer().Advance(10);
  // The sprite stood at 40, so a move of 5 takes it to 35.
  EXPECT_EQ(m_pSprite->m_nX, 35);
  CAniPlayer unbound;
  // A player with no sprite returns -1, which keeps it apart from the 0 of a step without a value.
  EXPECT_EQ(unbound.Advance(10), -1);
}

TEST_F(AniPlayTest, ReportOnce) {
  Make({{0, 0, kContNext, 0, 0, 20, 5}, {0, 0, kContNext, 0, 0, 20, 6}});
  m_pSprite->GetPlayer().SetReportOnce(true);
  std::vector<int> v;
  for (int i = 0; i < 5; ++i) v.push_back(m_pSprite->GetPlayer().Advance(10));
  // Each step lasts two calls: its value comes on the first and 0 on the second. Entering step 0
  // again after the wrap reports 5 once more.
  EXPECT_EQ(v, (std::vector<int>{5, 0, 6, 0, 5}));
}

TEST_F(AniPlayTest, SoundsByNameAndOnlyWhenDrawn) {
  SetKilnStepSoundProc(RecordSound);
  Step s{kStepHasSounds | kStepSoundAtX, kActNone, kContNext, 0, 0, 10};
  s.sSounds = "GAME_ONE";
  Step t{kStepHasSounds | kStepSoundIfDrawn, kActNone, kContNext, 0, 0, 10};
  t.sSounds = "GAME_TWO";
  Make({s, t});
  Played().clear();
  m_pSprite->GetPlayer().Advance(10);
  m_pSprite->GetPlayer().Advance(10);  // not drawn: the second step stays silent
  // From here on the sprite counts as drawn, so the second round plays both steps. The first round
  // gave just GAME_ONE, which does not depend on drawing.
  m_pSprite->m_drawn.nDrawn = 0;
  m_pSprite->GetPlayer().Advance(10);
  m_pSprite->GetPlayer().Advance(10);
  EXPECT_EQ(Played(), (std::vector<std::string>{"GAME_ONE@x", "GAME_ONE@x", "GAME_TWO"}));
}

TEST(KilnRandomTest, SequenceFromSeed) {
  KilnRandomSeed(0);
  // The exact opening values pin down the generator, so any change to its arithmetic shows here.
  // The loop then holds it to the range 0 to 32767.
  EXPECT_EQ(KilnRandom(), 38);
  EXPECT_EQ(KilnRandom(), 7719);
  EXPECT_EQ(KilnRandom(), 21238);
  for (int i = 0; i < 10000; ++i) {
    const int n = KilnRandom();
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 32767);
  }
}
