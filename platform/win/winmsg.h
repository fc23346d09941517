// The window message queue: one FIFO for the window thread that carries input and posted messages
// in the order they happened, with the Windows retrieval and dispatch calls over it.
#pragma once

#include <string>

#include "platform/win/windef.h"

#define CALLBACK

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_GETMINMAXINFO 0x0024
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_DISPLAYCHANGE 0x007E
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_UNICHAR 0x0109
#define WM_IME_STARTCOMPOSITION 0x010D
#define WM_IME_ENDCOMPOSITION 0x010E
#define WM_IME_COMPOSITION 0x010F
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_IME_CHAR 0x0286
#define WM_USER 0x0400
#define WM_APP 0x8000

#define UNICODE_NOCHAR 0xFFFF

// WM_SYSCOMMAND codes.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120

// WM_SIZE types.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// PeekMessageA removal flags.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// WM_ACTIVATE states.
#define WA_INACTIVE 0
#define WA_ACTIVE 1

// Removes (PM_REMOVE) or copies the oldest message for hwnd (null: any window and thread
// messages) whose id lies in min..max (both 0: any). With the SDL backend pending SDL events are
// read into the queue first. WM_QUIT comes once PostQuitMessage was called and nothing else waits,
// so a loop always sees it before it next idles.
BOOL PeekMessageA(LPMSG pMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Appends a message; safe from any thread. A message for a window that is gone by the time it is
// dispatched is dropped; null posts a thread message that DispatchMessageA ignores.
BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once and returns its result (0 for no window).
LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// WM_KEYDOWN of Backspace, Tab, Enter, Escape and Ctrl+letter places the character as WM_CHAR
// next in the queue. Printable text arrives as text input (WM_CHAR, WM_UNICHAR or IME messages).
BOOL TranslateMessage(const MSG* pMsg);
LRESULT DispatchMessageA(const MSG* pMsg);
LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);

namespace fenplat {

// Empties the queue and forgets a pending quit, the key state and the IME state (tests, restarts).
void ResetMessageQueue();
// Number of messages waiting (not counting a pending WM_QUIT).
size_t GetQueuedMessageCount();

// Feeding the queue as the input devices would. The messages go to the main window (nothing
// happens while there is none); key state, mouse buttons and modifiers are tracked here, so
// GetAsyncKeyState answers for injected input too. x and y are frame pixels.
void InjectKey(UINT vk, bool bDown);
void InjectMouseMove(int x, int y);
// button: 0 left, 1 right, 2 middle. bDouble gives the double-click message when the window
// class has CS_DBLCLKS.
void InjectMouseButton(int button, bool bDown, int x, int y, bool bDouble = false);
// Committed text (UTF-8): each character as WM_CHAR (Windows-1252 where it has one), else WM_UNICHAR.
void InjectText(const char* pszUtf8);
// An input-method composition in progress (UTF-8, cursor in characters); empty text ends it.
void InjectComposition(const char* pszUtf8, int nCursor);
// The application gaining or losing the focus (WM_ACTIVATEAPP on a change only).
void InjectActivate(bool bActive);
bool IsAppActive();

// Reads pending SDL events into the queue (SDL backend only; PeekMessageA calls it).
void PumpEvents();

// Windows-1252 byte for a code point, or -1 when it has none; and back (U+FFFD for unused bytes).
int CodePointToCp1252(uint32_t cp);
uint32_t Cp1252ToCodePoint(BYTE b);
// UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(const char* pszUtf8);

}  // namespace fenplat
