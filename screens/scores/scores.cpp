/*
 * Draws one map's result table onto the back page and lets the player switch maps or leave. Init
 * picks the map from the current level and the table kind from the new result's ranks, builds the
 * buttons and makes the first drawing. From then on a button press arrives in OnCommand, which
 * changes m_nMap and calls DrawTables. DrawTables takes its text from BuildLines, which reads the
 * shared score tables and the newest result but keeps nothing itself. Term must undo what Init
 * placed in the engine, since the logo sprite lives outside this object.
 */
#include "screens/scores/scores.h"

#include <cstdio>
#include <cstring>

#include "engine/gui/fenguisprite.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/text/fentext.h"
#include "game/core/buildsettings.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/kilnseam.h"
#include "game/levels/levelmgr.h"
#include "game/scores/highscore.h"
#include "game/text/textformat.h"
#include "game/util/drawutil.h"
#include "game/util/soundcues.h"
#include "game/util/spritegroups.h"
#include "platform/win/wincursor.h"
#include "platform/win/winkeys.h"
#include "screens/effects/screenfx.h"
#include "screens/title/titlestate.h"

namespace {

// Null unless the engine exists and reports itself valid, so callers need one test before they use
// it.
CKilnGame* Engine() {
  CKilnGame* e = g_KilnSeam.GetEngine();
  return e && e->IsValid() ? e : nullptr;
}

// Null when any link from engine to display to back page is absent; drawing is then skipped.
CDirSurf* Back() {
  CKilnGame* e = Engine();
  CDisplay* d = e ? e->GetDisplay() : nullptr;
  return d && d->GetBackPage() ? d->GetBackPage()->GetSurface() : nullptr;
}

// The id is both the button's element id and the command it sends. Map ids must run on from
// kCmdScoresMap1 in map order, because OnCommand gets the map by subtraction. The set name is only
// the ending that CreateButtons adds to "SCORES_BUTTONS_".
struct MapButton {
  int nId, x, y;
  const char* pszSet;
};
// content-keys: image "SCORES_BUTTONS_%s" MENU,PLAY,NORWICH,DERBY,LANCASTER,DOVER,YORK,BATH,CHESTER,LONDON
const MapButton kButtons[] = {
    {kCmdScoresMenu, 510, 728, "MENU"},  {kCmdScoresPlay, 710, 728, "PLAY"},  {4301, 115, 230, "NORWICH"},
    {4302, 115, 285, "DERBY"},           {4303, 115, 340, "LANCASTER"},       {4304, 115, 395, "DOVER"},
    {4305, 115, 450, "YORK"},            {4306, 115, 505, "BATH"},            {4307, 115, 560, "CHESTER"},
    {4308, 115, 615, "LONDON"},
};

bool InternetTabs() { return !g_Build.bRemoveInternetHighScoreTabs; }

// Maps count from 1, and each kind's tables lie in one run of g_aHighScores. Map 3 of the daily
// kind is therefore entry kDailyFirst + 2. An unknown kind falls back to the local run, and a map
// outside the range gives null.
CHighScoreMgr* TableOf(int nKind, int nMap) {
  if (nMap < 1 || nMap > kLocalTables) return nullptr;
  const int first = nKind == kScoresDaily ? kDailyFirst : nKind == kScoresAllTime ? kAllTimeFirst : 0;
  return &g_aHighScores[first + nMap - 1];
}

// Draws one cell, 17 pixels high, clipped to x0..x1 and never wrapped, so a long name cannot run
// into the next column. Empty text draws nothing, which is how a line without a place keeps that
// cell blank.
void Cell(CDirSurf* s, const char* pszText, int x0, int x1, int y, int nPixels, bool bHighlight, DWORD dwAlign) {
  CFenText* text = g_KilnSeam.GetText();
  if (!s || !text || !pszText || !*pszText) return;
  int l = x0, t = y, r = x1, b = y + 17;
  // Colours are 0x00BBGGRR: blue (35, 103, 245) for the player's own line, dark grey otherwise.
  const DWORD colour = bHighlight ? 0xF56723 : 0x323232;
  text->DrawString(nullptr, nullptr, s, pszText, l, t, r, b, "tahoma", 0, nPixels * 64, colour, 255, 0, 0, 0, 0, 0,
                   dwAlign | FENTEXT_NOWRAP | FENTEXT_CLIP, 0);
}

}  // namespace

// Ranks count only from 1 to 20, the rows the screen can show. An all-time rank of 25 with a daily
// rank of 7 opens the daily table; with neither in range, the local table opens if it has rows.
int ChooseScoresKind(bool bInternetTabs, int nAllTimeRank, int nDailyRank, bool bLocalHasRows) {
  if (!bInternetTabs) return kScoresLocal;
  if (nAllTimeRank >= 1 && nAllTimeRank <= 20) return kScoresAllTime;
  if (nDailyRank >= 1 && nDailyRank <= 20) return kScoresDaily;
  return bLocalHasRows ? kScoresLocal : kScoresDaily;
}

