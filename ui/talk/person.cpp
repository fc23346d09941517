/*
 * Runs a talking person as timers plus three small state machines, for body, eyes and bubble, and
 * saves and loads the record. Say or StartTalk sets the times of a line on the game clock, Update
 * turns them into shown, idle and ended, and the Step methods turn those flags into what each
 * sprite shows. AddSprites makes only the body; its first behaviour step adds the eyes and the
 * bubble, which find the person through a link to that body. Every sprite then calls its Step
 * method and copies the resulting CPersonPart onto itself.
 */
#include "ui/talk/person.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/fenutil.h"
#include "game/core/gameglobals.h"
#include "game/core/kilnseam.h"
#include "game/levels/levelmgr.h"
#include "game/town/saveword.h"
#include "game/util/drawutil.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "game/util/spritegroups.h"

CPerson g_Mayor;
CPerson g_Worker;

namespace {

constexpr int kBodyDepth = 2500, kBlinkDepth = 2501, kBubbleDepth = 2502;
constexpr int kBodyFadeMs = 200;
constexpr int kBubbleFadeInMs = 250;
constexpr int kBubbleFadeOutMs = 400;
constexpr int kBubbleDismissMs = 200;
constexpr int kBubbleLeadOutMs = 300;
// A click shortens the mayor's line only after it has been up this long.
constexpr int kClickAfterMs = 2000;

// Borrowed from the screen that set it, so the flag must outlive its use here or be replaced by
// null through SetClickFlag.
const bool* g_pbClicked = nullptr;

CResourceSets* GameImageSets() {
  CKilnGame* engine = g_KilnSeam.GetEngine();
  return engine && engine->IsValid() ? engine->GetImageSets() : nullptr;
}

// Frame 0 is the empty bubble and frame 1 the one on screen. Copying 0 over 1 first wipes the
// previous line, otherwise the new text would be drawn on top of it.
bool DrawIntoBubbleSet(const char* pszSet, const RECT& rc, const CFontStyle& style, const char* pszText) {
  CResourceSets* sets = GameImageSets();
  CImageFrame* empty = sets ? sets->GetImage(pszSet, 0) : nullptr;
  CImageFrame* shown = sets ? sets->GetImage(pszSet, 1) : nullptr;
  if (!empty || !shown || !CopySurface(shown, empty, false, false)) return false;
  return DrawTextOnSurface(shown, pszText, rc, style, 25);
}

// Never null, because SetBubbleDrawer puts the default back when given null; DrawBubble therefore
// calls it unchecked.
CPerson::BubbleDrawFn g_pfnDrawBubble = DrawIntoBubbleSet;

bool Clicked() { return g_pbClicked && *g_pbClicked; }

// The signed difference keeps this right when the clock wraps: at clock 5 a time of 0xFFFFFFFB is
// 10 ms ago and counts as reached. It holds for times less than about 24 days apart.
bool Reached(DWORD dwTime) { return static_cast<int32_t>(g_dwGameClock - dwTime) >= 0; }

// Transparency along a fade on the game clock.
int FadeValue(const CPersonPart& part, int nFrom, int nTo) {
  // Callers test Reached(dwFadeEnd) first, so this is asked only while the fade still runs. Half
  // way through a fade from 0 to 255 the value is about 127.
  return Lerp(static_cast<int>(part.dwFadeStart), static_cast<int>(part.dwFadeEnd), nFrom, nTo,
              static_cast<int>(g_dwGameClock));
}

void StartFade(CPersonPart& part, DWORD dwFrom, int nMs) {
  part.dwFadeStart = dwFrom;
  part.dwFadeEnd = dwFrom + static_cast<DWORD>(nMs);
}

struct TypeLook {
  const char* pszSet;
  int nGroup;
  POINT pt;
};

TypeLook LookOf(int nType) {
  static const char* const kMayors[] = {"GAME_PEOPLE_MAYOR01", "GAME_PEOPLE_MAYOR02", "GAME_PEOPLE_MAYOR03",
                                        "GAME_PEOPLE_MAYOR04", "GAME_PEOPLE_MAYOR05", "GAME_PEOPLE_MAYOR06",
                                        "GAME_PEOPLE_MAYOR07", "GAME_PEOPLE_MAYOR08", "GAME_PEOPLE_MAYOR09"};
  // Type 3 takes index 2, GAME_PEOPLE_MAYOR03. The body groups lie three apart (5701, 5704, 5707)
  // because the eyes use the next group and the bubble the one after; a new type needs three free
  // groups.
  if (nType >= 1 && nType <= 9) return {kMayors[nType - 1], 5701, {945, 112}};
  // The agent changes as the player gets further along the track.
  if (nType == CPerson::kTypeAgent) return {CLevelMgr::GetAgentImage(g_nCurrentTrack), 5707, {944, 94}};
  if (nType == CPerson::kTypeWorker) return {"GAME_PEOPLE_WORKER", 5704, {945, 525}};
  // Type 0 and any unknown type end here, so the image name and position stay usable even for a
  // person who has not been set.
  return {"GAME_PEOPLE_RUSH01", 5701, {945, 112}};
}

// The behaviour record of a person's sprites: the body keeps its person and the keys of the
// other two; eyes and bubble hold a weak link to their body, which may go first.
struct PersonLink : CKilnObject {
  // Not owned, and set only in a body's record; that is how PersonOf tells a body from eyes or a
  // bubble. The person must outlive the sprite.
  CPerson* pPerson = nullptr;
  int nBlinkKey = 0;
  int nBubbleKey = 0;
};

// Gives null for a missing sprite, a sprite without logic, an empty slot or a record of another
// type, so callers need only one test.
PersonLink* LinkOf(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  return l ? dynamic_cast<PersonLink*>(l->m_pSlots[0].get()) : nullptr;
}

// The person of a body sprite, or of the body an eyes or bubble sprite belongs to.
CPerson* PersonOf(CSprite* p, CSprite** ppBody) {
  PersonLink* link = LinkOf(p);
  if (!link) return nullptr;
  // Eyes and bubble have no pPerson and go through the weak link. Once the body is gone the link
  // yields null, PersonOf returns null, and their behaviours remove them.
  CSprite* body = link->pPerson ? p : p->GetLogic()->m_linked.Get();
  PersonLink* bodyLink = LinkOf(body);
  if (ppBody) *ppBody = body;
  return bodyLink ? bodyLink->pPerson : nullptr;
}

void ShowPart(CSprite* p, const CPersonPart& part) {
  if (part.bHidden)
    p->m_dwDrawFlags |= kDrawHidden;
  else
    p->m_dwDrawFlags &= ~kDrawHidden;
  if (part.bTranslucent)
    p->m_dwDrawFlags |= kDrawTranslucent;
  else
    p->m_dwDrawFlags &= ~kDrawTranslucent;
  // Clamped before the cast, since a value such as 256 would otherwise wrap to 0 and show the
  // sprite opaque.
  p->m_bTransparency = static_cast<BYTE>(std::clamp(part.nTransparency, 0, 255));
}

// Makes a sprite that depends on pBody. Its own record stays empty of a person, and it starts
// hidden so that nothing is drawn before its first step has decided what to show.
CSprite* AddLinked(int nGroup, int x, int y, int nDepth, const char* pszLogic, CSprite* pBody) {
  CSpriteMgr* mgr = GetGameSpriteMgr();
  CSprite* p = mgr ? mgr->AddSpriteByLogicName(nGroup, x, y, nDepth, pszLogic, 0) : nullptr;
  if (!p || !p->GetLogic()) return nullptr;
  p->GetLogic()->m_pSlots[0] = std::make_unique<PersonLink>();
  p->GetLogic()->m_linked.Set(pBody);
  p->m_dwDrawFlags |= kDrawHidden;
  return p;
}

int PersonLogic(CSprite* p) {
  CPerson* person = PersonOf(p, nullptr);
  PersonLink* link = LinkOf(p);
  if (!person || !link) {
    p->AddFlags(kSprRemove);
    return 1;
  }
  if (p->GetLogic()->m_nState == kStateRemove) return 1;
  // Read before StepBody, which leaves kStateFirst in the same call; afterwards the first step
  // could no longer be recognised and the eyes and bubble would never be added.
  const bool bFirst = person->GetBody().nState == CPerson::kStateFirst;
  person->StepBody();
  if (bFirst) {
    p->SetImageSetFirst(person->GetImageName());
    const POINT at = person->GetBodyPosition();
    const POINT off = person->GetDrawOffset();
    const int nGroup = CPerson::GetBodyGroup(person->m_nType);
    if (CSprite* bubble = AddLinked(nGroup + 2, 0, 0, kBubbleDepth, "PersonBubbleLogic", p))
      link->nBubbleKey = bubble->GetKey();
    if (CSprite* blink =
            AddLinked(nGroup + 1, at.x + off.x, at.y + off.y, kBlinkDepth, "PersonBlinkLogic", p))
      link->nBlinkKey = blink->GetKey();
  }
  // The frame follows the mood; binding it again only when it changes keeps the look-up off
  // every frame.
  if (person->GetBody().nState == CPerson::kStatePresent &&
      (!p->GetImageSet() || p->GetFrameIndex() != person->m_nMood))
    person->SetSpriteImage(p);
  ShowPart(p, person->GetBody());
  return 1;
}

int PersonBlinkLogic(CSprite* p) {
  CSprite* body = nullptr;
  CPerson* person = PersonOf(p, &body);
  if (!person) {
    p->AddFlags(kSprRemove);
    return 1;
  }
  // StepBlink changes nLastMood only when a blink is due, so comparing it before and after binds
  // the eye image once per mood change. It starts at -1, which no mood equals, so the first blink
  // binds one too.
  const int nMood = person->GetBlink().nLastMood;
  person->StepBlink();
  if (person->GetBlink().nLastMood != nMood) person->SetBlinkImage(p);
  ShowPart(p, person->GetBlink());
  return 1;
}

int PersonBubbleLogic(CSprite* p) {
  CPerson* person = PersonOf(p, nullptr);
  if (!person) {
    p->AddFlags(kSprRemove);
    return 1;
  }
  const int nBefore = person->GetBubble().nState;
  person->StepBubble();
  // The bubble kind can differ from line to line, so the set and position are bound on the step
  // that enters the fade-in. While the fade-in goes on the two states are equal and nothing is
  // bound again.
  if (nBefore == CPerson::kStateShowNow || person->GetBubble().nState == CPerson::kStateFadeIn) {
    if (nBefore != person->GetBubble().nState) {
      p->SetImageSet(CPerson::GetBubbleSetName(person->m_nBubbleKind), 1);
      const POINT at = CPerson::GetBubblePosition(person->m_nBubbleKind);
      p->SetPosition(at.x, at.y);
    }
  }
  ShowPart(p, person->GetBubble());
  return 1;
}

}  // namespace

