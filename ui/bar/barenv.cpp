/*
 * Carries out the bar's requests on the running game. GetBarEnv picks the environment: the object
 * handed to SetBarEnv, else a single game-backed one made on first use. The play-screen queries
 * read g_BarPlayInput, so their answers are only as fresh as its last filling, while images,
 * sprites and sounds go to the engine's managers. Where a call tests for a missing engine, manager
 * or sprite, it answers null, 0 or false.
 */
#include "ui/bar/barenv.h"

#include <cstdio>

#include "engine/gui/fenguisprite.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/objectlist.h"
#include "engine/kiln/ressets.h"
#include "engine/libs/DSndMgr/dsndmgr.h"
#include "engine/sound/soundsets.h"
#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/text/fentext.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/kilnseam.h"
#include "game/goals/goalmgr.h"
#include "game/player/timedjob.h"
#include "game/util/soundcues.h"
#include "game/tutorial/tutorenv.h"
#include "game/tutorial/tutormgr.h"
#include "game/util/spritegroups.h"
#include "platform/win/winmsg.h"
#include "ui/talk/person.h"

// Until this is filled in, its page is null, which the menus take to mean that there is no play
// screen.
CBarPlayInput g_BarPlayInput;

namespace {

// An engine that exists but is not valid counts as missing, so callers need only a null test.
CKilnGame* Engine() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p : nullptr;
}

// Null selects the running game. The pointer is borrowed: nothing here deletes it.
CBarEnv* s_pEnv = nullptr;

// Never destroyed: the bar's own destruction at exit still reaches it.
CBarEnv& GameEnv() {
  static CBarEnv* s_pGame = new CBarEnv;
  return *s_pGame;
}

}  // namespace

CBarEnv* GetBarEnv() { return s_pEnv ? s_pEnv : &GameEnv(); }
// Pass null to go back to the running game, and do so before destroying the object that was set,
// because GetBarEnv would go on handing it out.
void SetBarEnv(CBarEnv* pEnv) { s_pEnv = pEnv; }

CFenGuiMgr* CBarEnv::GetPlayPage() { return g_BarPlayInput.pPage; }
int CBarEnv::GetPlaySubState() { return g_BarPlayInput.nSubState; }
bool CBarEnv::IsTutorialLevel() { return g_BarPlayInput.bTutorialLevel; }
// The live mouse position, which may already have moved away from the recorded GetPressPoint.
POINT CBarEnv::GetPointer() { return g_ptMouse; }
bool CBarEnv::WasLeftPressed() { return g_BarPlayInput.bLeftPressed; }
POINT CBarEnv::GetPressPoint() { return g_BarPlayInput.ptPress; }
void CBarEnv::UpdateGoals() { g_GoalMgr.Update(); }

// True says only that the message was queued, not that the command succeeded.
bool CBarEnv::PostCommand(int nCommand, LPARAM lParam) {
  return PostMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(nCommand), lParam) != 0;
}

CImageFrame* CBarEnv::GetImage(const char* pszSet, int nFrame) {
  CKilnGame* pEngine = Engine();
  if (!pszSet || !pEngine || !pEngine->GetImageSets()) return nullptr;
  return pEngine->GetImageSets()->GetImage(pszSet, nFrame);
}

// The outputs are written only on success, so a caller that ignores the result must set them
// beforehand.
bool CBarEnv::GetImageGeometry(CImageFrame* pFrame, int* pWidth, int* pHeight, int* pHotX, int* pHotY) {
  if (!pFrame || !pFrame->IsValid()) return false;
  *pWidth = pFrame->GetWidth();
  *pHeight = pFrame->GetHeight();
  *pHotX = pFrame->GetHotX();
  *pHotY = pFrame->GetHotY();
  return true;
}

bool CBarEnv::QueueImage(CImageFrame* pFrame, int x, int y) {
  CKilnGame* pEngine = Engine();
  if (!pFrame || !pEngine || !pEngine->GetObjectList()) return false;
  return pEngine->GetObjectList()->AddImage(x, y, pFrame, 0) != nullptr;
}

bool CBarEnv::DrawText(CImageFrame* pTarget, const char* pszText, const RECT& rc, const CFontStyle& style,
                       int nLast) {
  return pTarget && DrawTextOnSurface(pTarget, pszText, rc, style, nLast);
}

bool CBarEnv::Blit(CImageFrame* pTarget, CImageFrame* pFrame, int x, int y, bool bKeyed) {
  return bKeyed ? BlitImageTransparent(pTarget, pFrame, x, y) : BlitImage(pTarget, pFrame, x, y);
}

// The chosen part of the source lands at the target's top left corner, (0, 0).
bool CBarEnv::BlitRect(CImageFrame* pTarget, CImageFrame* pSource, const RECT& rcSource) {
  return BlitSurface(pTarget, 0, 0, pSource, &rcSource);
}

bool CBarEnv::Copy(CImageFrame* pTarget, CImageFrame* pSource) {
  return CopySurface(pTarget, pSource, true, true);
}

// The caller owns the returned button until a page accepts it. One that fails to initialise is
// deleted here, so null leaves nothing to free.
CFenGuiElement* CBarEnv::MakeButton(int nId, int x, int y, int nDepth, const char* pszSet, DWORD dwStyle) {
  CKilnGame* pEngine = Engine();
  if (!pEngine) return nullptr;
  auto* pButton = new CFenGuiLogicButton;
  if (!pButton->InitByName(nId, x, y, nDepth, nId, pEngine, pszSet, dwStyle)) {
    delete pButton;
    return nullptr;
  }
  return pButton;
}

