/*
 * Keeps menus and accelerator tables in maps under numeric handles, and turns mouse clicks and key
 * messages into WM_COMMAND. Tables registered by name become live menus or accelerator handles
 * when they are loaded. The mouse handlers look up the main window's menu, lay it out afresh from
 * the shared open and hover state, hit-test the rectangles and then change that state. A menu pick
 * is posted to the window, while an accelerator is sent and so handled before the call returns. A
 * guard object in the mouse and Escape handlers presents the frame again if the state changed.
 */
#include "platform/ui/winmenu.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/fenbackend.h"
#include "platform/ui/winmenuint.h"
#include "platform/video/ddpresent.h"
#include "platform/win/wininternal.h"
#include "platform/win/winkeys.h"
#include "platform/win/winwnd.h"

namespace fenplat::detail {
namespace {
std::map<HMENU, std::unique_ptr<MenuRec>> g_menus;
uintptr_t g_nextMenu = 0x2000;

// Holds only a pointer to the registered array, unlike the accelerator resources, whose entries
// are copied at registration.
struct MenuResource {
  const FENMENUITEM* pItems;
  int nCount;
};
std::map<std::string, MenuResource> g_menuResources;
std::map<std::string, std::vector<ACCEL>> g_accelResources;
std::map<HACCEL, std::vector<ACCEL>> g_accels;
uintptr_t g_nextAccel = 0x3000;

// One state serves the whole program; nOpen indexes the main menu's items and nHover those of the
// open popup.
MenuState g_state;

// Handles are counter values, not pointers, and are not handed out twice, so a destroyed menu's
// handle finds nothing instead of another menu.
HMENU NewMenu(bool bPopup) {
  HMENU h = reinterpret_cast<HMENU>(g_nextMenu);
  g_nextMenu += 0x10;
  auto rec = std::make_unique<MenuRec>();
  rec->bPopup = bPopup;
  g_menus[h] = std::move(rec);
  return h;
}

// Builds one level of a menu resource; stops at the item flagged MF_END or the table's end.
void BuildLevel(HMENU hMenu, const FENMENUITEM* pItems, int nCount, int* pIndex, int nDepth) {
  while (*pIndex < nCount) {
    // The index is shared with the recursive calls, so a parent level resumes after its child's
    // last item. With File (popup), Open, Exit (MF_END), Help (popup, MF_END), About (MF_END), the
    // inner call for File consumes Open and Exit, and the outer loop goes on at Help.
    const FENMENUITEM& it = pItems[(*pIndex)++];
    UINT flags = it.flags & ~MF_END;
    if ((flags & MF_POPUP) && nDepth < 4) {
      HMENU hSub = NewMenu(true);
      BuildLevel(hSub, pItems, nCount, pIndex, nDepth + 1);
      AppendMenuA(hMenu, flags, reinterpret_cast<UINT_PTR>(hSub), it.text);
    } else {
      AppendMenuA(hMenu, flags & ~MF_POPUP, it.id, it.text);
    }
    // Tests the row's own flag after its submenu is built, so a popup that is last in its level
    // still gets its items first.
    if (it.flags & MF_END) return;
  }
}
}  // namespace

MenuRec* FindMenu(HMENU h) {
  auto it = g_menus.find(h);
  return it == g_menus.end() ? nullptr : it->second.get();
}

MenuState& GetMenuState() { return g_state; }

// Does not present the frame, unlike CloseMenu.
void ResetMenuState() { g_state = MenuState{}; }

HMENU MainMenu() {
  HWND hMain = GetMainWindow();
  WindowRec* pRec = FindWindowRec(hMain);
  if (!pRec || !pRec->hMenu) return nullptr;
  // SDL's desktop full-screen flag includes this bit, so both full-screen modes hide the strip.
  if (pRec->pSdl && (SDL_GetWindowFlags(pRec->pSdl) & SDL_WINDOW_FULLSCREEN)) return nullptr;
  // The window may still hold the handle of a menu that was destroyed; the lookup turns that into
  // null.
  return FindMenu(pRec->hMenu) ? pRec->hMenu : nullptr;
}

// "&Save\tCtrl+S" gives "Save", and "A&&B" gives "A&B". Without a tab the whole text is the label.
std::string LabelText(const std::string& text) {
  std::string out;
  size_t tab = text.find('\t');
  std::string label = text.substr(0, tab);
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size() && label[i + 1] != '&') continue;
    if (label[i] == '&') ++i;
    out.push_back(label[i]);
  }
  return out;
}

