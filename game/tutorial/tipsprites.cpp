/*
 * Runs the sprites of the pop-up tip sign, its arrows and buttons, the spotlights, and the signs,
 * rating strip and stars at the end of a level. Each sprite has a logic function that works as a
 * state machine on m_nState and keeps its data in the sprite's behaviour words between calls. For
 * the tip sign, StepTipSign decides and returns event bits, and the logic turns them into sounds,
 * buttons and removal. The level-end sprites work together through sprite groups and two globals,
 * the rating under the mouse and the flag that stops the stars. The logics must be registered
 * before sprites are created by their names.
 */
#include "game/tutorial/tipsprites.h"

#include <cstring>
#include <memory>

#include "engine/gui/fengui.h"
#include "engine/gui/fenguisprite.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/sprite/fenpath.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/fenutil.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/logics/gamelogics.h"
#include "game/tutorial/tutormgr.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "game/util/spritegroups.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "ui/bar/barenv.h"

// 0 when the mouse is off the rating strip, otherwise 1..5. LevelEndRatingLogic rewrites it while
// the strip is up, and LevelEndSignLogic reads it when the sign is dismissed.
int g_nLevelEndRating = 0;
// Game clock at the moment the last tip sign finished fading out.
uint32_t g_dwLastTipTime = 0;

namespace {

constexpr int kOkButton = 2804;
constexpr int kDisableButton = 2805;
constexpr int kTipArrowsGroup = 1304;
constexpr int kSpotlightGroup = 6502;
constexpr int kStarsGroup = 604;
constexpr int kRatingGroup = 603;
bool g_bStarsStopped = false;
// Running number of spotlights. It sets each one's place on the path and, by being odd or even, a
// flag of that path.
int g_nSpotlightsMade = 0;

uint32_t Now() { return g_dwGameClock; }
// Moves from v0 to v1 between t0 and t1 and holds the end values outside. The early returns also
// keep the unsigned t - t0 from wrapping and the divisor from being zero. Lin(1000, 1350, 255, 0,
// 1175) gives 255 - 127 = 128, as the division drops the fraction.
int Lin(uint32_t t0, uint32_t t1, int v0, int v1, uint32_t t) {
  if (t >= t1 || t1 <= t0) return v1;
  if (t <= t0) return v0;
  return v0 + static_cast<int>(static_cast<int64_t>(v1 - v0) * (t - t0) / (t1 - t0));
}
// The high bit tells whether the key is down right now, so holding space counts as much as
// pressing it.
bool SpaceHeld() { return (GetAsyncKeyState(VK_SPACE) & 0x8000) != 0; }
bool Clicked() { return g_LogicInput.bClick || g_LogicInput.bPageClick; }
// 0 is solid and 255 invisible. The translucent flag stays set even at 0, so fades that end solid
// clear it themselves. Only the low byte is kept, so t must be within 0..255.
void Translucent(CSprite* p, int t) {
  p->m_dwDrawFlags |= kDrawTranslucent;
  p->m_bTransparency = static_cast<BYTE>(t);
}
void Show(CSprite* p, bool bShown) {
  p->m_dwDrawFlags = bShown ? p->m_dwDrawFlags & ~kDrawHidden : p->m_dwDrawFlags | kDrawHidden;
}
CSprite* AddChild(int nGroup, int x, int y, int nDepth, const char* pszLogic) {
  CSpriteMgr* pMgr = GetGameSpriteMgr();
  return pMgr ? pMgr->AddSpriteByLogicName(nGroup, x, y, nDepth, pszLogic, 0) : nullptr;
}
template <class T>
T& State(CSprite* p) {
  // The struct is laid directly over the words, so changes persist without being written back. A
  // state struct that grows past 40 ints stops the build here.
  static_assert(sizeof(T) <= 40 * sizeof(int), "the state fits the behaviour words");
  return *reinterpret_cast<T*>(p->GetLogic()->m_anWords);
}

// ---- the tip sign ----

int PopupTipSignLogic(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l || l->m_nState == kStateRemove) return 1;
  CTipSignState s;
  memcpy(&s, l->m_anWords, sizeof s);
  s.nState = l->m_nState;
  // Tested before StepTipSign moves the state on, so the clip and the art are set once. The sign
  // starts at y 87, partly above the clip's top edge at 178, and comes into view as it slides
  // down.
  if (s.nState == 0) {
    p->m_rcClip = RECT{0, 178, 1023, 767};
    p->SetImageSet("GAME_POPUPS_SIGN", 1);
  }
  CTipSignInput in;
  in.dwNow = Now();
  in.bClicked = Clicked();
  in.bSpaceHeld = SpaceHeld();
  in.nSubState = g_BarPlayInput.nSubState;
  // One step can report several events, such as the slide stopping and the buttons appearing, so
  // each bit is tested separately.
  const unsigned ev = StepTipSign(s, in);
  memcpy(l->m_anWords, &s, sizeof s);
  l->m_nState = s.nState;
  p->SetPosition(200, s.y);
  if (ev & kSignEvSlideIn) PlaySoundKey("GAME_POPUPTIPSIGNSLIDEIN");
  if (ev & kSignEvSlideStop) PlaySoundKey("GAME_POPUPTIPSIGNSLIDESTOP");
  if (ev & kSignEvShowButtons) ShowPopupButtons(false);
  if (ev & kSignEvFadeOut) {
    ClosePopupTipArrows();
    PlaySoundKey("GAME_POPUPTIPSIGNFADEOUT");
    RemovePopupButtons();
  }
  if (s.nState == 19026) {
    Translucent(p, s.nTransparency);
    SetPopupButtonsTransparency(s.nTransparency);
  }
  if (ev & kSignEvGone) {
    g_dwLastTipTime = Now();
    p->AddFlags(kSprRemove);
    RemovePopupButtons();
    ClosePopupTipArrows();
  }
  return 1;
}

