/*
 * Puts the manager's current sign on screen as sprites. Update compares the manager's sign with
 * the one last shown; on a change Compose paints board, header, talk line and pictures into one
 * face image, and AddSprites adds the sprites that show it. Buttons follow once the manager lists
 * them. The logic functions then run per sprite, reading position and transparency from the
 * manager through s_pView, and the sign's own sprites remove themselves when it has gone. Confetti
 * and star bursts run on their own clocks. RegisterSignLogics has to come first, since sprites
 * find their logic by name.
 */
#include "ui/signs/signview.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/fenpath.h"
#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/fenutil.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/kilnseam.h"
#include "game/levels/levelmgr.h"
#include "game/logics/gamelogics.h"
#include "game/util/drawutil.h"
#include "game/util/gameutil.h"
#include "game/tutorial/tutormgr.h"
#include "game/util/spritegroups.h"
#include "ui/signs/celebrations.h"
#include "ui/signs/signtext.h"
#include "ui/talk/person.h"
#include "ui/talk/talkmgr.h"
#include "ui/topbar/topbar.h"

namespace {

constexpr const char* kFaceSet = "GAME_SIGNS_MAYORMESSAGE";
constexpr int kStateShown = 15;
// Behaviour words.
constexpr int kWordId = 0, kWordStart = 1, kWordEnd = 2, kWordFrom = 3, kWordTo = 4, kWordStep = 5, kWordNext = 6,
              kWordFadeStart = 7, kWordDrift = 8, kWordMood = 9, kWordArrows = 10;
// Where the rating row stands on screen when the sign rests, not an offset from the sign.
constexpr int kRatingX = 505, kRatingY = 467;

// The logic functions receive nothing but a sprite, so this is their way to the view and, through
// it, to the manager and host.
CSignView* s_pView = nullptr;

// The signs' text: the line's size adjustment raises the height.
CFontStyle SignStyle(int nAdjust) {
  CFontStyle style;
  style.m_sFace = "Comic";
  style.m_nSize = 900;
  // An adjustment of -100, as the timing line uses, gives 800 here while m_nSize stays 900.
  style.m_nSize2 = 900 + nAdjust;
  style.m_dwColor = 0x0A1A30;
  style.m_nEffectOpacity = 228;
  style.m_dwFlags = 2048;
  return style;
}

CResourceSets* Sets() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p->GetImageSets() : nullptr;
}

CImageFrame* Image(const char* pszSet, int nFrame) {
  CResourceSets* s = Sets();
  return s && pszSet ? s->GetImage(pszSet, nFrame) : nullptr;
}

// Returns null for a sprite without a logic, because State and Word use the logic unchecked.
CSprite* Add(int nGroup, int x, int y, int nDepth, const char* pszLogic) {
  CSpriteMgr* mgr = GetGameSpriteMgr();
  CSprite* p = mgr ? mgr->AddSpriteByLogicName(nGroup, x, y, nDepth, pszLogic, 0) : nullptr;
  return p && p->GetLogic() ? p : nullptr;
}

// State and Word give references into the sprite's logic, so they serve for writing as well as
// reading. The sprite must have a logic.
int& State(CSprite* p) { return p->GetLogic()->m_nState; }
int& Word(CSprite* p, int i) { return p->GetLogic()->m_anWords[i]; }
// Signed, so that times can be compared by the sign of their difference.
int Now() { return static_cast<int>(g_dwGameClock); }

// The sign's look: where it hangs, how see-through it is, and whether it shows at all.
void FollowSign(CSprite* p, const CSignMgr& mgr, int dx, int dy) {
  p->SetPosition(512 + dx, mgr.GetSignY() + dy);
  const int t = mgr.GetTransparency();
  // 255 hides the sprite, 0 draws it opaque and anything between draws it translucent. The hidden
  // flag is rewritten on each call, so a caller with its own reason to hide the sprite must set
  // the flag afterwards.
  if (t >= 255 || !mgr.HasSign())
    p->m_dwDrawFlags |= kDrawHidden;
  else
    p->m_dwDrawFlags &= ~kDrawHidden;
  if (t > 0)
    p->m_dwDrawFlags |= kDrawTranslucent;
  else
    p->m_dwDrawFlags &= ~kDrawTranslucent;
  p->m_bTransparency = static_cast<BYTE>(t);
}

