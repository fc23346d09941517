/*
 * Keeps one queue of window messages and the retrieve, translate and dispatch calls over it. Input
 * enters through the Inject functions, where keys and buttons update the asynchronous key state at
 * once and a message goes to the main window; PeekMessageA takes it out and brings the synchronous
 * key state up to it. Characters derived from a message go to the front, so they are read before
 * later input. The queue, pending quit and mouse position are guarded by g_mx, which is not
 * recursive, so code holding it must not call Post, PushFront or SetMousePos.
 */
#include "platform/win/winmsg.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "platform/sys/fenbackend.h"
#include "platform/win/winime.h"
#include "platform/win/wininternal.h"
#include "platform/win/winkeys.h"
#include "platform/ui/winmenu.h"
#include "platform/sys/wintime.h"

namespace {
std::mutex g_mx;  // PostMessageA may come from worker threads
std::deque<MSG> g_queue;
bool g_bQuit = false;
int g_nQuitCode = 0;
bool g_bActive = false;
POINT g_ptMouse{0, 0};

// Input-method state (window thread only).
bool g_bComposing = false;
// One switch for the whole program: turning the input method off for one window turns it off for
// the others too.
bool g_bImeOff = false;
std::u16string g_sComp;
std::u16string g_sResult;
int g_nCompCursor = 0;

MSG MakeMsg(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hWnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = timeGetTime();
  m.pt = g_ptMouse;
  return m;
}

// The id range is inclusive, and 0 to 0 means no id filter, not WM_NULL alone.
bool Matches(const MSG& m, HWND hWnd, UINT lo, UINT hi) {
  if (hWnd && m.hwnd != hWnd) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

bool IsKeyMsg(UINT msg) {
  return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP;
}

// The side of a generic modifier in a key message, from its scan code and extended bit.
UINT SidedVk(UINT vk, LPARAM lParam) {
  bool bExt = (lParam >> 24) & 1;
  UINT scan = (lParam >> 16) & 0xff;
  // The right Shift key sends no extended bit, so scan code 0x36 tells it from the left one; Ctrl
  // and Alt share a scan code between the sides and differ in the bit.
  if (vk == VK_SHIFT) return scan == 0x36 ? VK_RSHIFT : VK_LSHIFT;
  if (vk == VK_CONTROL) return bExt ? VK_RCONTROL : VK_LCONTROL;
  if (vk == VK_MENU) return bExt ? VK_RMENU : VK_LMENU;
  return vk;
}

// Brings the synchronous key state up to the message just taken out. The asynchronous state
// changed when the input arrived, so a handler can still ask how the keys stood at this message.
void NoteRemoved(const MSG& m) {
  if (IsKeyMsg(m.message)) {
    bool bDown = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    fenplat::SetSyncKeyDown(SidedVk(static_cast<UINT>(m.wParam), m.lParam), bDown);
    return;
  }
  switch (m.message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      fenplat::SetSyncKeyDown(VK_LBUTTON, true);
      break;
    case WM_LBUTTONUP:
      fenplat::SetSyncKeyDown(VK_LBUTTON, false);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      fenplat::SetSyncKeyDown(VK_RBUTTON, true);
      break;
    case WM_RBUTTONUP:
      fenplat::SetSyncKeyDown(VK_RBUTTON, false);
      break;
    case WM_MBUTTONDOWN:
      fenplat::SetSyncKeyDown(VK_MBUTTON, true);
      break;
    case WM_MBUTTONUP:
      fenplat::SetSyncKeyDown(VK_MBUTTON, false);
      break;
    default:
      break;
  }
}

void PushFront(const MSG& m) {
  std::lock_guard<std::mutex> lock(g_mx);
  g_queue.push_front(m);
}

void Post(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(g_mx);  // also guards the mouse position MakeMsg reads
  g_queue.push_back(MakeMsg(hWnd, msg, wParam, lParam));
}

void SetMousePos(int x, int y) {
  std::lock_guard<std::mutex> lock(g_mx);
  g_ptMouse = POINT{x, y};
}

// The lead byte sets the length and the top bits, and each continuation byte adds six more: E2 82
// AC starts at 2, becomes 0x82 and ends as 0x20AC.
std::u16string DecodeUtf8(const char* p) {
  std::u16string out;
  if (!p) return out;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(p);
  while (*s) {
    uint32_t cp;
    int n;
    if (*s < 0x80) {
      cp = *s;
      n = 1;
    } else if ((*s & 0xE0) == 0xC0) {
      cp = *s & 0x1F;
      n = 2;
    } else if ((*s & 0xF0) == 0xE0) {
      cp = *s & 0x0F;
      n = 3;
    } else if ((*s & 0xF8) == 0xF0) {
      cp = *s & 0x07;
      n = 4;
    } else {
      ++s;  // stray continuation or invalid lead byte
      out.push_back(0xFFFD);
      continue;
    }
    // The terminator is not a continuation byte, so a sequence cut off by the end of the string
    // stops here and is not read past.
    int i = 1;
    for (; i < n; ++i) {
      if ((s[i] & 0xC0) != 0x80) break;
      cp = (cp << 6) | (s[i] & 0x3F);
    }
    // Cut sequences, surrogates, values above 0x10FFFF and overlong forms such as C0 80 are
    // refused. The scan resumes after the i bytes used, so E2 followed by 41 gives U+FFFD and then
    // the letter A.
    if (i < n || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || (n == 2 && cp < 0x80) ||
        (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000)) {
      out.push_back(0xFFFD);
      s += i;
      continue;
    }
    s += n;
    if (cp >= 0x10000) {
      // For 0x1F600 this leaves 0xF600, whose upper ten bits 0x3D give 0xD83D and lower ten bits
      // 0x200 give 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// Code points of a UTF-16 text (lone surrogates become U+FFFD).
template <typename F>
void ForEachCodePoint(const std::u16string& s, F f) {
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    f(c);
  }
}

// The messages one typed character becomes.
MSG CharMsg(HWND hWnd, uint32_t cp) {
  int b = fenplat::CodePointToCp1252(cp);
  if (b >= 0) return MakeMsg(hWnd, WM_CHAR, static_cast<WPARAM>(b), 1);
  return MakeMsg(hWnd, WM_UNICHAR, cp, 1);
}

// Walks the list backwards because each push lands in front of the last: to put A, B before X, B
// goes first and then A, giving A, B, X.
void InsertFrontInOrder(std::deque<MSG>& msgs) {
  std::lock_guard<std::mutex> lock(g_mx);
  for (auto it = msgs.rbegin(); it != msgs.rend(); ++it) g_queue.push_front(*it);
}
}  // namespace

namespace fenplat {

namespace {
const uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

std::u16string Utf8ToUtf16(const char* pszUtf8) { return DecodeUtf8(pszUtf8); }

uint32_t Cp1252ToCodePoint(BYTE b) {
  if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80] ? kHigh[b - 0x80] : 0xFFFD;
  return b;
}

// Code points 0x80 to 0x9F are not taken over as bytes, since those bytes carry other characters:
// 0x2026 is found at index 5 and gives 0x85, but code point 0x85 itself gives -1.
int CodePointToCp1252(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] && kHigh[i] == cp) return 0x80 + i;
  return -1;
}

void ResetMessageQueue() {
  {
    // The inner block ends this lock before SetMousePos below takes the same mutex; holding it
    // until then would deadlock.
    std::lock_guard<std::mutex> lock(g_mx);
    g_queue.clear();
    g_bQuit = false;
    g_nQuitCode = 0;
  }
  g_bActive = false;
  g_bComposing = false;
  g_bImeOff = false;
  g_sComp.clear();
  g_sResult.clear();
  g_nCompCursor = 0;
  SetMousePos(0, 0);
  ResetKeyState();
  detail::ResetMenuState();
}

size_t GetQueuedMessageCount() {
  std::lock_guard<std::mutex> lock(g_mx);
  return g_queue.size();
}

void InjectKey(UINT vk, bool bDown) {
  HWND hMain = GetMainWindow();
  if (!hMain || vk == 0 || vk > 0xFE) return;
  if (bDown && MenuKey(vk)) return;
  // Has to be read before SetAsyncKeyDown: a key already down makes this press a repeat, which bit
  // 30 below reports.
  bool bWasDown = (GetAsyncKeyState(static_cast<int>(vk)) & 0x8000) != 0;
  SetAsyncKeyDown(vk, bDown);
  UINT generic = GenericVk(vk);
  // Read after the update, so Alt's own press counts as Alt held, while its release no longer does
  // and needs the extra VK_MENU case in bSys.
  bool bAlt = (GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
  bool bCtrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  bool bExt = false;
  UINT scan = VkToScanCode(vk, &bExt);
  // Packs lParam as Windows does, starting with a repeat count of 1. With scan code 0x1E and no
  // modifiers, a first press gives 0x001E0001, and the release adds bits 30 and 31 for 0xC01E0001.
  DWORD lp = 1u | (scan << 16);
  if (bExt) lp |= 1u << 24;
  // Alt without Ctrl makes system keys; the Alt key's own release is one too.
  bool bSys = (bAlt && !bCtrl) || vk == VK_F10 || (!bDown && (generic == VK_MENU) && !bCtrl);
  if (bAlt && !bCtrl) lp |= 1u << 29;
  if (!bDown || bWasDown) lp |= 1u << 30;
  if (!bDown) lp |= 1u << 31;
  UINT msg = bDown ? (bSys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (bSys ? WM_SYSKEYUP : WM_KEYUP);
  Post(hMain, msg, generic, static_cast<LPARAM>(lp));
}

void InjectMouseMove(int x, int y) {
  HWND hMain = GetMainWindow();
  SetMousePos(x, y);
  if (!hMain) return;
  MSG m = MakeMsg(hMain, WM_MOUSEMOVE, GetMouseKeyFlags(), MAKELPARAM(x, y));
  // Just the newest entry is compared, so a move, a click and another move stay three messages and
  // the click keeps its place on the path.
  std::lock_guard<std::mutex> lock(g_mx);
  // Like Windows, only the latest of several waiting moves is kept.
  if (!g_queue.empty() && g_queue.back().message == WM_MOUSEMOVE && g_queue.back().hwnd == hMain)
    g_queue.back() = m;
  else
    g_queue.push_back(m);
}

void InjectMouseButton(int button, bool bDown, int x, int y, bool bDouble) {
  HWND hMain = GetMainWindow();
  SetMousePos(x, y);
  if (!hMain || button < 0 || button > 2) return;
  static const UINT kVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  static const UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const UINT kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static const UINT kDbl[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
  SetAsyncKeyDown(kVk[button], bDown);
  UINT msg = bDown ? kDown[button] : kUp[button];
  if (bDown && bDouble && (GetWindowClassStyle(hMain) & CS_DBLCLKS)) msg = kDbl[button];
  Post(hMain, msg, GetMouseKeyFlags(), MAKELPARAM(x, y));
}

void InjectText(const char* pszUtf8) {
  HWND hMain = GetMainWindow();
  if (!hMain || !pszUtf8 || !pszUtf8[0]) return;
  std::u16string text = DecodeUtf8(pszUtf8);
  if (g_bComposing) {
    // Text committed by the input method ends the composition with a result string.
    g_sResult = text;
    // The strings change before the messages are posted, since a message carries just the first
    // unit and its handler fetches the rest through ImmGetCompositionStringA or W.
    g_sComp.clear();
    g_nCompCursor = 0;
    g_bComposing = false;
    Post(hMain, WM_IME_COMPOSITION, text.empty() ? 0 : text[0], GCS_RESULTSTR);
    Post(hMain, WM_IME_ENDCOMPOSITION, 0, 0);
    return;
  }
  std::deque<MSG> msgs;
  ForEachCodePoint(text, [&](uint32_t cp) { msgs.push_back(CharMsg(hMain, cp)); });
  // The characters go in under one lock, so a worker's message cannot land in the middle of the
  // text.
  std::lock_guard<std::mutex> lock(g_mx);
  for (auto& m : msgs) g_queue.push_back(m);
}

// Keeps the messages in order: the first text posts WM_IME_STARTCOMPOSITION before its update,
// later ones just update, and empty or null text posts a last update and the end, or nothing if no
// composition was running.
void InjectComposition(const char* pszUtf8, int nCursor) {
  HWND hMain = GetMainWindow();
  if (!hMain || g_bImeOff) return;
  std::u16string text = DecodeUtf8(pszUtf8);
  if (text.empty()) {
    if (!g_bComposing) return;
    g_bComposing = false;
    g_sComp.clear();
    g_nCompCursor = 0;
    Post(hMain, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
    Post(hMain, WM_IME_ENDCOMPOSITION, 0, 0);
    return;
  }
  if (!g_bComposing) {
    g_bComposing = true;
    Post(hMain, WM_IME_STARTCOMPOSITION, 0, 0);
  }
  g_sComp = text;
  g_nCompCursor = nCursor < 0 ? 0 : nCursor;
  Post(hMain, WM_IME_COMPOSITION, text[0], GCS_COMPSTR | GCS_CURSORPOS);
}

void InjectActivate(bool bActive) {
  if (bActive == g_bActive) return;
  g_bActive = bActive;
  HWND hMain = GetMainWindow();
  if (hMain) Post(hMain, WM_ACTIVATEAPP, bActive ? TRUE : FALSE, 0);
}

bool IsAppActive() { return g_bActive; }

}  // namespace fenplat

namespace fenplat::detail {

void RemoveMessagesFor(HWND hWnd) {
  std::lock_guard<std::mutex> lock(g_mx);
  for (auto it = g_queue.begin(); it != g_queue.end();) it = it->hwnd == hWnd ? g_queue.erase(it) : it + 1;
}

void PostToMain(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hMain = GetMainWindow();
  if (hMain) Post(hMain, msg, wParam, lParam);
}

// Sends instead of posting, so the window procedure has handled the activation before this
// returns. The flag is set first, so a later focus event meets no change in InjectActivate and
// posts no second message.
void NoteShownActive() {
  if (g_bActive) return;
  g_bActive = true;
  HWND hMain = GetMainWindow();
  if (hMain) SendMessageA(hMain, WM_ACTIVATEAPP, TRUE, 0);
}

POINT LastMousePos() {
  std::lock_guard<std::mutex> lock(g_mx);
  return g_ptMouse;
}

}  // namespace fenplat::detail

BOOL PeekMessageA(LPMSG pMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (!pMsg) return FALSE;
  // Must run before the lock below: it turns SDL events into posts, and those take g_mx
  // themselves.
  fenplat::PumpEvents();
  bool bRemove = (wRemoveMsg & PM_REMOVE) != 0;
  MSG found{};
  bool bFound = false;
  {
    std::lock_guard<std::mutex> lock(g_mx);
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
      if (!Matches(*it, hWnd, wMsgFilterMin, wMsgFilterMax)) continue;
      found = *it;
      bFound = true;
      if (bRemove) g_queue.erase(it);
      break;
    }
    // WM_QUIT waits until nothing else matches. Unlike Windows it obeys the id filter, so a
    // filtered removal (dropping clicks) cannot swallow it.
    if (!bFound && g_bQuit && !hWnd &&
        ((wMsgFilterMin == 0 && wMsgFilterMax == 0) || (WM_QUIT >= wMsgFilterMin && WM_QUIT <= wMsgFilterMax))) {
      // WM_QUIT is made on demand from the flag; a look without PM_REMOVE leaves the flag set, so
      // it is found again.
      found = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(g_nQuitCode), 0);
      bFound = true;
      if (bRemove) g_bQuit = false;
    }
  }
  if (!bFound) return FALSE;
  if (bRemove) NoteRemoved(found);
  *pMsg = found;
  return TRUE;
}

BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Worker threads post too; the window table is the window thread's, so only null is checked here
  // and a message for a window that is gone is dropped when it comes to be dispatched.
  Post(hWnd, msg, wParam, lParam);
  return TRUE;
}

LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = fenplat::GetWindowProc(hWnd);
  return proc ? proc(hWnd, msg, wParam, lParam) : 0;
}

BOOL TranslateMessage(const MSG* pMsg) {
  if (!pMsg || !IsKeyMsg(pMsg->message)) return FALSE;
  if (pMsg->message != WM_KEYDOWN) return TRUE;
  UINT vk = static_cast<UINT>(pMsg->wParam);
  int ch = -1;
  bool bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  // These four virtual keys have the same numbers as their control characters, so the code is
  // passed on as it is. Ctrl+C gives 'C' - 'A' + 1 = 3.
  if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE)
    ch = static_cast<int>(vk);
  else if (bCtrl && vk >= 'A' && vk <= 'Z')
    ch = static_cast<int>(vk - 'A' + 1);
  if (ch >= 0) PushFront(MakeMsg(pMsg->hwnd, WM_CHAR, static_cast<WPARAM>(ch), pMsg->lParam));
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* pMsg) {
  if (!pMsg || !pMsg->hwnd) return 0;
  return SendMessageA(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}

LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessageA(hWnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hWnd, SW_MINIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hWnd, SW_RESTORE);
          break;
        default:  // the window is never resized or moved by the system
          break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29, set by InjectKey while Alt is held without Ctrl, makes this Alt+F4. The posted
      // command waits behind input already queued, then leads through WM_CLOSE to DestroyWindow
      // unless the window procedure steps in.
      if (wParam == VK_F4 && (lParam & (1 << 29))) PostMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_IME_COMPOSITION:
      // An unhandled result string becomes WM_IME_CHAR messages, which become characters.
      if ((lParam & GCS_RESULTSTR) && !g_sResult.empty()) {
        std::deque<MSG> msgs;
        ForEachCodePoint(g_sResult, [&](uint32_t cp) { msgs.push_back(MakeMsg(hWnd, WM_IME_CHAR, cp, 1)); });
        InsertFrontInOrder(msgs);
      }
      return 0;
    case WM_IME_CHAR:
      // The character goes ahead of the WM_IME_CHAR messages still waiting from the same result
      // string, so the text keeps its order.
      PushFront(CharMsg(hWnd, static_cast<uint32_t>(wParam)));
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return 0;
  }
}