// ---- the pop-up tip arrows ----

struct CPopupArrow {
  // This logic reads the direction but never sets it, so it must be in the first behaviour word
  // before the arrow starts to move. The clock, step and offsets are expected to start at zero.
  int nDirection;
  uint32_t dwStart, dwEnd;
  int nClock, nStep, nHomeX, nHomeY, nOffX, nOffY;
};

// Fades in through 0, 18026 and 18027, then moves in 5. Nothing in here leads to 18013:
// ClosePopupTipArrows sets it from outside to start the fade-out.
int PopupTipArrowLogic(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l || l->m_nState == kStateRemove) return 1;
  CPopupArrow& a = State<CPopupArrow>(p);
  switch (l->m_nState) {
    case 0:
      p->SetAnimation("GAME_CYCLE100", false);
      Translucent(p, 255);
      a.nHomeX = p->m_nX, a.nHomeY = p->m_nY;
      l->m_nSleep = 450;
      l->m_nState = 18026;
      break;
    case 18026:
      // The times are taken in a state of their own, after the sleep set in state 0, so that the
      // sleep does not use up the 350 ms fade.
      a.dwStart = Now(), a.dwEnd = Now() + 350;
      l->m_nState = 18027;
      break;
    case 18027:
      Translucent(p, Lin(a.dwStart, a.dwEnd, 255, 0, Now()));
      if (Now() >= a.dwEnd) {
        p->m_dwDrawFlags &= ~kDrawTranslucent;
        l->m_nState = 5;
      }
      break;
    case 5: {
      p->GetPlayer().Advance(static_cast<int>(g_dwFrameMs));
      int dx = 0, dy = 0;
      GetArrowStep(a.nDirection, &dx, &dy);
      // Moves in fixed steps of 50 ms and carries the rest over, so the speed does not depend on
      // the frame rate: from a clock of 0, a 120 ms frame makes two steps and leaves 20. Six steps
      // one way and six back bring the offset to zero again after 600 ms.
      for (a.nClock += static_cast<int>(g_dwFrameMs); a.nClock >= 50; a.nClock -= 50) {
        const int sign = a.nStep < 6 ? -1 : 1;
        a.nOffX += sign * dx, a.nOffY += sign * dy;
        a.nStep = (a.nStep + 1) % 12;
      }
      p->SetPosition(a.nHomeX + a.nOffX, a.nHomeY + a.nOffY);
      break;
    }
    case 18013:
      a.dwStart = Now(), a.dwEnd = Now() + 275;
      l->m_nState = 18024;
      break;
    case 18024:
      Translucent(p, Lin(a.dwStart, a.dwEnd, 0, 255, Now()));
      if (Now() >= a.dwEnd) p->AddFlags(kSprRemove);
      break;
    default:
      break;
  }
  return 1;
}

