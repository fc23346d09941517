// The top bar's values as a running level has them: the play screen's clocks and appeal, the
// level record, the goals and the player's career.
#include <cstdio>

#include "game/goals/goalbase.h"
#include "game/goals/goalmgr.h"
#include "game/levels/levelmgr.h"
#include "game/play/playvalues.h"
#include "game/profile/user.h"
#include "ui/bar/barenv.h"
#include "ui/topbar/topbar.h"

namespace {

// Holds no data of its own: the getters read the game's globals at the moment of the call, so
// results follow the running level.
class CRunningLevelBar : public CTopBarHost {
 public:
  int GetTrack() const override { return g_LevelMgr.GetTrack(); }
  int GetLevel() const override { return g_LevelMgr.GetLevel(); }
  // Adds this level's earnings to the career total for display only, writing nothing back; 5000
  // plus 300 gives 5300, unless that exceeds the cap.
  int64_t GetCareerEarnings() const override {
    const int64_t total = g_CurrentUser.m_nCareerEarnings + g_LevelCounters.m_nEarnings;
    return total > CUser::kMaxCareerEarnings ? CUser::kMaxCareerEarnings : total;
  }
  uint32_t GetTimeLeftMs() const override { return g_dwLevelRemaining; }
  uint32_t GetElapsedMs() const override { return g_dwLevelElapsed; }
  int GetLevelTimeSecs() const override { return g_LevelMgr.GetField(CLevelInfo::kLevelTimeSecs); }
  int GetExpertTimeSecs() const override { return g_LevelMgr.GetField(CLevelInfo::kLevelExpertTimeSecs); }
  int GetTownAppeal() const override { return g_nTownAppeal; }
  bool IsStarting() const override { return g_nPlaySub == 1; }
  TopBarGoal GetGoal(int i) const override {
    TopBarGoal g;
    // With no goal at index i, g goes back with TopBarGoal's own defaults.
    if (const CGoalBase* p = g_GoalMgr.GetGoal(i)) {
      g.bExists = true;
      g.bHidden = p->m_bHidden;
      g.nType = p->GetType();
      g.bComplete = p->IsComplete();
    }
    return g;
  }
  void GetGoalLine(char* p, size_t n) const override {
    // A failed build leaves an empty string rather than stale or partial text; a null or
    // zero-sized buffer is left untouched.
    if (p && n && !g_GoalMgr.BuildMiniText(p, static_cast<int>(n))) p[0] = 0;
  }
  void GetTitle(char* p, size_t n) const override {
    if (p && n && !g_LevelMgr.GetTitle(g_LevelMgr.GetLevel(), p, n)) p[0] = 0;
  }
  void AddForwardAnimation(int x, int y, const char* pszSuffix) override {
    // content-keys: image "GAME_BAR_SPLASH%s" _WHITE
    char set[64];
    // "_WHITE" yields "GAME_BAR_SPLASH_WHITE", and null yields the bare prefix. The prefix takes
    // 15 characters, so a suffix beyond 48 is cut short.
    std::snprintf(set, sizeof set, "GAME_BAR_SPLASH%s", pszSuffix ? pszSuffix : "");
    GetBarEnv()->AddForwardSprite(x, y, set);
  }
};

}  // namespace

CTopBarHost* GetRunningLevelBarHost() {
  // Built on the first call and shared by all later ones; callers must not delete it.
  static CRunningLevelBar s_Host;
  return &s_Host;
}