// Sets a flag rather than queueing, so messages already waiting are still read first. A second
// call before the quit is read replaces the exit code.
void PostQuitMessage(int nExitCode) {
  std::lock_guard<std::mutex> lock(g_mx);
  g_bQuit = true;
  g_nQuitCode = nExitCode;
}

namespace {
struct ImeContext {
  int unused;
};
ImeContext g_imc;
HIMC ImcHandle() { return reinterpret_cast<HIMC>(&g_imc); }

const std::u16string* ImeString(DWORD dwIndex) {
  if (dwIndex == GCS_COMPSTR) return &g_sComp;
  if (dwIndex == GCS_RESULTSTR) return &g_sResult;
  return nullptr;
}
}  // namespace

HIMC ImmGetContext(HWND hWnd) { return fenplat::detail::FindWindowRec(hWnd) && !g_bImeOff ? ImcHandle() : nullptr; }

BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

// Null turns the input method off and a handle turns it on. The returned handle can be passed back
// later to restore the former state; it is null if the method was already off or the window is
// unknown.
HIMC ImmAssociateContext(HWND hWnd, HIMC hImc) {
  if (!fenplat::detail::FindWindowRec(hWnd)) return nullptr;
  HIMC old = g_bImeOff ? nullptr : ImcHandle();
  g_bImeOff = hImc == nullptr;
  return old;
}

