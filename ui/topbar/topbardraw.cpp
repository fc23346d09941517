// The top bar on screen: its sprites and their behaviours, the number displays, and the bar
// picture with its labels and goal line, painted only when asked and kept on both pages.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/objectlist.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/core/kilnseam.h"
#include "game/text/gametext.h"
#include "game/util/drawutil.h"
#include "game/util/gameutil.h"
#include "game/util/spritegroups.h"
#include "ui/numbers/spritenum.h"
#include "ui/topbar/topbar.h"

namespace {

constexpr const char* kMainSet = "GAME_TOPBAR_MAIN";
constexpr const char* kNumbersSet = "GAME_TOPBAR_NUMBERS";
constexpr const char* kIconsSet = "GAME_TOPBAR_ICONS";
constexpr const char* kMeterSet = "GAME_BAR_OPP_METER";
// Marks a sprite whose one-time setup is done. The logics below test it so that setup is not
// repeated on later calls.
constexpr int kStateDone = 15;
constexpr int kFlowTargetX = 364, kFlowTargetY = 16;
// Behaviour words.
constexpr int kWordGoal = 0;
// Places in a flying token's behaviour words. The amount is read but not written here, so whoever
// creates the token must store it.
constexpr int kWordFromX = 0, kWordFromY = 1, kWordStart = 2, kWordEnd = 3, kWordAmount = 4;

// Borrowed, not owned: a host must be unset with null before it is destroyed.
CTopBarHost* s_pSetHost = nullptr;
CTopBar* s_pActive = nullptr;

// Looked up afresh at each use and possibly null, which is why callers test it and fall back to 0.
CTopBarHost* Host() { return s_pSetHost ? s_pSetHost : GetRunningLevelBarHost(); }

CKilnGame* Engine() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p : nullptr;
}

CImageFrame* Image(const char* pszSet, int nFrame) {
  CKilnGame* p = Engine();
  return p && p->GetImageSets() ? p->GetImageSets()->GetImage(pszSet, nFrame) : nullptr;
}

CSprite* ByKey(int nKey) {
  CSpriteMgr* mgr = GetGameSpriteMgr();
  return mgr && nKey ? mgr->FindByKey(nKey) : nullptr;
}

// The displays are parent sprites, which only the full list finds.
template <class T>
T* NumByKey(int nKey) {
  // The cast gives null when the key belongs to a display of another type, so callers need just
  // one test.
  CSpriteMgr* mgr = GetGameSpriteMgr();
  return mgr && nKey ? dynamic_cast<T*>(mgr->FindInFull(nKey)) : nullptr;
}

void SetHidden(CSprite* p, bool bHidden) {
  if (bHidden)
    p->m_dwDrawFlags |= kDrawHidden;
  else
    p->m_dwDrawFlags &= ~kDrawHidden;
}

// Both helpers need a sprite that has a logic object; neither checks for one.
int& State(CSprite* p) { return p->GetLogic()->m_nState; }
int& Word(CSprite* p, int i) { return p->GetLogic()->m_anWords[i]; }

int LevelTimeSecs() { return Host() ? Host()->GetLevelTimeSecs() : 0; }

// The first call creates the bar and the notch and links both to the meter sprite; later calls do
// nothing.
int TopBarDeadlineMeterLogic(CSprite* p) {
  if (State(p) == kStateDone) return 1;
  CImageFrame* frame = p->SetImageSet(kMeterSet, 1);
  const int w = frame ? frame->GetWidth() : 0;
  const int n = TopBarNotchOffset(LevelTimeSecs(), Host() ? Host()->GetExpertTimeSecs() : 0);
  CSpriteMgr* mgr = GetGameSpriteMgr();
  if (mgr) {
    const int x = p->m_nX, y = p->m_nY, depth = p->GetDepth();
    if (CSprite* bar =
            mgr->AddSpriteByLogicName(kTopBarBarGroup, x, y + 1, depth + 1, "TopBarDeadlineBarLogic", kSprCallAtOnce))
      bar->GetLogic()->m_linked.Set(p);
    // x - w / 2 is the meter's left edge. The notch scale starts 27 pixels in from it, and n adds
    // up to 85 for an expert time within the level time.
    if (CSprite* notch = mgr->AddSpriteByLogicName(kTopBarNotchGroup, x - w / 2 + 27 + n, y + 1, depth + 3,
                                                   "TopBarDeadlineNotchLogic", kSprCallAtOnce))
      notch->GetLogic()->m_linked.Set(p);
  }
  State(p) = kStateDone;
  return 1;
}