void CPerson::SetBubbleDrawer(BubbleDrawFn fn) { g_pfnDrawBubble = fn ? fn : DrawIntoBubbleSet; }
void CPerson::SetClickFlag(const bool* pbClicked) { g_pbClicked = pbClicked; }

bool CPerson::RegisterLogics(CLogicRegistry* pRegistry) {
  // These names must match the ones given to AddSpriteByLogicName and AddLinked. Registration
  // stops at the first failure.
  return pRegistry && pRegistry->Register(PersonLogic, "PersonLogic", 0) &&
         pRegistry->Register(PersonBlinkLogic, "PersonBlinkLogic", 0) &&
         pRegistry->Register(PersonBubbleLogic, "PersonBubbleLogic", 0);
}

int CPerson::GetBodyGroup(int nType) { return LookOf(nType).nGroup; }
POINT CPerson::GetBodyPosition() const { return LookOf(m_nType).pt; }
const char* CPerson::GetImageName() const { return LookOf(m_nType).pszSet; }

CImageSet* CPerson::GetImageSet() const {
  CResourceSets* sets = GameImageSets();
  return sets ? sets->Find(GetImageName()) : nullptr;
}

const char* CPerson::GetBubbleSetName(int nKind) {
  static const char* const kSets[] = {"GAME_BAR_OPP_BUBBLES_SMALL", "GAME_BAR_OPP_BUBBLES_LARGE",
                                      "GAME_BAR_OPP_BUBBLES_WORKER", "GAME_BAR_OPP_BUBBLES_GLOBAL"};
  return nKind >= 0 && nKind <= 3 ? kSets[nKind] : nullptr;
}

