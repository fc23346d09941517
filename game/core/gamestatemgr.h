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
  static Creator GetCreator(int nId);
  static bool IsFactoryId(int nId);
};

extern CGameStateMgr g_GameStateMgr;

// State ids (each with its key in the state name table).
enum : int {
  kStateLogo = 1,
  kStateLogo2 = 2,
  kStateTitle = 3,
  kStatePlay = 4,
  kStateMessageBox = 5,
  kStateMenu = 6,
  kStateOptions = 7,
  kStateScoreName = 8,
  kStateScores = 9,
  kStateEmailCapture = 10,
  kStateNetCheck = 12,
  kStateNoNet = 13,
  kStateSelect = 16,  // never made by the factory
  kStateLoading = 18,
  kStateNoComm = 19,
  kStateGameplay = 21,
  kStateDownload = 23,  // never made by the factory
  kStateQuit = 25,
  kStateMode = 27,
  kStatePopupTip = 28,
  kStateUserName = 29,
  kStateUserList = 30,
  kStateJoin = 34,  // never made by the factory
  kStateTellFriend = 43,
  kStateWorkingTellAFriend = 44,
  kStateGlobe = 46,
  kStateEndless = 47,
  kStateMail = 48,
  kStateLevel = 49,
  kStateLogo3 = 51,
  kStateLogo4 = 52,
  kStateLogo5 = 53,
  kStateMoreGames = 54,
  kStateShire = 55,
  kStateStrategy = 56,
  kStateMaking = 57,
  kStatePremium = 58,
};
