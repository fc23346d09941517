// Screen transitions, the image explosion and the effect behaviours.
#include "screens/effects/screenfx.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/video/ddpresent.h"
#include "engine/libs/DSndMgr/dsndmgr.h"
#include "engine/util/fenutil.h"
#include "game/core/gamecmds.h"
#include "game/core/gameglobals.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/sprite/logicreg.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "platform/sys/wintime.h"

namespace {

constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;

// Borrowed, and may be null: the helpers here test it before use.
CKilnGame* g_pFxEngine = nullptr;
std::function<void(const RECT&)> g_fnRectObserver;
DWORD g_dwLastWipeStep = 0;
int g_nFireworksBalls = 0;

// A wipe holds the caller until it ends, so it has to drive the sound manager's timed events
// itself, or fades would stand still meanwhile.
void RunSoundFades() {
  if (CDSndMgr* p = g_pFxEngine ? g_pFxEngine->GetDSndMgr() : nullptr) p->RunTimedEvents();
}

// Copies onto the screen are shown at most once per refresh while a transition runs, and what is
// pending is shown when it ends.
class CPresentBatch {
 public:
  // Batches nest: ScreenWipeColumnsOut holds one while RunLineWipe opens another inside it.
  CPresentBatch() { fenplat::BeginPresentBatch(); }
  ~CPresentBatch() { fenplat::EndPresentBatch(); }
};

// What a flying piece carries in its behaviour record.
struct PieceState : CKilnObject {
  std::unique_ptr<CExplodePiecePath> pPath;
  std::unique_ptr<CFenKeyPath> pFade;
  DWORD dwEnd = 0;
};

// A fireworks ball: its motion path (given by its maker) and burst time.
struct BallState : CKilnObject {
  // Null until SetFireworksBallPath supplies one, and again after the burst; the run state does
  // nothing without it.
  std::unique_ptr<CFenMsPath> pPath;
  DWORD dwEnd = 0;
  int nKind = 0;
  // True while this ball is included in g_nFireworksBalls, so that it is taken off only once.
  bool bCounted = false;
};

// One record serves all the sign's moves: the times are set anew for each. bFlag first means that
// the slide-in sound has started, then, at rest, that the hint is still to be made.
struct SignState : CKilnObject {
  int nFromY = 0;
  DWORD dwStart = 0, dwEnd = 0;
  bool bFlag = false;
};

// Gives null for a missing sprite, a sprite without logic, an empty slot or a record of another
// type, so callers have to test the result.
template <typename T>
T* StateOf(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  return l ? dynamic_cast<T*>(l->m_pSlots[0].get()) : nullptr;
}

// The piece and ball behaviours handle kLogicRemove but do not enter it themselves; it is set from
// outside them.
constexpr int kLogicStart = 0, kLogicRun = 15, kLogicRemove = 29;

int ExplodePiecesLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  PieceState* s = StateOf<PieceState>(p);
  switch (l->m_nState) {
    case kLogicStart:
      l->m_nState = kLogicRun;
      p->AddFlags(kSprNoCollide | kSprRemoveCall);
      break;
    case kLogicRun: {
      // Without a path the piece could neither move nor expire, so it is removed at once.
      if (!s || !s->pPath) {
        p->AddFlags(kSprRemove);
        break;
      }
      if (g_dwGameClock < s->dwEnd) {
        int x = 0, y = 0;
        if (s->pPath->GetPos(static_cast<int>(g_dwGameClock), x, y)) p->SetPosition(x, y);
        double fx = 0, fy = 0;
        // The fade path's x carries the transparency and its y is unused. The clamp keeps the
        // value from wrapping round in the BYTE cast.
        if (s->pFade && s->pFade->GetPos(static_cast<double>(g_dwGameClock), fx, fy))
          p->m_bTransparency = static_cast<BYTE>(std::clamp(static_cast<int>(fx), 0, 255));
      } else {
        // This destroys the record that s points to, so s must not be used after it.
        l->m_pSlots[0].reset();
        p->AddFlags(kSprRemove);
      }
      break;
    }
    case kLogicRemove:
      l->m_pSlots[0].reset();
      break;
    default:
      break;
  }
  return 1;
}