POINT CPerson::GetBubblePosition(int nKind) {
  static const POINT kAt[] = {{754, 94}, {664, 115}, {705, 492}, {644, 94}};
  return nKind >= 0 && nKind <= 3 ? kAt[nKind] : POINT{0, 0};
}

bool CPerson::SetType(int nType, bool bWithSprites) {
  // A bad type is refused before Term, so the current person stays as it was.
  if (nType < 1 || nType > kTypeWorker) return false;
  // Must run before m_nType changes, because RemoveSprites works out the groups to clear from the
  // old type.
  Term();
  m_nType = nType;
  // The agent and the worker always speak from their own bubble, as a loaded record has it.
  if (nType == kTypeAgent) m_nBubbleKind = 3;
  if (nType == kTypeWorker) m_nBubbleKind = 2;
  return !bWithSprites || AddSprites();
}

void CPerson::Term() {
  // Sprites go first: Reset sets the type to 0, and RemoveSprites does nothing for type 0.
  RemoveSprites();
  m_Line.Clear();
  Reset();
}

// Clears the sprite parts as well, putting them back to kStateFirst. A body sprite left alive
// would then take its next step for its first and add a second pair of eyes and bubble, so remove
// the sprites beforehand.
void CPerson::Reset() {
  *this = CPerson();
}

