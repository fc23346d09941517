#include "game/core/gamemgr.h"

CGameMgr::~CGameMgr() = default;

bool CGameMgr::Frame() { return OnIdle(); }

bool CGameMgr::InactiveFrame() {
  // Nothing runs in the background; sleeping keeps the message loop from taking a whole core.
  Sleep(10);
  return false;
}
