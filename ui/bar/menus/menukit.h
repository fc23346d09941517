// Pieces the bar's menus share: rows of buttons made from tables, the worker's remark on a
// refused press, the level being played, the selected lot, model pictures and names, and
// requirement rows from tables.
#pragma once

#include <cstddef>

#include "ui/bar/barmenu.h"

class CPlot;

// Every menu button stands on this row.
constexpr int kMenuButtonY = 694;

struct CMenuButton {
  int nId;
  int x;
  const char* pszSet;
  bool bDisabled;
};

// The buttons in order on the button row, made with still false; false at the first that fails.
bool AddMenuButtons(CBarMenu& menu, const CMenuButton* pButtons, size_t nCount, int nShifted);
// Removes the ids from the play page (ids not there are skipped).
void RemoveMenuButtons(const int* pIds, size_t nCount);
template <size_t N>
void RemoveMenuButtons(const int (&anIds)[N]) {
  RemoveMenuButtons(anIds, N);
}

// A refused press: while the tutorial runs on its level nothing is said; otherwise the worker says
// the topic (null: nothing), and the bad-click cue sounds when no bubble could be shown. True.
bool RefusePress(const char* pszTopic);
bool IsTutorialLevelNow();

struct CPlayedLevel {
  int nLevel;
  int nMode;
  int nTrack;
};
CPlayedLevel GetPlayedLevel();
// The model is offered on the level being played.
bool IsModelUnlockedNow(int nModel);

// "GAME_BAR_MENUS_" and the menu table's name of the id; empty for ids that are no menu.
const char* GetBarMenuName(int nId);

// The selected lot of the town, null without one.
CPlot* GetSelectedLot();

// The name as a title shows it: upper case under the English language setting (in place when
// the two are the same buffer).
void CopyTitleName(char* pszOut, size_t nSize, const char* pszName);

// "GAME_BAR_HOUSES_MODELS_HOUSE<model>" on the picture frame, frame = the selected house's owner.
bool DrawModelPicture(CBarMenu& menu, int nModel);

// An info row with a money amount: the text of its key, then the amount.
struct CMenuAmountRow {
  const char* pszKey;
  int nMoney;
};
// Rows from nFirstRow down; false when one does not draw.
bool DrawAmountRows(CBarMenu& menu, const CMenuAmountRow* pRows, size_t nCount, int nFirstRow);
