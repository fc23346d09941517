/*
 * Shows a guide as a run of full-screen pictures, one frame per page, from an image set named
 * after the state. Init takes the page range from the set and unloads all but the first frame;
 * turning a page drops the old frame, moves m_nPage and lets ShowPage load the new one on demand.
 * Buttons come in as commands, and Return or Esc posts a change to the title. Both guides use this
 * one class and differ by state name and id.
 */
#include "screens/guide/guidestate.h"

#include <cstdio>

#include "engine/gui/fenguisprite.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/objectlist.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gamecmds.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "game/util/drawutil.h"
#include "game/util/soundcues.h"
#include "platform/win/wincursor.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "screens/effects/screenfx.h"

namespace {

CKilnGame* Engine() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p : nullptr;
}

}  // namespace

// A guide of one page, with first and last equal, gets neither button.
CGuideButtons GuideButtonsFor(int nPage, int nFirst, int nLast) {
  CGuideButtons b;
  b.bPrevious = nPage > nFirst;
  b.bNext = nPage < nLast;
  return b;
}

// Looked up by name on each call and null without an engine or set, so callers test it before
// touching a page.
CImageSet* CGuideState::GetPageSet() const {
  char szName[40];
  // content-keys: image "%s_SCREENS" STRATEGY,MAKING
  std::snprintf(szName, sizeof szName, "%s_SCREENS", GetName());
  CResourceSets* s = Engine() ? Engine()->GetImageSets() : nullptr;
  return s ? s->Find(szName) : nullptr;
}

bool CGuideState::Init(int nId, int a, int b, int c) {
  if (Engine()) SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  if (!CGameState::Init(nId, a, b, c)) return false;
  if (Engine()) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  m_nElapsed = 0;
  CImageSet* pSet = GetPageSet();
  // A guide without pages is refused, since the page numbers below come from the set.
  if (!pSet || pSet->IsEmpty()) return false;
  m_nPage = m_nFirst = pSet->GetFirst();
  m_nLast = pSet->GetLast();
  // Only the first page stays loaded; the others come from the archive when they are turned to.
  for (int i = m_nFirst + 1; i <= m_nLast; ++i) pSet->RemoveFrame(i);
  // The buttons must exist before UpdateButtons looks for them, and the first page is drawn before
  // the wipe starts.
  CreateButtons();
  UpdateButtons();
  Refresh();
  ScreenWipeRandom(750);
  // ShowCursor keeps a count and the cursor shows from 0 up. Earlier screens may have pushed it
  // below that, so it is raised step by step, with a limit of 64 calls.
  for (int i = 0; i < 64 && ShowCursor(TRUE) < 0; ++i) {
  }
  PlayNextMusic(3000);
  return true;
}

void CGuideState::Term() {
  CGameState::Term();
  if (Engine()) {
    Engine()->GetSpriteMgr()->Reset();
    if (Engine()->GetObjectList()) Engine()->GetObjectList()->DeleteAll();
  }
  m_Gui.Clear();
  Reset();
}

void CGuideState::Reset() {
  if (Engine()) Engine()->GetSpriteMgr()->Reset();
  m_nElapsed = m_nPage = m_nFirst = m_nLast = 0;
  CGameState::Reset();
}

void CGuideState::CreateButtons() {
  m_Gui.Clear();
  m_Gui.Init(g_hMainWnd, nullptr);
  struct Button {
    int nId, x;
    const char* pszSet;
  };
  const Button buttons[] = {{kCmdGuidePrevious, 262, "GAME_BUTTONS_GUIDE_PREVIOUS"},
                            {kCmdGuideReturn, 512, "GAME_BUTTONS_GUIDE_RETURN"},
                            {kCmdGuideNext, 762, "GAME_BUTTONS_GUIDE_NEXT"}};
  for (const Button& b : buttons) {
    auto* p = new CFenGuiLogicButton;
    // The command id is also the element id, which is how UpdateButtons finds a button. The row
    // lies at 735 for the strategy guide and 725 otherwise. The manager owns a button once it is
    // added; if either call fails it is still ours and is deleted.
    if (!p->InitByName(b.nId, b.x, 725 + GetButtonRowOffset(), 10, b.nId, Engine(), b.pszSet, 640) ||
        !m_Gui.AddElement(p, true))
      delete p;
  }
}

