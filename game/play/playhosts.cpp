/*
 * Connects the town, goals, top bar, signs and player resources to the running level through one
 * static host object per interface. InstallPlayHosts hands most of them out and RemovePlayHosts
 * withdraws them; the sign host is instead given to the sign manager when that is built. The hosts
 * keep no state of their own: they read and write shared globals such as g_nPlaySub, g_nTownAppeal
 * and g_CurrentUser, or forward to the managers. Commands leave through PostPlayCommand and
 * SendPlayCommand, which prefer an installed sink to the main window.
 */
#include "game/play/playhosts.h"

#include <algorithm>

#include "engine/util/fenlog.h"
#include "game/core/gameglobals.h"
#include "game/goals/goalbase.h"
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
#include "ui/signs/signview.h"
#include "ui/talk/person.h"
#include "ui/topbar/topbar.h"

namespace {

CPlayTownHost g_TownHost;
CPlayGoalHost g_GoalHost;
CPlaySignHost g_SignHost;
CPlayQueriesHost g_QueriesHost;
CPlayTopBarHost g_TopBarHost;
PlayCommandSink g_pfnSink = nullptr;

// False for a number without a plot, and then neither output is written.
bool LotPosition(int nPlot, int* pX, int* pY) {
  const CPlot* p = g_PlotMgr.GetPlot(nPlot);
  return p && g_PlotMgr.GetScreenPos(p, pX, pY);
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// top bar and the sign manager below work the same way.
CTownMap& GetPlayTownMap() {
  static CTownMap s_Map;
  return s_Map;
}

CTopBar& GetPlayTopBar() {
  static CTopBar s_Bar;
  return s_Bar;
}

CSignMgr& GetPlaySigns() {
  // The host is bound here for good, so signs can reach it whether or not the other hosts are
  // installed.
  static CSignMgr s_Signs(&g_SignHost);
  return s_Signs;
}

CSignView& GetPlaySignView() { return GetPlaySigns().GetView(); }

// Null sends commands to the main window again.
void SetPlayCommandSink(PlayCommandSink pfn) { g_pfnSink = pfn; }

void PostPlayCommand(int nCommand, int nParam) {
  // The last argument tells the sink that this is a post and may wait; SendPlayCommand passes
  // true.
  if (g_pfnSink) return g_pfnSink(nCommand, nParam, false);
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(nCommand), static_cast<LPARAM>(nParam));
}

// SendMessageA returns only after the window has handled the command, so the sub-state or level
// may have changed by the time this returns.
void SendPlayCommand(int nCommand, int nParam) {
  if (g_pfnSink) return g_pfnSink(nCommand, nParam, true);
  if (g_hMainWnd) SendMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(nCommand), static_cast<LPARAM>(nParam));
}

void InstallPlayHosts() {
  SetTownHost(&g_TownHost);
  SetPlayQueries(&g_QueriesHost);
  SetTopBarHost(&g_TopBarHost);
  g_GoalEnv.pPlots = &g_PlotMgr;
  g_GoalEnv.pRes = GetPlayerResCounts();
  g_GoalEnv.pLevel = &g_LevelMgr;
  g_GoalEnv.pHost = &g_GoalHost;
  g_PlotMgr.SetResources(&g_PlayerRes);
  SetHouseLotLookup(LotPosition);
}

// Withdraws the callbacks into the play screen. The goal environment's plot and level pointers
// stay set, as they point at globals that outlive the play state.
void RemovePlayHosts() {
  SetTownHost(nullptr);
  SetPlayQueries(nullptr);
  SetTopBarHost(nullptr);
  g_GoalEnv.pHost = nullptr;
  SetHouseLotLookup(nullptr);
}

// ---- town ----

