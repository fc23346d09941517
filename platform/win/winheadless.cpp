/*
 * Turns command-line options and a text script into a run that plays itself frame by frame.
 * ParseHeadlessArgs fills the options, CHeadlessDriver::Start reads the script through
 * ParseInputScript into a list sorted by frame, and then BeforeFrame and AfterFrame stand on
 * either side of a frame: the first hands over the events that are due, the second counts the
 * frame, logs and dumps it and closes the main window after the last one. Message-box answers take
 * a side path: InjectScriptEvent puts them into the queue g_answers, and the hook that Start
 * installs takes them out.
 */
#include "platform/win/winheadless.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <sys/resource.h>

#include "platform/video/ddpresent.h"
#include "platform/ui/windlg.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "platform/ui/winmsgbox.h"
#include "platform/win/winwnd.h"

namespace fenplat {
namespace {

// Accepts the text only as a whole and only from lo to hi; on failure *pOut keeps its value. Base
// 0 lets strtol go by the prefix, so "0x1F" gives 31 and "010" gives 8.
bool ParseInt(const std::string& s, long lo, long hi, long* pOut) {
  if (s.empty()) return false;
  // strtol reports an overflow through errno but does not clear it on success, so an older error
  // would make a good number fail.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 0);
  // end points at the first character left over: "12x" stops at the x and is refused instead of
  // being read as 12.
  if (errno || !end || *end || v < lo || v > hi) return false;
  *pOut = v;
  return true;
}

// Gives 0 for an unknown name, which ParseInputScript takes as the sign of failure. The comparison
// is case sensitive.
int AnswerFromName(const std::string& s) {
  static const struct {
    const char* name;
    int id;
  } kIds[] = {{"IDOK", IDOK},       {"IDCANCEL", IDCANCEL}, {"IDABORT", IDABORT}, {"IDRETRY", IDRETRY},
              {"IDIGNORE", IDIGNORE}, {"IDYES", IDYES},     {"IDNO", IDNO}};
  for (auto& k : kIds)
    if (s == k.name) return k.id;
  return 0;
}

// Guards g_answers, which InjectScriptEvent fills at the back and the message-box hook empties
// from the front.
std::mutex g_answerMx;
std::deque<int> g_answers;

}  // namespace

bool ParseHeadlessArgs(int argc, const char* const* argv, HeadlessOptions* pOptions, std::string* pCmdLine,
                       std::string* pError) {
  // The results are built in locals and copied out at the end, so a refused command line leaves
  // *pOptions and *pCmdLine as they were.
  HeadlessOptions opt;
  std::string cmd;
  bool bFrames = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i] ? argv[i] : "";
    // Takes the next argument as the value whatever it looks like and moves i past it: "--input
    // --headless" names a script called --headless and does not switch the mode on.
    auto value = [&](std::string* pValue) {
      if (i + 1 >= argc || !argv[i + 1]) {
        *pError = a + " needs a value";
        return false;
      }
      *pValue = argv[++i];
      return true;
    };
    std::string v;
    long n = 0;
    if (a == "--headless") {
      opt.bHeadless = true;
    } else if (a == "--frames") {
      if (!value(&v)) return false;
      if (!ParseInt(v, 1, 100000000, &n)) {
        *pError = "--frames needs a count of 1 or more, not \"" + v + "\"";
        return false;
      }
      opt.nFrames = static_cast<int>(n);
      bFrames = true;
    } else if (a == "--input") {
      if (!value(&opt.sInputScript)) return false;
    } else if (a == "--dump-frames") {
      if (!value(&opt.sDumpDir)) return false;
    } else if (a == "--dump-every") {
      if (!value(&v)) return false;
      if (!ParseInt(v, 1, 100000000, &n)) {
        *pError = "--dump-every needs a count of 1 or more, not \"" + v + "\"";
        return false;
      }
      opt.nDumpEvery = static_cast<int>(n);
    } else if (a == "--frame-log") {
      if (!value(&opt.sFrameLog)) return false;
    } else if (a == "--login") {
      if (!value(&opt.sLogin)) return false;
      if (opt.sLogin.empty()) {
        *pError = "--login needs a name";
        return false;
      }
    } else {
      // An unknown argument is no error: "a --headless b" gives the start string "a b".
      if (!cmd.empty()) cmd += ' ';
      cmd += a;
    }
  }
  // Checks between options wait until the loop is done, because the options may come in any order,
  // with --headless after --dump-frames for example.
  if ((!opt.sDumpDir.empty() || opt.nDumpEvery || !opt.sLogin.empty()) && !opt.bHeadless) {
    *pError = "--dump-frames, --dump-every and --login need --headless";
    return false;
  }
  if (bFrames && !opt.bHeadless && !opt.IsWindowScript()) {
    *pError = "--frames needs --headless, --input or --frame-log";
    return false;
  }
  if (opt.bHeadless && !bFrames) {
    *pError = "--headless needs --frames N";
    return false;
  }
  *pOptions = opt;
  *pCmdLine = cmd;
  return true;
}