// On false the sprite is already marked for removal and s_pView may be null, so the caller has to
// return before touching the view.
bool Alive(CSprite* p) {
  if (s_pView && s_pView->GetMgr()->HasSign()) return true;
  p->AddFlags(kSprRemove);
  return false;
}

int SignLogic(CSprite* p) {
  if (!Alive(p)) return 1;
  if (!p->GetImageSet()) p->SetImageSet(kFaceSet, CSignView::kFaceFrame);
  FollowSign(p, *s_pView->GetMgr(), 0, 0);
  return 1;
}

int SignPersonLogic(CSprite* p) {
  if (!Alive(p)) return 1;
  // Runs once per sprite: picks the figure, falls back to the first mayor image if that fails, and
  // adds the eyes. The end-campaign sign shows the track's agent, the other signs the mayor.
  if (State(p) != kStateShown) {
    const bool bAgent = s_pView->GetMgr()->GetKind() == kSignEndCampaign;
    const bool bSet = bAgent ? p->SetImageSet(CLevelMgr::GetAgentImage(g_nCurrentTrack), 0) != nullptr
                             : g_Mayor.SetSpriteImage(p);
    if (!bSet) p->SetImageSet("GAME_PEOPLE_MAYOR01", 0);
    if (CSprite* eyes = Add(kSignBlinkGroup, 0, 0, 9011, "SignPersonBlinkLogic")) {
      // The eyes take their position from the figure through this link and go when it is gone or
      // marked for removal.
      eyes->GetLogic()->m_linked.Set(p);
      eyes->m_dwDrawFlags |= kDrawHidden;
    }
    State(p) = kStateShown;
  }
  FollowSign(p, *s_pView->GetMgr(), CSignView::kPersonDx, CSignView::kPersonDy);
  return 1;
}

// The sign mayor's eyes: shut now and then over the figure, in the mood the mayor shows.
int SignPersonBlinkLogic(CSprite* p) {
  CSprite* person = p->GetLogic()->m_linked.Get();
  if (!Alive(p)) return 1;
  const CSignMgr& mgr = *s_pView->GetMgr();
  // Eyes drawn over a fading figure would show through it.
  if (!person || person->HasFlags(kSprRemove) || (!mgr.IsActive() && mgr.GetTransparency() > 0)) {
    p->AddFlags(kSprRemove);
    return 1;
  }
  // The blink's state lives in the logic's slot, so it is made on the first step and freed with
  // the logic.
  SignBlink* blink = p->GetLogic()->HeldInSlot<SignBlink>(0);
  if (!blink) blink = p->GetLogic()->HoldInSlot(0, std::make_unique<SignBlink>());
  const bool bAgent = mgr.GetKind() == kSignEndCampaign;
  const int mood = bAgent ? 0 : g_Mayor.m_nMood;
  // The word holds mood + 1, so a fresh 0 means no mood chosen yet and stays distinct from mood 0.
  // A change of mood picks a new blink image.
  if (!p->GetImageSet() || Word(p, kWordMood) != mood + 1) {
    Word(p, kWordMood) = mood + 1;
    if (bAgent) {
      char name[64];
      std::snprintf(name, sizeof name, "%s_BLINKS", CLevelMgr::GetAgentImage(g_nCurrentTrack));
      p->SetImageSet(name, 0);
    } else {
      g_Mayor.SetBlinkImage(p);
    }
  }
  const POINT off = g_Mayor.GetDrawOffset();
  p->SetPosition(person->m_nX + off.x, person->m_nY + off.y);
  // Stepped before the visibility tests, so the blink is kept going even while the eyes are
  // hidden.
  const bool bShut = blink->Step(Now());
  // The sprite pictures shut eyes, so it shows during a blink and is hidden otherwise. Any
  // transparency of the sign hides it too.
  const bool bShown = bShut && State(person) == kStateShown && !(person->m_dwDrawFlags & kDrawHidden) &&
                      mgr.GetTransparency() == 0;
  if (bShown)
    p->m_dwDrawFlags &= ~kDrawHidden;
  else
    p->m_dwDrawFlags |= kDrawHidden;
  return 1;
}