void CScoresState::BuildLines(int nKind, int nMap, int nCurrentMap, ScoresLine* pLines) {
  for (int i = 0; i < kLines; ++i) pLines[i] = ScoresLine();
  CHighScoreMgr* table = TableOf(nKind, nMap);
  if (!table) return;
  auto fill = [](ScoresLine& line, const CHighScoreEntry& e) {
    char a[256], b[256];
    line.bUsed = true;
    std::snprintf(line.szName, sizeof line.szName, "%s", e.m_szName);
    FormatThousands(a, e.m_nWorkers, nullptr);
    FormatThousands(b, e.m_nFarmers, nullptr);
    // Each part is cut to 30 characters, so with the slash the text takes at most 61 of the 64
    // bytes.
    std::snprintf(line.szCrew, sizeof line.szCrew, "%.30s/%.30s", a, b);
    FormatThousands(a, e.m_nMaterials, nullptr);
    std::snprintf(line.szMaterials, sizeof line.szMaterials, "%.60s", a);
    FormatTime(line.szTime, static_cast<uint32_t>(e.m_nTime < 0 ? 0 : e.m_nTime));
  };
  // Local places are found by the game's guid over the whole table, so a place may exceed 20. The
  // other kinds use the ranks kept in the globals.
  const CHighScoreEntry* fresh = g_pNewScore;
  int place = 0;
  if (fresh && nKind == kScoresLocal) {
    for (int i = 0; i < table->GetCount(); ++i)
      if (std::strcmp(table->GetEntry(i)->m_szGameGuid, fresh->m_szGameGuid) == 0) {
        place = i + 1;
        break;
      }
  } else if (fresh) {
    place = nKind == kScoresDaily ? g_nNewDailyRank : g_nNewAllTimeRank;
  }
  // The newest result tops only its own map's table.
  if (fresh && nMap == nCurrentMap && nKind != kScoresDaily) {
    fill(pLines[0], *fresh);
    pLines[0].bHighlight = true;
    if (fresh->m_nTime > 0 && place >= 1 && place <= 20) std::snprintf(pLines[0].szPlace, sizeof pLines[0].szPlace, "%i", place);
  }
  bool bMarked = false;
  for (int i = 0; i < 20 && i < table->GetCount(); ++i) {
    ScoresLine& line = pLines[i + 1];
    const CHighScoreEntry& e = *table->GetEntry(i);
    fill(line, e);
    std::snprintf(line.szPlace, sizeof line.szPlace, "%i", i + 1);
    if (pLines[0].bUsed && !bMarked && place >= 1 && i + 1 >= place && e.m_nTime == fresh->m_nTime &&
        std::strcmp(e.m_szName, fresh->m_szName) == 0) {
      line.bHighlight = bMarked = true;
    }
  }
}

bool CScoresState::Init(int nId, int a, int b, int c) {
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const bool ok = CGameState::Init(nId, a, b, c);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  m_bKeysLocked = false;
  m_nRedraws = 0;
  const int level = g_LevelMgr.GetLevel();
  // A level without a table of its own opens on map 1. m_nCurrentMap keeps this value while m_nMap
  // follows the buttons, so BuildLines can tell when the newest result belongs on top.
  m_nMap = m_nCurrentMap = level >= 1 && level <= kLocalTables ? level : 1;
  m_nKind = ChooseScoresKind(InternetTabs(), g_nNewAllTimeRank, g_nNewDailyRank, g_aHighScores[0].GetCount() > 0);
  CreateButtons();
  if (CKilnGame* e = Engine()) {
    if (CSprite* logo = e->GetSpriteMgr()->AddSpriteByLogicName(1701, 179, 66, 1890, "DoNothing", 0)) {
      logo->SetImageSetFirst("SCORES_LOGO");
      logo->SetAnimation("SCORES_LOGO", false);
    }
  }
  // Title music that is already playing goes on without a restart.
  if (GetPlayingMusicNumber() != kMusicTitle) PlayMusic(kMusicTitle, 0);
  CTitleState::s_bMusicStarted = true;
  DrawTables(true);
  return ok;
}

void CScoresState::CreateButtons() {
  m_Buttons.Clear();
  m_Buttons.Init(g_hMainWnd, nullptr);
  CKilnGame* e = Engine();
  if (!e) return;
  for (const MapButton& b : kButtons) {
    char set[48];
    std::snprintf(set, sizeof set, "SCORES_BUTTONS_%s", b.pszSet);
    auto* p = new CFenGuiLogicButton;
    // The manager owns a button once AddElement succeeds; if either call fails, the button is
    // still ours to delete.
    if (!p->InitByName(b.nId, b.x, b.y, 10, b.nId, e, set, 0) || !m_Buttons.AddElement(p, true)) delete p;
  }
  // Passing in the pointer's present position lets the buttons react to a resting mouse before it
  // first moves.
  POINT pt{};
  GetCursorPos(&pt);
  m_Buttons.OnMouseMove(0, pt.x, pt.y);
}

