// Menus, the menu strip the main window shows above its frame, and accelerator tables.
// Menu and accelerator resources are tables the program registers by name at start-up; LoadMenuA
// and LoadAcceleratorsA find them by that name.
#pragma once

#include "platform/win/windef.h"
#include "platform/win/winmsg.h"

struct SDL_Renderer;

#define MF_STRING 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_END 0x0080
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};

// One line of a menu resource, in the order of the resource script: MF_POPUP opens a popup whose
// items follow; MF_END marks the last item of its level.
struct FENMENUITEM {
  UINT flags;
  UINT id;
  const char* text;
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR pszNewItem);
BOOL DestroyMenu(HMENU hMenu);
HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR pszName);
int GetMenuItemCount(HMENU hMenu);

HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR pszName);
HACCEL CreateAcceleratorTableA(const ACCEL* pAccel, int nCount);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
// A WM_KEYDOWN or WM_SYSKEYDOWN matching an entry (key and exactly its Ctrl, Shift and Alt) is
// sent to the window as WM_COMMAND (MAKEWPARAM (cmd, 1), 0); nonzero then, and the key message
// must not be dispatched.
int TranslateAcceleratorA(HWND hWnd, HACCEL hAccel, const MSG* pMsg);

namespace fenplat {

// Resource tables; the arrays must stay alive (static data). A second registration of a name
// replaces the first.
void RegisterMenuResource(const char* pszName, const FENMENUITEM* pItems, int nCount);
void RegisterAcceleratorResource(const char* pszName, const ACCEL* pAccel, int nCount);

// The menu strip of the main window: its height in pixels above the 1024 by 768 frame (0 with
// no menu or in full screen). A main window with a menu hands DrawMenuStrip to the presenter as
// its overlay, drawn after the frame, so an open popup lies over the frame.
int GetMenuStripHeight();
void DrawMenuStrip(SDL_Renderer* pRenderer, int nWidth);

// Mouse input in window pixels relative to the top of the strip. True when the menu took it (a
// click on the strip or while a popup is open); an item click posts WM_COMMAND (id, 0).
bool MenuMouseButton(HWND hWnd, int x, int y, bool bDown);
bool MenuMouseMove(int x, int y);
// Escape closes an open popup; true when it did.
bool MenuKey(UINT vk);
bool IsMenuOpen();
void CloseMenu();

}  // namespace fenplat