// ---- the spotlight ----

int SpotlightLogic(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l) return 1;
  if (l->m_nState == kStateRemove) {
    l->m_pSlots[0].reset();  // the path goes exactly once, with its sprite
    return 1;
  }
  CFenMultiPath* pPath = l->HeldInSlot<CFenMultiPath>(0);
  if (l->m_nState != 0 && pPath) {
    double x = 0, y = 0, y2 = 0, x2 = 0;
    // x and y come from the same path at different times: x at the clock plus 350, y at a quarter
    // of the clock. The light therefore sweeps sideways four times as fast as it moves up and
    // down. The other two values are discarded.
    pPath->GetPos(Now() + 350.0, x, y);
    pPath->GetPos(Now() * 0.25, x2, y2);
    const bool bScores = g_GameStateMgr.GetCurrentState() && g_GameStateMgr.GetCurrentState()->GetId() == 9;
    p->SetPosition(static_cast<int>(x), static_cast<int>(y2) + (bScores ? 56 : 68));
  }
  if (l->m_nState == 0) {
    p->SetImageSet("GAME_SPOTLIGHT", 0);
    // Goes with the kStateRemove branch above, which releases the path.
    p->AddFlags(kSprRemoveCall);
    p->SetAnimation("GAME_CYCLE100", false);
    auto path = std::make_unique<CFenMultiPath>();
    path->Init(10, true);
    const int n = CountSpriteGroup(kSpotlightGroup);
    if (n > 0) {
      // The path takes over the spiral when AddPath succeeds. If Init or AddPath fails, it still
      // belongs to this function and is deleted here.
      auto* eight = new CFenSpiralPath;
      const int k = g_nSpotlightsMade++;
      // Spreads the lights evenly over the 7000 ms loop. With four in the group, the second (k =
      // 1) starts at -1750, a quarter of a loop from the first.
      const double dStart = -static_cast<double>(k) * (7000.0 / n);
      if (!eight->Init(dStart, p->m_nX, p->m_nY, 300, 7000, 0, k % 2 == 1, false, true, 50000) || !path->AddPath(eight))
        delete eight;
    }
    l->HoldInSlot(0, std::move(path));
    const bool bScores = g_GameStateMgr.GetCurrentState() && g_GameStateMgr.GetCurrentState()->GetId() == 9;
    if (!bScores) p->m_rcClip = RECT{0, 0, 1023, 128};
    // Stays hidden for this call because the position code above was skipped in state 0. The next
    // call places the light first and then shows it.
    Show(p, false);
    l->m_nState = 15;
  } else if (l->m_nState == 15) {
    Show(p, true);
  }
  return 1;
}

// ---- the level end ----

struct CLevelEndSign {
  uint32_t dwStart, dwEnd, dwHighlight;
  int nFromY, nStartY;
  bool bSound, bHighlightPending;
};

