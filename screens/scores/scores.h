// The scores screen: one map's table of results (local, daily or all-time) with the newest result
// on its own top line, eight map buttons and the ways back to the title and on to the endless map.
#pragma once

#include "engine/gui/fengui.h"
#include "game/core/gamestate.h"

constexpr int kCmdScoresMenu = 42075, kCmdScoresPlay = 42073, kCmdScoresIgnored = 42065;
constexpr int kCmdScoresMap1 = 4301;

enum ScoresKind { kScoresLocal = 1, kScoresDaily = 2, kScoresAllTime = 3 };

// The table a visit opens on. Without the internet tabs only the local one can be chosen, so the
// screen always opens on a table that can have rows.
int ChooseScoresKind(bool bInternetTabs, int nAllTimeRank, int nDailyRank, bool bLocalHasRows);

struct ScoresLine {
  bool bUsed = false;
  bool bHighlight = false;
  char szPlace[16] = {};
  char szName[64] = {};
  char szCrew[64] = {};
  char szMaterials[64] = {};
  char szTime[32] = {};
};

class CScoresState : public CGameState {
 public:
  static constexpr int kLines = 21;  // the newest result, then 20 rows

  bool Init(int nId, int a, int b, int c) override;
  void Term() override;
  bool OnLeave(int nNextId) override;
  bool Update() override;
  bool OnResume(int nPoppedId) override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonDown(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonUp(WPARAM keyFlags, int x, int y) override;
  bool Draw(bool bFull) override;

  // What the table shows for a kind and a map (line 0 the newest result).
  static void BuildLines(int nKind, int nMap, int nCurrentMap, ScoresLine* pLines);
  int GetKind() const { return m_nKind; }
  int GetMap() const { return m_nMap; }
  int GetRedraws() const { return m_nRedraws; }

 private:
  void CreateButtons();
  void DrawTables(bool bTransition);

  int m_nKind = kScoresLocal;
  int m_nMap = 1;
  int m_nCurrentMap = 1;
  bool m_bKeysLocked = false;
  int m_nRedraws = 0;
  CFenGuiMgr m_Buttons;
};

void InstallScoresState();
