#include "game/gamemgr.h"

CGameMgr::~CGameMgr() { CGameMgr::Term(); }

bool CGameMgr::Init(CFenWnd* pWnd, const char* pszStartString) {
  if (!CFenGame::Init(pWnd, pszStartString)) return false;
  SetTargetFps(60);
  m_bInitDone = true;
  return true;
}

void CGameMgr::Term() {
  m_bInitDone = false;
  CFenGame::Term();
}

bool CGameMgr::Frame() { return OnIdle(); }

bool CGameMgr::OnIdle() {
  CFenGame::Frame();  // pacing
  return true;
}

bool CGameMgr::InactiveFrame() {
  // Nothing runs in the background; sleeping keeps the message loop from taking a whole core.
  Sleep(10);
  return false;
}

bool CGameMgr::OnDisplayChange() { return true; }