// Tests the frame's whole rectangle, placed by its hot spot, with the right and bottom edges
// excluded. A frame 100 wide with hot spot 50 at x 512 covers 462 to 561. A hidden sprite is never
// hit.
bool Under(CSprite* p, int x, int y) {
  CImageFrame* f = p->GetFrame();
  if (!f || (p->m_dwDrawFlags & kDrawHidden)) return false;
  const int l = p->m_nX - f->GetHotX(), t = p->m_nY - f->GetHotY();
  return x >= l && x < l + f->GetWidth() && y >= t && y < t + f->GetHeight();
}

// A sign button: rides below the sign, lights up under the pointer and sends its command on a
// click while the sign rests.
int SignButtonLogic(CSprite* p) {
  if (!Alive(p)) return 1;
  const CSignMgr& mgr = *s_pView->GetMgr();
  // FollowSign adds 512 back, so the button keeps its own x and takes just its height from the
  // sign.
  FollowSign(p, mgr, p->m_nX - 512, CSignMgr::kButtonDrop);
  // Tested after the move, so the pointer is compared with this step's position.
  const bool bOver = mgr.IsResting() && Under(p, g_LogicInput.nMouseX, g_LogicInput.nMouseY);
  const int frame = bOver ? 4 : 1;
  if (p->GetFrameIndex() != frame) p->SetFrame(frame);
  // Posts the button's id, which CSignMgr::OnButton answers. The sign can still be resting for a
  // moment after an answer; IsActive drops a click in that gap.
  if (bOver && g_LogicInput.bClick && mgr.IsActive()) s_pView->GetHost()->PostCommand(Word(p, kWordId), 0);
  return 1;
}

// Passes the rating row's events on as host sounds and splashes. The one instance is static and
// can outlive the view, hence the null tests.
class CRowSounds : public IRatingSounds {
 public:
  void PlayStarRating(int nStars) override {
    // content-keys: sound "GAME_STARRATING%i" 0..4
    char key[32];
    std::snprintf(key, sizeof key, "GAME_STARRATING%i", nStars);
    if (s_pView) s_pView->GetHost()->PlaySound(key);
  }
  void PlayStarRated() override {
    if (s_pView) s_pView->GetHost()->PlaySound("GAME_STARRATED");
  }
  void AddSplash(int x, int y) override { AddSignSplash(x, y, 0); }
};

int SignRatingLogic(CSprite* p) {
  if (!Alive(p)) return 1;
  const CSignMgr& mgr = *s_pView->GetMgr();
  CRatingRow* row = p->GetLogic()->HeldInSlot<CRatingRow>(0);
  // Made on the first step that finds the star image; until then each step tries again.
  if (!row) {
    CImageFrame* f = p->SetImageSet("GAME_SIGNS_RATINGS_STARS", 0);
    if (!f) return 1;
    static CRowSounds sounds;
    const int l = kRatingX - f->GetHotX(), t = kRatingY - f->GetHotY();
    // The hit area is the image's rectangle at its resting place, 6 pixels narrower on both sides.
    // With hot spot x 150 and width 300 it runs from 355 + 6 = 361 to 655 - 6 = 649.
    row = p->GetLogic()->HoldInSlot(0, std::make_unique<CRatingRow>(l + 6, t, l + f->GetWidth() - 6,
                                                                      t + f->GetHeight(), &sounds));
  }
  // 0 stands for not started, so a clock reading of 0 is stored as 1.
  if (!Word(p, kWordStart)) Word(p, kWordStart) = Now() ? Now() : 1;
  // Early levels point the new player at the stars once the row has been up a while.
  if (!Word(p, kWordArrows) && Now() - Word(p, kWordStart) >= 2000) {
    // Set whatever the level, so the check is made once per row.
    Word(p, kWordArrows) = 1;
    if (s_pView->GetHost()->GetLevel() <= 10) {
      ShowSignTipArrow(391, 460, 6, 1, 0);
      ShowSignTipArrow(672, 460, 4, 1, 0);
    }
  }
  // The row is hit-tested at its resting place; it is drawn riding on the sign.
  row->Step(g_LogicInput.nMouseX, g_LogicInput.nMouseY, g_LogicInput.bClick, mgr.IsResting());
  if (p->GetFrameIndex() != row->GetFrame()) p->SetFrame(row->GetFrame());
  // The offsets are 505 - 512 = -7 and 467 - 315 = 152, so at rest the drawn row lies exactly on
  // its hit area.
  FollowSign(p, mgr, kRatingX - 512, kRatingY - CSignMgr::kRestY);
  // Has to follow FollowSign, which may just have cleared the hidden flag. The row stays hidden
  // until the sign's y is above 0.
  if (mgr.GetSignY() <= 0) p->m_dwDrawFlags |= kDrawHidden;
  return 1;
}

