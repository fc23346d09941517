// "TipArrowLogic": the tutorial's pointing arrows over lots, tabs and buttons.
#include <cstdio>
#include <cstring>

#include "engine/gui/fengui.h"
#include "engine/sprite/sprite.h"
#include "game/core/gameglobals.h"
#include "game/tutorial/tutorenv.h"
#include "game/tutorial/tutormgr.h"
#include "ui/bar/barenv.h"
#include "ui/talk/person.h"

namespace {

// The arrow's state lives in its behaviour words; the bound button and its home point after it.
constexpr int kWordButton = 60;
constexpr int kWordHomeX = 61;
constexpr int kWordHomeY = 62;
static_assert(sizeof(CTipArrowState) <= kWordButton * sizeof(int), "arrow state fits the words");

// The sprite's own m_nState wins over the copy in the words, so a state set on the sprite from
// outside reaches the next step.
CTipArrowState ReadState(const CSpriteLogic* l) {
  CTipArrowState s;
  memcpy(&s, l->m_anWords, sizeof s);
  s.nState = l->m_nState;
  return s;
}

void WriteState(CSpriteLogic* l, const CTipArrowState& s) {
  memcpy(l->m_anWords, &s, sizeof s);
  l->m_nState = s.nState;
}

// One frame of an arrow: load the state, gather the inputs, let StepTipArrow decide, store the
// result, then apply it to the sprite.
int TipArrowLogic(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l) return 0;
  if (l->m_nState == kStateRemove) return 1;
  CTipArrowState s = ReadState(l);
  CTipArrowInput in;
  in.dwNow = g_dwGameClock;
  in.nFrameMs = static_cast<int>(g_dwFrameMs);
  in.bMayorTalking = g_Mayor.m_bTalking;
  in.bScreenClicked = GetTutorEnv()->WasScreenClicked();
  // Zero means no button is bound and the test is skipped. For a bound arrow, a missing play page
  // counts as a missing button.
  if (const int nButton = l->m_anWords[kWordButton]) {
    CFenGuiMgr* pPage = GetBarEnv()->GetPlayPage();
    in.bButtonGone = !pPage || !pPage->FindElement(nButton);
  }
  if (s.nState == 0) p->SetAnimation("GAME_CYCLE100", false);
  if (s.nState == 5) p->GetPlayer().Advance(in.nFrameMs);
  StepTipArrow(s, in);
  WriteState(l, s);
  if (s.bRemove) {
    p->AddFlags(kSprRemove);
    return 1;
  }
  // The offset is added to the stored home point, not to the current position, so the arrow cannot
  // drift away over time.
  p->SetPosition(l->m_anWords[kWordHomeX] + s.nOffsetX, l->m_anWords[kWordHomeY] + s.nOffsetY);
  p->m_bTransparency = static_cast<BYTE>(s.nTransparency);
  p->m_dwDrawFlags = (p->m_dwDrawFlags & ~(kDrawHidden | kDrawTranslucent)) | (s.bHidden ? DWORD{kDrawHidden} : 0u) |
                     (s.nTransparency > 0 ? DWORD{kDrawTranslucent} : 0u);
  return 1;
}

}  // namespace

// Place the sprite before calling this: its position at this moment becomes the home point that
// TipArrowLogic moves it around.
void SetupTipArrowSprite(CSprite* p, int nDirection, int nFlag, int nWaitMs, int nButtonId) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l) return;
  char szSet[40];
  // content-keys: image "GAME_POPUPS_ARROWS_DIR%i" 1..9
  snprintf(szSet, sizeof szSet, "GAME_POPUPS_ARROWS_DIR%i", nDirection >= 1 && nDirection <= 9 ? nDirection : 2);
  p->SetImageSet(szSet, 1);
  CTipArrowState s;
  // A direction outside 1..9 gets the art of direction 2, but the state keeps the number as
  // passed.
  s.nDirection = nDirection;
  s.nFlag = nFlag;
  s.bHidden = nWaitMs > 0;
  // With the clock at 10000 and a wait of 500, the arrow starts hidden and its wake time is 10500.
  s.dwWakeAt = nWaitMs > 0 ? g_dwGameClock + static_cast<uint32_t>(nWaitMs) : 0;
  WriteState(l, s);
  l->m_anWords[kWordButton] = nButtonId;
  l->m_anWords[kWordHomeX] = p->m_nX;
  l->m_anWords[kWordHomeY] = p->m_nY;
  p->m_bTransparency = 255;
  p->m_dwDrawFlags |= kDrawTranslucent | (s.bHidden ? DWORD{kDrawHidden} : 0u);
}

bool RegisterTutorialLogics(CLogicRegistry* pRegistry) {
  return pRegistry && pRegistry->Register(TipArrowLogic, "TipArrowLogic", 0);
}
