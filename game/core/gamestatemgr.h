// The game's state manager: the engine's manager with the game's factory of states by id.
#pragma once

#include "engine/app/fenstate.h"

class CGameState;

class CGameStateMgr : public CFenStateMgr {
 public:
  using Creator = CGameState* (*)();

  ~CGameStateMgr() override;
  bool ChangeState(int nId, int a, int b, int c) override;
  // A new state of the id's class; null for ids without one (SELECT, DOWNLOAD, JOIN and every
  // id that is not a state).
  CFenState* CreateState(int nId) override;

  // Each screen's module installs the maker of its class; an id with a key but no maker yet
  // gets a plain game state, so the program runs while screens are still missing.
  static bool SetCreator(int nId, Creator pfnCreate);
  static bool IsFactoryId(int nId);
};

extern CGameStateMgr g_GameStateMgr;

// State ids the game manager uses itself.
enum : int {
  kStateLogo = 1,
  kStateTitle = 3,
  kStatePlay = 4,
  kStateLoading = 18,
};
