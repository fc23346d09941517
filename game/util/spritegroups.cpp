/*
 * Group operations are one walk over the engine's sprite list with a different action for each
 * sprite whose id matches. The list is fetched anew through GetGameSpriteMgr on each call, so
 * nothing is held between calls and an invalid engine gives zero, false or null. Removal works in
 * two steps, a flag on the sprite and then DeleteMarked on the list.
 */
#include "game/util/spritegroups.h"

#include "game/core/kilnseam.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilngame.h"
#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"

namespace {

bool Counts(const CSprite* p) { return p->GetKind() == kKindSprite || p->GetKind() == kKindParentSprite; }

// Calls fn for every counted sprite of the group, in list order.
template <class Fn>
void ForGroup(int nGroup, Fn fn) {
  CSpriteMgr* mgr = GetGameSpriteMgr();
  if (!mgr) return;
  for (CSprite* p = mgr->GetHead(); p; p = p->m_pNext) {
    if (Counts(p) && p->GetId() == nGroup) fn(p);
  }
}

}  // namespace

CSpriteMgr* GetGameSpriteMgr() {
  CKilnGame* engine = g_KilnSeam.GetEngine();
  return engine && engine->IsValid() ? engine->GetSpriteMgr() : nullptr;
}

int RemoveSpriteGroup(int nGroup, bool bDeleteNow) {
  int n = 0;
  ForGroup(nGroup, [&](CSprite* p) {
    p->AddFlags(kSprRemove);
    ++n;
  });
  // Deleting waits until the walk is over, because the walk still reads m_pNext from the sprites
  // it has flagged.
  if (n && bDeleteNow) GetGameSpriteMgr()->DeleteMarked();
  return n;
}

bool RemoveSprite(int nKey, bool bDeleteNow) {
  CSpriteMgr* mgr = GetGameSpriteMgr();
  // The key names a single sprite, and the kind filter of the group operations does not apply.
  CSprite* p = mgr ? mgr->FindByKey(nKey) : nullptr;
  if (!p) return false;
  p->AddFlags(kSprRemove);
  if (bDeleteNow) mgr->DeleteMarked();
  return true;
}

int CountSpriteGroup(int nGroup) {
  int n = 0;
  ForGroup(nGroup, [&](CSprite*) { ++n; });
  return n;
}

bool SpriteGroupExists(int nGroup) { return CountSpriteGroup(nGroup) > 0; }

CSprite* FindSpriteInGroupByState(int nGroup, int nState) {
  CSprite* found = nullptr;
  ForGroup(nGroup, [&](CSprite* p) {
    // The walk cannot be stopped early, so the first match is kept by ignoring later ones.
    if (!found && p->GetLogic() && p->GetLogic()->m_nState == nState) found = p;
  });
  return found;
}

void RunSpriteLogic(CSprite* pSprite) {
  if (pSprite && pSprite->GetLogic()) pSprite->CallLogic();
}

int RunSpriteGroupLogic(int nGroup) {
  int n = 0;
  ForGroup(nGroup, [&](CSprite* p) {
    RunSpriteLogic(p);
    // Sprites without a behaviour are counted too, unlike in RunSpriteGroupLogicAs.
    ++n;
  });
  return n;
}

int RunSpriteGroupLogicAs(int nGroup, int nState) {
  int n = 0;
  ForGroup(nGroup, [&](CSprite* p) {
    CSpriteLogic* logic = p->GetLogic();
    if (!logic) return;
    int saved = logic->m_nState;
    logic->m_nState = nState;
    p->CallLogic();
    // A state the behaviour sets during this call is overwritten. The behaviour object must still
    // exist when the call returns.
    logic->m_nState = saved;
    ++n;
  });
  return n;
}

int SetSpriteGroupState(int nGroup, int nState, int nExceptState) {
  int n = 0;
  ForGroup(nGroup, [&](CSprite* p) {
    CSpriteLogic* logic = p->GetLogic();
    if (logic && logic->m_nState != nExceptState) {
      logic->m_nState = nState;
      ++n;
    }
  });
  return n;
}

bool PointInSpriteRect(const CSprite* pSprite, int x, int y, int nMarginX, int nMarginY) {
  const CImageFrame* f = pSprite ? pSprite->GetFrame() : nullptr;
  if (!f) return false;
  int left = pSprite->m_nX - f->GetHotX() - nMarginX;
  int top = pSprite->m_nY - f->GetHotY() - nMarginY;
  // Both edges are inclusive. With x 100, hot spot 10, width 20 and margin 5, left is 85 and right
  // is 114.
  int right = pSprite->m_nX - f->GetHotX() + f->GetWidth() - 1 + nMarginX;
  int bottom = pSprite->m_nY - f->GetHotY() + f->GetHeight() - 1 + nMarginY;
  return x >= left && x <= right && y >= top && y <= bottom;
}