// Hands out the key instead of the pointer, so later calls look the sprite up again through
// FindSprite.
int CBarEnv::AddSprite(const char* pszLogic, int nGroup, int nDepth, int x, int y) {
  CSpriteMgr* pMgr = GetGameSpriteMgr();
  CSprite* pSprite = pMgr ? pMgr->AddSpriteByLogicName(nGroup, x, y, nDepth, pszLogic, 0) : nullptr;
  return pSprite ? pSprite->GetKey() : 0;
}

CSprite* CBarEnv::FindSprite(int nKey) {
  CSpriteMgr* pMgr = GetGameSpriteMgr();
  return pMgr && nKey ? pMgr->FindByKey(nKey) : nullptr;
}

// The leading :: reaches the global function of the same name; this member would hide it
// otherwise.
bool CBarEnv::RemoveSprite(int nKey) { return ::RemoveSprite(nKey, false); }

bool CBarEnv::AddForwardSprite(int x, int y, const char* pszImageSet) {
  CSpriteMgr* pMgr = GetGameSpriteMgr();
  CSprite* pSprite =
      pMgr ? pMgr->AddSpriteByLogicName(1701, x, y, 1890, "AniAlphaForwardCustomLogic", 0) : nullptr;
  if (!pSprite || !pSprite->GetLogic()) return false;
  pSprite->SetImageSetFirst(pszImageSet);
  pSprite->SetAnimation("GAME_FORWARD100", false);
  // The window is stored as absolute game clock times: at clock 10000 it runs from 10050 to 10550.
  pSprite->GetLogic()->m_anWords[kBarLogicWordStart] = static_cast<int>(g_dwGameClock + 50);
  pSprite->GetLogic()->m_anWords[kBarLogicWordEnd] = static_cast<int>(g_dwGameClock + 550);
  return true;
}

bool CBarEnv::AddFlashSprite(int nTab) {
  CSpriteMgr* pMgr = GetGameSpriteMgr();
  CSprite* pSprite = pMgr ? pMgr->AddSpriteByLogicName(1701, 0, 0, 1889, "BarMenuTabFlashLogic", 0) : nullptr;
  if (!pSprite || !pSprite->GetLogic()) return false;
  pSprite->GetLogic()->m_anWords[kBarLogicWordParam] = nTab;
  return true;
}

bool CBarEnv::PlaySound(const char* pszKey) { return PlaySoundKey(pszKey); }

bool CBarEnv::StartLoop(const char* pszKey, int nVolume, int nFadeMs) {
  CSoundSets* pSets = GetCueSoundSets();
  CSoundEntry* pEntry = pSets ? pSets->Find(pszKey) : nullptr;
  // Everything is checked before the voice starts, so a refused call leaves no silent loop
  // running.
  if (!pEntry || !pEntry->GetBuffer() || pSets->IsSoundOff() || !pSets->AreSoundsEnabled()) return false;
  if (!pSets->PlayEx(pszKey, 0, 0, 100, true)) return false;
  return pEntry->GetBuffer()->FadeTo(nVolume, static_cast<DWORD>(nFadeMs), false);
}

bool CBarEnv::FadeOutLoop(const char* pszKey, int nFadeMs) {
  CSoundSets* pSets = GetCueSoundSets();
  CSoundEntry* pEntry = pSets ? pSets->Find(pszKey) : nullptr;
  // Unlike StartLoop this does not ask AreSoundsEnabled, so a loop already running can still be
  // faded once sounds are disabled.
  if (!pEntry || !pEntry->GetBuffer() || pSets->IsSoundOff()) return false;
  return pEntry->GetBuffer()->FadeTo(0, static_cast<DWORD>(nFadeMs), true);
}

int CBarEnv::GetEffectsVolume() { return ScaleEffectsVolume(100); }

bool CBarEnv::BindMeter(int nKey, const char* pszImageSet, int nOwner) {
  CSprite* pSprite = FindSprite(nKey);
  if (!pSprite || !pSprite->GetLogic()) return false;
  // A null set keeps the sprite's present picture; the owner word is written either way.
  if (pszImageSet) pSprite->SetImageSet(pszImageSet, 1);
  pSprite->GetLogic()->m_anWords[kBarLogicWordOwner] = nOwner;
  return true;
}

int CBarEnv::RemoveSpriteGroup(int nGroup) { return ::RemoveSpriteGroup(nGroup, false); }

int CBarEnv::GetDrawnLineCount() {
  const CFenText* pText = g_KilnSeam.GetText();
  // Falls back to the global text object while the engine's is missing or not initialised. Read
  // the count before drawing again, since the next text replaces it.
  return (pText && pText->IsInitialised() ? pText : &g_FenText)->GetLineCount();
}

bool CBarEnv::SayWorker(const char* pszTopic) { return g_Worker.Say(pszTopic, 0, false); }

bool CBarEnv::IsTutorialActive() {
  CPlayQueries* pPlay = GetPlayQueries();
  return pPlay && pPlay->IsTutorialLevel() && pPlay->IsTutorialRunning();
}

bool CBarEnv::ShowTipArrow(int x, int y, int nDirection, int nKind, int nMs) {
  // Success is read from the sprite group: a count going from 0 to 1 means that an arrow appeared,
  // an unchanged count that none did.
  const int nBefore = CountSpriteGroup(kTipArrowGroup);
  GetTutorEnv()->ShowArrow(x, y, nDirection, nKind, nMs, 0);
  return CountSpriteGroup(kTipArrowGroup) > nBefore;
}
