// The lot menus over the bar's fakes and a real town: a plot manager with lots placed by the test,
// a recording town host, texts whose value is their own key, and the buttons a menu made.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/core/gameglobals.h"
#include "game/goals/goalbase.h"
#include "game/town/plotmgr.h"
#include "tests/game/player/resfakes.h"
#include "tests/game/town/plotfakes.h"
#include "tests/ui/bar/barfakes.h"

namespace lotfakes {

// The env with the image set of each button it made.
class CSetsEnv : public barfakes::CFakeBarEnv {
 public:
  CFenGuiElement* MakeButton(int nId, int x, int y, int nDepth, const char* pszSet, DWORD dwStyle) override {
    sets[nId] = pszSet ? pszSet : "";
    xs[nId] = x;
    return CFakeBarEnv::MakeButton(nId, x, y, nDepth, pszSet, dwStyle);
  }
  std::map<int, std::string> sets;
  std::map<int, int> xs;  // the centre asked for
};

// "[string]" sections whose text is the key, with " %s" or " %i" where a test wants the argument.
inline std::string KeyTexts(const std::vector<std::string>& keys) {
  std::string s;
  for (const std::string& k : keys) {
    const size_t blank = k.find(' ');
    s += "[string]\nID=" + k.substr(0, blank) + "\nval=" + k + "\n\n";
  }
  return s;
}

// A menu whose hovered id the test sets, also for commands that have no button.
template <class M>
class Hoverable : public M {
 public:
  void SetHovered(int nId) { this->m_nHovered = nId; }
};

class LotMenuTest : public TownTest {
 protected:
  CSetsEnv env;
  // Kept from before the test; table cases set up again inside one test.
  const bool m_bWasEnglish = g_bEnglish;

  void SetUp() override {
    TownTest::SetUp();
    fenplat::ResetMessageQueue();
    g_bEnglish = false;
    SetLevel(40);
    env.log.clear();
    env.sets.clear();
    env.xs.clear();
    env.bTutorialLevel = env.bTutorialActive = false;
    SetBarEnv(&env);
    SetBarTown(nullptr);
    g_BottomBar.Term();
    g_BottomBar.Init(1, 1);
  }
  void TearDown() override {
    g_BottomBar.Term();
    SetBarEnv(nullptr);
    TownTest::TearDown();
    g_bEnglish = m_bWasEnglish;
    CBarMenuHolder::SetMenuMaker(nullptr);
    g_PlayerRes.Reset();
    ResetGameInfo();
    fenplat::ResetMessageQueue();
  }
  void Texts(const std::vector<std::string>& keys) {
    ResetGameInfo();
    const std::string s = KeyTexts(keys);
    g_GameInfo.Load(s.c_str(), static_cast<int>(s.size()), nullptr);
  }
  void SetLevel(int n) { SetLevelNumber(n); }
  // A lot with the building, selected.
  CPlot& Lot(int nModel, int nOwner = kOwnerPlayer, bool bRundown = false) {
    const int n = g_PlotMgr.GetPlotCount();
    CPlot* p = g_PlotMgr.AddPlot(60 + 120 * (n % 8), 120 + 150 * (n / 8), 0);
    EXPECT_NE(p, nullptr);
    EXPECT_TRUE(g_PlotMgr.PlaceBuilding(p->m_nIndex, nModel, nOwner, bRundown, false));
    g_PlotMgr.Select(p);
    return *p;
  }
  // The buttons on the page as "id@x" in the order of x, "!" before a locked one.
  std::string Buttons(std::initializer_list<int> ids) {
    std::map<int, std::string> byX;
    for (int id : ids) {
      const CFenGuiElement* p = env.page.FindElement(id);
      if (!p) continue;
      const int x = env.xs[id];
      byX[x * 10000 + id] = (p->Has(FENGUI_DISABLED) ? "!" : "") + std::to_string(id) + "@" + std::to_string(x);
    }
    std::string s;
    for (const auto& [k, v] : byX) s += (s.empty() ? "" : " ") + v;
    return s;
  }
  std::vector<std::string> Said() const {
    std::vector<std::string> out;
    for (const std::string& s : env.log)
      if (s.rfind("say ", 0) == 0) out.push_back(s.substr(4));
    return out;
  }
  // The quoted texts the plate drew, in order.
  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    for (const std::string& s : env.log) {
      if (s.rfind("text ", 0) != 0) continue;
      const size_t a = s.find('"'), b = s.rfind('"');
      if (a != std::string::npos && b > a) out.push_back(s.substr(a + 1, b - a - 1));
    }
    return out;
  }
  bool DrewText(const std::string& text) const {
    for (const std::string& s : Drawn())
      if (s == text) return true;
    return false;
  }
  // The plate drawn again with the pointer on a button (0: nothing).
  template <class M>
  void Hover(M& menu, int nId) {
    env.log.clear();
    env.AddImage(kBarPlates, 1);
    menu.SetHovered(nId);
    menu.OnHover(nId);
  }
};

}  // namespace lotfakes