// Offsets of the 16 pieces from the ball image's top left corner; entry 0 belongs to frame 1 of
// the set's "_BREAKUP01" images.
struct FireworksKind {
  const char* pszSet;
  int x[16], y[16];
};
const FireworksKind kFireworks[4] = {
    {"GAME_FIREWORKS_F",
     {0, 7, 16, 17, 0, 9, 12, 18, 0, 5, 14, 21, 0, 2, 14, 21},
     {0, 0, 1, 0, 6, 9, 0, 6, 11, 11, 10, 14, 23, 18, 23, 18}},
    {"GAME_FIREWORKS_L",
     {0, 5, 10, 20, 0, 6, 14, 22, 0, 9, 16, 21, 0, 7, 14, 20},
     {0, 4, 0, 0, 6, 3, 2, 8, 12, 17, 10, 14, 21, 19, 17, 23}},
    {"GAME_FIREWORKS_I",
     {0, 4, 13, 21, 0, 0, 12, 19, 0, 6, 13, 17, 0, 5, 13, 19},
     {0, 0, 0, 0, 5, 6, 8, 7, 14, 14, 12, 14, 21, 22, 19, 17}},
    {"GAME_FIREWORKS_P",
     {0, 4, 14, 19, 0, 8, 11, 22, 0, 10, 15, 19, 0, 6, 13, 20},
     {0, 0, 0, 1, 6, 9, 2, 6, 10, 15, 11, 13, 21, 19, 18, 24}},
};

void BurstBall(CSprite* p, BallState* s) {
  // The ball shows its kind's set, so that names the pieces too.
  if (p->GetImageSet() && s->nKind >= 1 && s->nKind <= 4) {
    const FireworksKind& k = kFireworks[s->nKind - 1];
    const std::string sName = k.pszSet;
    CImageFrame* f = p->GetFrame();
    const int w = f ? f->GetWidth() : 0, h = f ? f->GetHeight() : 0;
    // In order: 16 pieces rise 50 to 100, drop 75 to 150 and travel 25 to 100 pixels sideways over
    // 750 ms, with no delay, fading from 600 ms on, as sprites with id 1202 and no shift.
    ExplodeImage((sName + "_BREAKUP01").c_str(), k.x, k.y, 16, p->m_nX, p->m_nY, p->GetDepth(), w, h, 50, 100, 75,
                 150, 25, 100, 750, 0, 600, 1202, 0, 0);
  }
  // With the path gone, another run before the sprite is removed does nothing, so a ball cannot
  // burst twice.
  s->pPath.reset();
  p->AddFlags(kSprRemove);
}

int FireworksBallLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  BallState* s = StateOf<BallState>(p);
  switch (l->m_nState) {
    case kLogicStart: {
      // A record already attached by SetFireworksBallPath is kept, since it holds the path and the
      // burst time.
      if (!s) {
        l->m_pSlots[0] = std::make_unique<BallState>();
        s = StateOf<BallState>(p);
      }
      s->nKind = RandomRange(1, 4);
      l->m_nState = kLogicRun;
      p->AddFlags(kSprNoCollide | kSprRemoveCall);
      p->SetImageSetFirst(kFireworks[s->nKind - 1].pszSet);
      p->SetAnimation("GAME_CYCLE50", false);
      if (p->GetDepth() != 1990) p->SetDepth(1990);
      s->bCounted = true;
      ++g_nFireworksBalls;
      break;
    }
    case kLogicRun: {
      if (!s || !s->pPath) break;
      if (g_dwGameClock < s->dwEnd) {
        int x = 0, y = 0;
        if (s->pPath->GetPos(static_cast<int>(g_dwGameClock), x, y)) p->SetPosition(x, y);
        // The kind doubles as a burst height: a ball that rose off the top bursts there.
        if (y < s->nKind) BurstBall(p, s);
      } else {
        BurstBall(p, s);
      }
      break;
    }
    case kLogicRemove:
      // The flag keeps the count right if this state runs more than once or the ball was removed
      // before it started.
      if (s && s->bCounted) {
        --g_nFireworksBalls;
        s->bCounted = false;
      }
      if (s) s->pPath.reset();
      break;
    default:
      break;
  }
  return 1;
}