// Lengths are in bytes and no terminator is written; without a buffer the result is the size
// needed. GCS_CURSORPOS gives the cursor as the result and leaves the buffer alone.
LONG ImmGetCompositionStringW(HIMC hImc, DWORD dwIndex, LPVOID pBuf, DWORD dwBufLen) {
  if (hImc != ImcHandle()) return -1;
  if (dwIndex == GCS_CURSORPOS) return g_nCompCursor;
  const std::u16string* s = ImeString(dwIndex);
  if (!s) return -1;
  DWORD bytes = static_cast<DWORD>(s->size() * sizeof(char16_t));
  if (!pBuf || dwBufLen == 0) return static_cast<LONG>(bytes);
  // A short buffer is rounded down to whole units: two units need 4 bytes, and a buffer of 3 gets
  // 2.
  DWORD n = bytes < dwBufLen ? bytes : dwBufLen & ~1u;
  std::memcpy(pBuf, s->data(), n);
  return static_cast<LONG>(n);
}

LONG ImmGetCompositionStringA(HIMC hImc, DWORD dwIndex, LPVOID pBuf, DWORD dwBufLen) {
  if (hImc != ImcHandle()) return -1;
  if (dwIndex == GCS_CURSORPOS) return g_nCompCursor;
  const std::u16string* s = ImeString(dwIndex);
  if (!s) return -1;
  // Converts by code point, so a surrogate pair becomes a single '?'.
  std::string out;
  ForEachCodePoint(*s, [&](uint32_t cp) {
    int b = fenplat::CodePointToCp1252(cp);
    out.push_back(static_cast<char>(b >= 0 ? b : '?'));
  });
  if (!pBuf || dwBufLen == 0) return static_cast<LONG>(out.size());
  DWORD n = out.size() < dwBufLen ? static_cast<DWORD>(out.size()) : dwBufLen;
  std::memcpy(pBuf, out.data(), n);
  return static_cast<LONG>(n);
}