void CGuideState::UpdateButtons() {
  if (!GetPageSet()) return;
  const CGuideButtons b = GuideButtonsFor(m_nPage, m_nFirst, m_nLast);
  const std::pair<int, bool> states[] = {{kCmdGuidePrevious, b.bPrevious}, {kCmdGuideNext, b.bNext}};
  for (const auto& [nId, bOn] : states) {
    CFenGuiElement* e = m_Gui.FindElement(nId);
    if (!e) continue;
    if (bOn) e->Clear(FENGUI_DISABLED);
    else e->Set(FENGUI_DISABLED);
    // Marked dirty because Update draws with false and would otherwise not be told of the change.
    e->Set(FENGUI_DIRTY);
  }
}

// Works on m_nPage, so it must run before the number changes, or the wrong frame is dropped. False
// if the page was not loaded.
bool CGuideState::UnloadPage() {
  CImageSet* pSet = GetPageSet();
  return pSet && !pSet->IsEmpty() && pSet->GetFrame(m_nPage) && pSet->RemoveFrame(m_nPage);
}

void CGuideState::NextPage() {
  // The limit is tested here too, as the command can arrive by another way than the button.
  if (!GetPageSet() || m_nPage >= m_nLast) return;
  UnloadPage();
  ++m_nPage;
  UpdateButtons();
  Refresh();
}

void CGuideState::PrevPage() {
  if (!GetPageSet() || m_nPage <= m_nFirst) return;
  UnloadPage();
  --m_nPage;
  UpdateButtons();
  Refresh();
}

// Posted and not done at once, so the state is not ended inside its own handler.
void CGuideState::Return() {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, kCmdChangeState, kStateTitle);
}

void CGuideState::ShowPage() {
  CImageSet* pSet = GetPageSet();
  if (!pSet || m_nPage < m_nFirst || m_nPage > m_nLast) return;
  CImageFrame* f = pSet->GetFrame(m_nPage);
  // A page turned away from has lost its frame, so coming back loads it again. The wait cursor
  // covers the time this takes. The engine needs no test: without it there would be no set.
  if (!f) {
    char szSet[40], szFolder[48];
    std::snprintf(szSet, sizeof szSet, "%s_SCREENS", GetName());
    // content-keys: dir "%s_IMAGES_SCREENS" STRATEGY,MAKING
    std::snprintf(szFolder, sizeof szFolder, "%s_IMAGES_SCREENS", GetName());
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    f = Engine()->GetImageSets()->LoadFrameOnDemand(szSet, m_nPage, &g_RezMgr, szFolder);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  }
  if (f) BlitToPages(f, RECT{0, 0, f->GetWidth(), f->GetHeight()});
}

void CGuideState::Refresh() {
  if (!Engine()) return;
  // The page covers the whole screen, so the buttons must be drawn after it, and in full.
  ShowPage();
  m_Gui.Draw(true);
}

bool CGuideState::Update() {
  m_nElapsed += static_cast<int>(g_dwFrameMs);
  m_Gui.Update();
  m_Gui.Draw(false);
  PresentFrame();
  return true;
}

bool CGuideState::OnCommand(int, int nId, LPARAM) {
  if (nId == kCmdGuideNext) NextPage();
  if (nId == kCmdGuidePrevious) PrevPage();
  if (nId == kCmdGuideReturn) Return();
  return false;
}

bool CGuideState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (wParam != VK_ESCAPE) return false;
  Return();
  return true;
}

bool CGuideState::OnMouseMove(WPARAM k, int x, int y) {
  m_Gui.OnMouseMove(k, x, y);
  return true;
}
bool CGuideState::OnLButtonDown(WPARAM k, int x, int y) {
  m_Gui.OnLButtonDown(k, x, y);
  return true;
}
bool CGuideState::OnLButtonUp(WPARAM k, int x, int y) {
  m_Gui.OnButtonUp(k, x, y);
  return true;
}

void InstallGuideScreens() {
  // One class serves both ids; GetName and m_nId tell the guides apart later.
  for (int id : {kStateStrategy, kStateMaking})
    CGameStateMgr::SetCreator(id, [] { return static_cast<CGameState*>(new CGuideState); });
}