constexpr int kSignRestY = 447;
// The play state's sub-state once the sign is done, and the group of the sign's hint.
constexpr int kPlaySubSignDone = 14;
constexpr int kGroupSignHint = 901;

// Posted rather than called, so the play state changes when the message is handled and not in the
// middle of a sprite's update.
void PostSignDone() {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, kCmdSetPlaySub, kPlaySubSignDone);
}

// The normal course is 0, 18001, 18002, 5 and 30, where 30 does nothing. The slide-out (18005,
// 18006) and the fade-out (18013, 18014) are not reached from any state here; other code starts
// them by setting 18005 or 18013.
int GameOverSignLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  if (!StateOf<SignState>(p)) l->m_pSlots[0] = std::make_unique<SignState>();
  SignState* s = StateOf<SignState>(p);
  const DWORD now = g_dwGameClock;
  switch (l->m_nState) {
    case 0:
      // The sign's position starts 600 rows below the bottom of the 768-row screen.
      p->SetPosition(650, 1368);
      p->SetImageSet("GAME_GAMEOVER", 1);
      p->m_rcClip = {0, 0, 1023, 726};
      l->m_nState = 18001;
      break;
    case 18001:
      // Remembers the starting height, which is also where the slide-out returns to. The move
      // begins after one second and lasts 750 ms.
      s->nFromY = p->m_nY;
      s->dwStart = now + 1000;
      s->dwEnd = s->dwStart + 750;
      s->bFlag = false;
      l->m_nState = 18002;
      break;
    case 18002:
      if (now < s->dwStart) break;
      if (!s->bFlag) {
        PlayGameOverSlideIn();
        s->bFlag = true;
      }
      p->SetPosition(p->m_nX, static_cast<int>(LerpU(s->dwStart, s->dwEnd, static_cast<DWORD>(s->nFromY),
                                                      static_cast<DWORD>(kSignRestY), now)));
      if (now >= s->dwEnd) {
        PlayGameOverSlideInStop();
        // Sets the resting height outright, so a late last update still ends exactly at 447.
        p->SetPosition(p->m_nX, kSignRestY);
        l->m_nState = 5;
      }
      break;
    case 5: {
      CSpriteMgr* pMgr = g_pFxEngine ? g_pFxEngine->GetSpriteMgr() : nullptr;
      // bFlag is still set from the slide-in, so the hint is made once. Without a sprite manager
      // it stays set and the next update tries again.
      if (s->bFlag && pMgr) {
        s->bFlag = false;
        if (CSprite* h = pMgr->AddSpriteByLogicName(kGroupSignHint, p->m_nX, p->m_nY + 190, p->GetDepth() + 1,
                                                    "AlphaCycle", 0))
          h->SetImageSet("GAME_GAMEOVER", 2);
      }
      // The high bit tells that the key is down at this moment.
      if ((GetAsyncKeyState(VK_SPACE) & 0x8000) != 0) {
        if (pMgr)
          for (CSprite* q = pMgr->GetHead(); q; q = q->m_pNext)
            if (q->GetId() == kGroupSignHint) q->AddFlags(kSprRemove);
        PostSignDone();
        // Unlike the slide and fade exits, this one leaves the sign's sprite in place.
        l->m_nState = 30;
      }
      break;
    }
    case 18005:
      s->dwStart = now;
      s->dwEnd = now + 750;
      PlayGameOverSlideOut();
      l->m_nState = 18006;
      break;
    case 18006:
      p->SetPosition(p->m_nX, Lerp(static_cast<int>(s->dwStart), static_cast<int>(s->dwEnd), kSignRestY, s->nFromY,
                                   static_cast<int>(now)));
      // Moving on to state 30 makes sure the command is posted only once.
      if (now >= s->dwEnd) {
        PostSignDone();
        p->AddFlags(kSprRemove);
        l->m_nState = 30;
      }
      break;
    case 18013:
      s->dwStart = now;
      s->dwEnd = now + 300;
      PlayGameOverFadeOut();
      l->m_nState = 18014;
      break;
    case 18014:
      p->m_dwDrawFlags |= kDrawTranslucent;
      p->m_bTransparency = static_cast<BYTE>(
          Lerp(static_cast<int>(s->dwStart), static_cast<int>(s->dwEnd), 0, 255, static_cast<int>(now)));
      if (now >= s->dwEnd) {
        PostSignDone();
        p->AddFlags(kSprRemove);
        l->m_nState = 30;
      }
      break;
    default:
      break;
  }
  return 1;
}