// A piece goes from 0 through kPieceStart to kPieceFalling in one step and back to 0 for another
// round. Rising balloons use the same states.
enum : int { kPieceFalling = 28002, kPieceStart = 28001 };

// Where a piece travels: confetti falls from above the top edge, a balloon rises from below the
// bottom one and drifts sideways.
struct PieceRoute {
  int nFromLo, nFromHi, nToLo, nToHi, nMsLo, nMsHi;
  bool bDrift;
};
constexpr PieceRoute kConfettiRoute = {-150, -50, 818, 918, 2000, 5000, false};
// Balloons start between 893 and 1068. Both end values are -150, so they all finish at the same
// height.
constexpr PieceRoute kBalloonRoute = {768 + 125, 768 + 300, -150, -150, 2500, 5500, true};

// Pieces go round again while the confetti is on and fade out once it is off.
int StepPiece(CSprite* p, const PieceRoute& route) {
  const bool bOn = s_pView && s_pView->IsConfettiOn();
  const int now = Now();
  // Start of a round: the piece keeps its x, takes a new random height and loses any fade. With
  // the confetti off it is removed instead.
  if (State(p) == 0) {
    if (!bOn) {
      p->AddFlags(kSprRemove);
      return 1;
    }
    p->SetPosition(p->m_nX, RandomRange(route.nFromLo, route.nFromHi));
    p->m_dwDrawFlags &= ~(kDrawTranslucent | kDrawHidden);
    Word(p, kWordFadeStart) = 0;
    State(p) = kPieceStart;
  }
  if (State(p) == kPieceStart) {
    // Reads the height set just above, so the travel begins where the piece now stands.
    Word(p, kWordFrom) = p->m_nY;
    Word(p, kWordTo) = RandomRange(route.nToLo, route.nToHi);
    Word(p, kWordStart) = now;
    Word(p, kWordEnd) = now + RandomRange(route.nMsLo, route.nMsHi);
    Word(p, kWordStep) = RandomRange(50, 80);
    Word(p, kWordNext) = now + Word(p, kWordStep);
    State(p) = kPieceFalling;
  }
  int x = p->m_nX;
  if (route.bDrift) {
    // The drift object lasts one call. Its direction is saved in the word so that the next step
    // carries on the same way.
    BalloonDrift drift{Word(p, kWordDrift)};
    x += drift.Step();
    Word(p, kWordDrift) = drift.nDir;
  }
  // Position depends on the clock, not on the number of steps: from -100 to 868 over 4000 ms, the
  // piece is at 384 after 2000 ms.
  p->SetPosition(x, Lerp(Word(p, kWordStart), Word(p, kWordEnd), Word(p, kWordFrom), Word(p, kWordTo), now));
  if (now - Word(p, kWordNext) >= 0) {
    p->NextFrame();
    // Counted from now rather than from the missed time, so a long gap turns one frame instead of
    // catching up on several.
    Word(p, kWordNext) = now + Word(p, kWordStep);
  }
  // Stamped once, when the confetti is first found off; 0 means no fade, so a clock of 0 is stored
  // as 1.
  if (!bOn && Word(p, kWordFadeStart) == 0) Word(p, kWordFadeStart) = now ? now : 1;
  if (Word(p, kWordFadeStart)) {
    // The fade takes 500 ms, so after 250 ms the piece is about half transparent.
    const int t = Lerp(Word(p, kWordFadeStart), Word(p, kWordFadeStart) + 500, 0, 255, now);
    p->m_dwDrawFlags |= kDrawTranslucent;
    p->m_bTransparency = static_cast<BYTE>(t);
    if (t >= 255) p->AddFlags(kSprRemove);
  }
  // A piece that arrives while fading is removed even if its fade is not complete.
  if (now - Word(p, kWordEnd) >= 0) {
    if (!bOn)
      p->AddFlags(kSprRemove);
    else
      State(p) = 0;
  }
  return 1;
}