bool CPerson::Say(const char* pszKey, int nDelayMs, bool bHold) {
  // Tested before NextLine, so a refused call does not ask the topic for a line.
  if (m_bTalking) return false;
  CTalkTopic* topic = GetTalkMgr().FindTopic(pszKey);
  const CTalkLine* line = topic ? topic->NextLine() : nullptr;
  if (!line) return false;
  return StartTalk(topic, line, nDelayMs, bHold);
}

// Copies the line and works out its times. For a person out of view at clock 10000 with a delay of
// 500, the body is due at 10500 and the line starts at 10900, kAppearLeadMs later; for one already
// shown or pinned the line starts at 10500.
bool CPerson::StartTalk(const CTalkTopic* pTopic, const CTalkLine* pLine, int nDelayMs, bool bHold) {
  if (m_bTalking || !pTopic || !pLine) return false;
  m_Line = *pLine;
  m_Line.m_szText[sizeof m_Line.m_szText - 1] = 0;
  // The topic is remembered by name, not by pointer, so EndLine can look it up again even after
  // the record was saved and loaded.
  snprintf(m_szTopicKey, sizeof m_szTopicKey, "%.63s", pTopic->m_szName);
  DWORD dwDelay = static_cast<DWORD>(std::max(nDelayMs, 0));
  // The body has to come into view before the bubble does; a body already up (a chained line)
  // or pinned there speaks at once.
  if (!m_bPinned && !m_bShown) {
    // 0 means no appearance is due, so a clock that wrapped to 0 waits one millisecond more.
    m_dwAppearTime = g_dwGameClock + dwDelay;
    if (m_dwAppearTime == 0) m_dwAppearTime = 1;
    dwDelay += kAppearLeadMs;
  }
  m_bTalking = true;
  m_nLineMood = pTopic->m_nMood;
  m_nBubbleKind = pTopic->m_nBubbleKind;
  m_nFontColor = pTopic->m_nFontColor;
  m_dwStartTime = g_dwGameClock + dwDelay;
  m_dwEndTime = m_dwStartTime + (bHold ? kHoldMs : static_cast<DWORD>(CTalkMgr::GetDisplayTime(&m_Line)));
  if (!DrawBubble()) return false;
  ++m_nLinesSaid;
  return true;
}

// Only ever moves the end closer. At clock 5000 with nMs 500 the new end is 5750: a line ending at
// 9000 is cut to that, one ending at 5600 is left alone. Calling it again each frame therefore
// cannot prolong the line.
void CPerson::ShortenTalkBy(int nMs) {
  if (!m_bTalking) return;
  const DWORD dwBy = g_dwGameClock + static_cast<DWORD>(std::max(nMs, 0)) + 250;
  if (static_cast<int32_t>(dwBy - m_dwEndTime) < 0) m_dwEndTime = dwBy;
}

bool CPerson::SetMood(int nMood) {
  // Setting the same mood again succeeds without restarting m_nTimeInMood.
  if (nMood == m_nMood) return true;
  if (nMood < 0 || nMood > 4) return false;
  m_nMood = nMood;
  m_nTimeInMood = 0;
  return true;
}

int CPerson::GetTalkTime() const {
  return m_bTalking && Reached(m_dwStartTime) ? static_cast<int>(g_dwGameClock - m_dwStartTime) : 0;
}