// Repaints from the background up, since old text has to be covered before new rows are drawn. The
// count rises even when there is no surface to draw on.
void CScoresState::DrawTables(bool bTransition) {
  ++m_nRedraws;
  CKilnGame* e = Engine();
  CDirSurf* back = Back();
  CResourceSets* sets = e ? e->GetImageSets() : nullptr;
  if (!back || !sets) return;
  if (CImageFrame* bg = sets->GetImage("SCORES_BACKGROUND", 1)) {
    RECT rc{0, 0, bg->GetWidth(), bg->GetHeight()};
    back->BltFast(0, 0, bg->GetSurface(), &rc, 0);
  }
  // The header's frame number is the map number. It is centred on (596, 120), so headers of
  // different sizes share one middle.
  if (CImageFrame* header = sets->GetImage("SCORES_HEADERS", m_nMap)) {
    RECT rc{0, 0, header->GetWidth(), header->GetHeight()};
    back->BltFast(596 - header->GetWidth() / 2, 120 - header->GetHeight() / 2, header->GetSurface(), &rc,
                  DDBLTFAST_SRCCOLORKEY);
  }
  ScoresLine lines[kLines];
  BuildLines(m_nKind, m_nMap, m_nCurrentMap, lines);
  for (int i = 0; i < kLines; ++i) {
    const ScoresLine& l = lines[i];
    if (!l.bUsed) continue;
    // The rows keep the room below the newest result's line with or without the internet tabs,
    // so the first row never lands on that line.
    const int y = i == 0 ? 209 : 187 + 21 * i + 40;
    // The cells' sizes are the table's 24 (numbers) and 20 (names) at the text engine's scale.
    Cell(back, l.szPlace, 291, 327, y, 16, l.bHighlight, FENTEXT_HRIGHT);
    Cell(back, l.szName, 338, 653, y, 14, l.bHighlight, FENTEXT_HLEFT);
    Cell(back, l.szCrew, 661, 714, y, 16, l.bHighlight, FENTEXT_HRIGHT);
    Cell(back, l.szMaterials, 722, 806, y, 16, l.bHighlight, FENTEXT_HRIGHT);
    Cell(back, l.szTime, 823, 908, y, 16, l.bHighlight, FENTEXT_HRIGHT);
  }
  if (CDisplay* d = e->GetDisplay()) d->RestoreWorkPage();
  if (bTransition) ScreenWipeRandom(650);
}

bool CScoresState::Draw(bool) {
  DrawTables(false);
  return true;
}

bool CScoresState::Update() {
  m_Buttons.Update();
  m_Buttons.Draw(false);
  return CGameState::Update();
}

bool CScoresState::OnResume(int) {
  DrawTables(false);
  return true;
}

// Id 4303 gives map 3. Choosing the map already shown skips the redraw.
bool CScoresState::OnCommand(int, int nId, LPARAM) {
  if (nId >= kCmdScoresMap1 && nId < kCmdScoresMap1 + kLocalTables) {
    const int map = nId - kCmdScoresMap1 + 1;
    if (map != m_nMap) {
      m_nMap = map;
      DrawTables(false);
    }
    return false;  // others may act on the map buttons too
  }
  if (nId == kCmdScoresIgnored) return true;
  if (nId == kCmdScoresMenu || nId == kCmdScoresPlay) {
    // One more pass draws the buttons in their latest state before the screen changes.
    Update();
    g_GameStateMgr.ChangeState(nId == kCmdScoresMenu ? kStateTitle : kStateEndless, 0, 0, 0);
    return true;
  }
  return false;
}

// Escape leaves even while m_bKeysLocked is set; space and return do not.
bool CScoresState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (wParam == VK_ESCAPE || (!m_bKeysLocked && (wParam == VK_SPACE || wParam == VK_RETURN))) {
    g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0);
    return true;
  }
  return false;
}

bool CScoresState::OnMouseMove(WPARAM k, int x, int y) { return m_Buttons.OnMouseMove(k, x, y); }
bool CScoresState::OnLButtonDown(WPARAM k, int x, int y) { return m_Buttons.OnLButtonDown(k, x, y); }
bool CScoresState::OnLButtonUp(WPARAM k, int x, int y) { return m_Buttons.OnButtonUp(k, x, y); }

// The title keeps the same music, so it fades only on the way to another state.
bool CScoresState::OnLeave(int nNextId) {
  if (nNextId != kStateTitle) {
    FadeOutMusic(3000);
    // The title starts its music again on its next entry.
    CTitleState::s_bMusicStarted = false;
  }
  return true;
}

void CScoresState::Term() {
  CGameState::Term();
  for (const MapButton& b : kButtons) m_Buttons.RemoveElementById(b.nId);
  // The logo is group 1701; removing it here keeps no stray sprite for the next screen.
  if (Engine()) RemoveSpriteGroup(1701, true);
  m_Buttons.Clear();
  Reset();
  // Only the cheat mark is cleared; the rest of the result is read and written back unchanged.
  CScoreResult r = GetScoreResult();
  r.bCheated = false;
  SetScoreResult(r);
}

void InstallScoresState() {
  CGameStateMgr::SetCreator(kStateScores, [] { return static_cast<CGameState*>(new CScoresState); });
}
