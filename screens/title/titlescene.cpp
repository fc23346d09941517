/*
 * Puts the moving scenery on the title screen and drives it through three sprite logics that the
 * engine calls by name, so RegisterTitleSceneLogics has to come before the Add functions. The Add
 * functions choose start positions and seed the logic words, and each logic then moves its sprite
 * one step per tick and sets its next sleep. The walkers also share g_aWalkers, where a sprite
 * finds its person by index. ClearTitleScene empties that array, which makes a walker still
 * running remove itself.
 */
#include "screens/title/titlescene.h"

#include <strings.h>

#include <algorithm>

#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/fenutil.h"
#include "game/core/buildsettings.h"
#include "game/core/gameglobals.h"
#include "game/core/kilnseam.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "platform/win/winmsg.h"
#include "screens/title/titlestate.h"
#include "ui/talk/person.h"

namespace {

// Slots in a logic's word array. kWDone has two uses: the house keeps its "arrival posted" flag
// there, a walker the key of its blink sprite.
enum : int { kWStart = 0, kWEnd = 1, kWX = 2, kWY = 3, kWDelay = 4, kWWalker = 5, kWDone = 6 };
enum : int { kRise = 15, kRest = 16, kWalk = 17 };

constexpr int kHouseX = 532, kHouseFromY = 920, kHouseToY = 363;
constexpr RECT kHouseClip = {0, 0, 1023, 650};
// Clouds stay above the welcome line and the button strip.
constexpr RECT kCloudClip = {0, 0, 1023, 600};
constexpr int kWalkerY = 560;
constexpr int kWalkers = 2;

CPerson g_aWalkers[kWalkers];

int Now() { return static_cast<int>(g_dwGameClock); }

CSpriteMgr* Sprites() {
  CKilnGame* e = g_KilnSeam.GetEngine();
  return e && e->IsValid() ? e->GetSpriteMgr() : nullptr;
}

// 0 is opaque and 255 invisible. The clamp lets callers pass a fade value that has run past either
// end.
void SetTransparency(CSprite* p, int n) {
  n = std::clamp(n, 0, 255);
  if (n > 0)
    p->m_dwDrawFlags |= kDrawTranslucent;
  else
    p->m_dwDrawFlags &= ~kDrawTranslucent;
  p->m_bTransparency = static_cast<BYTE>(n);
}

int TitleHouseLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  int* w = l->m_anWords;
  switch (l->m_nState) {
    case kStateFirst:
      // The frame is the scenery's number, with frame 1 as the fallback. With neither, the sprite
      // removes itself and no arrival is posted.
      if (!p->SetImageSet("TITLE_HOUSE", TitleScenery()) && !p->SetImageSet("TITLE_HOUSE", 1)) {
        p->AddFlags(kSprRemove);
        return 1;
      }
      p->m_rcClip = kHouseClip;
      w[kWX] = p->m_nX;
      w[kWStart] = Now(), w[kWEnd] = Now() + 2500;
      // A house made at rest has already arrived: it posts nothing.
      l->m_nState = p->m_nY == kHouseToY ? kRest : kRise;
      w[kWDone] = l->m_nState == kRest;
      if (l->m_nState == kRise) p->SetPosition(w[kWX], kHouseFromY);
      break;
    case kRise:
      if (Now() >= w[kWEnd]) {
        p->SetPosition(w[kWX], kHouseToY);
        PlayTitleHouseStop();
        // The end time is reused as a 750 ms pause between the stop and the arrival command.
        w[kWEnd] = Now() + 750;
        l->m_nState = kRest;
        break;
      }
      // Halfway through the 2500 ms rise y is about 641. The sideways jitter starts from the
      // stored x, so it never adds up.
      p->SetPosition(w[kWX] + RandomRange(-6, 0), Lerp(w[kWStart], w[kWEnd], kHouseFromY, kHouseToY, Now()));
      l->m_nSleep = 15;
      break;
    case kRest:
      if (!w[kWDone] && Now() >= w[kWEnd]) {
        w[kWDone] = 1;
        if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, kCmdTitleHouseArrived, 0);
      }
      break;
    default:
      break;
  }
  return 1;
}

// Slower for the higher frames: the far clouds drift behind the near ones.
int TitleCloudLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  if (l->m_nState == kStateFirst) {
    p->m_rcClip = kCloudClip;
    l->m_nState = kRest;
  }
  int x = p->m_nX + 1;
  if (x > 1524) x = -500;
  p->SetPosition(x, p->m_nY);
  // Frames 1, 2 and 3 sleep 25, 50 and 75 between one-pixel steps; max keeps frame 0 from running
  // without a pause.
  l->m_nSleep = 25 * std::max(1, p->GetFrameIndex());
  return 1;
}