int SignConfettiLogic(CSprite* p) { return StepPiece(p, kConfettiRoute); }
int SignBalloonLogic(CSprite* p) { return StepPiece(p, kBalloonRoute); }

// A star burst: waits for its window, then flies its arc, turning and fading as it goes.
int SignStarBurstLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  CFenArcPath* path = l->HeldInSlot<CFenArcPath>(0);
  // Without its path a burst cannot fly, so it is removed here. AddStarBurst must therefore fill
  // slot 0 before the first step.
  if (State(p) == kStateRemove || !path) {
    l->m_pSlots[0].reset();
    p->AddFlags(kSprRemove);
    return 1;
  }
  const int now = Now();
  // States run 0, 5, 90007: hide, wait for the start time, fly. A burst whose start has already
  // come passes through all three in one step.
  if (State(p) == 0) {
    p->m_dwDrawFlags |= kDrawHidden;
    State(p) = 5;
  }
  if (State(p) == 5) {
    if (now - Word(p, kWordStart) < 0) return 1;
    State(p) = 90007;
  }
  const int start = Word(p, kWordStart), end = Word(p, kWordEnd);
  p->m_dwDrawFlags = (p->m_dwDrawFlags & ~kDrawHidden) | kDrawTranslucent;
  // Spreads the image set's frames evenly over the window, so the last frame comes as the burst
  // becomes fully transparent.
  if (CImageSet* set = p->GetImageSet(); set && !set->IsEmpty())
    p->SetFrame(Lerp(start, end, set->GetFirst(), set->GetLast(), now));
  p->m_bTransparency = static_cast<BYTE>(Lerp(start, end, 0, 255, now));
  int x = 0, h = 0;
  path->GetPos(now, x, h);
  // The path gives heights from the bottom of the screen: 300 becomes y 468.
  const int y = 768 - h;
  p->SetPosition(x, y);
  // The path runs 50 ms behind the window.
  if (now - end >= 50 || x < -500 || x > 1524 || y < -500 || y > 1268) {
    l->m_pSlots[0].reset();
    p->AddFlags(kSprRemove);
  }
  return 1;
}

}  // namespace

// The names must match those passed to Add. Registration stops at the first failure, so a false
// result can leave the earlier logics registered.
bool RegisterSignLogics(CLogicRegistry* pRegistry) {
  return pRegistry && pRegistry->Register(SignLogic, "SignLogic", 0) &&
         pRegistry->Register(SignPersonLogic, "SignPersonLogic", 0) &&
         pRegistry->Register(SignButtonLogic, "SignButtonLogic", 0) &&
         pRegistry->Register(SignRatingLogic, "SignRatingLogic", 0) &&
         pRegistry->Register(SignConfettiLogic, "SignConfettiLogic", 0) &&
         pRegistry->Register(SignPersonBlinkLogic, "SignPersonBlinkLogic", 0) &&
         pRegistry->Register(SignBalloonLogic, "SignBalloonLogic", 0) &&
         pRegistry->Register(SignStarBurstLogic, "SignStarBurstLogic", 0);
}

CSignView::CSignView(CSignMgr* pMgr, ISignHost* pHost) : m_pMgr(pMgr), m_pHost(pHost) { s_pView = this; }

CSignView::~CSignView() {
  // A view made later has taken the pointer over, and destroying an older one must not clear it.
  if (s_pView == this) s_pView = nullptr;
}

