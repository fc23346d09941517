/*
 * Moves sprites through small state machines, one step per call: each behaviour reads its state
 * and its logic words, changes position, frame, transparency or draw flags, and returns 1.
 * Creators preset the words, and the first call, in kStateFirst, turns them into a running state.
 * Timing mostly rests on one window of the game clock, held in the start and end words, along
 * which fades, moves and frame steps are interpolated. A finished sprite is only flagged for
 * removal. The flights that keep a path in slot 0 also ask for a last call in kStateRemove, where
 * it can be released.
 */
#include <cstdlib>

#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/objectlist.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/fenpath.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/fenutil.h"
#include "game/core/gameglobals.h"
#include "game/logics/gamelogics.h"
#include "engine/gui/fenguisprite.h"
#include "game/player/playerres.h"
#include "game/player/timedjob.h"
#include "game/town/housemodel.h"
#include "game/town/plotmgr.h"
#include "ui/talk/person.h"
#include "game/util/gameutil.h"
#include "game/util/spritegroups.h"
#include "platform/win/winmsg.h"

CLogicFrameInput g_LogicInput;

namespace {

int Now() { return static_cast<int>(g_dwGameClock); }
int FrameMs() { return static_cast<int>(GetKilnClock().dwElapsed); }
// Returns a reference, so the same call reads and writes a word. One word can mean different
// things in different behaviours: kLwStart is a start time for the fades but a removal time for
// DoNothingRemoveLogic.
int& W(CSprite* p, int i) { return p->GetLogic()->m_anWords[i]; }
int& State(CSprite* p) { return p->GetLogic()->m_nState; }
void Remove(CSprite* p) { p->AddFlags(kSprRemove); }
void Hide(CSprite* p) { p->m_dwDrawFlags |= kDrawHidden; }
void Show(CSprite* p) { p->m_dwDrawFlags &= ~kDrawHidden; }
void NoCollide(CSprite* p) { p->AddFlags(kSprNoCollide); }

// Takes a start and a length and stores absolute clock times: a start of 10000 and a length of 750
// end at 10750. A start in the future delays whatever follows the window.
void SetWindow(CSprite* p, int nStart, int nLength) {
  W(p, kLwStart) = nStart;
  W(p, kLwEnd) = nStart + nLength;
}
// A zero in either word counts as not preset, and the caller then chooses its own window.
bool WindowUnset(CSprite* p) { return W(p, kLwStart) == 0 || W(p, kLwEnd) == 0; }
bool WindowOver(CSprite* p) { return Now() >= W(p, kLwEnd); }

// Transparency along the window from one value to another, drawn translucent and not hidden.
void FadeAlong(CSprite* p, int nFrom, int nTo) {
  p->m_bTransparency = static_cast<BYTE>(Lerp(W(p, kLwStart), W(p, kLwEnd), nFrom, nTo, Now()));
  // Setup steps often hide the sprite, so it is the first fade step that brings it onto the
  // screen.
  p->m_dwDrawFlags = (p->m_dwDrawFlags & ~kDrawHidden) | kDrawTranslucent;
}
// Transparency 255 is invisible and 0 opaque, so fading in runs downwards.
void FadeIn(CSprite* p) { FadeAlong(p, 255, 0); }
void FadeOut(CSprite* p) { FadeAlong(p, 0, 255); }

// The message is queued, not sent, so the main window handles the command after this step has
// returned.
void PostCommand(CSprite* p) {
  if (W(p, kLwCommand) > 0)
    PostMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(W(p, kLwCommand)),
                 static_cast<LPARAM>(W(p, kLwCommandParam)));
}

// An animation the creator has already set is kept; the default is bound only when there is none.
bool BindDefaultAnimation(CSprite* p) {
  return p->GetPlayer().GetAnimation() || p->SetAnimation("GAME_CYCLE100", false);
}

// The sprite's frame along the window, from the set's first to its last index or back.
void StepFramesAlong(CSprite* p, bool bReverse) {
  CImageSet* pSet = p->GetImageSet();
  if (!pSet || pSet->IsEmpty()) return;
  const int a = bReverse ? pSet->GetLast() : pSet->GetFirst();
  const int b = bReverse ? pSet->GetFirst() : pSet->GetLast();
  p->SetFrame(Lerp(W(p, kLwStart), W(p, kLwEnd), a, b, Now()));
}

double NowSeconds() { return Now() / 1000.0; }