// The line wipes: each step waits out its whole-millisecond share of the duration after the
// previous one, so a wipe never rushes to catch up after a stall.
template <typename Step>
void RunLineWipe(int nMs, int nDivisor, int nSteps, Step step) {
  if (nMs <= 0) return;
  CPresentBatch batch;
  // The division drops the fraction: 1000 ms over 512 gives 1 ms a step, and anything under 512 ms
  // gives 0, so those steps run without waiting.
  const DWORD dwStep = static_cast<DWORD>(nMs / nDivisor);
  for (int i = 0; i < nSteps; ++i) {
    step();
    ScreenWipePace(dwStep);
  }
}

}  // namespace

void SetScreenEffectsEngine(CKilnGame* pEngine) { g_pFxEngine = pEngine; }
void SetScreenRectObserver(std::function<void(const RECT&)> fn) { g_fnRectObserver = std::move(fn); }
int GetFireworksBallCount() { return g_nFireworksBalls; }

// Both corners are inclusive, so one point is a valid line; reversed corners are ignored, which
// the wipes rely on when their edges cross.
void ShowScreenLine(int x1, int y1, int x2, int y2) {
  if (x1 > x2 || y1 > y2) return;
  const RECT rc = {x1, y1, x2, y2};
  // Called before the display is looked up, so an observer sees the rectangles even when there is
  // no engine to show them.
  if (g_fnRectObserver) g_fnRectObserver(rc);
  CDisplay* pDisplay = g_pFxEngine ? g_pFxEngine->GetDisplay() : nullptr;
  if (!pDisplay || !pDisplay->GetBackPage() || !pDisplay->GetScreenPage()) return;
  // The page copies take the exclusive right and bottom.
  pDisplay->GetScreenPage()->ShowPageRect(pDisplay->GetBackPage(), RECT{x1, y1, x2 + 1, y2 + 1});
}

// A 40 by 30 block at (40, 30) becomes the inclusive corners (40, 30) and (79, 59).
void ShowScreenRect(int x, int y, int w, int h) { ShowScreenLine(x, y, x + w - 1, y + h - 1); }

void ScreenWipePace(DWORD dwStepMs) {
  const DWORD dwNow = GetTickCount();
  // The unsigned difference stays right when the tick count wraps. With a 10 ms step and 4 ms
  // gone, 6 ms are waited. The cap means that a step longer than 60 ms still waits for the part
  // above 60, even after a long pause.
  const DWORD dwSince = std::min<DWORD>(dwNow - g_dwLastWipeStep, 60);
  if (dwSince < dwStepMs) WaitMilliseconds(dwStepMs - dwSince);
  g_dwLastWipeStep = GetTickCount();
  RunSoundFades();
}

void ScreenWipeRandom(int nMs) {
  Sleep(10);
  Sleep(0);
  switch (RandomRange(1, 7)) {
    case 1: ScreenWipeCentreOut(nMs); break;
    case 2: ScreenWipeEdgesIn(nMs); break;
    case 3: ScreenWipeColumnsOut(nMs); break;
    case 4: ScreenWipeColumnsIn(nMs); break;
    case 5: ScreenWipeRowsIn(nMs); break;
    case 6: ScreenWipeRowsOut(nMs); break;
    default: ScreenWipeBlocks(40, 30, nMs); break;
  }
}

