/*
 * Forwards the play screen's calls to the global managers for events, weather, music and mail.
 * Most functions pass straight through. The others hand the event manager its world and host, keep
 * a rain that is running out apart from one that is falling, or find a lot's place on screen
 * before its mail opens.
 */
#include "game/play/playworld.h"

#include "game/events/gameeventmgr.h"
#include "game/goals/goalmgr.h"
#include "game/mail/mailmgr.h"
#include "game/music/musicchannel.h"
#include "game/play/playhooks.h"
#include "game/play/playvalues.h"
#include "game/player/playerres.h"
#include "game/town/plotmgr.h"
#include "game/weather/weather.h"
#include "screens/mail/maildialog.h"

namespace {

CPlayTutorialHook* g_pTutorialHook = nullptr;

// What the events ask of the running level.
class CPlayEventHost : public CGameEventHost {
 public:
  uint32_t GetLevelElapsed() const override { return g_dwLevelElapsed; }
  // An empty goal list counts as not complete, so a level without goals never reports them met.
  bool AllGoalsComplete() const override { return g_GoalMgr.GetCount() > 0 && g_GoalMgr.AllComplete(); }
  bool IsRainActive() const override { return ::IsRainActive(); }
};
CPlayEventHost g_EventHost;

}  // namespace

// Callers get an object even when no tutorial is set: the base class stands in, so they need no
// null test.
CPlayTutorialHook* GetPlayTutorial() {
  static CPlayTutorialHook s_None;
  return g_pTutorialHook ? g_pTutorialHook : &s_None;
}
void SetPlayTutorial(CPlayTutorialHook* pHook) { g_pTutorialHook = pHook; }

namespace playworld {

void ResetEvents() {
  // World and host are set here and again in LoadEvents, so a restored game does not depend on a
  // reset having run first.
  g_GameEventMgr.SetWorld(&g_PlotMgr, &g_PlayerRes, &g_MailMgr);
  g_GameEventMgr.SetHost(&g_EventHost);
  g_GameEventMgr.Reset();
}
void UpdateEvents() { g_GameEventMgr.Update(); }
void TermEvents() { g_GameEventMgr.Reset(CEventLevel()); }
uint8_t* SaveEvents(uint8_t* p, const uint8_t* pEnd) { return g_GameEventMgr.Save(p, pEnd); }
const uint8_t* LoadEvents(const uint8_t* p, const uint8_t* pEnd) {
  g_GameEventMgr.SetWorld(&g_PlotMgr, &g_PlayerRes, &g_MailMgr);
  g_GameEventMgr.SetHost(&g_EventHost);
  return g_GameEventMgr.Load(p, pEnd);
}
void ForceEvent(EForcedEvent e) {
  switch (e) {
    case kForceDamage: g_GameEventMgr.ForceDamage(); break;
    case kForceOffer: g_GameEventMgr.ForceOffer(); break;
    case kForceSale: g_GameEventMgr.ForceSale(); break;
    case kForceRowdy: g_GameEventMgr.ForceRowdy(); break;
    case kForceSmoke: g_GameEventMgr.ForceSmoke(); break;
    case kForceIllness: g_GameEventMgr.ForceIllness(); break;
    case kForceHarvest: g_GameEventMgr.ForceHarvest(); break;
  }
}
// A negative delay would wrap when made unsigned: -1 would become 4294967295 ms, about 49 days. It
// counts as 0 instead.
void DelayEvents(int nMs) { g_GameEventMgr.DelayAll(static_cast<uint32_t>(nMs > 0 ? nMs : 0)); }

void StartSnow() { ::StartSnow(); }
void StopSnow() { ::StopSnow(); }
bool IsSnowActive() { return ::IsSnowActive(); }
void StartRainDrops() {
  // Rain that is still falling but marked as stopping only loses the mark and goes on; new rain
  // starts when none is active.
  if (!::IsRainActive() || g_bRainStopping) {
    g_bRainStopping = false;
    if (!::IsRainActive()) ::StartRain();
  }
}
void SetRainStopping() { ::SetRainStopping(); }
void StopRainDrops() { ::StopRain(); }
// Rain that is stopping no longer counts here, while the event host above still reports it as
// active.
bool IsRainActive() { return ::IsRainActive() && !g_bRainStopping; }

void InitMusicChannel(int nVolume) { g_MusicChannel.Init(nVolume); }
void TickMusicChannel() { g_MusicChannel.Tick(); }
void ResetMusicChannel() { g_MusicChannel.Reset(); }
void PlayAmbient(const char* pszItem, const char* pszName, int nFadeMs) { g_MusicChannel.Play(pszItem, pszName, nFadeMs); }
void ToggleMusicChannelSound(int nFadeMs) { g_MusicChannel.Toggle(nFadeMs); }
uint8_t* SaveMusicChannel(uint8_t* p, const uint8_t* pEnd) { return g_MusicChannel.Save(p, pEnd); }
const uint8_t* LoadMusicChannel(const uint8_t* p, const uint8_t* pEnd) { return g_MusicChannel.Load(p, pEnd); }

void LoadMail(int nMode) { g_MailMgr.LoadMode(nMode); }
void TermMail() { g_MailMgr.Term(); }
uint8_t* SaveMail(uint8_t* p, const uint8_t* pEnd) { return g_MailMgr.SaveState(p, pEnd); }
const uint8_t* LoadMailState(const uint8_t* p, const uint8_t* pEnd) { return g_MailMgr.LoadState(p, pEnd); }
bool OpenMailDialog(int nKind, int nPlot) {
  const CPlot* pLot = g_PlotMgr.GetPlot(nPlot);
  int x = 0, y = 0;
  // A missing lot or one without a screen position opens nothing and returns false.
  if (!pLot || !g_PlotMgr.GetScreenPos(pLot, &x, &y)) return false;
  switch (nKind) {
    case 0: return OpenChanceMail(x, y);
    case 1: return OpenCommunityChestMail(x, y);
    default: return OpenRoyaltyCheckMail(x, y);
  }
}

}  // namespace playworld