// Leaves a copy of the current frame one depth step below the sprite. The preset window starts the
// fade at once and lasts 300 ms, so AlphaTrailLogic does not fall back on its own 250 ms.
void AddTrail(CSprite* p) {
  CSpriteMgr* mgr = GetGameSpriteMgr();
  CSprite* t = mgr ? mgr->AddSpriteByLogicName(kTrailGroup, p->m_nX, p->m_nY, p->GetDepth() - 1, "AlphaTrailLogic", 0)
                   : nullptr;
  if (!t) return;
  t->SetImageSetPtr(p->GetImageSet(), p->GetFrameIndex());
  SetWindow(t, Now(), 300);
}

// Shared by the two timed flashes: hidden for one period, shown for the other.
int Flash(CSprite* p, int nHiddenMs, int nShownMs, int nFirstState) {
  if (State(p) == kStateFirst) {
    Hide(p);
    NoCollide(p);
    W(p, kLwCounter) = 0;
    State(p) = nFirstState;
  }
  W(p, kLwCounter) += FrameMs();
  if (State(p) == kLsFlashHidden) {
    Hide(p);
    if (W(p, kLwCounter) >= nHiddenMs) {
      W(p, kLwCounter) = 0;
      State(p) = kLsFlashShown;
    }
  } else if (State(p) == kLsFlashShown) {
    Show(p);
    if (W(p, kLwCounter) >= nShownMs) {
      W(p, kLwCounter) = 0;
      State(p) = kLsFlashHidden;
    }
  }
  return 1;
}

// Plays the animation while fading out along the window. Whichever ends first, the animation or
// the window, removes the sprite, so the window must be set before the idle state is reached.
int AniAlphaForward(CSprite* p) {
  if (State(p) != kStateIdle) return 1;
  p->GetPlayer().Advance(FrameMs());
  if (p->GetPlayer().IsFinished() || WindowOver(p)) {
    Remove(p);
    return 1;
  }
  FadeOut(p);
  return 1;
}

// A click or page click of this frame; with bAll also a right click or a key.
bool AnyPress(bool bAll) {
  return g_LogicInput.bClick || g_LogicInput.bPageClick || (bAll && (g_LogicInput.bRightClick || g_LogicInput.bKey));
}

// The pop-up hints: fade in, wait for their dismissal, fade out and leave.
struct HintStyle {
  // Counted from the hint's first call, so the fade in is part of it.
  int nExpiryMs;
  int nFadeInMs;
  int nFadeOutMs;
  int nShownTransparency;  // 0 opaque once shown
  int nSleepBeforeRemoveMs;  // -1: removed at the end of the fade out
  bool bEarliestAfterOneSecond;
  bool bPartySubStates;
  bool bRightClickAndKey;  // else only clicks dismiss it
  bool bMouseTest;
  bool bFollowCursor;
};

// Leaving the playing sub-state dismisses a hint; a party hint also stays through sub-states 9 to
// 11.
bool HintSubStateOk(const HintStyle& s) {
  const int n = PlaySubState();
  return n == kPlaySubPlaying || (s.bPartySubStates && n >= 9 && n <= 11);
}

int Hint(CSprite* p, const HintStyle& s) {
  // Done before the states are looked at, so the hint keeps up with the mouse during both fades as
  // well, 32 pixels above it.
  if (s.bFollowCursor) {
    p->m_nX = g_LogicInput.nMouseX;
    p->m_nY = g_LogicInput.nMouseY - 32;
  }
  switch (State(p)) {
    case kStateFirst:
      Hide(p);
      NoCollide(p);
      W(p, kLwExpiry) = Now() + s.nExpiryMs;
      SetWindow(p, Now(), s.nFadeInMs);
      State(p) = kLsFadeIn;
      break;
    case kLsFadeIn:
      FadeAlong(p, 255, s.nShownTransparency);
      if (WindowOver(p)) {
        // Only a fully opaque hint drops the translucent flag. One that rests at 48 still needs it
        // to be drawn that way.
        if (s.nShownTransparency == 0) p->m_dwDrawFlags &= ~kDrawTranslucent;
        // Presses during the fade in are not remembered. With the extra second, a hint that fades
        // in over 750 ms reacts to presses only about 1750 ms after its first call.
        W(p, kLwEarliest) = s.bEarliestAfterOneSecond ? Now() + 1000 : Now();
        State(p) = kStateIdle;
      }
      break;
    case kStateIdle: {
      // Expiry and a change of sub-state dismiss the hint even before the earliest time; only
      // presses have to wait for it.
      bool bGo = Now() >= W(p, kLwExpiry) || !HintSubStateOk(s);
      if (!bGo && Now() >= W(p, kLwEarliest)) bGo = AnyPress(s.bRightClickAndKey);
      // This test does not wait for the earliest time either: the hint goes as soon as the tested
      // point, 32 pixels below the mouse, is off the sprite.
      if (!bGo && s.bMouseTest) bGo = !PointInSpriteRect(p, g_LogicInput.nMouseX, g_LogicInput.nMouseY + 32, 16, 16);
      if (bGo) {
        SetWindow(p, Now(), s.nFadeOutMs);
        State(p) = kLsFadeOut;
      }
      break;
    }
    case kLsFadeOut:
      FadeAlong(p, s.nShownTransparency, 255);
      if (WindowOver(p)) {
        if (s.nSleepBeforeRemoveMs < 0) {
          Remove(p);
        } else {
          // The sprite outlives its fade here: hidden, it sleeps for the given time and is removed
          // by the next step.
          Hide(p);
          p->GetLogic()->m_nSleep = s.nSleepBeforeRemoveMs;
          State(p) = kLsStaticRemove;
        }
      }
      break;
    case kLsStaticRemove: Remove(p); break;
    default: break;
  }
  return 1;
}

}  // namespace

