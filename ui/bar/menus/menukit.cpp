/*
 * Small helpers that several menus call: they add and remove button rows, answer refused presses,
 * report the level being played, and prepare names, pictures and amount rows. Apart from a cache
 * of menu names they keep no state, and they work through the bar environment, the town manager
 * and the menu passed in.
 */
#include "ui/bar/menus/menukit.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "engine/gui/fengui.h"
#include "game/core/gameglobals.h"
#include "game/player/gamerules.h"
#include "game/town/plotmgr.h"
#include "ui/bar/barenv.h"
#include "ui/bar/menus/menutable.h"

bool AddMenuButtons(CBarMenu& menu, const CMenuButton* pButtons, size_t nCount, int nShifted) {
  for (size_t i = 0; i < nCount; ++i) {
    const CMenuButton& b = pButtons[i];
    // Buttons added before a failure stay on the page; the caller has to remove them.
    if (!menu.AddButton(b.nId, b.x, kMenuButtonY, b.pszSet, b.bDisabled, false, nShifted)) return false;
  }
  return true;
}

void RemoveMenuButtons(const int* pIds, size_t nCount) {
  CFenGuiMgr* pPage = GetBarEnv()->GetPlayPage();
  if (!pPage) return;
  for (size_t i = 0; i < nCount; ++i) pPage->RemoveElementById(pIds[i]);
}

// Returns true in every case, so a button handler can return the call directly to mark the press
// as dealt with.
bool RefusePress(const char* pszTopic) {
  CBarEnv* pEnv = GetBarEnv();
  if (pEnv->IsTutorialLevel() && pEnv->IsTutorialActive()) return true;
  // With a null topic neither the remark nor the sound is tried.
  if (pszTopic && !pEnv->SayWorker(pszTopic)) pEnv->PlaySound("GAME_BADBARBUTTONCLICK");
  return true;
}

// Tells only whether this is the tutorial's level; RefusePress also asks whether the tutorial is
// still active.
bool IsTutorialLevelNow() { return GetBarEnv()->IsTutorialLevel(); }

// The same level, mode and track the lots check their constructions against.
CPlayedLevel GetPlayedLevel() { return {g_PlotMgr.GetLevel().nLevel, g_nGameMode, g_nCurrentTrack}; }

bool IsModelUnlockedNow(int nModel) {
  const CPlayedLevel l = GetPlayedLevel();
  return CGameRules::IsUnlocked(nModel, l.nLevel, l.nMode, l.nTrack);
}

const char* GetBarMenuName(int nId) {
  // Static, so the returned pointers stay valid after the call. Size 43 lets ids 1 to 42 index
  // directly, with entry 0 unused.
  static std::string s_names[43];
  if (nId < 1 || nId > 42) return "";
  // Empty marks a name not built yet. A built one is never empty, since even an id without table
  // entry gets the prefix.
  if (s_names[nId].empty()) {
    const CBarMenuInfo* pInfo = FindBarMenuInfo(nId);
    char sz[64];
    std::snprintf(sz, sizeof sz, "GAME_BAR_MENUS_%s", pInfo ? pInfo->pszName : "");
    s_names[nId] = sz;
  }
  return s_names[nId].c_str();
}

CPlot* GetSelectedLot() { return g_PlotMgr.GetSelectedPlot(); }

void CopyTitleName(char* pszOut, size_t nSize, const char* pszName) {
  if (!pszOut || nSize == 0) return;
  // When both pointers are the same the copy is skipped, because snprintf must not read from the
  // buffer it writes.
  if (pszOut != pszName) std::snprintf(pszOut, nSize, "%s", pszName ? pszName : "");
  if (!g_bEnglish) return;
  for (char* p = pszOut; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
}

bool DrawModelPicture(CBarMenu& menu, int nModel) {
  const CHouse* pHouse = CBarMenu::GetSelectedHouse();
  char szSet[64];
  // content-keys: image "GAME_BAR_HOUSES_MODELS_HOUSE%i" 0..44
  std::snprintf(szSet, sizeof szSet, "GAME_BAR_HOUSES_MODELS_HOUSE%i", nModel);
  // Without a selected house the picture uses frame 0.
  return menu.DrawPlate(szSet, pHouse ? pHouse->m_nOwner : 0);
}

bool DrawAmountRows(CBarMenu& menu, const CMenuAmountRow* pRows, size_t nCount, int nFirstRow) {
  bool bAll = true;
  for (size_t i = 0; i < nCount; ++i)
    bAll = menu.DrawRowAmountKey(nFirstRow + static_cast<int>(i), pRows[i].pszKey, pRows[i].nMoney) && bAll;
  return bAll;
}