int TopBarDeadlineBarLogic(CSprite* p) {
  if (State(p) != kStateDone) {
    // Moves relative to the current position, so it must happen once; repeated, the bar would
    // creep 13 pixels right per call.
    p->SetPosition(p->m_nX + 13, p->m_nY + 2);
    p->SetImageSet(kMeterSet, 2);
    State(p) = kStateDone;
  }
  const uint32_t left = Host() ? Host()->GetTimeLeftMs() : 0;
  const int secs = LevelTimeSecs();
  const int frame = TopBarDeadlineBarFrame(left, secs);
  SetHidden(p, frame == 0);
  // With no time left the bar is hidden, and its frame and clip stay as they were.
  if (frame == 0) return 1;
  p->SetFrame(frame);
  CImageFrame* shown = p->GetFrame();
  const int c = shown ? shown->GetWidth() : 0;
  // The bar is shortened by clipping its right side, not by scaling. At x 93 with a frame 100 wide
  // and 40 visible, the clip ends at 93 - 50 + 40 = 83.
  p->m_rcClip = RECT{0, 0, p->m_nX - c / 2 + TopBarDeadlineBarWidth(left, secs, c), 768};
  return 1;
}

int TopBarDeadlineNotchLogic(CSprite* p) {
  if (State(p) != kStateDone) {
    p->SetImageSet(kMeterSet, 3);
    State(p) = kStateDone;
  }
  return 1;
}

int TopBarSmileyLogic(CSprite* p) {
  const int frame = TopBarSmileyFrame(Host() ? Host()->GetTownAppeal() : 0);
  // The picture is set again only when the frame differs or none is set yet.
  if (!p->GetImageSet() || p->GetFrameIndex() != frame) p->SetImageSet(kIconsSet, frame);
  return 1;
}

// Reads the goal afresh on each call, so a completed goal is ticked without a redraw of the bar.
// Frame 0 just hides the box and keeps its last picture.
int TopBarGoalCheckLogic(CSprite* p) {
  const TopBarGoal goal = Host() ? Host()->GetGoal(Word(p, kWordGoal)) : TopBarGoal{};
  const int frame = TopBarGoalCheckFrame(goal);
  SetHidden(p, frame == 0);
  if (frame && (!p->GetImageSet() || p->GetFrameIndex() != frame)) p->SetImageSet(kIconsSet, frame);
  return 1;
}

enum : int { kFlowFlying = 34781, kFlowLanded = 34782, kFlowFading = 34783 };

// Moves one appeal token through its life: note start and end, fly to the target, hand over the
// amount, fade out and be removed. The state changes at most one stage per call, except that setup
// runs straight on into flying.
int TopBarAppealFlowLogic(CSprite* p) {
  const int now = static_cast<int>(g_dwGameClock);
  switch (State(p)) {
    case 0: {
      Word(p, kWordFromX) = p->m_nX;
      Word(p, kWordFromY) = p->m_nY;
      const double dx = p->m_nX - kFlowTargetX, dy = p->m_nY - kFlowTargetY;
      const int distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
      Word(p, kWordStart) = now;
      // Flight time grows with distance, so tokens move at about the same speed: 300 across and
      // 400 down is 500 pixels and takes 550 clock units.
      Word(p, kWordEnd) = now + static_cast<int>(distance * 1.1);
      SetHidden(p, false);
      State(p) = kFlowFlying;
      // Going on at once gives the token its first flight position in the same call.
      [[fallthrough]];
    }
    case kFlowFlying: {
      const int t0 = Word(p, kWordStart), t1 = Word(p, kWordEnd);
      // Works from the stored start point; using the current position would compound the movement
      // on each call.
      p->SetPosition(Lerp(t0, t1, Word(p, kWordFromX), kFlowTargetX, now),
                     Lerp(t0, t1, Word(p, kWordFromY), kFlowTargetY, now));
      if (now - t1 < 0) return 1;
      State(p) = kFlowLanded;
      return 1;
    }
    // Passed through once per token, as the state moves on before returning, so the amount is
    // added a single time. The start and end words are reused for the fade.
    case kFlowLanded:
      Word(p, kWordStart) = now;
      Word(p, kWordEnd) = now + 250;
      if (Host()) Host()->AddForwardAnimation(p->m_nX, p->m_nY, "_WHITE");
      if (s_pActive) s_pActive->AddAppeal(Word(p, kWordAmount));
      State(p) = kFlowFading;
      return 1;
    case kFlowFading:
      p->m_dwDrawFlags |= kDrawTranslucent;
      p->m_bTransparency = static_cast<BYTE>(Lerp(Word(p, kWordStart), Word(p, kWordEnd), 0, 255, now));
      // The token stays in its sprite group until it is removed, and CTopBar::Update keeps showing
      // the counted appeal while that group has sprites.
      if (now - Word(p, kWordEnd) >= 0) p->AddFlags(kSprRemove);
      return 1;
    default:
      return 1;
  }
}

