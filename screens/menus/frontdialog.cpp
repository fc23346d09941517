/*
 * Runs the life of a dialog from opening to closing on top of the message box base. Show records
 * the dim flag and pushes a state, OpenBox prepares the picture and default ids before the base
 * start, and Close stores the answer before popping. The global g_MsgBoxRequest carries dim,
 * offset and answer between these steps.
 */
#include "screens/menus/frontdialog.h"

#include <cstdio>

#include "engine/kiln/kilngame.h"
#include "engine/kiln/imageframe.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "platform/win/winmsg.h"

namespace {

// Null without a valid engine, so callers test the result before using it.
CKilnGame* Engine() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p : nullptr;
}

}  // namespace

bool CFrontDialog::Show(int nState, bool bDim) {
  if (g_GameStateMgr.GetSuspendedState()) return false;
  g_MsgBoxRequest.bDim = bDim;
  return g_GameStateMgr.PushState(nState, 0, 0, 0);
}

bool CFrontDialog::OpenBox(int nId, int a, int b, int c, const char* pszSet, int nFrame, const char* pszFolder,
                           int nOffsetY) {
  std::snprintf(m_szBoxSet, sizeof m_szBoxSet, "%s", pszSet);
  m_nBoxIndex = nFrame;
  // These request fields are written before InitDialog runs; button 0 is cleared because its
  // default is row 1, not none.
  g_MsgBoxRequest.nOffsetY = nOffsetY;
  g_MsgBoxRequest.nButton[0] = 0;
  if (CResourceSets* s = Engine() ? Engine()->GetImageSets() : nullptr) {
    if (pszFolder && s->Find(pszSet)) s->LoadFrameOnDemand(pszSet, nFrame, &g_RezMgr, pszFolder);
  }
  m_nDefaultId = kCmdOk;
  m_nCancelId = kCmdCancel;
  return InitDialog(nId, a, b, c);
}

void CFrontDialog::Post(int nId, LPARAM lParam) {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(nId), lParam);
}

void CFrontDialog::Close(int nAnswer, int nReport, bool bKeepBackdrop) {
  g_MsgBoxRequest.nAnswer = nAnswer;
  g_nLastMessageBoxAnswer = nAnswer;
  Update();
  // Must come before the pop, while this dialog still exists.
  if (bKeepBackdrop) KeepBackdrop();
  // The pop deletes this dialog: nothing of it is touched afterwards.
  g_GameStateMgr.PopState();
  if (!bKeepBackdrop) {
    if (auto* below = dynamic_cast<CGameState*>(g_GameStateMgr.GetCurrentState())) below->Draw(true);
  }
  // Posted, not sent, so the report is handled from the message queue after this call returns.
  if (nReport && g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(nReport), nAnswer);
}

void CFrontDialog::ResetButtons() {
  m_Buttons.Clear();
  m_Buttons.Init(g_hMainWnd, nullptr);
  g_DialogBackdrop.bRedrawn = false;
}

CMsgButton* CFrontDialog::AddButton(int nId, int x, int y, int nCommand, const char* pszSet, DWORD dwFlags) {
  auto* p = new CMsgButton;
  // A button that fails either step is deleted here, so the caller never holds a half-added one.
  if (!p->InitByName(nId, x, y, nCommand, Engine(), pszSet, 0, dwFlags) || !m_Buttons.AddElement(p, true)) {
    delete p;
    return nullptr;
  }
  return p;
}

void CFrontDialog::Relayout() {
  if (!m_nPageW || !g_apMessageBoxStatics[0]) return;
  // Wipes the old frame first, since a smaller new one would leave its edges showing.
  g_apMessageBoxStatics[0]->Fill(GetKilnTransparentColor());
  if (!LayoutBox()) return;
  CreateButtons();
  m_Buttons.Draw(true);
  Compose(0, g_MsgBoxRequest.bDim ? kDimLevel : 0, 255);
}