bool CPlayTownHost::LaunchWorkerTrucks(int nPlot) { return ::LaunchWorkerTrucks(nPlot); }
void CPlayTownHost::PlaySound(const char* pszName) { PlaySoundKey(pszName); }
// The backdrop lies under the top bar's strip: a house drawn up there, or the whole backdrop shown
// again, has the bar painted again over it.
bool CPlayTownHost::DrawPlot(int nPlot) {
  CTownMap& map = GetPlayTownMap();
  const bool bOk = map.RedrawPlot(nPlot);
  // Read after the redraw and cleared once handled, so one overlap leads to one repaint of the
  // bar.
  if (map.m_bTopBarRedraw) {
    map.m_bTopBarRedraw = false;
    GetPlayTopBar().RequestRedraw();
  }
  return bOk;
}

bool CPlayTownHost::RebuildBackdrop() {
  CTownMap& map = GetPlayTownMap();
  // The order matters: houses are drawn onto a freshly loaded backdrop, and the result is shown
  // last. A failing step skips the rest.
  const bool bOk = map.ReloadBackdrop() && map.DrawAllTownHouses() && map.ShowBackdrop();
  // The bar is repainted below in any case, even after a failure, so a flag left by the drawing
  // would only cause a second request at the next DrawPlot.
  map.m_bTopBarRedraw = false;
  GetPlayTopBar().RequestRedraw();
  return bOk;
}

bool CPlayTownHost::LoadTownMap(const char* pszMap, const char* pszStyle) {
  // A town run without an engine has no backdrop to load and still plays.
  if (!GetPlayTownMap().Load(pszMap, pszStyle)) DebugTrace("The town map %s could not be shown\n", pszMap);
  return true;
}

void CPlayTownHost::OpenMenu(int nMenu, bool bPost) { g_BottomBar.OpenMenu(nMenu, bPost); }
void CPlayTownHost::PostCommand(int nCommand) { PostPlayCommand(nCommand, 0); }
// Speaks without delay and drops the result, while the goal host's version passes a delay and
// reports whether Say succeeded.
void CPlayTownHost::MayorSay(const char* pszTopic) { g_Mayor.Say(pszTopic, 0, false); }
bool CPlayTownHost::AllGoalsMetExceptRent() const { return g_GoalMgr.AllCompleteExceptRent(); }
// Written here by the town and read back through the goal host and the top bar host.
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
// Both conditions are needed: an active tutorial hook counts only on a tutorial level.
bool CPlayQueriesHost::IsTutorialRunning() const { return IsCurrentTutorialLevel() && GetPlayTutorial()->IsActive(); }
void CPlayQueriesHost::SetRedraw() { g_BottomBar.m_bRedraw = true; }
void CPlayQueriesHost::DelayCooldowns(int nMs) { playworld::DelayEvents(nMs); }
int CPlayQueriesHost::GetOpenMenuId() const { return g_BottomBar.GetOpenMenuId(); }
void CPlayQueriesHost::FlashTab(int nTab) { FlashBarTab(nTab); }

// Does nothing when the bar has no such tab. The animation starts 55 pixels left of the tab, so a
// tab at x 300 gets it at 245.
void FlashBarTab(int nTab) {
  if (CBarTab* pTab = g_BottomBar.GetTab(nTab)) {
    AddForwardAnimation(pTab->m_nX - 55, pTab->m_nY, "_WHITE");
    AddTabFlash(pTab);
  }
}

// ---- top bar ----