// A passer-by walking left along the lowest street, fading in and out at the screen's edges.
int TitlePersonLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  int* w = l->m_anWords;
  const int n = w[kWWalker];
  CPerson* person = n >= 0 && n < kWalkers && g_aWalkers[n].m_nType ? &g_aWalkers[n] : nullptr;
  if (!person) {
    p->AddFlags(kSprRemove);
    return 1;
  }
  CSpriteMgr* m = Sprites();
  // The blink sprite is looked up by key on each tick instead of being held as a pointer that
  // could outlive it.
  CSprite* blink = m ? m->FindByKey(w[kWDone]) : nullptr;
  if (l->m_nState == kStateFirst) {
    person->SetSpriteImage(p);
    p->m_rcClip = RECT{0, 0, 1023, p->m_nY + 48};
    w[kWStart] = Now() + w[kWDelay];
    if ((blink = person->AttachBlink(p, kTitleGroupBlink, p->m_nX, p->m_nY, 2501)) != nullptr) {
      blink->m_rcClip = p->m_rcClip;
      w[kWDone] = blink->GetKey();
    }
    l->m_nState = kWalk;
  }
  int x = p->m_nX - 1;
  if (x < -100) x = 1124;
  p->SetPosition(x, p->m_nY);
  // The larger of the start fade and the edge fade wins. At x = 999 the right edge gives about
  // 127, so a walker past its start fade is half visible.
  int t = Lerp(w[kWStart], w[kWStart] + 500, 255, 0, Now());
  if (x < 50) t = std::max(t, Lerp(0, 50, 255, 0, x));
  if (x > 974) t = std::max(t, Lerp(974, 1024, 0, 255, x));
  SetTransparency(p, t);
  person->Update();
  if (person->m_nTimeInMood > 2500 && RandomChance(10)) {
    person->SetMood(RandomChance(50) ? 2 : 0);
    person->SetSpriteImage(p);
  }
  if (blink) {
    blink->SetPosition(x, p->m_nY);
    SetTransparency(blink, t);
  }
  l->m_nSleep = 20;
  return 1;
}

}  // namespace

ETitleScenery ReadTitleScenery(const char* pszLock, const char* pszDefault) {
  // The choice is made before the names are compared, so an unknown locked theme gives the normal
  // scenery, not the default theme.
  const char* psz = pszLock && *pszLock ? pszLock : pszDefault;
  if (psz && strcasecmp(psz, "Snow") == 0) return kScenerySnow;
  if (psz && strcasecmp(psz, "Night") == 0) return kSceneryNight;
  return kSceneryNormal;
}

ETitleScenery TitleScenery() { return ReadTitleScenery(g_Build.szLockTheme, g_Build.szDefaultTheme); }

const char* TitleSceneryStyle(ETitleScenery e) {
  return e == kScenerySnow ? "Snow" : e == kSceneryNight ? "Night" : "Normal";
}

// The start height is the whole message to TitleHouseLogic: a house created at kHouseToY goes
// straight to rest.
void AddTitleHouse(bool bRise) {
  if (CSpriteMgr* m = Sprites())
    m->AddSpriteByLogicName(kTitleGroupHouse, kHouseX, bRise ? kHouseFromY : kHouseToY, 20, "TitleHouseLogic",
                            0);
}

void AddTitleSceneSprites(ETitleScenery e) {
  CSpriteMgr* m = Sprites();
  if (!m) return;
  if (e != kSceneryNight) {
    // x, y and the frame (its speed): three clouds spread over the town.
    static const int kClouds[][3] = {{140, 120, 2}, {760, 300, 1}, {-260, 470, 3}};
    for (const auto& c : kClouds) {
      CSprite* p = m->AddSpriteByLogicName(kTitleGroupCloud, c[0], c[1], 1950, "TitleCloudLogic", 0);
      if (p && !p->SetImageSet("TITLE_CLOUDS", c[2])) p->AddFlags(kSprRemove);
    }
  }
  // content-keys: image "GAME_PEOPLE_MAYOR%02i" 1..9
  for (int i = 0; i < kWalkers; ++i) {
    g_aWalkers[i].Reset();
    // The type must be nonzero before the logic first runs, or the walker removes itself.
    g_aWalkers[i].m_nType = RandomRange(1, 9);
    g_aWalkers[i].SetMood(0);
    CSprite* p =
        m->AddSpriteByLogicName(kTitleGroupPerson, 1124 + i * 640, kWalkerY, 2500, "TitlePersonLogic", 0);
    if (!p || !p->GetLogic()) continue;
    p->m_dwDrawFlags |= kDrawTranslucent;
    p->m_bTransparency = 255;
    p->GetLogic()->m_anWords[kWWalker] = i;
    // Walker 0 starts to appear after 1000 ms and walker 1 after 5000; both walk unseen until
    // then.
    p->GetLogic()->m_anWords[kWDelay] = 1000 + i * 4000;
    p->GetLogic()->m_anWords[kWDone] = -1;
  }
}

void ClearTitleScene() {
  for (CPerson& w : g_aWalkers) w.m_nType = 0;
}

bool RegisterTitleSceneLogics(CLogicRegistry* r) {
  return r && r->Register(TitleHouseLogic, "TitleHouseLogic", 0) &&
         r->Register(TitleCloudLogic, "TitleCloudLogic", 0) &&
         r->Register(TitlePersonLogic, "TitlePersonLogic", 0);
}