// Advances the person by one frame without touching sprites; the Step methods pick up m_bShown,
// m_nMood and m_bTalking from here.
void CPerson::Update() {
  const int nFrame = static_cast<int>(g_dwFrameMs);
  m_nTimeInMood += nFrame;
  const bool bLineUp = m_bTalking && Reached(m_dwStartTime);
  // Idle time counts up whenever no line is up, including the wait before one starts, but the body
  // leaves only if no line is pending either.
  m_nIdleTime = bLineUp ? 0 : m_nIdleTime + nFrame;
  if (!m_bShown) {
    // A started line brings the person into view by itself, which covers a pinned person, for whom
    // StartTalk sets no appearance time.
    if (bLineUp || (m_dwAppearTime && Reached(m_dwAppearTime))) {
      m_bShown = true;
      m_dwAppearTime = 0;
    }
  } else if (!m_bTalking && !m_bPinned && m_nIdleTime > (IsQuickToLeave() ? 300 : 1000)) {
    m_bShown = false;
  }
  // Applied only once the line has started, so the face does not change during the delay. While
  // the line is up, a mood set from elsewhere is overruled on the next frame.
  if (bLineUp && m_nMood != m_nLineMood) SetMood(m_nLineMood);
  if (m_bTalking && Reached(m_dwEndTime)) EndLine();
}

void CPerson::EndLine() {
  // The bubble's fade-out may run past the end time. Until it is over the line still counts as
  // talking, and Update calls here again each frame.
  if (m_Bubble.nState == kStateFadeOutStart || m_Bubble.nState == kStateFadeOut) return;
  const CTalkTopic* topic = GetTalkMgr().FindTopic(m_szTopicKey);
  // Has to be cleared before the chained Say, which refuses while a line is running.
  m_bTalking = false;
  if (topic && topic->m_bChain) {
    char key[kKeySize];
    // StartTalk rewrites m_szTopicKey, so Say gets a copy and not the buffer being written.
    memcpy(key, m_szTopicKey, sizeof key);
    Say(key, kChainGapMs, false);
  }
}

bool CPerson::DrawBubble() {
  const char* pszSet = GetBubbleSetName(m_nBubbleKind);
  // Also guards the kText index below: a kind outside 0 to 3 has no set name.
  if (!pszSet) return false;
  static const RECT kText[] = {{12, 4, 245, 90}, {17, 5, 396, 147}, {12, 9, 346, 89}, {16, 6, 425, 86}};
  const bool bGlobal = m_nBubbleKind == 3;
  CFontStyle style;
  style.m_sFace = "Comic";
  style.m_nSize = 900;
  // The line's own adjustment is added to the base size, so a large bubble (kind 1) with an
  // adjustment of -50 gets 800.
  style.m_nSize2 = (m_nBubbleKind == 1 ? 850 : 900) + m_Line.m_nFontAdj;
  style.m_dwColor = m_nFontColor == 1 && !bGlobal ? 0x0A05C8 : 0x0A1A30;
  style.m_nOpacity = 255;
  style.m_nEffectOpacity = bGlobal ? 228 : 128;
  style.m_dwFlags = 2048;
  return g_pfnDrawBubble(pszSet, kText[m_nBubbleKind], style, m_Line.m_szText);
}

void CPerson::StepBody() {
  CPersonPart& b = m_Body;
  switch (b.nState) {
    case kStateFirst:
      b.bHidden = true;
      b.nState = kStateAway;
      // The agent skips the wait and the appear sound, and the test in kStatePresent keeps it from
      // leaving, whatever m_bShown says.
      if (m_nType == kTypeAgent) {
        b.nState = kStatePresent;
        break;
      }
      [[fallthrough]];
    case kStateAway:
      b.bHidden = true;
      if (m_bShown) {
        PlaySoundKey("GAME_PERSONAPPEAR");
        b.nState = kStatePresent;
      }
      break;
    case kStatePresent:
      b.bHidden = false;
      b.bTranslucent = false;
      b.nTransparency = 0;
      if (!m_bShown && m_nType != kTypeAgent) {
        PlaySoundKey("GAME_PERSONLEAVE");
        b.nState = kStateFadeOutStart;
      }
      break;
    // A fade-out always runs to its end. If m_bShown comes back meanwhile, the body first reaches
    // kStateAway and then appears again with its sound.
    case kStateFadeOutStart:
      StartFade(b, g_dwGameClock, kBodyFadeMs);
      b.nState = kStateFadeOut;
      [[fallthrough]];
    case kStateFadeOut:
      if (Reached(b.dwFadeEnd)) {
        b.bHidden = true;
        b.bTranslucent = false;
        b.nState = kStateAway;
      } else {
        b.bTranslucent = true;
        b.nTransparency = FadeValue(b, 0, 255);
      }
      break;
    default:
      b.nState = kStateAway;
      break;
  }
}