// Stops at the first bad line and then leaves *pEvents untouched, so a caller does not get half a
// script.
bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>* pEvents, std::string* pError) {
  std::vector<ScriptEvent> out;
  std::istringstream in(text);
  std::string line;
  int nLine = 0;
  while (std::getline(in, line)) {
    ++nLine;
    // The comment is cut off before the line is split, so a # ends typed text too: "5 text a#b"
    // types only a.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    std::string sFrame, sKind;
    if (!(ls >> sFrame)) continue;
    auto fail = [&](const std::string& why) {
      *pError = "line " + std::to_string(nLine) + ": " + why;
      return false;
    };
    long n = 0;
    if (!ParseInt(sFrame, 0, 100000000, &n)) return fail("frame number expected, not \"" + sFrame + "\"");
    ScriptEvent ev;
    ev.nFrame = static_cast<int>(n);
    if (!(ls >> sKind)) return fail("event expected after the frame number");
    std::vector<std::string> args;
    std::string w;
    std::string rest;
    // The tail is kept whole as well as split into args, because typed text needs its inner
    // blanks, which splitting would lose.
    std::getline(ls, rest);
    std::istringstream rs(rest);
    while (rs >> w) args.push_back(w);
    // Reads args[i] and args[i + 1] and changes the event only when both are good. Mouse events
    // pass 1, since args[0] is their action.
    auto coords = [&](size_t i) {
      long x = 0, y = 0;
      if (args.size() < i + 2 || !ParseInt(args[i], 0, 65535, &x) || !ParseInt(args[i + 1], 0, 65535, &y))
        return false;
      ev.x = static_cast<int>(x);
      ev.y = static_cast<int>(y);
      return true;
    };
    if (sKind == "key") {
      if (args.size() != 2) return fail("key down|up|press KEY");
      ev.kind = ScriptEvent::Key;
      if (args[0] == "down") {
        ev.bDown = true;
      } else if (args[0] == "press") {
        ev.bPress = true;
      } else if (args[0] != "up") {
        return fail("key down, up or press, not \"" + args[0] + "\"");
      }
      ev.vk = VkFromName(args[1].c_str());
      if (!ev.vk) return fail("unknown key \"" + args[1] + "\"");
    } else if (sKind == "mouse") {
      if (args.empty()) return fail("mouse move|down|up|click X Y [button]");
      if (args[0] == "move") {
        ev.kind = ScriptEvent::MouseMove;
        if (args.size() != 3 || !coords(1)) return fail("mouse move X Y with X and Y from 0 to 65535");
      } else {
        ev.kind = ScriptEvent::MouseButton;
        if (args[0] == "down") {
          ev.bDown = true;
        } else if (args[0] == "click") {
          ev.bPress = true;
        } else if (args[0] != "up") {
          return fail("mouse move, down, up or click, not \"" + args[0] + "\"");
        }
        if (args.size() < 3 || args.size() > 4 || !coords(1)) return fail("mouse " + args[0] + " X Y [button]");
        std::string b = args.size() == 4 ? args[3] : "left";
        if (b == "left") {
          ev.nButton = 0;
        } else if (b == "right") {
          ev.nButton = 1;
        } else if (b == "middle") {
          ev.nButton = 2;
        } else {
          return fail("button left, right or middle, not \"" + b + "\"");
        }
      }
    } else if (sKind == "char") {
      if (args.size() != 1) return fail("char C");
      ev.kind = ScriptEvent::Char;
      ev.sText = args[0] == "space" ? " " : args[0];
      // A character outside the basic plane takes two UTF-16 units, so two are allowed. "ab" makes
      // two units as well; the second test refuses it, as it is longer than one byte yet starts
      // with an ASCII one.
      if (Utf8ToUtf16(ev.sText.c_str()).size() > 2 || (ev.sText.size() > 1 && (ev.sText[0] & 0x80) == 0))
        return fail("char takes one character, not \"" + args[0] + "\"");
    } else if (sKind == "text") {
      ev.kind = ScriptEvent::Text;
      // rest still begins with the blank after the event's name. The trimming at the end also
      // drops the carriage return of a file with CRLF line ends, which arrives here because Start
      // opens the script in binary mode.
      size_t start = rest.find_first_not_of(" \t");
      ev.sText = start == std::string::npos ? std::string() : rest.substr(start);
      while (!ev.sText.empty() && (ev.sText.back() == '\r' || ev.sText.back() == ' ')) ev.sText.pop_back();
      if (ev.sText.empty()) return fail("text needs some text");
    } else if (sKind == "command") {
      long id = 0, lp = 0;
      // Without LPARAM, lp stays 0. Both numbers go through ParseInt, so "command 0x10 -1" gives
      // ID 16 and lParam -1.
      if (args.empty() || args.size() > 2 || !ParseInt(args[0], 0, 65535, &id) ||
          (args.size() == 2 && !ParseInt(args[1], -2147483647L - 1, 2147483647L, &lp)))
        return fail("command ID [LPARAM] with ID from 0 to 65535");
      ev.kind = ScriptEvent::Command;
      ev.nValue = static_cast<int>(id);
      ev.lParam = static_cast<LPARAM>(lp);
    } else if (sKind == "focus") {
      if (args.size() != 1 || (args[0] != "in" && args[0] != "out")) return fail("focus in|out");
      ev.kind = ScriptEvent::Focus;
      ev.nValue = args[0] == "in";
    } else if (sKind == "answer") {
      if (args.size() != 1 || !AnswerFromName(args[0])) return fail("answer IDOK, IDCANCEL, IDYES, IDNO, ...");
      ev.kind = ScriptEvent::Answer;
      ev.nValue = AnswerFromName(args[0]);
    } else if (sKind == "dialog") {
      ev.kind = ScriptEvent::Dialog;
      long id = 0;
      const std::string sAct = args.empty() ? std::string() : args[0];
      // A bad ID makes this condition false and ends in the last else, whose message lists the
      // four forms.
      if ((sAct == "click" || sAct == "text") && args.size() >= 2 && ParseInt(args[1], 0, 65535, &id)) {
        ev.nValue = static_cast<int>(id);
        // The action travels in nButton; InjectScriptEvent casts it back to DialogAction::Kind.
        ev.nButton = sAct == "click" ? DialogAction::Click : DialogAction::Text;
        if (sAct == "click" && args.size() != 2) return fail("dialog click ID");
        if (sAct == "text") {
          // The rest of the line after the id, which may be empty (clears the edit).
          size_t at = rest.find(args[1]) + args[1].size();
          size_t start = rest.find_first_not_of(" \t", at);
          ev.sText = start == std::string::npos ? std::string() : rest.substr(start);
          while (!ev.sText.empty() && (ev.sText.back() == '\r' || ev.sText.back() == ' ')) ev.sText.pop_back();
        }
      } else if (sAct == "key" && args.size() == 2 && VkFromName(args[1].c_str())) {
        ev.nButton = DialogAction::Key;
        ev.vk = VkFromName(args[1].c_str());
      } else if (sAct == "close" && args.size() == 1) {
        ev.nButton = DialogAction::Close;
      } else {
        return fail("dialog click ID, dialog text ID TEXT, dialog key KEY or dialog close");
      }
    } else if (sKind == "close") {
      if (!args.empty()) return fail("close takes nothing");
      ev.kind = ScriptEvent::Close;
    } else {
      return fail("unknown event \"" + sKind + "\"");
    }
    out.push_back(ev);
  }
  // BeforeFrame walks the list once with an index, so it must be in frame order. A stable sort
  // keeps the script's order within a frame; otherwise the release of a key could overtake its
  // press.
  std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
    return a.nFrame < b.nFrame;
  });
  *pEvents = std::move(out);
  return true;
}

