/*
 * Gives the campaign's screens shared access to the engine and common steps for their buttons and
 * the talking agent. The agent functions hold no state of their own: the reminder's countdown and
 * the mouse flag belong to the calling screen and are passed in by reference.
 */
#include "screens/globe/campaignui.h"

#include "engine/gui/fengui.h"
#include "engine/gui/fenguisprite.h"
#include "engine/kiln/kilngame.h"
#include "game/core/gameglobals.h"
#include "game/core/kilnseam.h"
#include "platform/sys/wintime.h"
#include "platform/win/wincursor.h"
#include "platform/win/winmsg.h"
#include "game/core/gamestate.h"
#include "ui/talk/person.h"

namespace campaignui {

CKilnGame* Engine() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p : nullptr;
}

CSpriteMgr* Sprites() { return Engine() ? Engine()->GetSpriteMgr() : nullptr; }

void Post(int nCommand, LPARAM lParam) {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(nCommand), lParam);
}

CFenGuiLogicButton* AddButton(CFenGuiMgr& gui, CKilnGame* pEngine, int nId, int x, int y, int nDepth, int nCommand,
                              const char* pszSet, DWORD dwFlags) {
  auto* p = new CFenGuiLogicButton;
  // The tests run in this order so that a button that failed to initialise never reaches the
  // manager. A refused one is deleted here.
  if (!pEngine || !p->InitByName(nId, x, y, nDepth, nCommand, pEngine, pszSet, dwFlags) || !gui.AddElement(p, true)) {
    delete p;
    return nullptr;
  }
  return p;
}

void Blink(CFenGuiMgr& gui, int nId, int nMs, int nPeriod) {
  if (CFenGuiElement* e = gui.FindElement(nId)) {
    e->m_dwBlinkLeft = static_cast<DWORD>(nMs);
    // The phase starts at a full period, and the time stamp below is renewed so that an earlier
    // blink does not count.
    e->m_nBlinkPeriod = e->m_nBlinkPhaseLeft = nPeriod;
    e->m_dwLastBlink = GetTickCount();
  }
}

void WaitCursor(bool bWait) {
  if (Engine()) SetCursor(LoadCursorA(nullptr, bWait ? IDC_WAIT : IDC_ARROW));
}

bool AgentReady() { return !g_Mayor.m_bTalking && g_Mayor.m_nIdleTime > 1000; }

void AgentReminder(bool bArmed, int& nLeftMs) {
  if (!bArmed) return;
  nLeftMs -= static_cast<int>(g_dwFrameMs);
  if (nLeftMs > 0) return;
  // The overshoot is dropped: 10 ms left and a 16 ms frame give -6, and the next wait is again
  // 15000 ms.
  nLeftMs = 15000;
  g_Mayor.Say("Glober_ClickPlayReminder", 0, false);
}

void AgentFrameEnd(CFenGuiMgr& gui, bool& bMouseDown) {
  g_Mayor.Update();
  // The agent has seen this frame's press now.
  bMouseDown = false;
  gui.Update();
  gui.Draw(false);
  PresentFrame();
}

bool AgentLButtonDown(CFenGuiMgr& gui, bool& bMouseDown, WPARAM keyFlags, int x, int y) {
  // Set before the GUI is asked, so the agent also learns of presses that a button takes.
  bMouseDown = true;
  if (gui.OnLButtonDown(keyFlags, x, y)) return true;
  if (g_Mayor.m_bTalking && g_dwGameClock >= g_Mayor.m_dwStartTime) g_Mayor.ShortenTalk();
  return true;
}

}  // namespace campaignui
