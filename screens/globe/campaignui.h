// What the campaign's screens share: their buttons, the main engine, and posting commands.
#pragma once

#include "platform/win/windef.h"

class CFenGuiMgr;
class CFenGuiLogicButton;
class CKilnGame;
class CSpriteMgr;

namespace campaignui {

// The main engine object while it is valid, else null.
CKilnGame* Engine();
CSpriteMgr* Sprites();
void Post(int nCommand, LPARAM lParam);
// A fading logic button of the image set on the GUI manager; null (and nothing added) when the
// set is missing or the manager refuses it.
CFenGuiLogicButton* AddButton(CFenGuiMgr& gui, CKilnGame* pEngine, int nId, int x, int y, int nDepth, int nCommand,
                              const char* pszSet, DWORD dwFlags);
void Blink(CFenGuiMgr& gui, int nId, int nMs, int nPeriod);
void WaitCursor(bool bWait);

// The agent's screens (globe, village): the agent is ready for a line when it is silent and has
// been idle over a second; the play reminder repeats while armed.
bool AgentReady();
void AgentReminder(bool bArmed, int& nLeftMs);
// The agent's step, the frame's press forgotten, the GUI's step and the frame presented.
void AgentFrameEnd(CFenGuiMgr& gui, bool& bMouseDown);
// A press the GUI does not take shortens the agent's line once its bubble shows.
bool AgentLButtonDown(CFenGuiMgr& gui, bool& bMouseDown, WPARAM keyFlags, int x, int y);

}  // namespace campaignui
