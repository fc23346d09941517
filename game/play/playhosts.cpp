#include "game/play/playhosts.h"

#include "engine/util/fenlog.h"
#include "game/core/gameglobals.h"
#include "game/goals/goalmgr.h"
#include "game/levels/levelmgr.h"
#include "game/play/playhooks.h"
#include "game/play/playvalues.h"
#include "game/play/playworld.h"
#include "game/player/playerres.h"
#include "game/profile/user.h"
#include "game/town/plotmgr.h"
#include "game/town/sprites/housesprites.h"
#include "game/town/sprites/townmap.h"
#include "game/town/sprites/trucks.h"
#include "game/util/soundcues.h"
#include "platform/win/winmsg.h"
#include "ui/bar/bottombar.h"
#include "ui/signs/signmgr.h"
#include "ui/talk/person.h"
#include "ui/topbar/topbar.h"

namespace {

CPlayTownHost g_TownHost;
CPlayGoalHost g_GoalHost;
CPlaySignHost g_SignHost;
CPlayQueriesHost g_QueriesHost;
PlayCommandSink g_pfnSink = nullptr;

bool LotPosition(int nPlot, int* pX, int* pY) {
  const CPlot* p = g_PlotMgr.GetPlot(nPlot);
  return p && g_PlotMgr.GetScreenPos(p, pX, pY);
}

}  // namespace

CTownMap& GetPlayTownMap() {
  static CTownMap s_Map;
  return s_Map;
}

CTopBar& GetPlayTopBar() {
  static CTopBar s_Bar;
  return s_Bar;
}

CSignMgr& GetPlaySigns() {
  static CSignMgr s_Signs(&g_SignHost);
  return s_Signs;
}

void SetPlayCommandSink(PlayCommandSink pfn) { g_pfnSink = pfn; }

void PostPlayCommand(int nCommand, int nParam) {
  if (g_pfnSink) return g_pfnSink(nCommand, nParam, false);
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(nCommand), static_cast<LPARAM>(nParam));
}

void SendPlayCommand(int nCommand, int nParam) {
  if (g_pfnSink) return g_pfnSink(nCommand, nParam, true);
  if (g_hMainWnd) SendMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(nCommand), static_cast<LPARAM>(nParam));
}

void InstallPlayHosts() {
  SetTownHost(&g_TownHost);
  SetPlayQueries(&g_QueriesHost);
  g_GoalEnv.pPlots = &g_PlotMgr;
  g_GoalEnv.pRes = GetPlayerResCounts();
  g_GoalEnv.pLevel = &g_LevelMgr;
  g_GoalEnv.pHost = &g_GoalHost;
  g_PlotMgr.SetResources(&g_PlayerRes);
  SetHouseLotLookup(LotPosition);
}

void RemovePlayHosts() {
  SetTownHost(nullptr);
  SetPlayQueries(nullptr);
  g_GoalEnv.pHost = nullptr;
  SetHouseLotLookup(nullptr);
}

// ---- town ----

bool CPlayTownHost::LaunchWorkerTrucks(int nPlot) { return ::LaunchWorkerTrucks(nPlot); }
void CPlayTownHost::PlaySound(const char* pszName) { PlaySoundKey(pszName); }
bool CPlayTownHost::DrawPlot(int nPlot) { return GetPlayTownMap().RedrawPlot(nPlot); }

bool CPlayTownHost::RebuildBackdrop() {
  CTownMap& map = GetPlayTownMap();
  return map.ReloadBackdrop() && map.DrawAllTownHouses() && map.ShowBackdrop();
}

bool CPlayTownHost::LoadTownMap(const char* pszMap, const char* pszStyle) {
  // A town run without an engine has no backdrop to load and still plays.
  if (!GetPlayTownMap().Load(pszMap, pszStyle)) DebugTrace("The town map %s could not be shown\n", pszMap);
  return true;
}

void CPlayTownHost::OpenMenu(int nMenu, bool bPost) { g_BottomBar.OpenMenu(nMenu, bPost); }
void CPlayTownHost::PostCommand(int nCommand) { PostPlayCommand(nCommand, 0); }
void CPlayTownHost::MayorSay(const char* pszTopic) { g_Mayor.Say(pszTopic, 0, false); }
bool CPlayTownHost::AllGoalsMetExceptRent() const { return g_GoalMgr.AllCompleteExceptRent(); }
void CPlayTownHost::SetTownAppeal(int nAppeal) { g_nTownAppeal = nAppeal; }

