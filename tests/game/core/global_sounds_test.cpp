// The global sounds of the built-in archive load through the sound sets as the start-up loads them,
// and each plays at a sensible level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "data/builtincontent.h"
#include "platform/sys/fenbackend.h"
#include "engine/sound/oggdecode.h"
#include "engine/rez/rezmgr.h"
#include "engine/sound/soundsets.h"

namespace {

// Loads a folder of sounds from the built-in archive into a sound set, then plays the named ones
// and measures their rendered output. The device and the decoder must be in place before the
// folder is added. The null backend mixes into a buffer on request, so no sound hardware is
// needed.
TEST(GlobalSounds, GameSoundsFolderGivesTheNamedSounds) {
  fenplat::SetBackend(fenplat::Backend::Null);
  RegisterBuiltInContent();
  CRezMgr rez;
  ASSERT_TRUE(rez.OpenResource(nullptr, "MAIN"));
  CDSndMgr mgr;
  ASSERT_TRUE(mgr.Init(nullptr, DSSCL_PRIORITY, 0));
  CSoundSets sets;
  ASSERT_TRUE(sets.Start(&mgr, true));
  COggVorbisDecoder ogg;
  ASSERT_TRUE(sets.RegisterSoundDecoder(&ogg));
  CRezDir* pDir = rez.GetDirByPath("GAME_SOUNDS");
  ASSERT_NE(pDir, nullptr);
  EXPECT_GE(sets.AddDirectory(pDir, "GAME", "_"), 12);
  for (const char* pszName :
       {"GAME_A_SHORT_SOUND", "GAME_HOUSE_TRAININCOME", "GAME_HOUSE_COLLECTRENT1", "GAME_HOUSE_COLLECTRENT2",
        "GAME_BAR_GOALCHECK", "GAME_BAR_GOALUNCHECK", "GAME_HOUSE_DAMAGEAPPEAR", "GAME_HOUSE_HARVESTAPPEAR",
        "GAME_HOUSE_ADDEARNINGSLAND", "GAME_HOUSE_DOORBELL", "GAME_BUTTONCLICK", "GAME_BUTTONGROW"}) {
    SCOPED_TRACE(pszName);
    CSoundEntry* p = sets.Find(pszName);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->PlayThrottled());
    // Two 16-bit samples per frame: the render call below counts 96000 frames, not samples.
    std::vector<int16_t> out(2 * 96000);
    fenplat::DsRender(mgr.GetDevice(), out.data(), 96000);
    int nPeak = 0;
    for (int16_t s : out) nPeak = std::max(nPeak, std::abs(static_cast<int>(s)));
    // The peak must lie above 6553 and below 32767; a sample of -32768 counts as 32768 and fails
    // too.
    EXPECT_GT(nPeak, 32767 / 5);  // audible
    EXPECT_LT(nPeak, 32767);      // not clipped
    EXPECT_FALSE(p->GetBuffer()->IsPlaying());  // a cue, not a loop
  }
  EXPECT_TRUE(sets.MatchPrimaryFormat(true, false));
  sets.Reset();
  // The backend is shared by the whole process, so later tests would otherwise stay on the null
  // one.
  fenplat::SetBackend(fenplat::Backend::Sdl);
}

}  // namespace
