// Window commands (WM_COMMAND ids) the game posts to its main window and the game manager answers
// when no state takes them, and the reply ids of the game manager's own message boxes. The
// message box's button ids and its answer live with the box.
#pragma once

enum : int {
  kCmdTitle = 40001,
  kCmdExit = 40002,     // two frames, then WM_CLOSE
  kCmdNewGame = 40005,  // two frames, a new play state
  kCmdAbout = 40007,
  kCmdToggleScreen = 40009,
  kCmdSelect = 40011,  // a state the factory does not make
  kCmdTitleAgain = 40012,
  kCmdOptions = 40014,
  kCmdActivated = 40026,
  kCmdSetPlaySub = 42021,   // lParam: the play state's next sub-state
  kCmdChangeState = 42023,  // lParam: the state id
  kCmdPushState = 42024,    // lParam: the state id
  kCmdMenu = 42047,
  kCmdResetRecords = 42054,  // asks only with lParam kResetRecordsAsk
  kCmdOptionsDialog = 42057,
  kCmdRedraw = 42059,
  kCmdHelp = 42060,
  kCmdStringBox = 42063,  // lParam: the string-table id
  kCmdScoreName = 42069,
  kCmdScores = 42070,
  kCmdRedrawForDialog = 42076,
  kCmdScreenMessage = 42077,  // the box of g_szScreenMsgKey
  kCmdBackToTitle = 42080,
  kCmdPlay = 42167,
  kCmdStringBoxToo = 42210,
  kCmdMoreGamesOrClose = 42214,  // lParam kMoreGamesPage opens the page, anything else closes
  kCmdLoadGame = 43042,
  kCmdDownload = 43081,  // a state the factory does not make
  kCmdLoadFailed = 43090,
  kCmdTellAFriend = 45174,
};

// Reply ids of message boxes, and command parameters with a meaning of their own.
enum : int {
  kReplyQuit = 42046,
  kReplyNoAction = 42064,
  kMoreGamesPage = 42094,
  kReplyWindowTitle = 42108,
  kResetRecordsAsk = 42162,
  kReplyResetRecords = 42165,
};
