// What the player is told about the files of theirs the game could not read or write: the saved
// games, the settings and the registry file. Each fault goes to stderr at once and into a message
// box as soon as no other box is up; each file and reason is told once a run.
#pragma once

#include <string>

// A notice of its own: the text of the key, then the detail (file names, reasons) on stderr, and
// the shorter detail for the box when one is given (a box has no room for a GUID's file name).
void TellPlayer(const char* pszTextKey, const std::string& sDetail, const std::string& sBoxDetail = "");
// Takes the faults the file layer noted since the last call and tells the new ones; with a text
// key, they are told in one box under that text (even when told before), else each under its
// kind's text. Returns whether any fault was waiting.
bool TellFileFaults(const char* pszTextKey = nullptr);
// Whether a notice waits for its box (faults noted since the last frame included).
bool AreFileNoticesWaiting();
// While held, boxes wait (a screen change is on its way; the box belongs on the next screen).
void HoldFileNotices(bool bHold);
// At exit, when no box can open any more: new faults go to stderr, and into a system box when the
// game has a window.
void TellFileFaultsAtExit();
// Once per frame: new faults are told, and a waiting box is shown when no other box is up.
void ShowFileNotices();
// A fault as the player reads it: the file, what went wrong, the folder; for the box, the file by
// what it holds ("The saved game") rather than by its name.
std::string DescribeFileFault(const std::string& sPath, int nErr, bool bWrite, bool bForBox = false);
// What a file of the data folder holds, as a box names it: "The saved game", "The settings file" ...
std::string FileKind(const std::string& sName);
