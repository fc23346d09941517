// The animation recipe writes items the engine's reader takes back field for field.
#include <gtest/gtest.h>

#include "engine/sprite/animation.h"
#include "tools/contentbuild/contentbuild.h"

namespace {

// Each call uses a fresh builder, so the error copied out can only come from this recipe. pError
// is optional and is filled on success too.
bool Build(const std::string& text, std::vector<BYTE>& out, std::string* pError = nullptr) {
  CContentBuilder builder(CContentSettings{});
  bool b = builder.BuildRecipe(text, out);
  if (pError) *pError = builder.GetError();
  return b;
}

TEST(AniRecipe, StepsRoundTripThroughTheReader) {
  std::vector<BYTE> out;
  ASSERT_TRUE(Build("[recipe]\nkind=anim\nname=WALK\nflags=3\n"
                    "[step]\naction=set\nvalue=4\nwait=3\nframes=true\nmove=by\nx=-5\ny=2\nstepvalue=7\n"
                    "[step]\naction=next\ncontinue=untilframe\nvalue=9\nwait=120\nsounds=GAME_A GAME_B\nsoundatx=true\n"
                    "[step]\ncontinue=finish\n",
                    out));
  CRezAnim anim;
  ASSERT_TRUE(anim.Parse(out.data(), out.size()));
  EXPECT_EQ(anim.GetName(), "WALK");
  EXPECT_EQ(anim.GetFlags(), 3u);
  // Fatal on a mismatch, because the pointers from GetStep are dereferenced below.
  ASSERT_EQ(anim.GetStepCount(), 3);
  const CRezAnimFrame* s = anim.GetStep(0);
  EXPECT_EQ(s->nFlags, kStepWaitFrames);
  EXPECT_EQ(s->nAction, kActSet);
  EXPECT_EQ(s->nValue, 4);
  EXPECT_EQ(s->nMove, kMoveBy);
  EXPECT_EQ(s->nX, -5);
  EXPECT_EQ(s->nY, 2);
  EXPECT_EQ(s->nStepValue, 7);
  s = anim.GetStep(1);
  // The whole flag word is compared, so this also proves that a plain wait=120 does not set
  // kStepWaitFrames.
  EXPECT_EQ(s->nFlags, kStepHasSounds | kStepSoundAtX);
  EXPECT_EQ(s->nContinue, kContUntilFrame);
  EXPECT_EQ(s->sounds, (std::vector<std::string>{"GAME_A", "GAME_B"}));
  EXPECT_EQ(anim.GetStep(2)->nContinue, kContFinish);
  // The first step waits 3 frames at 22 each, which is 66; the second adds its plain wait of 120;
  // the last names no wait and still counts 22, giving 208.
  EXPECT_EQ(anim.GetTotalLength(), 66 + 120 + 22);
}

TEST(AniRecipe, BadRecipesSayWhy) {
  const struct {
    const char* pszText;
    const char* pszError;
  } cases[] = {
      {"[recipe]\nkind=anim\n", "at least one [step]"},
      {"[recipe]\nkind=anim\n[step]\naction=jump\n", "unknown action"},
      {"[recipe]\nkind=anim\n[step]\ncontinue=later\n", "unknown continue"},
      {"[recipe]\nkind=anim\n[step]\nwait=70000\n", "16 bits"},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> out;
    std::string sError;
    EXPECT_FALSE(Build(c.pszText, out, &sError)) << c.pszText;
    // Only a fragment of the message is matched, so the wording around it may change. The 70000
    // case exceeds 65535, the largest 16-bit wait.
    EXPECT_NE(sError.find(c.pszError), std::string::npos) << sError;
  }
}

}  // namespace
