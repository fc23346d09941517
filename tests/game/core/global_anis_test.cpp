// The global animations of the built-in archive load as the start-up loads them.
#include <gtest/gtest.h>

#include "engine/sprite/animation.h"
#include "data/builtincontent.h"
#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"

namespace {

// Opens the built-in archive, loads its animation folder into a set and looks up three entries by
// name. The "GAME" prefix and "_" separator given to AddDirectory form the looked-up names, such
// as GAME_CYCLE50. Content must be registered before the archive opens, and the count is a lower
// bound, so more animations may be added.
TEST(GlobalAnis, GameAnisFolderGivesTheNamedAnimations) {
  RegisterBuiltInContent();
  CRezMgr rez;
  ASSERT_TRUE(rez.OpenResource(nullptr, "MAIN"));
  CAniSets sets(nullptr);
  CRezDir* pDir = rez.GetDirByPath("GAME_ANIS");
  ASSERT_NE(pDir, nullptr);
  EXPECT_GE(sets.AddDirectory(pDir, "GAME", "_"), 3);
  const struct {
    const char* pszName;
    int nSteps;
    int nTotalMs;
  } cases[] = {{"GAME_CYCLE100", 1, 100}, {"GAME_CYCLE50", 1, 50}, {"GAME_FORWARD100", 2, 122}};
  for (const auto& c : cases) {
    CRezAnim* p = sets.Find(c.pszName);
    ASSERT_NE(p, nullptr) << c.pszName;
    EXPECT_EQ(p->GetStepCount(), c.nSteps) << c.pszName;
    EXPECT_EQ(p->GetTotalLength(), c.nTotalMs) << c.pszName;
  }
}

}  // namespace