// Grows an outline from (512, 384). It takes 513 steps for left to go from 512 to 0; the top and
// bottom arrive earlier and then stay at the screen's edge.
void ScreenWipeCentreOut(int nMs) {
  int left = kScreenW / 2, right = kScreenW / 2, top = kScreenH / 2, bottom = kScreenH / 2;
  RunLineWipe(nMs, 512, 513, [&] {
    ShowScreenLine(left, top, left, bottom);
    ShowScreenLine(right, top, right, bottom);
    ShowScreenLine(left, top, right, top);
    ShowScreenLine(left, bottom, right, bottom);
    left = std::max(0, left - 1);
    top = std::max(0, top - 1);
    right = std::min(kScreenW - 1, right + 1);
    bottom = std::min(kScreenH - 1, bottom + 1);
  });
}

void ScreenWipeEdgesIn(int nMs) {
  int left = 0, right = kScreenW - 1, top = 0, bottom = kScreenH - 1;
  RunLineWipe(nMs, 512, 1025, [&] {
    // The tests keep each side within its own half. The rows meet first: after 384 steps top is
    // 384 and bottom 383, and ShowScreenLine ignores the reversed columns.
    if (left < kScreenW / 2) ShowScreenLine(left, top, left, bottom);
    if (right >= kScreenW / 2) ShowScreenLine(right, top, right, bottom);
    if (top < kScreenH / 2) ShowScreenLine(left, top, right, top);
    if (bottom >= kScreenH / 2) ShowScreenLine(left, bottom, right, bottom);
    left = std::min(kScreenW - 1, left + 1);
    top = std::min(kScreenH - 1, top + 1);
    right = std::max(0, right - 1);
    bottom = std::max(0, bottom - 1);
  });
}

void ScreenWipeColumnsOut(int nMs) {
  // Tested here as well as in RunLineWipe, because the middle column is shown before that call.
  if (nMs <= 0) return;
  CPresentBatch batch;
  ShowScreenLine(kScreenW / 2, 0, kScreenW / 2, kScreenH - 1);
  int left = kScreenW / 2 - 1, right = kScreenW / 2 + 1;
  RunLineWipe(nMs, 512, 512, [&] {
    // Column 512 is already shown, which leaves 512 columns on the left but only 511 on the right,
    // so the right side finishes one step earlier.
    if (left >= 0) ShowScreenLine(left, 0, left, kScreenH - 1);
    if (right <= kScreenW - 1) ShowScreenLine(right, 0, right, kScreenH - 1);
    --left;
    ++right;
  });
}

void ScreenWipeColumnsIn(int nMs) {
  int left = 0, right = kScreenW - 1;
  // 512 pairs cover all 1024 columns; the last pair is 511 and 512.
  RunLineWipe(nMs, 512, 512, [&] {
    ShowScreenLine(left, 0, left, kScreenH - 1);
    ShowScreenLine(right, 0, right, kScreenH - 1);
    ++left;
    --right;
  });
}

void ScreenWipeRowsIn(int nMs) {
  int top = 0, bottom = kScreenH - 1;
  RunLineWipe(nMs, 384, 384, [&] {
    ShowScreenLine(0, top, kScreenW - 1, top);
    ShowScreenLine(0, bottom, kScreenW - 1, bottom);
    top = std::min(kScreenH, top + 1);
    --bottom;
  });
}

void ScreenWipeRowsOut(int nMs) {
  if (nMs <= 0) return;
  CPresentBatch batch;
  // Shows row 384 first; the steps then cover the 384 rows above it and the 383 below.
  ShowScreenLine(0, kScreenH / 2, kScreenW - 1, kScreenH / 2);
  int up = kScreenH / 2 - 1, down = kScreenH / 2 + 1;
  RunLineWipe(nMs, 384, 384, [&] {
    if (up >= 0) ShowScreenLine(0, up, kScreenW - 1, up);
    if (down <= kScreenH - 1) ShowScreenLine(0, down, kScreenW - 1, down);
    --up;
    down = std::min(kScreenH, down + 1);
  });
}

