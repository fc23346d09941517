// What the town, the goals and the signs ask of the play screen, answered from the running level,
// and the screen's own world objects that have no global of their module: the town's backdrop,
// the top bar and the sign manager.
#pragma once

#include "game/goals/goalenv.h"
#include "game/player/timedjob.h"
#include "game/town/plothost.h"
#include "ui/signs/sign.h"
#include "ui/topbar/topbar.h"

class CTownMap;
class CSignMgr;
class CSignView;

CTownMap& GetPlayTownMap();
// The play screen's top bar.
CTopBar& GetPlayTopBar();
CSignMgr& GetPlaySigns();
// The signs on screen (the sign manager's own view).
CSignView& GetPlaySignView();

class CPlayTownHost : public CTownHost {
 public:
  bool LaunchWorkerTrucks(int nPlot) override;
  void PlaySound(const char* pszName) override;
  bool DrawPlot(int nPlot) override;
  bool RebuildBackdrop() override;
  bool LoadTownMap(const char* pszMap, const char* pszStyle) override;
  void OpenMenu(int nMenu, bool bPost) override;
  void PostCommand(int nCommand) override;
  void MayorSay(const char* pszTopic) override;
  bool AllGoalsMetExceptRent() const override;
  void SetTownAppeal(int nAppeal) override;
};

class CPlayGoalHost : public CGoalHost {
 public:
  bool IsLevelRunning() const override;
  int GetTownAppeal() const override;
  bool IsMayorTalking() const override;
  bool MayorSay(const char* pszTopic, int nDelayMs) override;
  int GetOpenMenuId() const override;
  void SetBottomBarRedraw() override;
  void SetTopBarRedraw() override;
};

class CPlayQueriesHost : public CPlayQueries {
 public:
  int GetPlaySubState() const override;
  bool IsRainOrSnowFalling() const override;
  bool IsTutorialLevel() const override;
  bool IsTutorialRunning() const override;
  void SetRedraw() override;
  void DelayCooldowns(int nMs) override;
  int GetOpenMenuId() const override;
  void FlashTab(int nTab) override;
};

class CPlayTopBarHost : public CTopBarHost {
 public:
  int GetTrack() const override;
  int GetLevel() const override;
  int64_t GetCareerEarnings() const override;
  uint32_t GetTimeLeftMs() const override;
  uint32_t GetElapsedMs() const override;
  int GetLevelTimeSecs() const override;
  int GetExpertTimeSecs() const override;
  int GetTownAppeal() const override;
  bool IsStarting() const override;
  TopBarGoal GetGoal(int nIndex) const override;
  void GetGoalLine(char* pszBuffer, size_t nSize) const override;
  void GetTitle(char* pszBuffer, size_t nSize) const override;
  void AddForwardAnimation(int x, int y, const char* pszSuffix) override;
};

class CPlaySignHost : public ISignHost {
 public:
  void PostCommand(int nCommand, int nParam) override;
  void LockBottomBar() override;
  void UnlockBottomBar() override;
  void FadeMusic(int nVolume, int nMs) override;
  void PlaySound(const char* pszKey) override;
  bool IsTalkTestOpen() const override;
  bool IsEndless() const override;
  bool IsTutorialLevel() const override;
  bool IsTrackJustCompleted() const override;
  bool IsLastLevelOfTrack() const override;
  bool IsCityComplete() const override;
  bool IsTrackEndAcknowledged() const override;
  int GetLevel() const override;
  int GetTrack() const override;
  bool IsTrackPerfect() const override;
  void MarkTrackFinished() override;
  uint32_t GetElapsedMs() const override;
  bool IsWonInExpertTime() const override;
};

// The hosts installed while a play state lives (town, goals, lot positions of the house sprites),
// and taken away again.
void InstallPlayHosts();
void RemovePlayHosts();
// Posts a window command to the main window's queue (nothing without a window); sends run it at once.
void PostPlayCommand(int nCommand, int nParam);
void SendPlayCommand(int nCommand, int nParam);
// The bar tab's white forward animation and its flash.
void FlashBarTab(int nTab);
// Where the play screen's posts and sends go instead of the main window (tests keep a queue).
using PlayCommandSink = void (*)(int nCommand, int nParam, bool bSend);
void SetPlayCommandSink(PlayCommandSink pfn);