// Looks up the main window for each event; a command or close that comes while there is none is
// dropped.
void InjectScriptEvent(const ScriptEvent& ev) {
  HWND hMain = GetMainWindow();
  switch (ev.kind) {
    case ScriptEvent::Key:
      if (ev.bPress) {
        InjectKey(ev.vk, true);
        InjectKey(ev.vk, false);
      } else {
        InjectKey(ev.vk, ev.bDown);
      }
      break;
    case ScriptEvent::MouseMove:
      InjectMouseMove(ev.x, ev.y);
      break;
    case ScriptEvent::MouseButton:
      if (ev.bPress) {
        InjectMouseButton(ev.nButton, true, ev.x, ev.y);
        InjectMouseButton(ev.nButton, false, ev.x, ev.y);
      } else {
        InjectMouseButton(ev.nButton, ev.bDown, ev.x, ev.y);
      }
      break;
    case ScriptEvent::Char:
    case ScriptEvent::Text:
      InjectText(ev.sText.c_str());
      break;
    case ScriptEvent::Command:
      if (hMain) PostMessageA(hMain, WM_COMMAND, MAKEWPARAM(ev.nValue, 0), ev.lParam);
      break;
    case ScriptEvent::Focus:
      InjectActivate(ev.nValue != 0);
      break;
    case ScriptEvent::Answer: {
      std::lock_guard<std::mutex> lock(g_answerMx);
      g_answers.push_back(ev.nValue);
      break;
    }
    case ScriptEvent::Close:
      if (hMain) PostMessageA(hMain, WM_CLOSE, 0, 0);
      break;
    case ScriptEvent::Dialog: {
      DialogAction a;
      a.kind = static_cast<DialogAction::Kind>(ev.nButton);
      a.nId = ev.nValue;
      a.vk = ev.vk;
      a.sText = ev.sText;
      QueueDialogAction(a);
      break;
    }
  }
}