// Path of the sign: 0 and 18001 prepare, 18002 slides it in, 18009 pauses, 5 waits for the player,
// 18005 and 18006 slide it out again.
int LevelEndSignLogic(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l || l->m_nState == kStateRemove) return 1;
  CLevelEndSign& s = State<CLevelEndSign>(p);
  switch (l->m_nState) {
    case 0:
      g_nLevelEndRating = 0;
      p->SetPosition(650, 1368);
      s.nStartY = 1368;
      p->SetImageSet("GAME_ENDLEVEL", 1);
      p->m_rcClip = RECT{0, 0, 1023, 726};
      l->m_nState = 18001;
      // Group 602 holds the animation that LevelEndBonusSignLogic adds, so the sign gives it two
      // seconds before sliding in and clearing it.
      if (SpriteGroupExists(602)) l->m_nSleep = 2000;
      break;
    case 18001:
      // The start lies 250 ms ahead. Until then Lin returns the old y, and the sound waits for the
      // same moment, so sound and movement begin together.
      s.nFromY = p->m_nY, s.dwStart = Now() + 250, s.dwEnd = Now() + 1000, s.bSound = false;
      SpawnLevelStars(60, 850);
      l->m_nState = 18002;
      break;
    case 18002:
      if (Now() >= s.dwStart && !s.bSound) {
        s.bSound = true;
        PlaySoundKey("GAME_BONUSSIGNUP");
      }
      p->SetPosition(p->m_nX, Lin(s.dwStart, s.dwEnd, s.nFromY, 447, Now()));
      if (Now() >= s.dwEnd) {
        PlaySoundKey("GAME_LEVELENDSLIDEINSTOP");
        RemoveSpriteGroup(602, false);
        AddChild(kRatingGroup, 0, 0, 3010, "LevelEndRatingLogic");
        s.bHighlightPending = true;
        s.dwHighlight = Now() + 250;
        // This pause, spent on the way through 18009, keeps input from being looked at the moment
        // the sign stops.
        l->m_nSleep = 500;
        l->m_nState = 18009;
      }
      break;
    case 18009:
      l->m_nState = 5;
      break;
    case 5:
      if (s.bHighlightPending && Now() >= s.dwHighlight) {
        s.bHighlightPending = false;
        if (CSprite* h = AddChild(901, p->m_nX, p->m_nY + 224, p->GetDepth() + 1, "AlphaCycle"))
          h->SetImageSet("GAME_ENDLEVEL", 2);
      }
      if (Clicked() || SpaceHeld()) {
        // The rating strip is still up here and is removed in 18005, so the rating tells whether
        // the mouse was on it when the player dismissed the sign.
        PlayLevelEndSignDismiss(g_nLevelEndRating != 0);
        RemoveSpriteGroup(901, false);
        RemoveSpriteGroup(908, false);
        l->m_nSleep = 200;
        l->m_nState = 18005;
      }
      break;
    case 18005:
      StopLevelStars();
      RemoveSpriteGroup(kRatingGroup, false);
      s.nFromY = p->m_nY, s.dwStart = Now(), s.dwEnd = Now() + 750;
      PlaySoundKey("GAME_BONUSSIGNDOWN");
      l->m_nState = 18006;
      break;
    case 18006:
      p->SetPosition(p->m_nX, Lin(s.dwStart, s.dwEnd, s.nFromY, s.nStartY, Now()));
      if (Now() >= s.dwEnd) {
        // Posted, not sent: the command is handled from the message queue after this function has
        // returned. The sprite is flagged for removal in the same step.
        if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, 45043, 0);
        p->AddFlags(kSprRemove);
      }
      break;
    default:
      break;
  }
  return 1;
}

struct CRatingStrip {
  int nLeft, nRight, nTop, nBottom;
};

int LevelEndRatingLogic(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l || l->m_nState == kStateRemove) return 1;
  CRatingStrip& r = State<CRatingStrip>(p);
  if (l->m_nState == 0) {
    p->SetPosition(652, 611);
    CImageFrame* f = p->SetImageSet("GAME_RATINGS", 0);
    if (f) {
      // The strip is the image's screen rectangle, taken from its hot spot, with 6 pixels cut off
      // at the left and right ends.
      r.nLeft = p->m_nX - f->GetHotX() + 6;
      r.nRight = p->m_nX - f->GetHotX() + f->GetWidth() - 6;
      r.nTop = p->m_nY - f->GetHotY();
      r.nBottom = r.nTop + f->GetHeight();
    }
    l->m_nState = 15;
    return 1;
  }
  const int mx = g_LogicInput.nMouseX, my = g_LogicInput.nMouseY;
  // The first test keeps a strip whose art did not load, its words still zero, from ever counting
  // as under the mouse.
  const bool bOver = r.nRight > r.nLeft && mx >= r.nLeft && mx <= r.nRight && my >= r.nTop && my <= r.nBottom;
  g_nLevelEndRating = bOver ? LevelEndRatingAt(mx, r.nLeft, r.nRight) : 0;
  p->SetFrame(g_nLevelEndRating);
  return 1;
}