int CPlayTopBarHost::GetTrack() const { return g_nCurrentTrack; }
int CPlayTopBarHost::GetLevel() const { return g_nLevel; }
int64_t CPlayTopBarHost::GetCareerEarnings() const {
  // A loss in the running level is not taken off: 5000 stored with 700 earned shows 5700, with
  // -300 it shows 5000.
  return g_CurrentUser.m_nCareerEarnings + std::max<int64_t>(0, g_LevelCounters.m_nEarnings);
}
uint32_t CPlayTopBarHost::GetTimeLeftMs() const { return g_dwLevelRemaining; }
uint32_t CPlayTopBarHost::GetElapsedMs() const { return g_dwLevelElapsed; }
// The level's time limits are in seconds, while the remaining and elapsed times above are in
// milliseconds.
int CPlayTopBarHost::GetLevelTimeSecs() const { return g_LevelMgr.GetField(CLevelInfo::kLevelTimeSecs); }
int CPlayTopBarHost::GetExpertTimeSecs() const { return g_LevelMgr.GetField(CLevelInfo::kLevelExpertTimeSecs); }
int CPlayTopBarHost::GetTownAppeal() const { return g_nTownAppeal; }
bool CPlayTopBarHost::IsStarting() const { return g_nPlaySub == 1; }
TopBarGoal CPlayTopBarHost::GetGoal(int nIndex) const {
  // Returned as built when there is no goal at the index, so callers should look at bExists first.
  TopBarGoal g;
  if (const CGoalBase* p = g_GoalMgr.GetGoal(nIndex)) {
    g.bExists = true;
    g.bHidden = p->m_bHidden;
    g.nType = p->GetType();
    g.bComplete = p->IsComplete();
  }
  return g;
}
void CPlayTopBarHost::GetGoalLine(char* pszBuffer, size_t nSize) const {
  if (!pszBuffer || nSize == 0) return;
  // The size is capped at 65536 before the cast, so a huge size_t cannot turn into a negative int.
  // If no text is built the line becomes empty.
  if (!g_GoalMgr.BuildMiniText(pszBuffer, static_cast<int>(std::min<size_t>(nSize, 1 << 16)))) pszBuffer[0] = 0;
}
void CPlayTopBarHost::GetTitle(char* pszBuffer, size_t nSize) const { g_LevelMgr.GetTitle(0, pszBuffer, nSize); }
// The leading :: picks the free function; without it the method would call itself without end. The
// same holds for the bottom bar locks below.
void CPlayTopBarHost::AddForwardAnimation(int x, int y, const char* pszSuffix) { ::AddForwardAnimation(x, y, pszSuffix); }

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
  if (t < 0 || t >= CUser::kTracks) return false;
  const CUser& u = g_CurrentUser;
  // Perfect and passed are acknowledged separately, so a track already acknowledged as passed
  // counts as just completed once more when it becomes perfect.
  return (u.IsTrackPerfect(t) && !u.m_aDidFinishedGamePerfect[t]) || (u.IsTrackPassed(t) && !u.m_aDidFinishedGame[t]);
}
// Levels past the end count too: in a track of 45 levels, both 45 and 46 give true.
bool CPlaySignHost::IsLastLevelOfTrack() const { return g_nLevel >= GetNumLevelsOfTrack(g_nCurrentTrack); }
bool CPlaySignHost::IsCityComplete() const { return g_bCityComplete; }
bool CPlaySignHost::IsTrackEndAcknowledged() const {
  const int t = g_nCurrentTrack;
  return t >= 0 && t < CUser::kTracks && g_CurrentUser.m_aDidFinishedGame[t];
}
int CPlaySignHost::GetLevel() const { return g_nLevel; }
int CPlaySignHost::GetTrack() const { return g_nCurrentTrack; }
bool CPlaySignHost::IsTrackPerfect() const { return g_CurrentUser.IsTrackPerfect(g_nCurrentTrack); }
// Sets the flags that IsTrackJustCompleted tests, so it turns false for this track. The perfect
// flag is set only if the track is perfect now, which leaves a later perfect finish to be
// announced.
void CPlaySignHost::MarkTrackFinished() {
  const int t = g_nCurrentTrack;
  if (t < 0 || t >= CUser::kTracks) return;
  g_CurrentUser.m_aDidFinishedGame[t] = true;
  if (g_CurrentUser.IsTrackPerfect(t)) g_CurrentUser.m_aDidFinishedGamePerfect[t] = true;
  g_bCampaignEnded = true;
}
uint32_t CPlaySignHost::GetElapsedMs() const { return g_dwLevelElapsed; }
bool CPlaySignHost::IsWonInExpertTime() const {
  if (IsCurrentTutorialLevel()) return false;
  const int nExpert = g_LevelMgr.GetField(CLevelInfo::kLevelExpertTimeSecs);
  // The limit itself still wins: 120 seconds allow 120000 ms but not 120001. A negative table
  // value is raised to 0 first, as the unsigned cast would otherwise make it a huge limit.
  return g_dwLevelElapsed <= static_cast<uint32_t>(std::max(0, nExpert)) * 1000u;
}