// ---- goals ----

bool CPlayGoalHost::IsLevelRunning() const { return g_nPlaySub == 2 && !g_bLevelEnding; }
int CPlayGoalHost::GetTownAppeal() const { return g_nTownAppeal; }
bool CPlayGoalHost::IsMayorTalking() const { return g_Mayor.m_bTalking; }
bool CPlayGoalHost::MayorSay(const char* pszTopic, int nDelayMs) { return g_Mayor.Say(pszTopic, nDelayMs, false); }
int CPlayGoalHost::GetOpenMenuId() const { return g_BottomBar.GetOpenMenuId(); }
void CPlayGoalHost::SetBottomBarRedraw() { g_BottomBar.m_bRedraw = true; }
void CPlayGoalHost::SetTopBarRedraw() { GetPlayTopBar().RequestRedraw(); }

// ---- what the resources ask ----

int CPlayQueriesHost::GetPlaySubState() const { return g_nPlaySub; }
bool CPlayQueriesHost::IsRainOrSnowFalling() const { return playworld::IsRainActive() || playworld::IsSnowActive(); }
bool CPlayQueriesHost::IsTutorialLevel() const { return IsCurrentTutorialLevel(); }
bool CPlayQueriesHost::IsTutorialRunning() const { return IsCurrentTutorialLevel() && GetPlayTutorial()->IsActive(); }
void CPlayQueriesHost::SetRedraw() { g_BottomBar.m_bRedraw = true; }
void CPlayQueriesHost::DelayCooldowns(int nMs) { playworld::DelayEvents(nMs); }
int CPlayQueriesHost::GetOpenMenuId() const { return g_BottomBar.GetOpenMenuId(); }
void CPlayQueriesHost::FlashTab(int nTab) { FlashBarTab(nTab); }

void FlashBarTab(int nTab) {
  if (CBarTab* pTab = g_BottomBar.GetTab(nTab)) {
    AddForwardAnimation(pTab->m_nX - 55, pTab->m_nY, "_WHITE");
    AddTabFlash(pTab);
  }
}

// ---- signs ----

void CPlaySignHost::PostCommand(int nCommand, int nParam) { PostPlayCommand(nCommand, nParam); }
void CPlaySignHost::LockBottomBar() { ::LockBottomBar(); }
void CPlaySignHost::UnlockBottomBar() { ::UnlockBottomBar(); }
void CPlaySignHost::FadeMusic(int nVolume, int nMs) { FadeMusicTo(nVolume, nMs); }
void CPlaySignHost::PlaySound(const char* pszKey) { PlaySoundKey(pszKey); }
bool CPlaySignHost::IsTalkTestOpen() const { return GetPlayTutorial()->IsTalkTestOpen(); }
bool CPlaySignHost::IsEndless() const { return g_nGameMode == 1; }
bool CPlaySignHost::IsTutorialLevel() const { return IsCurrentTutorialLevel(); }
bool CPlaySignHost::IsTrackJustCompleted() const {
  const int t = g_nCurrentTrack;
  return t >= 0 && t < CUser::kTracks && g_CurrentUser.IsTrackPassed(t) && !g_CurrentUser.m_aDidFinishedGame[t];
}
bool CPlaySignHost::IsLastLevelOfTrack() const { return g_nLevel >= GetNumLevelsOfTrack(g_nCurrentTrack); }
bool CPlaySignHost::IsCityComplete() const { return g_bCityComplete; }
bool CPlaySignHost::IsTrackEndAcknowledged() const {
  const int t = g_nCurrentTrack;
  return t >= 0 && t < CUser::kTracks && g_CurrentUser.m_aDidFinishedGame[t];
}
int CPlaySignHost::GetLevel() const { return g_nLevel; }
int CPlaySignHost::GetTrack() const { return g_nCurrentTrack; }
bool CPlaySignHost::IsTrackPerfect() const { return g_CurrentUser.IsTrackPerfect(g_nCurrentTrack); }
