/*
 * Works out which model and picture a house overlay shows and runs its fades. StartFadeIn and
 * StartFadeOut open a time window and set the fading state; StepFades, called on each step,
 * carries the fade to its end.
 */
#include "game/town/sprites/housework.h"

#include "engine/kiln/imageset.h"

namespace townfx {

int ShownModel(const CPlot& lot) {
  if (IsActiveJob(lot, kJobConstruct)) return lot.m_Job.m_nArgument;
  if (IsActiveJob(lot, kJobDemolish)) return 0;
  return lot.m_House.m_nModel;
}

int ProgressFrame(const CImageSet* pSet, int nPercent) {
  // -1 stands for no picture, so callers must test it before setting a frame.
  if (!pSet || pSet->IsEmpty()) return -1;
  return Lerp(0, 95, pSet->GetFirst(), pSet->GetLast(), nPercent);
}

void StartFadeIn(CSprite* p, int nMs) {
  SetWindow(p, nMs);
  State(p) = kHouseFadingIn;
  FadeAlong(p, 255, 0);
}

void StartFadeOut(CSprite* p, int nMs) {
  SetWindow(p, nMs);
  State(p) = kHouseFadingOut;
  FadeAlong(p, 0, 255);
}

void FirstWaitHidden(CSprite* p) {
  if (State(p) != kStateFirst) return;
  Hide(p);
  p->m_rcClip = kPlayClip;
  State(p) = kHouseWaiting;
}

bool StepFades(CSprite* p, int nWaitState) {
  switch (State(p)) {
    case kHouseFadingIn:
      if (!WindowOver(p)) {
        FadeAlong(p, 255, 0);
        return true;
      }
      Opaque(p);
      Show(p);
      State(p) = kStateIdle;
      return true;
    case kHouseFadingOut:
      if (!WindowOver(p)) {
        FadeAlong(p, 0, 255);
        return true;
      }
      // Undoes the fade's transparency although the sprite is being hidden, so its next showing
      // doesn't start transparent.
      Opaque(p);
      Hide(p);
      State(p) = nWaitState;
      return true;
    default: return false;
  }
}

}  // namespace townfx