// Returns null unless the sprite also has its logic, so callers may use GetLogic() on the result
// directly.
CSprite* AddSprite(int nGroup, int x, int y, int nDepth, const char* pszLogic) {
  CSpriteMgr* mgr = GetGameSpriteMgr();
  CSprite* p = mgr ? mgr->AddSpriteByLogicName(nGroup, x, y, nDepth, pszLogic, 0) : nullptr;
  return p && p->GetLogic() ? p : nullptr;
}

}  // namespace

CFenText* GameText() { return g_KilnSeam.GetText(); }

bool DrawGameText(CImageFrame* pTarget, const char* pszText, int nLeft, int nTop, int nRight, int nBottom,
                  const CFontStyle& s, int nLast) {
  CFenText* text = GameText();
  if (!text || !pTarget || !pTarget->GetSurface() || !pszText) return false;
  return text->DrawString(nullptr, nullptr, pTarget->GetSurface(), pszText, nLeft, nTop, nRight, nBottom,
                          s.m_sFace.c_str(), s.m_nSize, s.m_nSize2, s.m_dwColor, s.m_nOpacity, s.m_nEffectX,
                          s.m_nEffectY, s.m_dwEffectColor, s.m_nEffectOpacity, nLast, s.m_dwFlags, 0);
}

void SetTopBarHost(CTopBarHost* pHost) { s_pSetHost = pHost; }
CTopBarHost* GetTopBarHost() { return Host(); }
CTopBar* GetActiveTopBar() { return s_pActive; }

// Stops at the first failure, leaving the later logics unregistered. The names must match those
// passed to AddSprite and AddSpriteByLogicName.
bool RegisterTopBarLogics(CLogicRegistry* pRegistry) {
  return pRegistry && pRegistry->Register(TopBarDeadlineMeterLogic, "TopBarDeadlineMeterLogic", 0) &&
         pRegistry->Register(TopBarDeadlineBarLogic, "TopBarDeadlineBarLogic", 0) &&
         pRegistry->Register(TopBarDeadlineNotchLogic, "TopBarDeadlineNotchLogic", 0) &&
         pRegistry->Register(TopBarGoalCheckLogic, "TopBarGoalCheckLogic", 0) &&
         pRegistry->Register(TopBarSmileyLogic, "TopBarSmileyLogic", 0) &&
         pRegistry->Register(TopBarAppealFlowLogic, "TopBarAppealFlowLogic", 0);
}

void CTopBar::Start(int nMode) {
  Term();
  // Set after Term, which resets the mode to 0, and before Build, which reads it.
  m_nMode = nMode;
  Build();
}

// Drops just the active pointer, so tokens that land later find no bar. Removing the sprites is
// Term's job.
CTopBar::~CTopBar() {
  if (s_pActive == this) s_pActive = nullptr;
}

void CTopBar::RemoveSprites() {
  // Relies on the groups from kTopBarMeterGroup to kTopBarSmileyGroup being numbered without a
  // gap. The flying tokens' group lies outside this range.
  for (int g = kTopBarMeterGroup; g <= kTopBarSmileyGroup; ++g) RemoveSpriteGroup(g, false);
  for (int g = 29510; g <= 29512; ++g) RemoveSpriteGroup(g, false);
  // With the keys at 0, ByKey and NumByKey return null instead of searching for sprites that are
  // gone.
  m_nEarningsKey = m_nAppealKey = m_nTimeKey = 0;
  for (int& k : m_anCheckKeys) k = 0;
}