int DoNothingLogic(CSprite*) { return 1; }

int FadeInDoNothingLogic(CSprite* p) {
  if (State(p) == kStateFirst) {
    Hide(p);
    // The creator gives a length in the end word, which becomes a clock time here: a start of 5000
    // and an end word of 750 give 5750. This must happen once only, hence in the first state.
    W(p, kLwEnd) += W(p, kLwStart);
    State(p) = kLsDelayedFadeIn;
    return 1;
  }
  if (State(p) != kLsDelayedFadeIn || Now() < W(p, kLwStart)) return 1;
  if (!WindowOver(p)) {
    FadeIn(p);
  } else {
    p->m_dwDrawFlags &= ~(kDrawHidden | kDrawTranslucent);
    State(p) = kLsRunning;
  }
  return 1;
}

int AniCycleLogic(CSprite* p) {
  if (State(p) == kStateFirst) {
    NoCollide(p);
    BindDefaultAnimation(p);
    State(p) = kLsRunning;
    // A random starting phase, so that a row of equal sprites does not move in step.
    for (int n = RandomRange(0, 32767); n > 0; --n) p->GetPlayer().Advance(1000);
    return 1;
  }
  if (State(p) == kLsRunning) p->GetPlayer().Advance(FrameMs());
  return 1;
}

// Plays once through, or until the clock reaches the start word if that is not 0. The word is a
// deadline here, not a beginning.
int AniCycleRemoveLogic(CSprite* p) {
  if (State(p) == kStateFirst) {
    BindDefaultAnimation(p);
    State(p) = kLsRunning;
    return 1;
  }
  if (State(p) != kLsRunning) return 1;
  // A creator may hand the sprite over hidden; it appears with the first running step.
  Show(p);
  p->GetPlayer().Advance(FrameMs());
  if ((W(p, kLwStart) != 0 && Now() >= W(p, kLwStart)) || p->GetPlayer().IsFinished()) Remove(p);
  return 1;
}

int DoNothingRemoveLogic(CSprite* p) {
  if (State(p) == kStateFirst) {
    NoCollide(p);
    State(p) = kLsRunning;
  } else if (State(p) == kLsRunning && Now() >= W(p, kLwStart)) {
    Remove(p);
  }
  return 1;
}

// Pulses with a period of 1500 ms, becoming transparent first and then opaque again. Both halves
// use the same rising value, mirrored for the second: where the first half gives 64, the second
// gives 191.
int AlphaCycleLogic(CSprite* p) {
  constexpr int kHalf = 750;
  if (State(p) == kStateFirst) {
    NoCollide(p);
    p->m_dwDrawFlags |= kDrawTranslucent;
    SetWindow(p, Now(), kHalf);
    State(p) = kLsPulseUp;
    return 1;
  }
  const int v = Lerp(W(p, kLwStart), W(p, kLwEnd), 0, 255, Now());
  if (State(p) == kLsPulseUp) {
    p->m_bTransparency = static_cast<BYTE>(v);
    if (WindowOver(p)) {
      SetWindow(p, Now(), kHalf);
      State(p) = kLsPulseDown;
    }
  } else if (State(p) == kLsPulseDown) {
    p->m_bTransparency = static_cast<BYTE>(255 - v);
    if (WindowOver(p)) {
      SetWindow(p, Now(), kHalf);
      State(p) = kLsPulseUp;
    }
  }
  return 1;
}