int LevelEndBonusSignLogic(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l || l->m_nState == kStateRemove) return 1;
  CLevelEndSign& s = State<CLevelEndSign>(p);
  CImageSet* pSet = p->GetImageSet();
  const int nFirst = pSet ? pSet->GetFirst() : 0;
  // Index of the last frame, inclusive: a set that starts at 1 and has 20 frames ends at 20.
  const int nLast = pSet ? nFirst + pSet->CountFrames() - 1 : 0;
  switch (l->m_nState) {
    case 0:
      Show(p, false);
      p->SetPosition(650, 447);
      l->m_nSleep = 1250;
      l->m_nState = 18007;
      break;
    case 18007:
      PlaySoundKey("GAME_LEVELENDBONUSSIGNZOOMIN");
      s.dwStart = Now(), s.dwEnd = Now() + 350;
      l->m_nState = 18008;
      break;
    case 18008:
      // The zoom is a run through the frames of the set. The frame is chosen before the sprite is
      // shown, so it does not appear with the wrong one.
      p->SetFrame(Lin(s.dwStart, s.dwEnd, nFirst, nLast, Now()));
      Show(p, true);
      if (Now() >= s.dwEnd) {
        PlaySoundKey("GAME_LEVELENDBONUSSIGNAWARD");
        p->SetFrame(nLast);
        l->m_nState = 18010;
      }
      break;
    case 18010:
      // Placed in group 602, which LevelEndSignLogic looks for at its start and removes once its
      // own sign has arrived.
      if (CSprite* c = AddChild(602, p->m_nX - 3, p->m_nY - 59, p->GetDepth() + 1, "AniCycle"))
        c->SetAnimation("GAME_CYCLE100", false);
      l->m_nState = 18011;
      break;
    default:
      break;
  }
  return 1;
}

int LevelRequestServerDataSign(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l || l->m_nState == kStateRemove) return 1;
  CLevelEndSign& s = State<CLevelEndSign>(p);
  switch (l->m_nState) {
    case 0:
      p->SetPosition(760, 412);
      p->SetImageSet("GAME_LAYOUTS_PARTY_SIGNS", 1);
      Show(p, false);
      l->m_nState = 18012;
      break;
    case 18012:
      // The rating strip goes before this sign fades in over 200 ms.
      RemoveSpriteGroup(kRatingGroup, false);
      s.dwStart = Now(), s.dwEnd = Now() + 200;
      PlaySoundKey("GAME_LEVELENDSIGNFADEOUT");
      l->m_nState = 18015;
      break;
    case 18015:
      Show(p, true);
      Translucent(p, Lin(s.dwStart, s.dwEnd, 255, 0, Now()));
      if (Now() >= s.dwEnd) {
        if (CSprite* c = AddChild(910, p->m_nX, p->m_nY, p->GetDepth() + 1, "AniCycle"))
          c->SetImageSetFirst("GAME_LAYOUTS_PARTY_SIGNS_LIGHTS");
        p->m_dwDrawFlags &= ~kDrawTranslucent;
        l->m_nState = 15;
      }
      break;
    default:
      break;
  }
  return 1;
}

struct CStarFlight {
  int x0, y0, x1, y1, t0, t1;
  uint32_t dwStart, dwEnd;
};