void CTopBar::Term() {
  RemoveSprites();
  m_bRedraw = false;
  m_nMode = 0;
  m_bBuilt = false;
  m_bAppealFlowing = false;
  m_bAppealShown = false;
  m_nAppealShown = 0;
  if (s_pActive == this) s_pActive = nullptr;
}

// Needs m_nMode set beforehand. An unknown mode ends with the old sprites removed and the bar not
// built, which makes Update do nothing.
bool CTopBar::Build() {
  RemoveSprites();
  m_bBuilt = m_nMode == kCareer || m_nMode == kEndless;
  if (!m_bBuilt) return false;
  s_pActive = this;
  if (m_nMode == kCareer)
    ShowCareer();
  else
    ShowEndless();
  // Only requests the painting; the next Update does it.
  m_bRedraw = true;
  return true;
}

void CTopBar::AddAppealDisplay(int x, int nSmileyX) {
  if (CSpriteNum* p = CSpriteNum::Create(kTopBarAppealGroup, 0, kNumbersSet, x, 23, 51, 4, 1, 0x28))
    m_nAppealKey = p->GetKey();
  AddSprite(kTopBarSmileyGroup, nSmileyX, 16, 50, "TopBarSmileyLogic");
}

void CTopBar::ShowCareer() {
  // Decided when the bar is built, so a change of track or level needs a new Build. Redraw asks
  // the same function for the labels, which keeps labels and numbers matched.
  const TopBarShows shows = TopBarVisibility(kCareer, Host() ? Host()->GetTrack() : 0,
                                             Host() ? Host()->GetLevel() : 0);
  if (shows.bMeter) AddSprite(kTopBarMeterGroup, 80, 13, 50, "TopBarDeadlineMeterLogic");
  if (shows.bEarnings) {
    if (CSpriteNum64* p = CSpriteNum64::Create(kTopBarEarningsGroup, Host() ? Host()->GetCareerEarnings() : 0,
                                               kNumbersSet, 324, 23, 50, 10, 0, 0xA8))
      m_nEarningsKey = p->GetKey();
  }
  if (shows.bAppeal) AddAppealDisplay(229, 180);
  AddGoalChecks();
}

void CTopBar::ShowEndless() {
  if (CSpriteTimeNum* p = CSpriteTimeNum::Create(kTopBarTimeGroup, static_cast<int>(Host() ? Host()->GetElapsedMs() : 0),
                                                 kNumbersSet, 105, 23, 50, 10, 0, 0x10)) {
    p->Layout();
    m_nTimeKey = p->GetKey();
  }
  AddAppealDisplay(279, 230);
  AddGoalChecks();
}

// Makes a box for every possible goal; the logic hides those whose goal does not exist. They start
// at x 0 and get their real places from DrawGoalLine.
void CTopBar::AddGoalChecks() {
  for (int i = 0; i < CTopBarGoalHook::kGoals; ++i) {
    CSprite* p = AddSprite(kTopBarCheckGroup, 0, 20, 50, "TopBarGoalCheckLogic");
    if (p) p->GetLogic()->m_anWords[kWordGoal] = i;
    m_anCheckKeys[i] = p ? p->GetKey() : 0;
  }
}

int CTopBar::GetCheckX(int nGoal) const {
  CSprite* p = nGoal >= 0 && nGoal < CTopBarGoalHook::kGoals ? ByKey(m_anCheckKeys[nGoal]) : nullptr;
  return p ? p->m_nX : CTopBarGoalHook::kOffScreen;
}

// Ignored unless tokens are flowing, because Update then shows the host's value. With 10 on
// display, two landing tokens of 5 bring it to 15 and then 20.
void CTopBar::AddAppeal(int nAmount) {
  if (m_bAppealFlowing) m_nAppealShown += nAmount;
}