// Follows the key path in slot 0. Until a path is there the sprite stays in its first state and
// does not move, so the path may be attached after creation.
int FlyingObjectLogic(CSprite* p) {
  CFenKeyPath* path = p->GetLogic()->HeldInSlot<CFenKeyPath>(0);
  if (State(p) == kStateRemove) {
    p->GetLogic()->m_pSlots[0].reset();
    return 1;
  }
  if (!path) return 1;
  if (State(p) == kStateFirst) {
    W(p, kLwCounter) = 0;
    // Asks for the call in kStateRemove, which frees the path above.
    p->AddFlags(kSprRemoveCall);
    State(p) = kLsFlight;
  }
  if (State(p) != kLsFlight) return 1;
  if (W(p, kLwReverseFrames)) StepFramesAlong(p, true);
  else if (W(p, kLwForwardFrames)) StepFramesAlong(p, false);
  // The current position is the starting value and is kept when the path gives no position.
  double x = p->m_nX, y = p->m_nY;
  if (path->GetPos(NowSeconds(), x, y)) {
    p->m_nX = FenPathToInt(x);
    p->m_nY = FenPathToInt(y);
  }
  const int nPoints = path->GetCount();
  // The last point's time is the length of the flight in seconds. With a start time of 12.0 and a
  // last point at 1.5, the flight ends once the clock has passed 13.5.
  const double dDuration = nPoints > 0 ? path->GetPoints()[nPoints - 1].t : 0;
  if (NowSeconds() - path->GetStartTime() > dDuration) {
    Remove(p);
    PostCommand(p);
    return 1;
  }
  // Falling out of the frame removes the sprite without posting the command; only a path flown to
  // its end posts it.
  if (p->m_nY > kFlightBottom) {
    Remove(p);
    return 1;
  }
  if (W(p, kLwTrail)) {
    W(p, kLwCounter) += FrameMs();
    // At 16 ms a frame the counter reaches 32 on the second frame, so a trail sprite is dropped
    // every other frame.
    if (W(p, kLwCounter) >= 25) {
      W(p, kLwCounter) = 0;
      AddTrail(p);
    }
  }
  return 1;
}

// Flies in a straight line between two points along the window, with no path object. The fade and
// the frame steps share that window, so they end together with the move.
int DirectFlyingObjectLogic(CSprite* p) {
  if (State(p) == kStateFirst) State(p) = kLsFlight;
  if (State(p) != kLsFlight) return 1;
  if (Now() >= W(p, kLwEnd)) {
    // The last step may come late, so the target is set exactly instead of being interpolated.
    p->m_nX = W(p, kLwToX);
    p->m_nY = W(p, kLwToY);
    Remove(p);
    PostCommand(p);
    // Out of the flight state, a further call cannot post the command again.
    State(p) = kLsRunning;
    return 1;
  }
  p->m_nX = Lerp(W(p, kLwStart), W(p, kLwEnd), W(p, kLwFromX), W(p, kLwToX), Now());
  p->m_nY = Lerp(W(p, kLwStart), W(p, kLwEnd), W(p, kLwFromY), W(p, kLwToY), Now());
  if (W(p, kLwFade)) FadeOut(p);
  if (W(p, kLwForwardFrames)) StepFramesAlong(p, false);
  return 1;
}

// Follows a path like FlyingObjectLogic, but the window's end stops it, not the path's last point,
// so the creator must set the end word.
int GenericFenFuncBaseTXYLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  if (State(p) == kStateRemove) {
    // The path is released here only when bit 0 says that the logic owns it; otherwise the slot is
    // left alone.
    if (W(p, kLwLogicFlags) & 1) l->m_pSlots[0].reset();
    return 1;
  }
  CFenKeyPath* path = l->HeldInSlot<CFenKeyPath>(0);
  if (!path) return 1;
  if (State(p) == kStateFirst) {
    p->AddFlags(kSprRemoveCall);
    State(p) = kLsFlight;
  }
  if (State(p) != kLsFlight) return 1;
  if (Now() >= W(p, kLwEnd)) {
    Remove(p);
    PostCommand(p);
    State(p) = kLsRunning;
    return 1;
  }
  double x = p->m_nX, y = p->m_nY;
  if (path->GetPos(NowSeconds(), x, y)) {
    p->m_nX = FenPathToInt(x);
    p->m_nY = FenPathToInt(y);
  }
  return 1;
}

