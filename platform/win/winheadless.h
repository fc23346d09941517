// The headless run of the real program: its command-line options, the input script of timed key
// and mouse events, and the driver that plays the script frame by frame and dumps frames. Without
// --headless the same script drives a real window: its keys, mouse and text go into SDL's event
// queue as the devices' events would, and --frame-log writes each frame's time and the process's
// CPU time for the frame-budget figures.
//
// Script: one event a line, "#" starts a comment, blank lines are skipped. Each line is the frame
// number (events of frame N reach the queue before frame N runs; frames count from 1) and then:
//   key down|up|press KEY        KEY: VK_RETURN, RETURN, A, 7, F5, 0x0D ...
//   mouse move X Y
//   mouse down|up|click X Y [left|right|middle]
//   char C                       one character (UTF-8); "space" for a blank
//   text REST OF LINE            typed text
//   command ID [LPARAM]          a posted WM_COMMAND
//   focus in|out                 the application gains or loses the focus
//   answer IDOK|IDCANCEL|IDYES|IDNO|IDABORT|IDRETRY|IDIGNORE   the next message box's button
//   close                        WM_CLOSE to the main window
//   dialog click ID | dialog text ID TEXT | dialog key KEY | dialog close
//                                an action on the next modal dialog (windlg.h); those of frame 0
//                                are queued before the program starts
// As with a real keyboard, keys give characters only for Backspace, Tab, Enter, Escape and
// Ctrl+letter; printable characters come from "char" and "text".
//
// Frame log: a header line, then one line a frame: its number, microseconds since the start, since
// the previous frame's end, of its own work, and the CPU time of the whole process (all threads).
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win/windef.h"

namespace fenplat {

struct HeadlessOptions {
  bool bHeadless = false;
  int nFrames = 0;
  std::string sInputScript;
  std::string sDumpDir;
  int nDumpEvery = 0;  // 0: only the last frame
  std::string sFrameLog;
  // The login name the game reads instead of the system's (a headless run's frames then do not
  // depend on the machine); empty: the system's.
  std::string sLogin;
  // A real-window run with a script or a frame log; nFrames 0 runs until the program is closed.
  bool IsWindowScript() const { return !bHeadless && (!sInputScript.empty() || !sFrameLog.empty()); }
};

// Takes the headless options out of argv and joins the other arguments, space separated, into
// the start string. False with a message for a bad or missing value, or --frames missing.
bool ParseHeadlessArgs(int argc, const char* const* argv, HeadlessOptions* pOptions, std::string* pCmdLine,
                       std::string* pError);

struct ScriptEvent {
  enum Kind { Key, MouseMove, MouseButton, Char, Text, Command, Focus, Answer, Close, Dialog };
  int nFrame = 0;
  Kind kind = Close;
  UINT vk = 0;
  bool bDown = false;
  bool bPress = false;  // key press or mouse click: down and up
  int x = 0;
  int y = 0;
  int nButton = 0;     // mouse button; the action of a dialog event
  int nValue = 0;      // command id, answer id, focus (1 in)
  LPARAM lParam = 0;   // of a command
  std::string sText;
};

// Events in frame order (stable for one frame). False with "line N: ..." on the first bad line.
bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>* pEvents, std::string* pError);
// Puts one event into the message queue (or the message-box answers).
void InjectScriptEvent(const ScriptEvent& ev);
// Keys, mouse and text of a real-window run go into SDL's queue as SDL events in window pixels,
// so they take the path of a player's input. False for the other kinds (and before the window exists).
bool PushScriptEventToSdl(const ScriptEvent& ev);

class CHeadlessDriver {
 public:
  using Clock = std::chrono::steady_clock;
  ~CHeadlessDriver();
  // Loads the script, opens the frame log and takes over message-box answers. False with a
  // message on failure.
  bool Start(const HeadlessOptions& options, std::string* pError);
  // Called when the program is idle. False: do not run a frame now (events of the next frame were
  // just queued, or all frames have run).
  bool BeforeFrame();
  // After the frame ran (its work began at workStart, after the frame timer's wait): logs it,
  // dumps it when due; after the last frame the main window is closed.
  void AfterFrame(Clock::time_point workStart = Clock::now());
  int GetFramesRun() const { return m_nFramesRun; }
  bool IsFinished() const { return m_Options.nFrames > 0 && m_nFramesRun >= m_Options.nFrames; }

 private:
  HeadlessOptions m_Options;
  std::vector<ScriptEvent> m_Events;
  size_t m_nNext = 0;
  int m_nFramesRun = 0;
  bool m_bClosePosted = false;
  bool m_bDumpFailed = false;
  std::FILE* m_pFrameLog = nullptr;
  Clock::time_point m_start;
  Clock::time_point m_lastEnd;
};

}  // namespace fenplat