// A star repeats its flight: 0 picks a random one, 15 flies it, 90001 hides the star, sleeps up to
// a second and goes back to 0.
int LevelStarLogic(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l || l->m_nState == kStateRemove) return 1;
  CStarFlight& f = State<CStarFlight>(p);
  switch (l->m_nState) {
    case 0: {
      // Asked before each new flight, so a star already in the air finishes its flight and is
      // removed when it returns here.
      if (!LevelStarMayFly(g_BarPlayInput.nSubState, g_bStarsStopped)) {
        p->AddFlags(kSprRemove);
        break;
      }
      f.x0 = RandomRange(500, 624), f.y0 = RandomRange(300, 468);
      // Picks one of the four screen edges and a point 64 pixels beyond it, so that a 1024 by 768
      // screen gives -64, 1088 and 832.
      switch (RandomRange(1, 4)) {
        case 1:
          f.x1 = RandomRange(-64, 1088), f.y1 = -64;
          break;
        case 2:
          f.x1 = 1088, f.y1 = RandomRange(-64, 832);
          break;
        case 3:
          f.x1 = RandomRange(-64, 1088), f.y1 = 832;
          break;
        default:
          f.x1 = -64, f.y1 = RandomRange(-64, 832);
          break;
      }
      // Begins solid and ends only partly transparent; the star leaves by flying off the screen,
      // not by fading out.
      f.t0 = 0, f.t1 = RandomRange(128, 228);
      p->SetImageSet("GAME_ENDLEVEL_STARS_GOLD", 1);
      Show(p, false);
      f.dwStart = Now() + static_cast<uint32_t>(RandomRange(0, 100) * 10);
      f.dwEnd = f.dwStart + static_cast<uint32_t>(RandomRange(35, 120) * 10);
      l->m_nState = 90011;
      break;
    }
    case 90011:
      l->m_nState = 15;
      break;
    case 15:
      // A star still waiting for its start has not been shown yet, so a stop can remove it at
      // once.
      if (Now() < f.dwStart) {
        if (g_bStarsStopped) p->AddFlags(kSprRemove);
        break;
      }
      Show(p, true);
      Translucent(p, Lin(f.dwStart, f.dwEnd, f.t0, f.t1, Now()));
      p->SetPosition(Lin(f.dwStart, f.dwEnd, f.x0, f.x1, Now()), Lin(f.dwStart, f.dwEnd, f.y0, f.y1, Now()));
      p->SetFrame(Lin(f.dwStart, f.dwEnd, 1, 20, Now()));
      if (Now() >= f.dwEnd) l->m_nState = 90001;
      break;
    case 90001:
      Show(p, false);
      l->m_nSleep = RandomRange(0, 100) * 10;
      l->m_nState = 0;
      break;
    default:
      break;
  }
  return 1;
}

}  // namespace

// Changes nothing but the state passed in and reports the rest as event bits, so the timing does
// not depend on the engine. The caller has to carry out each event.
unsigned StepTipSign(CTipSignState& s, const CTipSignInput& in) {
  unsigned ev = 0;
  switch (s.nState) {
    case 0:
      s.y = 87;
      s.nState = 18001;
      break;
    case 18001:
      s.nFromY = s.y;
      // A pause of 250 ms and a slide of 750 ms. Entered at clock 10000, the slide runs from 10250
      // to 11000, and at 10625 y is 87 + 200 * 375 / 750 = 187.
      s.dwStart = in.dwNow + 250;
      s.dwEnd = in.dwNow + 1000;
      s.bSlideSound = false;
      s.nState = 18002;
      break;
    case 18002:
      if (in.dwNow >= s.dwStart && !s.bSlideSound) {
        s.bSlideSound = true;
        ev |= kSignEvSlideIn;
      }
      s.y = Lin(s.dwStart, s.dwEnd, s.nFromY, 287, in.dwNow);
      if (in.dwNow >= s.dwEnd) {
        s.y = 287;
        s.dwSettled = in.dwNow;
        ev |= kSignEvSlideStop | kSignEvShowButtons;
        s.nState = 5;
      }
      break;
    case 5:
      // Input in the first 650 ms after settling is ignored, so a click meant for the game does
      // not close a sign that has just arrived. Leaving sub state 2 closes it as well.
      if (in.dwNow - s.dwSettled >= 650 && (in.bClicked || in.bSpaceHeld || in.nSubState != 2)) s.nState = 18013;
      break;
    case 18013:
    case 19025:
      s.dwStart = in.dwNow;
      s.dwEnd = in.dwNow + 500;
      s.nTransparency = 0;
      ev |= kSignEvFadeOut;
      s.nState = 19026;
      break;
    case 19026:
      s.nTransparency = Lin(s.dwStart, s.dwEnd, 0, 255, in.dwNow);
      // The state does not move on, so this event would repeat with each further step; the caller
      // ends it by removing the sprite.
      if (in.dwNow >= s.dwEnd) ev |= kSignEvGone;
      break;
    default:
      break;
  }
  return ev;
}

// Turns a mouse x into 1..5. The added shift grows from 4 to 60 pixels along the strip, so 5 is
// reached well before the right end. For a strip from 100 to 500, x = 100 gives 1 + 16 / 400 = 1,
// x = 300 has a shift of 32 and gives 1 + 928 / 400 = 3, and x = 500 gives 5.
int LevelEndRatingAt(int x, int nLeft, int nRight) {
  if (nRight <= nLeft) return 0;
  const int o = Lin(static_cast<uint32_t>(0), static_cast<uint32_t>(nRight - nLeft), 4, 60,
                    static_cast<uint32_t>(std::max(x - nLeft, 0)));
  return std::clamp(1 + (x + o - nLeft) * 4 / (nRight - nLeft), 1, 5);
}