int AlphaTrailLogic(CSprite* p) {
  if (State(p) == kStateFirst) {
    NoCollide(p);
    State(p) = kLsRunning;
    if (WindowUnset(p)) SetWindow(p, Now(), 250);
  }
  // A window that starts later leaves the sprite as it is until then. One starting now begins to
  // fade in this same call.
  if (State(p) == kLsRunning && Now() >= W(p, kLwStart)) State(p) = kStateIdle;
  if (State(p) == kStateIdle) {
    FadeOut(p);
    if (WindowOver(p)) Remove(p);
  }
  return 1;
}

int TileFadeInLogic(CSprite* p) {
  if (State(p) == kStateFirst) {
    NoCollide(p);
    Hide(p);
    State(p) = kLsRunning;
    if (WindowUnset(p)) SetWindow(p, Now(), 750);
  }
  if (State(p) == kLsRunning && Now() >= W(p, kLwStart)) State(p) = kStateIdle;
  if (State(p) == kStateIdle) {
    FadeIn(p);
    if (WindowOver(p)) {
      CKilnGame* engine = p->GetEngine();
      // The finished tile is handed to the object list as an image with the same position and
      // frame, so it stays in view once the sprite is gone.
      if (engine && engine->GetObjectList())
        engine->GetObjectList()->AddImageFromSet(p->m_nX, p->m_nY, p->GetImageSet(), p->GetFrameIndex(), 0);
      Remove(p);
    }
  }
  return 1;
}

int AniAlphaForwardLogic(CSprite* p) {
  if (State(p) == kStateFirst) {
    Hide(p);
    NoCollide(p);
    CImageSet* pSet = p->GetImageSet();
    // Each frame gets 75 ms: a set of 8 frames fades over 600 ms, and a missing or empty set
    // counts as 4 frames, 300 ms.
    const int n = pSet && !pSet->IsEmpty() ? pSet->GetLast() - pSet->GetFirst() + 1 : 4;
    SetWindow(p, Now(), n * 75);
    State(p) = kStateIdle;
    return 1;
  }
  return AniAlphaForward(p);
}

// Unlike AniAlphaForwardLogic it sets no window, so the creator must. An end word left at 0 counts
// as over, and the second call removes the sprite.
int AniAlphaForwardCustomLogic(CSprite* p) {
  if (State(p) == kStateFirst) {
    Hide(p);
    NoCollide(p);
    State(p) = kStateIdle;
    return 1;
  }
  return AniAlphaForward(p);
}

int FadeInOutSignLogic(CSprite* p) {
  switch (State(p)) {
    case kStateFirst:
      Hide(p);
      NoCollide(p);
      // The length is kept because the fade out overwrites the window and must last as long as the
      // fade in.
      W(p, kLwFadeLength) = W(p, kLwEnd) - W(p, kLwStart);
      State(p) = kLsFadeIn;
      break;
    case kLsFadeIn:
      if (Now() < W(p, kLwStart)) break;
      FadeIn(p);
      if (WindowOver(p)) {
        p->m_dwDrawFlags &= ~kDrawTranslucent;
        State(p) = kStateIdle;
      }
      break;
    case kStateIdle:
      // There is no expiry: the sign stays until a press is seen in this state. Presses during the
      // fade in are ignored.
      if (g_LogicInput.bClick || g_LogicInput.bRightClick || g_LogicInput.bKey) {
        SetWindow(p, Now(), W(p, kLwFadeLength));
        State(p) = kLsFadeOut;
      }
      break;
    case kLsFadeOut:
      FadeOut(p);
      if (WindowOver(p)) Remove(p);
      break;
    default: break;
  }
  return 1;
}

// One cycle takes a second, starting with the hidden 750 ms. The next one starts shown and hides
// for 250 ms out of 1500.
int AttentionFlashLogic(CSprite* p) { return Flash(p, 750, 250, kLsFlashHidden); }
int AttentionContinueFlashLogic(CSprite* p) { return Flash(p, 250, 1250, kLsFlashShown); }

int FlashLogic(CSprite* p) {
  if (State(p) == kStateFirst) {
    NoCollide(p);
    Show(p);
    // The blinking is left to the draw flags, so later calls have nothing to do.
    p->m_dwDrawFlags |= kDrawBlink | kDrawBlinkHalfHidden;
    State(p) = kLsRunning;
  }
  return 1;
}

