// The home village screen: the village as the career has grown it, the agent's introduction on
// the first visit and greeting on later ones, and the way back to the globe or the title.
#pragma once

#include <cstdint>

#include "engine/gui/fengui.h"
#include "game/core/gamestate.h"
#include "game/shire/shire.h"
#include "platform/win/windef.h"

class CSprite;

enum : int {
  kCmdShirePlay = 45268,
  kCmdShireSheep = 45269,
};

// The keys that turn the rain into sheep.
constexpr const char* kShireSheepKeys = "SHEEPSHEARS";

// Watches the key sequence: true when the key was the next one (consumed); *pbDone when it
// completed the sequence, which then starts over.
bool ShireSequenceKey(int& nPos, WPARAM key, bool* pbDone);
// Where the play button leads: the title when the village was opened from there, else the globe.
int ShireReturnCommand(bool bFromTitle, LPARAM* plParam);

class CShireState : public CGameState {
 public:
  static bool s_bFromTitle;

  bool Init(int nId, int a, int b, int c) override;
  void Term() override;
  void Reset() override;
  bool OnLeave(int nNextId) override;
  bool Update() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonDown(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonUp(WPARAM keyFlags, int x, int y) override;
  bool OnScreenChange() override;
  bool OnRestore() override;
  bool Draw(bool bFull) override;

  void DrawScreen();
  void RunTalk();
  void StartRain(bool bSheep);
  CFenGuiMgr& Gui() { return m_Gui; }

  int m_nTalkCase = 1;
  int m_nStep = 0;
  uint32_t m_dwStepTime = 0;
  int m_nIntroLine = 0;
  bool m_bReminder = false;
  int m_nReminderLeft = 15000;
  int m_nKeyPos = 0;
  bool m_bMouseDown = false;
  bool m_bHover = false;
  int m_nHoverBoxKey = -1;

 private:
  void SetStep(int n);
  void EnablePlay(bool bOn);
  CFenGuiMgr m_Gui;
};

int ShireRainDropLogic(CSprite* p);

// The hover box: the record it shows (null for none), and its behaviour, which draws the record's
// text into the box and places the box on the record's side.
void SetShireHoverTarget(const CShireHover* pTarget);
const CShireHover* GetShireHoverTarget();
int ShireHoverBarLogic(CSprite* p);
// Where the box of that size stands beside the record.
POINT ShireHoverBoxPlace(const CShireHover& r, int nBoxW, int nBoxH);

void InstallShireScreen();