// Sub state 2 is among those ruled out. It is also the one StepTipSign needs to keep a tip sign
// up, so no star sets off while a tip is shown.
bool LevelStarMayFly(int nSubState, bool bStopped) {
  return !bStopped && nSubState != 1 && nSubState != 2 && nSubState != 9 && nSubState != 10 && nSubState != 14;
}

void ShowPopupButtons(bool bTransparent) {
  CFenGuiMgr* pPage = GetBarEnv()->GetPlayPage();
  CKilnGame* pEngine = GetGameSpriteMgr() ? GetGameSpriteMgr()->GetEngine() : nullptr;
  if (!pPage || !pEngine) return;
  const struct {
    int nId, x, nCommand;
    const char* pszSet;
  } kButtons[] = {{kOkButton, 130, kCmdPopupSignOk, "GAME_POPUPS_BUTTONS_OK"},
                  {kDisableButton, 270, kCmdPopupSignDisable, "GAME_POPUPS_BUTTONS_DISABLE"}};
  for (const auto& b : kButtons) {
    // The page owns the button once AddElement succeeds. If InitByName or AddElement fails, the
    // button is deleted here.
    auto* pButton = new CFenGuiLogicButton;
    if (!pButton->InitByName(b.nId, b.x, 335, 2220, b.nCommand, pEngine, b.pszSet, 0) ||
        !pPage->AddElement(pButton, true))
      delete pButton;
  }
  if (bTransparent) SetPopupButtonsTransparency(255);
}

void SetPopupButtonsTransparency(int t) {
  if (!GetBarEnv()->GetPlayPage()) return;
  CSpriteMgr* pMgr = GetGameSpriteMgr();
  if (!pMgr) return;
  // The button ids double as sprite group numbers. The lookup needs an exact state, so each state
  // listed is tried in turn, and a button in another state keeps its transparency.
  for (int nGroup : {kOkButton, kDisableButton}) {
    for (int nState : {0, 5, 15, 20001, 20002})
      if (CSprite* p = FindSpriteInGroupByState(nGroup, nState)) Translucent(p, t);
  }
}

void RemovePopupButtons() {
  if (CFenGuiMgr* pPage = GetBarEnv()->GetPlayPage()) {
    pPage->RemoveElementById(kOkButton);
    pPage->RemoveElementById(kDisableButton);
  }
}

// Sends the arrows to 18013, where PopupTipArrowLogic begins its fade-out; they remove themselves
// at its end.
void ClosePopupTipArrows() { SetSpriteGroupState(kTipArrowsGroup, 18013, 18024); }

void SpawnLevelStars(int nCount, int nWaitMs) {
  // Must be cleared before the stars run, or each would remove itself in its first state.
  g_bStarsStopped = false;
  for (int i = 0; i < nCount; ++i)
    if (CSprite* p = AddChild(kStarsGroup, 0, 0, 2800, "LevelStarLogic")) p->GetLogic()->m_nSleep = nWaitMs;
}

// Removes nothing itself. The stars see the flag in LevelStarLogic and go one by one, so the sky
// empties gradually.
void StopLevelStars() { g_bStarsStopped = true; }

// Stops at the first registration that fails, leaving the earlier ones in place. The names must
// match the strings given to AddChild, such as "LevelStarLogic".
bool RegisterTipSpriteLogics(CLogicRegistry* r) {
  return r && r->Register(PopupTipSignLogic, "PopupTipSignLogic", 0) &&
         r->Register(PopupTipArrowLogic, "PopupTipArrowLogic", 0) && r->Register(SpotlightLogic, "SpotlightLogic", 0) &&
         r->Register(LevelEndSignLogic, "LevelEndSignLogic", 0) &&
         r->Register(LevelEndRatingLogic, "LevelEndRatingLogic", 0) &&
         r->Register(LevelEndBonusSignLogic, "LevelEndBonusSignLogic", 0) &&
         r->Register(LevelRequestServerDataSign, "LevelRequestServerDataSign", 0) &&
         r->Register(LevelStarLogic, "LevelStarLogic", 0);
}