void CTopBar::Update() {
  if (!m_bBuilt) return;
  if (auto* p = NumByKey<CSpriteNum64>(m_nEarningsKey)) p->SetValue(Host() ? Host()->GetCareerEarnings() : 0);
  // The limit keeps a time above 0x7FFFFFFF from turning negative as an int.
  if (auto* p = NumByKey<CSpriteTimeNum>(m_nTimeKey))
    p->SetValue(static_cast<int>(std::min<uint32_t>(Host() ? Host()->GetElapsedMs() : 0, 0x7FFFFFFF)));
  if (auto* p = NumByKey<CSpriteNum>(m_nAppealKey)) {
    int a = Host() ? Host()->GetTownAppeal() : 0;
    // While tokens remain, the counted total replaces the host's value. Once their group is empty
    // the flow ends, and the host's value, already in a, is shown in this same update.
    if (m_bAppealFlowing) {
      if (SpriteGroupExists(kTopBarAppealFlowGroup))
        a = m_nAppealShown;
      else
        m_bAppealFlowing = false;
    }
    // The digits show the size of the number and the prefix frame its sign, so -12 is frame 15
    // followed by 12. Zero has no prefix.
    p->m_dwNumFlags |= kNumAbsolute;
    p->SetValue(a);
    const int sign = TopBarAppealSignFrame(a);
    if (sign) {
      p->m_dwNumFlags |= kNumPrefix;
      p->m_nPrefixFrame = sign;
    } else {
      p->m_dwNumFlags &= ~kNumPrefix;
    }
    // The first update after a build just records the value, so its appearance is not celebrated.
    // During a flow AddAppeal has already changed m_nAppealShown, so the two are equal and landing
    // tokens start no second animation here.
    if (m_bAppealShown && a != m_nAppealShown && Host() && !Host()->IsStarting())
      Host()->AddForwardAnimation(180, 16, "_WHITE");
    m_bAppealShown = true;
    m_nAppealShown = a;
  }
  if (m_bRedraw) Redraw();
}

// Draws one line into the bar picture, centred on x in a box 16 pixels high. It paints over what
// is there, so Redraw has to restore the empty bar first.
bool CTopBar::DrawText(const char* pszText, int x, int y, int nSize, int nType, int nWidth, int nLast,
                       bool bShrink, CFenTextGlyphCallback* pHook) {
  CImageFrame* target = Image(kMainSet, 1);
  if (!target || !pszText) return false;
  const TopBarTextColour c = TopBarColourOfType(nType);
  CFontStyle style;
  style.m_sFace = "Primary";
  style.m_nSize = 0;
  style.m_nSize2 = nSize;
  style.m_dwColor = c.dwColour;
  style.m_nOpacity = c.nOpacity;
  style.m_nEffectX = c.nShadowDx;
  style.m_nEffectY = c.nShadowDy;
  style.m_dwEffectColor = 0;
  style.m_nEffectOpacity = 128;
  style.m_dwFlags = 2064;
  // A line near the top edge is moved down into the picture rather than cut.
  const int top = std::max(0, y - 8);
  // A y of 9 gives rows 1 to 17, while a y of 6 would start at -2 and is held at 0.
  const RECT rc{x - nWidth / 2, top, x + nWidth / 2, top + 16};
  if (bShrink) {
    // Measures with a null target and the bounds flag, on fresh copies of the box because the call
    // reports the text's extent through them. A failed measurement returns 0, which counts as
    // fitting and ends the shrinking at the current size.
    style.m_nSize2 = TopBarShrinkToFit(nSize, nWidth, [&](int nAt) {
      int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
      CFenText* text = GameText();
      if (!text || !text->DrawString(nullptr, nullptr, nullptr, pszText, l, t, r, b, "Primary", 0, nAt, c.dwColour, 255, 0,
                                0, 0, 0, 0, 2064 | FENTEXT_BOUNDS, 0))
        return 0;
      return static_cast<int>(r - l);
    });
  }
  // The hook sees only the drawing, not the measuring.
  CFenText* text = GameText();
  if (pHook && text) text->SetGlyphCallback(pHook, nullptr);
  const bool bOk = DrawGameText(target, pszText, rc.left, rc.top, rc.right, rc.bottom, style, nLast);
  // Must be undone before returning: the hook is a local of DrawGoalLine, and the text object
  // would keep a pointer to it.
  if (pHook && text) text->SetGlyphCallback(nullptr, nullptr);
  return bOk;
}

bool CTopBar::DrawTextKey(const char* pszKey, int x, int y, int nSize, int nType, int nWidth, int nLast) {
  char text[60];
  GetText(pszKey, text, sizeof text, "");
  return DrawText(text, x, y, nSize, nType, nWidth, nLast, true);
}