void CSignView::Update() {
  const CSign* sign = m_pMgr->GetSign();
  if (sign != m_pShown) {
    m_pShown = sign;
    m_bButtons = false;
    // Forgets the old sign's texts so that new lines are picked. While a sign stays up they are
    // kept, so painting it again shows the same words.
    m_Line = m_Perfect = ShownLine();
    if (sign) {
      // Composing first means the face is painted and the mayor's mood set before the new sprites
      // take their first step.
      Compose();
      AddSprites();
    }
  }
  // The manager lists no buttons while the sign waits out its delay, so this is tried at each
  // update until it does.
  if (sign && !m_bButtons && !m_pMgr->GetButtons().empty()) AddButtons();
}

// Clears what an earlier sign left in these groups. Alive asks just whether some sign is up, so
// leftover sprites would otherwise follow the new one. Needs m_pShown to be set.
void CSignView::AddSprites() {
  RemoveSpriteGroup(kSignPersonGroup, false);
  RemoveSpriteGroup(kSignBlinkGroup, false);
  RemoveSpriteGroup(kSignButtonGroup, false);
  RemoveSpriteGroup(kSignRatingGroup, false);
  Add(kSignGroup, 512, -600, 9000, "SignLogic");
  Add(kSignPersonGroup, 0, 0, 9010, "SignPersonLogic");
  if (m_pShown->GetKind() == kSignRate) Add(kSignRatingGroup, kRatingX, kRatingY, 9001, "SignRatingLogic");
}

void CSignView::AddButtons() {
  // Set before the loop, so buttons that could not be added are not tried again for this sign.
  m_bButtons = true;
  for (const SignButton& b : m_pMgr->GetButtons()) {
    CSprite* p = Add(kSignButtonGroup, b.nX, m_pMgr->GetButtonY(), 9020, "SignButtonLogic");
    if (!p) continue;
    // The id SignButtonLogic posts on a click.
    Word(p, kWordId) = b.nId;
    // content-keys: image "GAME_BUTTONS_%s" CONTINUE,QUIT,REPLAY,PASSPORT,SHIRE,MAINMENU
    char set[48];
    std::snprintf(set, sizeof set, "GAME_BUTTONS_%s", b.pszImage);
    p->SetImageSet(set, 1);
  }
}

bool CSignView::SayTopic(const char* pszKey) {
  // Picks the line once per sign and keeps a copy. A repaint must not take another line from the
  // topic.
  if (!m_Line.bSet) {
    CTalkTopic* topic = GetTalkMgr().FindTopic(pszKey);
    if (!topic) return false;
    const CTalkLine* line = topic->NextLine();
    // With no next line the topic's first one is used; a topic with no lines leaves the face
    // without text.
    if (!line) line = topic->GetFirstLine();
    if (!line) return false;
    g_Mayor.SetMood(topic->m_nMood);
    m_Line = {line->m_szText, line->m_nFontAdj, true};
  }
  CImageFrame* face = Image(kFaceSet, kFaceFrame);
  char text[1200];
  std::snprintf(text, sizeof text, "%s", m_Line.sText.c_str());
  // The endless pass sign replaces the plain line with the line plus the time sentence.
  if (m_pShown->GetKind() == kSignPass && m_pHost->IsEndless())
    ComposeEndlessPassText(text, sizeof text, m_Line.sText.c_str(), m_pHost->GetElapsedMs());
  return face && DrawGameText(face, text, 105, 140, 410, 325, SignStyle(m_Line.nAdj), 25);
}

