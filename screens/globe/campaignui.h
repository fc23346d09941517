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

}  // namespace campaignui