int PopupHintLogic(CSprite* p) {
  static const HintStyle s = {16000, 750, 350, 0, -1, true, false, true, false, false};
  return Hint(p, s);
}
int PopupCursorHintLogic(CSprite* p) {
  static const HintStyle s = {16000, 750, 250, 48, -1, false, false, true, false, true};
  return Hint(p, s);
}
int PopupStaticHintLogic(CSprite* p) {
  static const HintStyle s = {12000, 250, 250, 0, 6000, false, false, false, true, false};
  return Hint(p, s);
}
int PopupPartyHintLogic(CSprite* p) {
  static const HintStyle s = {12000, 225, 225, 0, 500, false, true, false, false, false};
  return Hint(p, s);
}

namespace {

// The developer's demolition round picks one lot at a time: the player's idle rental houses first,
// then the damaged ones, then the idle businesses.
CPlot* PickDemolishCheatLot() {
  const struct {
    int nCategory, nState;
  } kTiers[] = {{kCategoryHouse, kPlotNormal}, {kCategoryHouse, kPlotDamaged}, {kCategoryBusiness, kPlotNormal}};
  for (const auto& t : kTiers) {
    CPlot* aPick[CPlotMgr::kMaxPlots];
    int n = 0;
    for (int i = 0; i < CPlotMgr::kMaxPlots; ++i) {
      CPlot* lot = g_PlotMgr.GetPlot(i);
      // Lots with a job are passed over. The array has room for every plot, so the count cannot
      // run past it.
      if (lot && lot->IsPlayers() && !lot->HasJob() && lot->GetCategory() == t.nCategory && lot->m_nState == t.nState)
        aPick[n++] = lot;
    }
    if (n > 0) return aPick[RandomRange(0, n - 1)];
  }
  return nullptr;
}

}  // namespace

int DemolishCheatLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  if (State(p) == kStateFirst) {
    Hide(p);
    State(p) = kStateIdle;
    l->m_nSleep = 200;
    return 1;
  }
  CPlot* lot = PickDemolishCheatLot();
  if (!lot) {
    Remove(p);
    return 1;
  }
  int nWorkers = 0, nSeconds = 0;
  // Tops up just the shortage: for a lot that needs 5 workers with 3 free, 2 are added.
  if (lot->GetDemolishCost(&nWorkers, &nSeconds) && g_PlayerRes.GetFreeWorkers() < nWorkers)
    g_PlayerRes.AddWorkersCapped(nWorkers - g_PlayerRes.GetFreeWorkers());
  // A lot that still refuses (the workers are at their cap) is left; the round ends when none is left
  // that it can take.
  if (!lot->StartDemolish()) {
    Remove(p);
    return 1;
  }
  // The state stays idle, so the next call, 300 to 1100 ms later, picks another lot.
  l->m_nSleep = RandomRange(300, 1100);
  return 1;
}

int MenuButtonLogic(CSprite* p) {
  CFenGuiLogicButton* pButton = CFenGuiLogicButton::OwnerOf(p);
  if (!pButton || p->HasFlags(kSprRemove)) return 1;
  switch (State(p)) {
    case kStateFirst:
      State(p) = kStateIdle;
      [[fallthrough]];
    case kStateIdle:
      // The button steps aside while the worker speaks.
      if (g_Worker.m_bTalking) {
        pButton->Clear(0x2000);
        // The window starts when the 250 ms sleep ends, so the fade begins at fully opaque and is
        // over 900 ms after the talk was noticed.
        SetWindow(p, Now() + 250, 650);
        State(p) = kLsButtonFadeOut;
        p->GetLogic()->m_nSleep = 250;
      }
      break;
    case kLsButtonFadeOut:
      FadeOut(p);
      if (WindowOver(p)) {
        Hide(p);
        State(p) = kLsRunning;
      }
      break;
    // The button waits hidden in this state. A talk that ends during the fade out is noticed only
    // here, so a fade that has begun is always completed first.
    case kLsRunning:
      if (!g_Worker.m_bTalking) {
        pButton->Clear(0x1000);
        Hide(p);
        SetWindow(p, Now(), 650);
        State(p) = kLsButtonFadeIn;
      }
      break;
    // A new talk does not interrupt the fade in; the idle state picks it up afterwards.
    case kLsButtonFadeIn:
      FadeIn(p);
      if (WindowOver(p)) {
        p->m_dwDrawFlags &= ~kDrawTranslucent;
        State(p) = kStateIdle;
      }
      break;
    default: break;
  }
  return 1;
}
