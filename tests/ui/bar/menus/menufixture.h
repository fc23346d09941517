// The real bar menus over the recording bar, a town made through the plot manager's public calls
// and texts whose values are their own keys (so a drawn text names the key it came from).
#pragma once

#include <string>
#include <vector>

#include "game/core/gameglobals.h"
#include "game/town/plothost.h"
#include "game/player/playerres.h"
#include "game/town/plotmgr.h"
#include "tests/ui/bar/barfakes.h"

namespace menufixture {

// "[string]" sections: each key's text is the key, then " %i" or " %s" when listed so.
inline std::string KeyTexts(const std::vector<std::string>& keys) {
  std::string s;
  for (const std::string& k : keys) {
    const size_t sp = k.find(' ');
    s += "[string]\nID=" + k.substr(0, sp) + "\nval=" + k + "\n\n";
  }
  return s;
}

struct CButton {
  int nId;
  int x;
  std::string sSet;
  bool bDisabled;
  bool operator==(const CButton& o) const {
    return nId == o.nId && x == o.x && sSet == o.sSet && bDisabled == o.bDisabled;
  }
};
inline std::ostream& operator<<(std::ostream& os, const CButton& b) {
  return os << "{" << b.nId << ", " << b.x << ", " << b.sSet << ", " << b.bDisabled << "}";
}

class CMenuWorld : public barfakes::CBarWorld {
 public:
  explicit CMenuWorld(const std::vector<std::string>& keys = {})
      : CBarWorld(nullptr), m_sTexts(KeyTexts(keys)) {
    if (!m_sTexts.empty()) g_GameInfo.Load(m_sTexts.c_str(), static_cast<int>(m_sTexts.size()), nullptr);
    CBarMenuHolder::SetMenuMaker(nullptr);
    SetBarTown(nullptr);
    g_PlotMgr.Reset();
    SetLevel(20, 2);
    SetTownHost(&host);
    env.AddImage(kBarPlates, 1, 1002, 120);
  }
  ~CMenuWorld() {
    g_BottomBar.Term();
    SetTownHost(nullptr);
    g_PlotMgr.Reset();
    SetLevel(1, 2);
  }

  static void SetLevel(int nLevel, int nTrack) {
    CTownLevel level;
    level.nLevel = nLevel;
    g_PlotMgr.SetLevel(level);
    g_nCurrentTrack = nTrack;
    g_nGameMode = 0;
  }
  // A lot of the model and owner, selected.
  static CPlot* SelectLot(int nModel, int nOwner, int nState = kPlotNormal) {
    CPlot* p = g_PlotMgr.AddPlot(100 + 40 * g_PlotMgr.GetPlotCount(), 200, 0);
    if (!p || !g_PlotMgr.PlaceBuilding(p->m_nIndex, nModel, nOwner, false, false)) return nullptr;
    p->m_nState = nState;
    g_PlotMgr.Select(p);
    return p;
  }

  // The play screen's side of the town: the lots' menus open on the bar.
  struct CHost : CTownHost {
    void OpenMenu(int nMenu, bool bPost) override { g_BottomBar.OpenMenu(nMenu, bPost); }
  } host;

  // The buttons on the play page now, in the order they were made (the latest making of an id).
  std::vector<CButton> Buttons() {
    std::vector<CButton> out;
    for (size_t i = env.made.size(); i-- > 0;) {
      const auto& m = env.made[i];
      CFenGuiElement* p = env.page.FindElement(m.nId);
      bool bSeen = false;
      for (const CButton& b : out) bSeen |= b.nId == m.nId;
      if (p && !bSeen) out.insert(out.begin(), {m.nId, m.x, m.sSet, p->Has(FENGUI_DISABLED)});
    }
    return out;
  }
  // The texts drawn since the log was last cleared.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const std::string& s : env.log)
      if (s.rfind("text ", 0) == 0) {
        const size_t a = s.find('"'), b = s.rfind('"');
        out.push_back(s.substr(a + 1, b - a - 1));
      }
    return out;
  }
  bool Drew(const std::string& sText) const {
    for (const std::string& s : Texts())
      if (s == sText) return true;
    return false;
  }
  // Points at the button (0: empty plate) as a resting pointer does and lets the bar see it, with
  // a fresh log; the menu then draws the button's page.
  void Hover(int nId) {
    env.ptPointer = POINT{330, 745};
    g_BottomBar.Update();
    for (const auto& m : env.made)
      if (m.nId == nId) env.ptPointer = POINT{m.x, kMenuY};
    env.log.clear();
    if (nId != 0) {
      g_BottomBar.Update();
    } else if (CBarMenu* p = g_BottomBar.GetHolder().GetMenu()) {
      p->OnHover(0);
    }
  }
  // Presses where the pointer is: a disabled button there is a refused click.
  void Press() {
    env.bPressed = true;
    env.log.clear();
    g_BottomBar.Update();
    env.bPressed = false;
  }
  static constexpr int kMenuY = 694;
  // The commands the menu posted, taken out of the queue.
  std::vector<std::pair<int, LPARAM>> Posted() { return env.DrainCommands(); }
  // Runs the posted bar commands as the play screen does.
  void RunPosted() {
    for (auto& c : env.DrainCommands())
      if (c.first == kCmdOpenBarMenu) g_BottomBar.OpenMenu(static_cast<int>(c.second), false);
  }

 private:
  std::string m_sTexts;
};

}  // namespace menufixture