// Kept in two phases: kStateAway draws lots for the next wait and blink length, and kStatePresent
// covers both the wait and the blink itself.
void CPerson::StepBlink() {
  CPersonPart& e = m_Blink;
  if (e.nState == kStateFirst) {
    e.nLastMood = -1;
    e.nState = kStateAway;
  }
  if (e.nState == kStateAway) {
    e.bHidden = true;
    e.dwWakeAt = g_dwGameClock + static_cast<DWORD>(RandomRange(1500, 3500));
    e.nBlinkLeft = RandomRange(100, 175);
    e.nState = kStatePresent;
    return;
  }
  if (!Reached(e.dwWakeAt)) return;
  if (m_nMood != e.nLastMood) e.nLastMood = m_nMood;
  // Counted down by frame time: a blink of 120 ms at 16 ms a frame ends on the eighth step, when
  // 128 ms have been taken off.
  e.nBlinkLeft -= static_cast<int>(g_dwFrameMs);
  if (e.nBlinkLeft <= 0) {
    e.bHidden = true;
    e.nState = kStateAway;
  } else {
    // Eyes show only over a fully present body; over a hidden or fading one they would float
    // alone. The blink's time runs on regardless.
    e.bHidden = m_Body.nState != kStatePresent;
  }
}

// One call can pass through several states by falling through, so a new line gets from away to the
// fade-in within a single step.
void CPerson::StepBubble() {
  CPersonPart& u = m_Bubble;
  switch (u.nState) {
    case kStateFirst:
      u.bHidden = true;
      u.nClicks = 0;
      u.nState = kStateAway;
      [[fallthrough]];
    case kStateAway:
      u.bHidden = true;
      if (!m_bTalking) break;
      [[fallthrough]];
    case kStateShowNow:
      u.nState = kStateFadeInStart;
      [[fallthrough]];
    case kStateFadeInStart:
      // The fade is tied to the line's start, not to now. The bubble therefore waits hidden in
      // kStateFadeIn, and its sound waits with it, until the start time comes.
      StartFade(u, m_dwStartTime, kBubbleFadeInMs);
      u.bSoundPlayed = false;
      u.nState = kStateFadeIn;
      [[fallthrough]];
    case kStateFadeIn:
      if (!m_bTalking) {
        u.bHidden = true;
        u.nState = kStateAway;
      } else if (Reached(u.dwFadeStart)) {
        if (!u.bSoundPlayed) {
          PlaySoundKey("GAME_BUBBLEAPPEAR");
          u.bSoundPlayed = true;
        }
        u.bHidden = false;
        if (Reached(u.dwFadeEnd)) {
          u.bTranslucent = false;
          u.nTransparency = 0;
          u.nClicks = 0;
          u.nState = kStatePresent;
        } else {
          u.bTranslucent = true;
          u.nTransparency = FadeValue(u, 255, 0);
        }
      }
      break;
    case kStatePresent: {
      // StopTalk clears m_bTalking directly, and the bubble then disappears at once, with no fade
      // and no sound.
      if (!m_bTalking) {
        u.bHidden = true;
        u.nState = kStateAway;
        break;
      }
      // Clicks speak for the mayor, whoever's bubble this is.
      if (Clicked() && g_Mayor.GetTalkTime() > kClickAfterMs) ++u.nClicks;
      // A counted click is remembered until the bubble fades. Held lines ignore clicks. Shortening
      // puts the end 250 ms ahead, inside the 300 ms lead-out, so the mayor's own bubble starts
      // fading in this same step.
      if (u.nClicks >= 1 && g_Mayor.m_bTalking && !g_Mayor.IsHeld()) g_Mayor.ShortenTalk();
      // The 400 ms fade starts 300 ms before the end: for a line ending at 10000 it runs from 9700
      // to 10100, and EndLine waits for it. The comparison keeps the subtraction from going below
      // 0.
      const DWORD dwOut = m_dwEndTime > static_cast<DWORD>(kBubbleLeadOutMs) ? m_dwEndTime - kBubbleLeadOutMs
                                                                             : m_dwEndTime;
      if (!Reached(dwOut)) break;
      u.nState = kStateFadeOutStart;
      [[fallthrough]];
    }
    case kStateFadeOutStart:
      u.nClicks = 0;
      u.bSoundPlayed = false;
      u.bWhileTalking = m_bTalking;
      StartFade(u, g_dwGameClock, m_bTalking ? kBubbleFadeOutMs : kBubbleDismissMs);
      u.nState = kStateFadeOut;
      [[fallthrough]];
    case kStateFadeOut:
      if (!u.bSoundPlayed) {
        PlaySoundKey(u.bWhileTalking ? "GAME_BUBBLELEAVE" : "GAME_BUBBLEDISMISS");
        u.bSoundPlayed = true;
      }
      if (Reached(u.dwFadeEnd)) {
        u.bHidden = true;
        u.bTranslucent = false;
        u.nState = kStateLeft;
      } else {
        u.bTranslucent = true;
        u.nTransparency = FadeValue(u, 0, 255);
      }
      break;
    case kStateLeft:
      u.bHidden = true;
      // Waits here until EndLine has cleared the finished line; going to kStateAway earlier would
      // fade the same line in again. A chained line starts in the future, so it releases this
      // state too.
      if (!(m_bTalking && Reached(m_dwStartTime))) u.nState = kStateAway;
      break;
    default:
      u.nState = kStateAway;
      break;
  }
}

