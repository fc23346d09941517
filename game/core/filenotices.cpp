/*
 * Turns the faults noted by the file layer into notices for the player. TellFileFaults drains
 * them, drops those already told and hands the rest to TellPlayer, which prints to stderr and
 * queues the box text. ShowFileNotices then opens at most one queued box per call, while
 * TellFileFaultsAtExit uses a system box instead.
 */
#include "game/core/filenotices.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <tuple>

#include "game/core/gamecmds.h"
#include "game/core/gamestatemgr.h"
#include "game/text/gametext.h"
#include "platform/sys/atomicfile.h"
#include "platform/sys/fenbackend.h"
#include "screens/msgbox/sysmsgbox.h"
#include "screens/msgbox/msgbox.h"

namespace {

std::deque<std::string>& Waiting() {
  static std::deque<std::string> q;
  return q;
}

// Holds the path or folder, the error number and the direction, so a failed read and a failed
// write of one file count as two faults.
std::set<std::tuple<std::string, int, bool>>& Told() {
  static std::set<std::tuple<std::string, int, bool>> s;
  return s;
}

std::string KeyText(const char* pszKey) {
  char text[1024];
  GetText(pszKey, text, sizeof text, "");
  return text;
}

bool g_bHeld = false;

}  // namespace

void HoldFileNotices(bool bHold) { g_bHeld = bHold; }

std::string FileKind(const std::string& sName) {
  auto ends = [&](const char* t) {
    const size_t n = std::strlen(t);
    return sName.size() >= n && sName.compare(sName.size() - n, n, t) == 0;
  };
  if (ends(".sav")) return "The saved game";
  if (ends(".sav.bak")) return "The previous saved game";
  // rfind with position 0 tests for a prefix, so names with something after ".ini" match too, and
  // the full name is kept in the text.
  if (sName.rfind("Gablestone5.ini", 0) == 0) return "The settings file " + sName;
  if (sName.rfind("registry.ini", 0) == 0) return "The registry file " + sName;
  return sName;
}

std::string DescribeFileFault(const std::string& sPath, int nErr, bool bWrite, bool bForBox) {
  const size_t slash = sPath.rfind('/');
  const std::string file = slash == std::string::npos ? sPath : sPath.substr(slash + 1);
  const std::string name = bForBox ? FileKind(file) : file;
  // The folder keeps its trailing slash; a path without one is reported as ".". For "data/a.sav"
  // the box names "The saved game" and the folder "data/".
  const std::string folder = slash == std::string::npos ? std::string(".") : sPath.substr(0, slash + 1);
  std::string what;
  if (nErr == EISDIR)
    what = name + " is a folder, not a file";
  else if (bWrite && nErr == EACCES)
    what = name + " is read-only (or its folder is), so it is left as it is";
  else
    what = name + (bWrite ? " could not be written: " : " could not be read: ") + std::strerror(nErr);
  // A box has room for the folder only on a line of its own.
  return what + (bForBox ? ", in\n" : ".\nFolder: ") + folder;
}

void TellPlayer(const char* pszTextKey, const std::string& sDetail, const std::string& sBoxDetail) {
  const std::string text = KeyText(pszTextKey);
  std::string line = sDetail;
  // Line breaks become spaces so that a notice takes one line on stderr; the box text keeps them.
  for (char& c : line) c = c == '\n' ? ' ' : c;
  std::fprintf(stderr, "gablestone5: %s %s\n", text.c_str(), line.c_str());
  Waiting().push_back(text + "\n\n" + (sBoxDetail.empty() ? sDetail : sBoxDetail));
}

bool TellFileFaults(const char* pszTextKey) {
  std::string together, togetherBox;
  bool bAny = false;
  for (fenplat::FileFault f; fenplat::TakeFileFault(f);) {
    bAny = true;
    // A full disk fails the save and the settings alike: one notice for the folder. Any other
    // reason belongs to its file.
    const bool bDisk = f.nErr == ENOSPC || f.nErr == EFBIG || f.nErr == EDQUOT || f.nErr == EROFS || f.nErr == EIO;
    const size_t slash = f.sPath.rfind('/');
    // With ENOSPC, "d/a.sav" and "d/b.ini" both get the key "d/", so the second is not new.
    const std::string key = bDisk && slash != std::string::npos ? f.sPath.substr(0, slash + 1) : f.sPath;
    // The insert runs even when a text key is given, so a later call without one does not tell the
    // same fault again.
    const bool bNew = Told().insert({key, f.nErr, f.bWrite}).second;
    if (!bNew && !pszTextKey) continue;
    const std::string detail = DescribeFileFault(f.sPath, f.nErr, f.bWrite);
    const std::string box = DescribeFileFault(f.sPath, f.nErr, f.bWrite, true);
    if (!pszTextKey) {
      TellPlayer(f.bWrite ? "ERROR_FILE_WRITE" : "ERROR_FILE_READ", detail, box);
      continue;
    }
    together += (together.empty() ? "" : "\n") + detail;
    togetherBox += (togetherBox.empty() ? "" : "\n") + box;
  }
  // With a text key the notice is sent even if no fault was waiting; its detail is then empty.
  if (pszTextKey) TellPlayer(pszTextKey, together, togetherBox);
  return bAny;
}

bool AreFileNoticesWaiting() {
  // Draining first means this query can itself print and queue notices.
  TellFileFaults();
  return !Waiting().empty();
}

void ShowFileNotices() {
  TellFileFaults();
  if (g_bHeld || Waiting().empty() || !g_GameStateMgr.GetCurrentState() || g_GameStateMgr.GetSuspendedState()) return;
  // The box gets a pointer into the front string, so the notice is removed only after the call.
  CMessageBoxState::ShowMessageBoxText(kReplyNoAction, "GAME_MESSAGEBOXHEADERS_DEFAULT", Waiting().front().c_str(),
                                       kCmdOk, 0, 0, 0, true, 16, true, 1);
  Waiting().pop_front();
}

void TellFileFaultsAtExit() {
  // Notices queued by this call start at this index; earlier ones went to stderr when they were
  // queued and are left out of the system box.
  const size_t nBefore = Waiting().size();
  TellFileFaults();
  if (Waiting().size() == nBefore) return;
  std::string text;
  for (size_t i = nBefore; i < Waiting().size(); ++i) text += (text.empty() ? "" : "\n\n") + Waiting()[i];
  if (!fenplat::IsHeadless()) SysMessageBoxRaw(text.c_str(), "Gablestone 5", nullptr, MB_OK | MB_ICONWARNING);
}
