// The bar's menus by id: name, tab and the maker of each menu's class. Ids whose menu is not built
// yet have no maker and make no menu.
#pragma once

class CBarMenu;

struct CBarMenuInfo {
  int nId;
  const char* pszName;  // "GAME_BAR_MENUS_" + this
  int nTab;
  CBarMenu* (*pfnMake)();
};

// The entry of the id, null for ids that are no menu (4, 5, 8, 14, 23-26, 31, 34 and outside 1..42).
const CBarMenuInfo* FindBarMenuInfo(int nId);