CHeadlessDriver::~CHeadlessDriver() {
  if (m_pFrameLog) std::fclose(m_pFrameLog);
}

// A failing step returns before the message-box hook is installed. The event list, the position in
// it and the frame count start from nothing on each call.
bool CHeadlessDriver::Start(const HeadlessOptions& options, std::string* pError) {
  m_Options = options;
  m_Events.clear();
  m_nNext = 0;
  m_nFramesRun = 0;
  if (!options.sInputScript.empty()) {
    std::error_code ec;
    // A stream can open a folder on POSIX systems and fail only when it is read, so this case is
    // caught first. The error_code form does not throw; a missing path gives false here and fails
    // at the open below.
    if (std::filesystem::is_directory(options.sInputScript, ec)) {
      *pError = "the input script " + options.sInputScript + " is a folder, not a file";
      return false;
    }
    std::ifstream f(options.sInputScript, std::ios::binary);
    if (!f) {
      *pError = "cannot read the input script " + options.sInputScript;
      return false;
    }
    std::ostringstream ss;
    // An empty file sets the fail bit of ss, not of f, and gives an empty text: a script with no
    // events.
    ss << f.rdbuf();
    if (f.bad()) {
      *pError = "cannot read the input script " + options.sInputScript;
      return false;
    }
    std::string err;
    if (!ParseInputScript(ss.str(), &m_Events, &err)) {
      *pError = options.sInputScript + ": " + err;
      return false;
    }
  }
  if (!options.sDumpDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.sDumpDir, ec);
    // Only ec tells of a failure: create_directories also returns false when the folder is already
    // there.
    if (ec) {
      *pError = "cannot make " + options.sDumpDir + ": " + ec.message();
      return false;
    }
  }
  if (!options.sFrameLog.empty()) {
    // A second Start would otherwise leak the log opened by the first one.
    if (m_pFrameLog) std::fclose(m_pFrameLog);
    m_pFrameLog = std::fopen(options.sFrameLog.c_str(), "w");
    if (!m_pFrameLog) {
      *pError = "cannot write the frame log " + options.sFrameLog + ": " + std::strerror(errno);
      return false;
    }
    std::fputs("frame elapsed_us interval_us work_us cpu_us\n", m_pFrameLog);
  }
  // Both times start equal, so the first frame's interval in the log is the same as its elapsed
  // time.
  m_start = m_lastEnd = Clock::now();
  // Dialog actions of frame 0 are there before the program starts, for a dialog it opens before
  // its window exists.
  ClearDialogActions();
  for (const ScriptEvent& ev : m_Events)
    if (ev.nFrame == 0 && ev.kind == ScriptEvent::Dialog) InjectScriptEvent(ev);
  // These have just been queued; left in the list, BeforeFrame would queue them a second time
  // before frame 1. Other events of frame 0 stay and are sent then.
  m_Events.erase(std::remove_if(m_Events.begin(), m_Events.end(),
                                [](const ScriptEvent& ev) { return ev.nFrame == 0 && ev.kind == ScriptEvent::Dialog; }),
                 m_Events.end());
  // Lists the buttons of the box's type in order, picks the last as the default, and lets a queued
  // answer replace it. An MB_YESNO box with no answer waiting gives IDNO.
  SetMessageBoxHook([](const char* pszText, const char* pszCaption, UINT uType) {
    int ids[3];
    int n = 0;
    switch (uType & MB_TYPEMASK) {
      case MB_OKCANCEL: ids[0] = IDOK, ids[1] = IDCANCEL, n = 2; break;
      case MB_ABORTRETRYIGNORE: ids[0] = IDABORT, ids[1] = IDRETRY, ids[2] = IDIGNORE, n = 3; break;
      case MB_YESNOCANCEL: ids[0] = IDYES, ids[1] = IDNO, ids[2] = IDCANCEL, n = 3; break;
      case MB_YESNO: ids[0] = IDYES, ids[1] = IDNO, n = 2; break;
      case MB_RETRYCANCEL: ids[0] = IDRETRY, ids[1] = IDCANCEL, n = 2; break;
      default: ids[0] = IDOK, n = 1; break;
    }
    // Unscripted boxes take their last button: Cancel where there is one, else No, Ignore or OK.
    int answer = ids[n - 1];
    {
      std::lock_guard<std::mutex> lock(g_answerMx);
      if (!g_answers.empty()) {
        int a = g_answers.front();
        g_answers.pop_front();
        // An answer is used up even when the box has no such button: IDYES for an MB_OKCANCEL box
        // is gone, and the box returns IDCANCEL.
        if (std::find(ids, ids + n, a) != ids + n) answer = a;
      }
    }
    std::fprintf(stderr, "MessageBox [%s]: %s -> %d\n", pszCaption, pszText, answer);
    return answer;
  });
  return true;
}