bool CSignView::Compose() {
  if (!m_pShown) return false;
  const int kind = m_pShown->GetKind();
  // Comes before the image checks, so the track is marked finished even if the sign cannot be
  // painted.
  if (kind == kSignEndCampaign) m_pHost->MarkTrackFinished();
  CImageFrame* face = Image(kFaceSet, kFaceFrame);
  CImageFrame* board = Image(kFaceSet, kind == kSignEndCampaign ? 12 : 1);
  // Copying the blank board wipes the last sign's text and pictures from the shared face.
  // Everything else must be drawn after it.
  if (!face || !board || !CopySurface(face, board, false, false)) return false;
  if (CImageFrame* header = Image("GAME_SIGNS_HEADERS", m_pShown->GetHeaderFrame(*m_pHost)))
    BlitImageTransparent(face, header, 335, 70);
  char topic[64];
  m_pShown->GetTopic(topic, sizeof topic, *m_pHost);
  // The result is not needed: without a talk line the header and pictures are still painted.
  SayTopic(topic);
  CImageFrame* picture = nullptr;
  if (kind == kSignIntro) {
    // content-keys: image "GAME_SIGNS_GOALS_TRACK%i" 2..2
    // content-keys: image "GAME_SIGNS_GOALS_TRACK%i" 5..5
    // content-keys: image "GAME_SIGNS_GOALS_TRACK%i" 7..7
    char set[48];
    std::snprintf(set, sizeof set, "GAME_SIGNS_GOALS_TRACK%i", m_pHost->GetTrack());
    picture = Image(set, m_pHost->GetLevel());
  } else if (kind == kSignRate) {
    picture = Image("GAME_SIGNS_RATINGS", 1);
  } else if (kind == kSignEndCampaign) {
    picture = Image("GAME_SIGNS_ENDS", m_pHost->IsTrackPerfect() ? 2 : 1);
  }
  // Stays null for the fail, pass, gift and shire intro signs, which have no picture here.
  if (picture) BlitImageTransparent(face, picture, 340, 390);
  if (kind == kSignPass && !m_pHost->IsEndless() && m_pHost->IsWonInExpertTime()) {
    if (CImageFrame* perfect = Image("GAME_SIGNS_PERFECT", 1)) BlitImageTransparent(face, perfect, 503, 370);
    // Kept like the main line, so a repaint does not draw a different one.
    if (!m_Perfect.bSet) {
      if (const CTalkLine* line = GetTalkMgr().GetNextLine("LevelPerfect"))
        m_Perfect = {line->m_szText, line->m_nFontAdj, true};
    }
    if (m_Perfect.bSet)
      DrawGameText(face, m_Perfect.sText.c_str(), 120, 350, 425, 405, SignStyle(m_Perfect.nAdj), 25);
  }
  if (kind == kSignPass && m_pHost->IsDeveloperTiming() && !m_pHost->IsTalkTestOpen()) {
    char timing[256];
    FormatCompletionLine(timing, sizeof timing, m_pHost->GetElapsedMs(), m_pHost->GetTimeLeftMs());
    DrawGameText(face, timing, 105, 420, 450, 435, SignStyle(-100), 0);
  }
  return true;
}

bool CSignView::StartConfetti(int nCityId, bool bEndless) {
  // A second call while the confetti is on adds no further pieces.
  if (m_bConfetti) return true;
  int colours[8];
  const size_t n = GetConfettiPalette(nCityId, colours, 8);
  const int count = bEndless ? 60 : 120;
  for (int i = 0; i < count; ++i) {
    // Placed below the bottom edge, out of sight, until the logic's first step moves the piece
    // above the top.
    CSprite* p = Add(kSignConfettiGroup, RandomRange(1, 1023), 768 + RandomRange(125, 300), 8000, "SignConfettiLogic");
    if (!p) continue;
    char set[48] = "";
    if (bEndless) {
      // content-keys: image "GAME_PARTICLES_MONEY_FLIP%i" 1..3
      std::snprintf(set, sizeof set, "GAME_PARTICLES_MONEY_FLIP%i", RandomRange(1, 3));
    } else if (n) {
      // Each piece draws its colour from the n palette entries, so the index runs from 0 to n - 1.
      const char* name = GetConfettiColourName(colours[RandomRange(0, static_cast<int>(n) - 1)]);
      // content-keys: image "GAME_PARTICLES_CONFETTI_%s" RED,GREEN,BLUE,YELLOW,ORANGE,WHITE,BLACK
      std::snprintf(set, sizeof set, "GAME_PARTICLES_CONFETTI_%s", name ? name : "RED");
    }
    p->SetImageSetFirst(set);
    // Between 3500 and 5500 ms, different for each piece, so they do not all start falling
    // together.
    p->GetLogic()->m_nSleep = 3500 + RandomRange(0, 2000);
  }
  // Must be set before the pieces take their first step, because a piece in state 0 removes itself
  // while the confetti is off.
  m_bConfetti = true;
  return true;
}