bool CPerson::SetSpriteImage(CSprite* pSprite) const {
  return pSprite && pSprite->SetImageSet(GetImageName(), m_nMood) != nullptr;
}

bool CPerson::SetBlinkImage(CSprite* pSprite) const {
  if (!pSprite) return false;
  char name[64];
  // The eyes come from a set named after the body's, such as GAME_PEOPLE_WORKER_BLINKS, with one
  // frame per mood.
  snprintf(name, sizeof name, "%s_BLINKS", GetImageName());
  return pSprite->SetImageSet(name, m_nMood) != nullptr;
}

bool CPerson::AddSprites() {
  if (m_nType == 0) return false;
  CSpriteMgr* mgr = GetGameSpriteMgr();
  const TypeLook look = LookOf(m_nType);
  CSprite* body = mgr ? mgr->AddSpriteByLogicName(look.nGroup, look.pt.x, look.pt.y, kBodyDepth, "PersonLogic", 0)
                      : nullptr;
  if (!body || !body->GetLogic()) return false;
  auto link = std::make_unique<PersonLink>();
  link->pPerson = this;
  body->GetLogic()->m_pSlots[0] = std::move(link);
  body->m_dwDrawFlags |= kDrawHidden;
  // Back to kStateFirst, which makes PersonLogic add the eyes and the bubble on its first step.
  m_Body = m_Blink = m_Bubble = CPersonPart();
  return true;
}

CSprite* CPerson::AttachBlink(CSprite* pBody, int nGroup, int x, int y, int nDepth) {
  if (!pBody || !pBody->GetLogic() || m_nType == 0) return nullptr;
  auto link = std::make_unique<PersonLink>();
  link->pPerson = this;
  // Takes over slot 0 of the given body's logic, replacing whatever record was there.
  pBody->GetLogic()->m_pSlots[0] = std::move(link);
  m_Body = m_Blink = CPersonPart();
  // PersonLogic does not have to run for this body, so the state is set by hand; StepBlink hides
  // the eyes in any other state.
  m_Body.nState = kStatePresent;
  m_Body.bHidden = false;
  return AddLinked(nGroup, x, y, nDepth, "PersonBlinkLogic", pBody);
}

void CPerson::RemoveSprites() {
  if (m_nType == 0) return;
  const int nGroup = GetBodyGroup(m_nType);
  for (int g = nGroup; g < nGroup + 3; ++g) RemoveSpriteGroup(g, true);
}

