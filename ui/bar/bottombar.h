// The strip along the bottom of the play screen: the tab headers above a plate on which one menu
// is open at a time. One global object binds the resource watcher, the tab set and the menu holder.
#pragma once

#include <cstdint>

#include "ui/bar/barmenuholder.h"
#include "ui/bar/bartabs.h"

constexpr int kCmdOpenBarMenu = 45223;
constexpr int kCmdCycleBarMode = 45229;

class CBottomBar {
 public:
  CBottomBar() { Reset(); }
  ~CBottomBar() { m_Holder.Clear(); }
  CBottomBar(const CBottomBar&) = delete;
  CBottomBar& operator=(const CBottomBar&) = delete;

  // The second value is ignored.
  bool Init(int nMode, int nIgnored);
  void Term();
  void Reset();
  bool Update();
  void Redraw();
  // post: the menu opens when the posted command 45223 (parameter: the id) comes back.
  bool OpenMenu(int nId, bool bPost);
  bool SetMode(int nMode);
  void CycleMode();
  CBarTab* GetTab(int nId);
  CBarTab* GetCurrentTab();
  int GetCurrentTabId();
  int GetOpenMenuId() const;
  int GetHoverId() const;
  void LockTabs();
  void UnlockTabs();
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  CBarMenuHolder& GetHolder() { return m_Holder; }
  CBarTabs& GetTabs() { return m_Tabs; }
  CResWatcher& GetWatcher() { return m_Watcher; }
  int GetMode() const { return m_nMode; }

  bool m_bActive = false;
  bool m_bRedraw = false;
  bool m_bTabsLocked = false;
  bool m_bTutorial = false;

 private:
  bool m_bPartA = false;
  CResWatcher m_Watcher;
  bool m_bPartB = false;
  CBarMenuHolder m_Holder;
  CBarTabs m_Tabs;
  int32_t m_nMode = 1;
};

extern CBottomBar g_BottomBar;

// The bar's tabs, the town's input lock and every lot locked (while a sign is up) or freed.
void LockBottomBar();
void UnlockBottomBar();
// The open menu is rebuilt (and the goals evaluated) once at the next frame.
void RequestBarRefresh();

bool AddForwardAnimation(int x, int y, const char* pszSuffix);
bool AddTabFlash(const CBarTab* pTab);

// The tutorial's button gates on the open menu's buttons (until the menu is rebuilt).
void TutorialGateLotButtons(bool bOn);
void TutorialFreeConstructHouse();
void TutorialGateHouseUpgradeOnly();
void TutorialFreeHouseUpgrade();
void TutorialGateUpgradeOptions();
void TutorialFreeUpgradeOptions();
void TutorialGateHouseUpgrade();
void TutorialGateHouseSellOnly();
void TutorialFreeHouseSell();
void TutorialGateUnlistDemolish();
void TutorialGateOfferReject();
void TutorialGateHouseButtons();
void TutorialGateHouseBuy();
void TutorialGateHouseBuyOnly();
void TutorialGateMaterialsFirstOnly();
void TutorialGateMaterialsAll();
void TutorialGateFirstHouseModel();
void TutorialGateLotConstructHouse();
void TutorialGateLotFreeConstructHouse();