void ScreenWipeBlocks(int nBlockWidth, int nBlockHeight, int nMs) {
  if (nMs <= 0 || nBlockWidth <= 0 || nBlockHeight <= 0) return;
  // Only whole blocks count: 40 by 30 gives 25 columns and 25 rows, 625 blocks, leaving 24 columns
  // and 18 rows over.
  const int nCols = kScreenW / nBlockWidth, nRows = kScreenH / nBlockHeight;
  const int nCount = nCols * nRows;
  if (nCount <= 0) return;
  CFenRandomPicker picker;
  if (!picker.Init(0, nCount - 1)) return;
  CPresentBatch batch;
  const DWORD dwStart = GetTickCount() + 100, dwEnd = dwStart + static_cast<DWORD>(nMs);
  int nShown = 0;
  // Counts picks and not distinct blocks, so covering the whole grid depends on the picker giving
  // each number once.
  while (nShown < nCount) {
    const int nDue = static_cast<int>(LerpU(dwStart, dwEnd, 0, static_cast<DWORD>(nCount - 1), GetTickCount()));
    if (nShown > nDue) {
      Sleep(0);  // yields on the real clock; moves the virtual one
      continue;
    }
    // After a stall this shows all the overdue blocks together, so unlike the line wipes this one
    // catches up with its duration.
    while (nShown <= nDue && nShown < nCount) {
      const int n = picker.Next(0, false);
      // Blocks are numbered row by row: with 25 columns, 40 by 30 block 27 is column 2 of row 1,
      // at (80, 30).
      ShowScreenRect((n % nCols) * nBlockWidth, (n / nCols) * nBlockHeight, nBlockWidth, nBlockHeight);
      RunSoundFades();
      ++nShown;
    }
  }
  // The strips right of and below the grid belong to no block; show them too so nothing of the
  // old screen stays behind.
  ShowScreenLine(nCols * nBlockWidth, 0, kScreenW - 1, kScreenH - 1);
  // Stops at the grid's right edge because the strip above already took the corner.
  ShowScreenLine(0, nRows * nBlockHeight, nCols * nBlockWidth - 1, kScreenH - 1);
}

bool CExplodePiecePath::GetPos(int nMs, int& x, int& y) {
  int ax = 0, ay = 0;
  if (!CFenArcPath::GetPos(nMs, ax, ay)) return false;
  x = ax;
  // The arc is reckoned with y pointing up and the screen's points down: on a 768-row screen an
  // arc height of 100 is row 668.
  y = m_nScreenHeight - ay;
  return true;
}