namespace {

struct Writer {
  uint8_t* p;
  void Word(uint32_t v) { p = PutSaveWord(p, v); }
  void Bytes(const char* s, size_t nField) {
    // Copies at most nField - 1 characters and fills the rest with zeros, so the field is always
    // terminated and no stale memory reaches the save.
    const size_t n = strnlen(s, nField - 1);
    memcpy(p, s, n);
    memset(p + n, 0, nField - n);
    p += nField;
  }
};

struct Reader {
  const uint8_t* p;
  uint32_t Word() {
    const uint32_t v = GetSaveWord(p);
    p += 4;
    return v;
  }
  int32_t Int(int32_t nLow, int32_t nHigh) {
    const int32_t v = static_cast<int32_t>(Word());
    // An out-of-range value becomes the low bound, not the nearest one: a type of 12 is read as 0,
    // nobody, and a mood of 7 as 0.
    return v < nLow || v > nHigh ? nLow : v;
  }
  void Bytes(char* s, size_t nField, size_t nOut) {
    const size_t n = std::min(nField, nOut - 1);
    memcpy(s, p, n);
    s[n] = 0;
    // Moves on by the whole field even when less was copied, or every later field would be read
    // from the wrong place.
    p += nField;
  }
};

}  // namespace

// Writes 16 words, the key and the text: 64 + 65 + 514 = 643 bytes. Order and widths must match
// Load. Returns the position after the record, or null, with nothing written, when there is too
// little room.
uint8_t* CPerson::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (!p || !pEnd || pEnd - p < kRecordSize) return nullptr;
  Writer w{p};
  w.Word(static_cast<uint32_t>(m_nType));
  w.Word(static_cast<uint32_t>(m_nMood));
  w.Word(static_cast<uint32_t>(m_nTimeInMood));
  w.Word(static_cast<uint32_t>(m_nIdleTime));
  w.Word(static_cast<uint32_t>(m_nLinesSaid));
  w.Word(m_bTalking ? 1 : 0);
  w.Word(m_dwStartTime);
  w.Word(m_dwEndTime);
  w.Word(static_cast<uint32_t>(m_nLineMood));
  w.Bytes(m_szTopicKey, kKeySize);
  w.Word(static_cast<uint32_t>(m_nBubbleKind));
  w.Word(static_cast<uint32_t>(m_nFontColor));
  w.Word(m_bShown ? 1 : 0);
  w.Word(m_bPinned ? 1 : 0);
  w.Word(m_dwAppearTime);
  w.Word(m_dwHideTime);
  w.Bytes(m_Line.m_szText, kTextSize);
  w.Word(static_cast<uint32_t>(m_Line.m_nFontAdj));
  return w.p;
}

// The record is 643 bytes, so every word after the topic key is unaligned: it is read byte by
// byte, and each field is brought back into its range rather than trusted.
const uint8_t* CPerson::Load(const uint8_t* p, const uint8_t* pEnd) {
  // A short record is refused before anything changes, so the person and its sprites survive a
  // failed load.
  if (!p || !pEnd || pEnd - p < kRecordSize) return nullptr;
  RemoveSprites();
  Reset();
  Reader r{p};
  m_nType = r.Int(0, kTypeWorker);
  m_nMood = r.Int(0, 4);
  m_nTimeInMood = static_cast<int32_t>(r.Word());
  m_nIdleTime = static_cast<int32_t>(r.Word());
  m_nLinesSaid = static_cast<int32_t>(r.Word());
  m_bTalking = r.Word() != 0;
  // The times are stored as absolute game-clock values, so they make sense only against the clock
  // they were saved with.
  m_dwStartTime = r.Word();
  m_dwEndTime = r.Word();
  m_nLineMood = r.Int(0, 4);
  r.Bytes(m_szTopicKey, kKeySize, sizeof m_szTopicKey);
  m_nBubbleKind = r.Int(0, 3);
  m_nFontColor = r.Int(0, 1);
  m_bShown = r.Word() != 0;
  m_bPinned = r.Word() != 0;
  m_dwAppearTime = r.Word();
  r.Word();  // the hide time is reserved and stays 0
  r.Bytes(m_Line.m_szText, kTextSize, sizeof m_Line.m_szText);
  m_Line.m_nFontAdj = static_cast<int32_t>(r.Word());
  if (m_nType == kTypeAgent) m_nBubbleKind = 3;
  if (m_nType == kTypeWorker) m_nBubbleKind = 2;
  // The record holds the text but not the drawn bubble, so frame 1 has to be painted again.
  if (m_bTalking) DrawBubble();
  // The sprite states are not saved: a mayor or worker who was in view starts from kStateFirst and
  // appears anew, with the sound.
  if (m_nType) AddSprites();
  return r.p;
}
