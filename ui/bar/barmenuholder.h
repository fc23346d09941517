// The part of the bottom bar that owns the one open menu: makes menus by id, switches between
// them, ticks the open one, routes the bar's commands and saves which menu is open.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/bar/barmenu.h"

class CBarMenuHolder {
 public:
  using MenuMaker = CBarMenu* (*)(int nId);

  ~CBarMenuHolder();

  // A new, unopened menu of the table's class for the id, or null.
  CBarMenu* CreateMenu(int nId);
  // Closes and deletes the open menu, then opens the id's menu (0: none). A menu replaced while
  // one of its own commands runs is kept until that command returns.
  bool SetMenu(int nId);
  bool OnCommand(int nCommand);
  // Only while the level is played (sub-state 2).
  bool HandleCommand(int nCommand);
  bool Tick();
  void Redraw();
  void Clear();
  void Reset();
  void Setup();
  // The open menu is rebuilt once at the next tick, however often this is asked for.
  void RequestRefresh() { m_bRefresh = true; }
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  CBarMenu* GetMenu() const { return m_pMenu.get(); }
  // Replaces the table's makers (tests).
  static void SetMenuMaker(MenuMaker pfn);

  bool m_bActive = false;
  bool m_bRefresh = false;
  int32_t m_nLastCommand = 0;

 private:
  void Retire(std::unique_ptr<CBarMenu> pMenu);

  std::unique_ptr<CBarMenu> m_pMenu;
  // Menus replaced while a command of theirs runs, deleted when it returns.
  std::vector<std::unique_ptr<CBarMenu>> m_retired;
  int m_nDispatchDepth = 0;
};

void StopBarLoopSounds();
