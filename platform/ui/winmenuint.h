// Menu records and layout shared by the menu logic and its drawing (platform/ only).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/winmenu.h"

namespace fenplat::detail {

struct MenuItem {
  UINT flags = 0;
  UINT id = 0;
  HMENU hSub = nullptr;
  std::string text;
};

struct MenuRec {
  bool bPopup = false;
  std::vector<MenuItem> items;
};

// Which top item's popup is open (-1: none) and which of its items the mouse is over.
struct MenuState {
  int nOpen = -1;
  int nHover = -1;
};

// Rectangles in window pixels, the strip starting at y 0.
struct MenuLayout {
  std::vector<RECT> top;
  std::vector<RECT> items;  // of the open popup
  RECT popup{};
  int accelX = 0;
};

MenuRec* FindMenu(HMENU h);
MenuState& GetMenuState();
// The main window's menu while the strip is shown, else null.
HMENU MainMenu();
MenuLayout LayoutMenu(HMENU hMenu);
int HitRect(const std::vector<RECT>& rects, int x, int y);
// An item's label without "&" marks and without the accelerator text after the tab; and that text.
std::string LabelText(const std::string& text);
std::string AccelText(const std::string& text);
// Width in pixels of a text in the strip's font.
int TextWidth(const std::string& text);

}  // namespace fenplat::detail