// Both offset arrays need nCount entries. False means bad arguments only; a missing engine or
// skipped pieces still give true.
bool ExplodeImage(const char* pszImageSet, const int* pXOffsets, const int* pYOffsets, int nCount, int nCentreX,
                  int nCentreY, int nDepth, int nWidth, int nHeight, int nRiseMin, int nRiseMax, int nDropMin,
                  int nDropMax, int nTravelMin, int nTravelMax, int nDurationMs, int nDelayMs, int nFadeStartMs,
                  int nSpriteId, int nShiftX, int nShiftY) {
  if (!pszImageSet || !pXOffsets || !pYOffsets || nCount <= 0) return false;
  if (nRiseMin > nRiseMax || nDropMin > nDropMax || nTravelMin > nTravelMax) return false;
  CResourceSets* pSets = g_pFxEngine ? g_pFxEngine->GetImageSets() : nullptr;
  CSpriteMgr* pMgr = g_pFxEngine ? g_pFxEngine->GetSpriteMgr() : nullptr;
  CDisplay* pDisplay = g_pFxEngine ? g_pFxEngine->GetDisplay() : nullptr;
  if (!pSets || !pMgr) return true;
  const int nStart = static_cast<int>(g_dwGameClock) + nDelayMs;
  const int nScreenH = pDisplay && pDisplay->GetBackPage() ? pDisplay->GetBackPage()->GetHeight() : kScreenH;
  const int left = nCentreX - nWidth / 2, top = nCentreY - nHeight / 2;
  for (int i = 1; i <= nCount; ++i) {
    CImageFrame* f = pSets->GetImage(pszImageSet, i);
    if (!f) continue;
    // Offsets lead to a piece's top left corner; adding half its size gives the centre, from which
    // it flies.
    const int x0 = left + pXOffsets[i - 1] + f->GetWidth() / 2;
    const int y0 = top + pYOffsets[i - 1] + f->GetHeight() / 2;
    const int nDir = RandomRange(0, 1) ? 1 : -1;
    int x1 = x0 + nDir * RandomRange(nTravelMin, nTravelMax) + nShiftX;
    // The travel and the shift can cancel out; this still moves the piece by one column.
    if (x1 == x0) x1 = x0 + nDir;
    // Keeps the landing at least 5 rows below the start and the peak at least 5 above, whatever
    // the shift. From row 300, with a drop of 100, a rise of 60 and no shift, it lands at 400 and
    // peaks at 240.
    const int yLand = std::max(y0 + RandomRange(nDropMin, nDropMax) + nShiftY, y0 + 5);
    const int yPeak = std::min(y0 + nShiftY - RandomRange(nRiseMin, nRiseMax), y0 - 5);
    auto pState = std::make_unique<PieceState>();
    pState->pPath = std::make_unique<CExplodePiecePath>(nScreenH);
    if (!pState->pPath->Init(nStart, x0, nScreenH - y0, x1, nScreenH - yLand, nDurationMs, std::abs(y0 - yPeak), x0,
                             true, false))
      continue;
    // Samples the start, middle and end of the flight and skips a piece whose path stays on one
    // point.
    int ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0;
    pState->pPath->GetPos(nStart, ax, ay);
    pState->pPath->GetPos(nStart + nDurationMs / 2, bx, by);
    pState->pPath->GetPos(nStart + nDurationMs, cx, cy);
    if (ax == bx && bx == cx && ay == by && by == cy) continue;
    pState->pFade = std::make_unique<CFenKeyPath>();
    pState->pFade->Init(nStart, 0, false, 10);
    pState->pFade->AddPoint(0, 0, 0);
    // Times count from nStart: with 600 and 750 the piece keeps transparency 0 for 600 ms and
    // fades during the last 150.
    pState->pFade->AddPoint(nFadeStartMs, 0, 0);
    pState->pFade->AddPoint(nDurationMs, 255, 0);
    pState->dwEnd = static_cast<DWORD>(nStart + nDurationMs);
    CSprite* p = pMgr->AddSpriteByLogicName(nSpriteId, x0, y0, nDepth, "ExplodeImagePiecesLogic", 0);
    if (!p) continue;  // the paths go with pState
    p->SetImageSet(pszImageSet, i);
    // Hands the paths to the sprite. This has to happen before the piece's run state, which
    // removes a sprite that has no path.
    p->GetLogic()->m_pSlots[0] = std::move(pState);
    p->m_dwDrawFlags |= kDrawTranslucent;
    p->m_bTransparency = 0;
  }
  return true;
}

// Call this before the ball's first update: it replaces the whole record, and only the start state
// sets the kind and the counted flag. The path is taken over, and is freed if the ball has no
// logic.
bool SetFireworksBallPath(CSprite* pBall, std::unique_ptr<CFenMsPath> pPath, DWORD dwBurstTime) {
  CSpriteLogic* l = pBall ? pBall->GetLogic() : nullptr;
  if (!l || !pPath) return false;
  auto pState = std::make_unique<BallState>();
  pState->pPath = std::move(pPath);
  pState->dwEnd = dwBurstTime;
  l->m_pSlots[0] = std::move(pState);
  return true;
}

bool RegisterScreenEffectLogics(CLogicRegistry* pRegistry) {
  if (!pRegistry) return false;
  // ExplodeImage asks for the first name as a string, so the two have to match. The chain stops at
  // the first failure, leaving earlier names registered.
  return pRegistry->Register(ExplodePiecesLogic, "ExplodeImagePiecesLogic", 0) &&
         pRegistry->Register(FireworksBallLogic, "FireworksBallLogic", 0) &&
         pRegistry->Register(GameOverSignLogic, "GameOverSignLogic", 0);
}