// Without bRemove the pieces in flight fade out over half a second; with it the group is removed
// directly.
void CSignView::StopConfetti(bool bRemove) {
  m_bConfetti = false;
  if (bRemove) RemoveSpriteGroup(kSignConfettiGroup, true);
}

// Asks for sprites, not for the switch, so it stays true while the last pieces fade.
bool CSignView::IsConfettiShown() const { return SpriteGroupExists(kSignConfettiGroup); }

bool AddStarBurst(int x0, int y0, int x1, int y1, int nDepth, int nArc, int nStart, int nEnd, const char* pszPicture) {
  auto path = std::make_unique<CFenArcPath>();
  // The path counts heights up from the bottom of the screen.
  if (!path->Init(nStart + 50, x0, 768 - y0, x1, 768 - y1, nEnd - nStart, std::abs(y0 - nArc), x0, true, true))
    return false;
  // Starting values for GetPos, in the path's upward heights.
  int x = x0, h = 768 - y0;
  path->GetPos(nStart, x, h);
  CSprite* p = Add(kSignStarBurstGroup, x, 768 - h, nDepth, "SignStarBurstLogic");
  if (!p) return false;
  // The logic owns the path from here, and SignStarBurstLogic frees it when the flight ends.
  p->GetLogic()->HoldInSlot(0, std::move(path));
  Word(p, kWordStart) = nStart;
  Word(p, kWordEnd) = nEnd;
  p->SetImageSetFirst(pszPicture);
  // Keeps the burst out of sight until its start time, when the logic shows it.
  p->m_dwDrawFlags |= kDrawHidden;
  return true;
}

bool ShowSignTipArrow(int x, int y, int nDirection, int nFlag, int nWaitMs) {
  int ax = x, ay = y;
  GetArrowPlace(x, y, nDirection, &ax, &ay);
  CSprite* p = Add(kSignTipArrowGroup, ax, ay, 9100, "TipArrowLogic");
  if (!p) return false;
  SetupTipArrowSprite(p, nDirection, nFlag, nWaitMs, 0);
  return true;
}

bool AddSignSplash(int x, int y, int nDelayMs) {
  CSprite* p = Add(kSignSplashGroup, x, y, 9030, "AniAlphaForwardCustomLogic");
  if (!p) return false;
  p->SetImageSetFirst("GAME_HOUSES_SPLASH");
  p->SetAnimation("GAME_FORWARD100", false);
  p->GetLogic()->m_nSleep = nDelayMs;
  // The window opens as the sleep ends and lasts 500 ms: at clock 1000 with a delay of 200 it runs
  // from 1200 to 1700.
  p->GetLogic()->m_anWords[kLwStart] = Now() + nDelayMs;
  p->GetLogic()->m_anWords[kLwEnd] = Now() + nDelayMs + 500;
  return true;
}

void CSignView::RemoveRatingAndArrows() {
  RemoveSpriteGroup(kSignRatingGroup, false);
  RemoveSpriteGroup(kSignTipArrowGroup, false);
}

void CSignView::LaunchStarBursts(int n) {
  m_pHost->PlaySound("GAME_STARBURSTLAUNCH");
  // Start and end times are planned from one clock reading, so the shots keep their spacing. Depth
  // 1890 puts them behind the sign at 9000.
  for (const StarBurstShot& s : PlanStarBursts(n, Now())) {
    // content-keys: image "GAME_PARTICLES_STARS_BIGSTAR0%i" 1..2
    char set[48];
    std::snprintf(set, sizeof set, "GAME_PARTICLES_STARS_BIGSTAR0%i", s.nPicture);
    AddStarBurst(s.x0, s.y0, s.x1, s.y1, 1890, s.nArc, s.nStart, s.nEnd, set);
  }
}