std::string AccelText(const std::string& text) {
  size_t tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Computes everything from the current items and state, so a result is stale once nOpen changes.
// The popup rectangles stay empty while none is open.
MenuLayout LayoutMenu(HMENU hMenu) {
  MenuLayout lay;
  MenuRec* pBar = FindMenu(hMenu);
  if (!pBar) return lay;
  int x = 4;
  for (size_t i = 0; i < pBar->items.size(); ++i) {
    // The 16 pixels are 8 of padding on each side: a 30 pixel label makes the first title span x 4
    // to 50, and the next starts at 50.
    int w = TextWidth(LabelText(pBar->items[i].text)) + 16;
    lay.top.push_back(RECT{x, 0, x + w, kMenuStripHeight});
    x += w;
  }
  if (g_state.nOpen >= 0 && g_state.nOpen < static_cast<int>(pBar->items.size())) {
    MenuRec* pPop = FindMenu(pBar->items[g_state.nOpen].hSub);
    if (pPop) {
      int labelW = 0, accelW = 0;
      for (auto& it : pPop->items) {
        labelW = std::max(labelW, TextWidth(LabelText(it.text)));
        accelW = std::max(accelW, TextWidth(AccelText(it.text)));
      }
      // With labels up to 60 wide and accelerators up to 40, the width is 12 + 60 + 28 + 40 + 12 =
      // 152 and the accelerator column starts 100 from the left edge. A popup without accelerator
      // texts drops that column and its gap.
      int w = 12 + labelW + (accelW ? 28 + accelW : 0) + 12;
      int left = lay.top[g_state.nOpen].left;
      int y = kMenuStripHeight + 2;
      for (auto& it : pPop->items) {
        int h = (it.flags & MF_SEPARATOR) ? 8 : 20;
        lay.items.push_back(RECT{left + 2, y, left + w - 2, y + h});
        y += h;
      }
      lay.popup = RECT{left, kMenuStripHeight, left + w, y + 2};
      lay.accelX = left + 12 + labelW + 28;
    }
  }
  return lay;
}

// Right and bottom edges are exclusive, so a point on the edge between two neighbours hits just
// one of them.
int HitRect(const std::vector<RECT>& rects, int x, int y) {
  for (size_t i = 0; i < rects.size(); ++i)
    if (x >= rects[i].left && x < rects[i].right && y >= rects[i].top && y < rects[i].bottom)
      return static_cast<int>(i);
  return -1;
}

}  // namespace fenplat::detail

using namespace fenplat::detail;

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR pszNewItem) {
  MenuRec* pRec = FindMenu(hMenu);
  if (!pRec) return FALSE;
  MenuItem item;
  item.flags = uFlags;
  if (uFlags & MF_POPUP) {
    item.hSub = reinterpret_cast<HMENU>(uIDNewItem);
    // A submenu has to exist before it is attached, which is why BuildLevel fills it first and
    // appends it afterwards.
    if (!FindMenu(item.hSub)) return FALSE;
  } else {
    item.id = static_cast<UINT>(uIDNewItem);
  }
  if (!(uFlags & MF_SEPARATOR) && pszNewItem) item.text = pszNewItem;
  pRec->items.push_back(item);
  return TRUE;
}

BOOL DestroyMenu(HMENU hMenu) {
  auto it = g_menus.find(hMenu);
  if (it == g_menus.end()) return FALSE;
  // The record leaves the map before its submenus are destroyed, so a menu reachable from itself
  // is not found again and the recursion ends.
  std::unique_ptr<MenuRec> rec = std::move(it->second);
  g_menus.erase(it);
  for (auto& item : rec->items)
    if (item.hSub) DestroyMenu(item.hSub);
  return TRUE;
}

// Each call builds a new tree of menus; DestroyMenu on the returned handle also destroys its
// submenus.
HMENU LoadMenuA(HINSTANCE, LPCSTR pszName) {
  if (!pszName || IS_INTRESOURCE(pszName)) return nullptr;
  auto it = g_menuResources.find(pszName);
  if (it == g_menuResources.end()) return nullptr;
  HMENU hMenu = CreateMenu();
  int i = 0;
  BuildLevel(hMenu, it->second.pItems, it->second.nCount, &i, 0);
  return hMenu;
}

int GetMenuItemCount(HMENU hMenu) {
  MenuRec* pRec = FindMenu(hMenu);
  return pRec ? static_cast<int>(pRec->items.size()) : -1;
}

HACCEL CreateAcceleratorTableA(const ACCEL* pAccel, int nCount) {
  if (!pAccel || nCount <= 0) return nullptr;
  HACCEL h = reinterpret_cast<HACCEL>(g_nextAccel);
  g_nextAccel += 0x10;
  g_accels[h] = std::vector<ACCEL>(pAccel, pAccel + nCount);
  return h;
}

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR pszName) {
  if (!pszName || IS_INTRESOURCE(pszName)) return nullptr;
  auto it = g_accelResources.find(pszName);
  if (it == g_accelResources.end() || it->second.empty()) return nullptr;
  // The new handle owns its own copy, so registering the name again leaves tables already loaded
  // unchanged.
  return CreateAcceleratorTableA(it->second.data(), static_cast<int>(it->second.size()));
}

BOOL DestroyAcceleratorTable(HACCEL hAccel) { return g_accels.erase(hAccel) ? TRUE : FALSE; }

