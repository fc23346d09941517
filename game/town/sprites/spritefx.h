// Small steps the town's sprite behaviours share: the game clock, time windows in the behaviour
// words, fades along a window and the play area's clip.
#pragma once

#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "game/core/gameglobals.h"
#include "game/logics/gamelogics.h"
#include "game/util/gameutil.h"

namespace townfx {

constexpr RECT kPlayClip = {0, 35, 1023, 635};

inline int Now() { return static_cast<int>(g_dwGameClock); }
inline int FrameMs() { return static_cast<int>(g_dwFrameMs); }
inline int& Word(CSprite* p, int n) { return p->GetLogic()->m_anWords[n]; }
inline int& State(CSprite* p) { return p->GetLogic()->m_nState; }

inline void SetWindow(CSprite* p, int nLength) {
  Word(p, kLwStart) = Now();
  Word(p, kLwEnd) = Now() + nLength;
}
inline bool WindowOver(CSprite* p) { return Now() >= Word(p, kLwEnd); }

inline void Hide(CSprite* p) { p->m_dwDrawFlags |= kDrawHidden; }
inline void Show(CSprite* p) { p->m_dwDrawFlags &= ~kDrawHidden; }
inline void SetShown(CSprite* p, bool b) { b ? Show(p) : Hide(p); }

// Transparency along the window from one value to another, shown and translucent.
inline void FadeAlong(CSprite* p, int nFrom, int nTo) {
  p->m_bTransparency = static_cast<BYTE>(Lerp(Word(p, kLwStart), Word(p, kLwEnd), nFrom, nTo, Now()));
  p->m_dwDrawFlags = (p->m_dwDrawFlags & ~kDrawHidden) | kDrawTranslucent;
}
inline void Opaque(CSprite* p) {
  p->m_dwDrawFlags &= ~kDrawTranslucent;
  p->m_bTransparency = 0;
}

}  // namespace townfx
