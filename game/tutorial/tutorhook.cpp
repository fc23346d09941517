// The tutorial and the talk test panel as the play screen drives them.
#include "game/core/gameglobals.h"
#include "game/levels/levelmgr.h"
#include "game/play/playhooks.h"
#include "game/play/playhosts.h"
#include "game/play/playstate.h"
#include "game/play/playvalues.h"
#include "game/tutorial/tutormgr.h"
#include "ui/bar/barenv.h"
#include "ui/bar/menus/talktestmenu.h"
#include "ui/signs/signmgr.h"
#include "ui/talk/person.h"
#include "ui/talk/talkmgr.h"

namespace {

// Adapts the play screen's tutorial interface to the tutorial manager and the talk test menu. It
// holds no data, so saved state and the active flag live in the manager.
class CTutorialHook : public CPlayTutorialHook {
 public:
  void Init() override { g_TutorialMgr.Init(g_nLevel); }
  void Reset(int nLevel) override { g_TutorialMgr.Reset(nLevel); }
  void Tick() override { g_TutorialMgr.Tick(); }
  // Same call as Init: clearing wipes the notes for the whole play as well as the level's, whereas
  // Reset keeps the former.
  void Clear() override { g_TutorialMgr.Init(g_nLevel); }
  bool IsActive() const override { return g_TutorialMgr.m_bActive; }
  void SkipTutorial() override { g_TutorialMgr.SkipTutorial(); }
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const override { return g_TutorialMgr.Save(p, pEnd); }
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd) override { return g_TutorialMgr.Load(p, pEnd); }

  bool IsTalkTestOpen() const override { return g_TalkTestMenu.m_bOpen; }
  // Cuts short what both people are saying before the panel opens on the play page.
  void OpenTalkTest() override {
    g_Mayor.ShortenTalk();
    g_Worker.ShortenTalk();
    g_TalkTestMenu.Open(GetBarEnv()->GetPlayPage(), 1, 138, 250);
  }
  void CloseTalkTest() override { g_TalkTestMenu.Close(); }
  void ReloadTalkTest() override { g_TalkTestMenu.ReloadTalks(); }
  bool OnTalkTestCommand(int nId, int) override { return g_TalkTestMenu.OnCommand(nId); }
};

// Static storage keeps the pointer handed to SetPlayTutorial valid for the rest of the run.
CTutorialHook g_Hook;

// Closes the current sign first, so the requested kind is shown without waiting for it.
void ShowTestSign(int nKind) {
  GetPlaySigns().CloseNow();
  GetPlaySigns().ShowSign(nKind, 0, g_dwGameClock);
}

// The same files the level start loaded.
void ReloadLevelTalks() {
  const CLevelData& d = g_LevelMgr.GetData();
  GetTalkMgr().LoadTalks(g_nCurrentTrack, g_nLevel, d[CLevelData::kHood], d[CLevelData::kPerson]);
}

}  // namespace

// Must run before the play screen can reach the tutorial or the panel's two callbacks.
void InstallTutorialHook() {
  SetPlayTutorial(&g_Hook);
  g_TalkTestPlayHooks.pfnShowSign = ShowTestSign;
  g_TalkTestPlayHooks.pfnReloadTalks = ReloadLevelTalks;
}