int TranslateAcceleratorA(HWND hWnd, HACCEL hAccel, const MSG* pMsg) {
  if (!pMsg || !hWnd || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)) return 0;
  auto it = g_accels.find(hAccel);
  if (it == g_accels.end()) return 0;
  bool bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  bool bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  bool bAlt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  for (const ACCEL& a : it->second) {
    if (!(a.fVirt & FVIRTKEY) || a.key != pMsg->wParam) continue;
    // An entry for Ctrl+S is skipped while Shift is also down, so Ctrl+Shift+S can have an entry
    // of its own.
    if (bCtrl != ((a.fVirt & FCONTROL) != 0) || bShift != ((a.fVirt & FSHIFT) != 0) ||
        bAlt != ((a.fVirt & FALT) != 0))
      continue;
    // The table is not touched after this call, so the handler may destroy it. The 1 in the high
    // word tells an accelerator from a menu pick, which has 0.
    SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}

namespace fenplat {

void RegisterMenuResource(const char* pszName, const FENMENUITEM* pItems, int nCount) {
  if (!pszName || !pItems || nCount <= 0) return;
  g_menuResources[pszName] = MenuResource{pItems, nCount};
}

void RegisterAcceleratorResource(const char* pszName, const ACCEL* pAccel, int nCount) {
  if (!pszName || !pAccel || nCount <= 0) return;
  g_accelResources[pszName] = std::vector<ACCEL>(pAccel, pAccel + nCount);
}

int GetMenuStripHeight() { return MainMenu() ? kMenuStripHeight : 0; }

bool IsMenuOpen() { return g_state.nOpen >= 0; }

namespace {
// The frame is shown again only when something changed, so a change of the menu shows itself.
class ShowWhenChanged {
 public:
  ShowWhenChanged() : m_old(g_state) { ++s_nDepth; }
  // Only the outermost guard presents. When MenuMouseButton calls CloseMenu, the inner guard
  // leaves the depth at 1 and the outer one compares the state from before the whole click.
  ~ShowWhenChanged() {
    if (--s_nDepth == 0 && (m_old.nOpen != g_state.nOpen || m_old.nHover != g_state.nHover)) PresentPrimaryNow();
  }
  ShowWhenChanged(const ShowWhenChanged&) = delete;
  ShowWhenChanged& operator=(const ShowWhenChanged&) = delete;

 private:
  detail::MenuState m_old;
  static inline int s_nDepth = 0;
};
}  // namespace

void CloseMenu() {
  ShowWhenChanged show;
  g_state.nOpen = -1;
  g_state.nHover = -1;
}

bool MenuMouseMove(int x, int y) {
  ShowWhenChanged show;
  HMENU hMenu = MainMenu();
  if (!hMenu) return false;
  MenuLayout lay = LayoutMenu(hMenu);
  // With no popup open, only moves over the strip are taken; the rest are left to the caller.
  if (g_state.nOpen < 0) return y < kMenuStripHeight;
  int top = HitRect(lay.top, x, y);
  if (top >= 0 && top != g_state.nOpen) {
    g_state.nOpen = top;
    // The layout still describes the previous popup, so the hover is cleared and set by the next
    // move.
    g_state.nHover = -1;
    return true;
  }
  g_state.nHover = HitRect(lay.items, x, y);
  return true;
}

bool MenuMouseButton(HWND hWnd, int x, int y, bool bDown) {
  ShowWhenChanged show;
  HMENU hMenu = MainMenu();
  if (!hMenu) return false;
  MenuLayout lay = LayoutMenu(hMenu);
  bool bInStrip = y < kMenuStripHeight;
  if (bDown) {
    if (bInStrip) {
      int top = HitRect(lay.top, x, y);
      // Pressing the open title closes it, and pressing the strip beside the titles gives -1,
      // which closes too.
      g_state.nOpen = (top == g_state.nOpen) ? -1 : top;
      g_state.nHover = -1;
      return true;
    }
    if (g_state.nOpen < 0) return false;
    bool bInPopup = x >= lay.popup.left && x < lay.popup.right && y >= lay.popup.top && y < lay.popup.bottom;
    if (!bInPopup) CloseMenu();  // a click outside only closes the popup
    return true;
  }
  if (g_state.nOpen < 0) return bInStrip;
  int n = HitRect(lay.items, x, y);
  // Releasing over the title just pressed ends here, so the popup stays open for a second click or
  // a drag onto an item.
  if (n < 0) return true;
  MenuRec* pBar = FindMenu(hMenu);
  MenuRec* pPop = FindMenu(pBar->items[g_state.nOpen].hSub);
  if (!pPop || n >= static_cast<int>(pPop->items.size())) return true;
  const MenuItem& item = pPop->items[n];
  // Releasing on an item that cannot be picked is taken but leaves the popup open.
  if (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_POPUP)) return true;
  CloseMenu();
  PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(item.id, 0), 0);
  return true;
}

bool MenuKey(UINT vk) {
  ShowWhenChanged show;
  if (g_state.nOpen < 0 || vk != VK_ESCAPE) return false;
  CloseMenu();
  return true;
}

}  // namespace fenplat