// Frames count from 1, so the coming one is m_nFramesRun + 1. With two frames run and an event for
// frame 3, the first call queues it and returns false, and the next finds nothing due and returns
// true.
bool CHeadlessDriver::BeforeFrame() {
  if (IsFinished()) return false;
  const int nFrame = m_nFramesRun + 1;
  bool bQueued = false;
  while (m_nNext < m_Events.size() && m_Events[m_nNext].nFrame <= nFrame) {
    const ScriptEvent& ev = m_Events[m_nNext++];
    // A headless run does not try SDL at all. In a window run, kinds that PushScriptEventToSdl
    // turns down take the direct way.
    if (!m_Options.IsWindowScript() || !PushScriptEventToSdl(ev)) InjectScriptEvent(ev);
    bQueued = true;
  }
  return !bQueued;  // the loop first dispatches what was just queued
}

namespace {

// Adds user and system time: 1 s and 250000 us plus 0 s and 30000 us give 1280000. On failure the
// log shows -1.
long long CpuMicros() {
  rusage ru{};
  if (getrusage(RUSAGE_SELF, &ru) != 0) return -1;  // RUSAGE_SELF counts every thread
  return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000000LL + ru.ru_utime.tv_usec + ru.ru_stime.tv_usec;
}

long long Micros(CHeadlessDriver::Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

}  // namespace

// The count goes up first, so the log, the file names and the test for the last frame use the
// number of the frame that has just run.
void CHeadlessDriver::AfterFrame(Clock::time_point workStart) {
  ++m_nFramesRun;
  if (m_pFrameLog) {
    const Clock::time_point now = Clock::now();
    // Taking the later of workStart and m_lastEnd keeps time of the previous frame out of this
    // one's work. With the last end at 100 ms, workStart at 112 and now at 116, the interval is
    // 16000 us and the work 4000.
    std::fprintf(m_pFrameLog, "%d %lld %lld %lld %lld\n", m_nFramesRun, Micros(now - m_start), Micros(now - m_lastEnd),
                 Micros(now - std::max(workStart, m_lastEnd)), CpuMicros());
    m_lastEnd = now;
  }
  // With nFrames 25 and nDumpEvery 10, frames 10, 20 and 25 are dumped. With nFrames 0 no frame is
  // the last, as the count is at least 1 here.
  bool bLast = m_nFramesRun == m_Options.nFrames;
  bool bDue = m_Options.nDumpEvery > 0 && m_nFramesRun % m_Options.nDumpEvery == 0;
  if (!m_Options.sDumpDir.empty() && (bDue || bLast) && !m_bDumpFailed) {
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%05d.png", m_nFramesRun);
    if (!SavePrimaryAsPng((m_Options.sDumpDir + name).c_str())) {
      std::fprintf(stderr, "frame %d not written: no primary surface to dump\n", m_nFramesRun);
      m_bDumpFailed = true;  // said once
    }
  }
  if (bLast && !m_bClosePosted) {
    m_bClosePosted = true;
    if (HWND hMain = GetMainWindow()) PostMessageA(hMain, WM_CLOSE, 0, 0);
  }
}

}  // namespace fenplat