bool CTopBar::DrawIcon(int nFrame, int x, int y) {
  CImageFrame* target = Image(kMainSet, 1);
  CImageFrame* icon = Image(kIconsSet, nFrame);
  return target && icon && BlitImageTransparent(target, icon, x, y);
}

// Draws the goal line and moves the check boxes to its '#' marks. The hook collects the positions
// during the drawing, so the boxes can be placed only afterwards.
bool CTopBar::DrawGoalLine(const char* pszText, int x, int y, int nType, int nWidth, int nLast) {
  for (int k : m_anCheckKeys)
    if (CSprite* p = ByKey(k)) p->SetPosition(CTopBarGoalHook::kOffScreen, p->m_nY);
  TopBarGoal goals[CTopBarGoalHook::kGoals];
  for (int i = 0; i < CTopBarGoalHook::kGoals; ++i) goals[i] = Host() ? Host()->GetGoal(i) : TopBarGoal{};
  CTopBarGoalHook hook(goals);
  const bool bOk = DrawText(pszText, x, y, 1000, nType, nWidth, nLast, true, &hook);
  // A box the hook gave no place gets kOffScreen, the value it starts with, and so stays out of
  // view.
  for (int i = 0; i < CTopBarGoalHook::kGoals; ++i)
    if (CSprite* p = ByKey(m_anCheckKeys[i])) p->SetPosition(hook.GetCheckX(i), p->m_nY);
  return bOk;
}

bool CTopBar::Redraw() {
  // The box labels shrink to the width of their own box, so two neighbours never run together.
  constexpr int kLabelSlot = 86;
  // Cleared before the work, so a redraw that fails is not tried again until someone requests it.
  m_bRedraw = false;
  CImageFrame* empty = Image(kMainSet, 0);
  CImageFrame* bar = Image(kMainSet, 1);
  // Frame 0 is the empty bar and frame 1 the one painted on. Without the copy, new text would pile
  // up on the old.
  if (!empty || !bar || !CopySurface(bar, empty, false, false)) return false;
  const int track = Host() ? Host()->GetTrack() : 0;
  const int level = Host() ? Host()->GetLevel() : 0;
  // The line has room for both parts: 59 + 1 + 255 characters and the closing zero make 316. The
  // goal text starts empty, so without a host an empty line is drawn.
  char goals[60], title[256], line[320], mini[1024] = "";
  GetText("FIS_TOPBAR_NEIGHBORHOOD_GOALS", goals, sizeof goals, "");
  title[0] = 0;
  if (Host()) Host()->GetTitle(title, sizeof title);
  std::snprintf(line, sizeof line, "%s %s", goals, title);
  if (Host()) Host()->GetGoalLine(mini, sizeof mini);
  if (m_nMode == kCareer) {
    // The labels share their x with the numbers ShowCareer creates, 324 for earnings and 229 for
    // appeal; move them together.
    const TopBarShows shows = TopBarVisibility(kCareer, track, level);
    if (shows.bEarnings) DrawTextKey("FIS_TOPBAR_CAREER_EARNINGS", 324, 9, 800, 6, kLabelSlot, 70);
    if (shows.bAppeal) DrawTextKey("FIS_TOPBAR_APPEAL", 229, 9, 800, 6, kLabelSlot, 70);
    DrawText(line, 690, 6, 1000, 6, 560, 70, false);
    DrawGoalLine(mini, 694, 22, 1, 635, 0);
  } else {
    DrawTextKey("FIS_TOPBAR_ELAPSED_TIME", 122, 9, 800, 6, kLabelSlot, 70);
    DrawIcon(7, 59, 16);
    if (level > 0) DrawTextKey("FIS_TOPBAR_APPEAL", 279, 9, 800, 6, kLabelSlot, 70);
    DrawText(line, 690, 6, 1000, 6, 560, 70, false);
    DrawGoalLine(mini, 694, 24, 1, 635, 0);
  }
  CKilnGame* engine = Engine();
  // Queued after the painting. False here means the picture was painted but could not be added to
  // the object list.
  return engine && engine->GetObjectList() && engine->GetObjectList()->AddImage(512, 17, bar, 0) != nullptr;
}
