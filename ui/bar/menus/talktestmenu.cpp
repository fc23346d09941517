/*
 * Runs a panel that browses talk files line by line. OnCommand turns button ids 8801..8818 into a
 * page change, a move of the cursor (m_nTopic, m_nLine) or a level sign. First, Last, Next and
 * Prev share that cursor, and a move that succeeds ends in Play, which speaks the line and redraws
 * the title. The game is reached through the CTalkTestHost that Host() returns, apart from the
 * plain-files switch of CTalkMgr. Open has to come first, because SetPage refuses to work without
 * the page Open stores; Close takes down what Open put up.
 */
#include "ui/bar/menus/talktestmenu.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "engine/gui/fengui.h"
#include "engine/sprite/sprite.h"
#include "game/core/gameglobals.h"
#include "game/levels/levelmgr.h"
#include "game/util/drawutil.h"
#include "game/util/soundcues.h"
#include "game/util/spritegroups.h"
#include "ui/bar/barenv.h"
#include "ui/talk/person.h"
#include "ui/talk/talkmgr.h"

CTalkTestMenu g_TalkTestMenu;
CTalkTestPlayHooks g_TalkTestPlayHooks;

namespace {

CTalkTestHost g_GameHost;
CTalkTestHost* g_pHost = nullptr;
// The built-in host answers until SetHost installs another. The installed one is not owned here,
// so it must stay alive until it is replaced or set back to null.
CTalkTestHost& Host() { return g_pHost ? *g_pHost : g_GameHost; }

// Browsing skips topics with these names, whatever their letter case. Their signs are put up
// through ShowSign from page 2.
const char* const kSignTopics[] = {"Intro", "IntroWinner", "Pass", "PassWinner", "Fail", "Gift", "Rate", "LevelPerfect"};

// The talk file of each browsing page (3..6).
const char* FileOfKind(int nKind) {
  // Pages 1 and 2 are plain button pages, so they get null. File() then returns null too, which
  // makes the browsing moves fail and leaves the title without a topic.
  switch (nKind) {
    case 3:
      return "General";
    case 4:
      return "Level";
    case 5:
      return "Worker";
    case 6:
      return "Glober";
    default:
      return nullptr;
  }
}

constexpr const char* kPanelSet = "GAME_TALKTEST_MENU";

}  // namespace

void CTalkTestMenu::SetHost(CTalkTestHost* pHost) { g_pHost = pHost; }

CTalkFile* CTalkTestHost::GetFile(const char* pszName) { return GetTalkMgr().FindFile(pszName); }
CPerson* CTalkTestHost::GetSpeaker(bool bWorker) { return bWorker ? &g_Worker : &g_Mayor; }

void CTalkTestHost::PlayLine(CPerson* p, const CTalkTopic* pTopic, const CTalkLine* pLine) {
  // Read before the restart, because the test after StartTalk must know whether a bubble was up
  // earlier, not whether one is talking now.
  const bool bWasTalking = p->m_bTalking;
  if (bWasTalking) {
    p->StopTalk();
    p->Update();
  }
  p->StartTalk(pTopic, pLine, 0, true);
  // A bubble that was up takes its new picture and place at once.
  if (bWasTalking)
    for (int nGroup : {5703, 5706, 5709}) RunSpriteGroupLogicAs(nGroup, CPerson::kStateShowNow);
}

void CTalkTestHost::BadClick() { PlaySoundKey("GAME_BADCLICK"); }
void CTalkTestHost::ShowSign(int nKind) {
  if (g_TalkTestPlayHooks.pfnShowSign) g_TalkTestPlayHooks.pfnShowSign(nKind);
}
void CTalkTestHost::ReloadTalks() {
  if (g_TalkTestPlayHooks.pfnReloadTalks) g_TalkTestPlayHooks.pfnReloadTalks();
}
int CTalkTestHost::GetLevel() { return g_LevelMgr.GetLevel(); }
bool CTalkTestHost::IsLastOfCity() { return g_LevelMgr.IsLastOfCity(-1); }

bool CTalkTestHost::AddButton(CFenGuiMgr* pPage, int nId, int x, int y, const char* pszSet) {
  CFenGuiElement* pButton = GetBarEnv()->MakeButton(nId, x, y, 1002, pszSet, 0);
  if (!pButton) return false;
  // The page takes over the button only when AddElement succeeds; on failure it still belongs to
  // this function and has to be deleted here.
  if (!pPage->AddElement(pButton, true)) {
    delete pButton;
    return false;
  }
  return true;
}

bool CTalkTestHost::AddPanel(int x, int y) {
  // SetPage calls this on each page change, so a panel that already stands is kept and counts as
  // success. Its position does not change then; x and y matter only for a new one.
  if (SpriteGroupExists(kTalkTestGroup)) return true;
  const int nKey = GetBarEnv()->AddSprite("DoNothing", kTalkTestGroup, 1001, x, y);
  CSprite* p = GetBarEnv()->FindSprite(nKey);
  if (!p) return false;
  p->SetImageSet(kPanelSet, 1);
  return true;
}

void CTalkTestHost::RemovePanel() { RemoveSpriteGroup(kTalkTestGroup, false); }

void CTalkTestHost::DrawTitle(const char* pszTitle, const char* pszTopic) {
  CBarEnv* env = GetBarEnv();
  CImageFrame* pClean = env->GetImage(kPanelSet, 0);
  CImageFrame* pFace = env->GetImage(kPanelSet, 1);
  int w = 0, h = 0, hx = 0, hy = 0;
  // Image 1 is the one the panel sprite shows, and image 0 is its blank copy. Copying the blank
  // over it first wipes the previous title, which would otherwise show through the new text. If
  // either image or the geometry is missing, nothing is drawn.
  if (!pClean || !pFace || !env->GetImageGeometry(pFace, &w, &h, &hx, &hy) || !env->Copy(pFace, pClean)) return;
  CFontStyle style;
  style.m_sFace = "Primary";
  style.m_nSize = 0;
  style.m_nSize2 = 1150;
  style.m_dwColor = 0xE0FFFF;  // (255, 255, 224) as 0x00BBGGRR
  style.m_nOpacity = 255;
  style.m_nEffectX = style.m_nEffectY = 1;
  style.m_nEffectOpacity = 128;
  style.m_dwFlags = 2064;
  const int c = hx;
  // The text box is centred 5 pixels left of c: with c = 100 it runs from 4 to 186, middle 95.
  // Vertically it reaches 24 pixels either side of 36, and the topic's box below 50 either side of
  // 296.
  RECT rc = {4, 36 - 24, 2 * c - 14, 36 + 24};
  env->DrawText(pFace, pszTitle, rc, style, 0);
  if (pszTopic && *pszTopic) {
    style.m_nSize2 = 750;
    style.m_dwFlags = 2068;
    rc = {4, 296 - 50, 2 * c - 14, 296 + 50};
    env->DrawText(pFace, pszTopic, rc, style, 0);
  }
}

bool CTalkTestMenu::IsSignTopic(const char* pszKey) {
  if (!pszKey) return false;
  for (const char* s : kSignTopics)
    if (strcasecmp(s, pszKey) == 0) return true;
  return false;
}

CTalkFile* CTalkTestMenu::File() const {
  // The file is looked up by name on each call and no pointer to it is kept in the menu, so the
  // next call after a reload finds the current one.
  const char* pszName = FileOfKind(m_nKind);
  return pszName ? Host().GetFile(pszName) : nullptr;
}

CPerson* CTalkTestMenu::Speaker() const {
  // Page 5 is spoken by the worker, pages 3, 4 and 6 by the mayor. The button pages have no
  // speaker, so the callers must test for null.
  return m_nKind >= 3 && m_nKind <= 6 ? Host().GetSpeaker(m_nKind == 5) : nullptr;
}

int CTalkTestMenu::LineCount(int nTopic) const {
  CTalkFile* f = File();
  CTalkTopic* t = f ? f->GetTopic(nTopic) : nullptr;
  // A missing file or topic counts as 0 lines, which the browsing methods treat as nowhere to go.
  return t ? t->GetLineCount() : 0;
}

bool CTalkTestMenu::IsSign(int nTopic) const {
  CTalkFile* f = File();
  CTalkTopic* t = f ? f->GetTopic(nTopic) : nullptr;
  return t && IsSignTopic(t->GetName());
}

bool CTalkTestMenu::Open(CFenGuiMgr* pPage, int nKind, int x, int y) {
  // Opening twice is allowed: the earlier page loses its buttons and panel before the new page
  // pointer replaces it.
  Close();
  if (!pPage) return false;
  // Page and position must be stored before SetPage, which reads them to place the panel and
  // buttons. If SetPage fails, Close clears them again.
  m_pPage = pPage;
  m_nX = x;
  m_nY = y;
  if (!SetPage(nKind)) {
    Close();
    return false;
  }
  m_bOpen = true;
  // Switched on only after the page stands. Close switches it off only when m_bOpen is set, so a
  // failed Open leaves the setting alone.
  CTalkMgr::SetPlainFiles(true);
  return true;
}

void CTalkTestMenu::RemoveButtons() {
  if (!m_pPage) return;
  for (int id = kTalkTestFirstCommand; id <= kTalkTestLastCommand; ++id) m_pPage->RemoveElementById(id);
}

void CTalkTestMenu::Close() {
  // Buttons go first, while m_pPage still points to their page. The m_pPage test below also
  // catches an Open that failed halfway, where m_bOpen is not yet set.
  RemoveButtons();
  if (m_bOpen || m_pPage) Host().RemovePanel();
  if (m_bOpen) CTalkMgr::SetPlainFiles(false);
  m_pPage = nullptr;
  m_bOpen = false;
  m_nKind = m_nX = m_nY = m_nTopic = m_nLine = 0;
}

bool CTalkTestMenu::AddButton(int nId, int x, int y, const char* pszSet) {
  // RemoveButtons walks just this id range, so a button with an id outside it would stay on the
  // page after Close.
  if (nId < kTalkTestFirstCommand || nId > kTalkTestLastCommand || !pszSet || !m_pPage) return false;
  return Host().AddButton(m_pPage, nId, x, y, pszSet);
}

bool CTalkTestMenu::SetPage(int nKind) {
  // A bad page number is refused before anything changes, so the current page keeps its buttons
  // and cursor.
  if (nKind < 1 || nKind > 6 || !m_pPage) return false;
  RemoveButtons();
  m_nKind = nKind;
  m_nTopic = m_nLine = 0;
  // Must follow the three assignments above, since the title is built from the page number and the
  // cursor.
  DrawTitle();
  if (!Host().AddPanel(m_nX, m_nY)) return false;
  const int x = m_nX, y = m_nY;
  if (nKind == 1) {
    AddButton(8803, x - 4, y - 50, "GAME_TALKTEST_BUTTONS_MAYORDIALOGS");
    AddButton(8804, x - 4, y - 10, "GAME_TALKTEST_BUTTONS_GENERALBUBBLES");
    AddButton(8805, x - 4, y + 30, "GAME_TALKTEST_BUTTONS_LEVELBUBBLES");
    AddButton(8806, x - 4, y + 70, "GAME_TALKTEST_BUTTONS_WORKERBUBBLES");
    AddButton(8801, x - 4, y + 110, "GAME_TALKTEST_BUTTONS_CLOSE");
  } else if (nKind == 2) {
    AddButton(8814, x - 4, y - 60, "GAME_TALKTEST_BUTTONS_INTRO");
    AddButton(8815, x - 4, y - 22, "GAME_TALKTEST_BUTTONS_PASS");
    AddButton(8816, x - 4, y + 16, "GAME_TALKTEST_BUTTONS_FAIL");
    // At the end of a city the gift and rate buttons take y + 54 and y + 92, which pushes Close
    // down to y + 130. Otherwise Close moves up to y + 54 and leaves no gap.
    const bool bCityEnd = Host().IsLastOfCity();
    if (bCityEnd) {
      AddButton(8817, x - 4, y + 54, "GAME_TALKTEST_BUTTONS_GIFT");
      AddButton(8818, x - 4, y + 92, "GAME_TALKTEST_BUTTONS_RATE");
    }
    AddButton(8801, x - 4, bCityEnd ? y + 130 : y + 54, "GAME_TALKTEST_BUTTONS_CLOSE");
  } else {
    AddButton(8808, x - 59, y - 60, "GAME_TALKTEST_BUTTONS_FIRST");
    AddButton(8809, x + 51, y - 60, "GAME_TALKTEST_BUTTONS_LAST");
    AddButton(8811, x - 59, y - 20, "GAME_TALKTEST_BUTTONS_PREV");
    AddButton(8810, x + 51, y - 20, "GAME_TALKTEST_BUTTONS_NEXT");
    AddButton(8813, x - 59, y + 20, "GAME_TALKTEST_BUTTONS_JUMPBACK");
    AddButton(8812, x + 51, y + 20, "GAME_TALKTEST_BUTTONS_JUMPAHEAD");
    AddButton(8801, x - 4, y + 60, "GAME_TALKTEST_BUTTONS_CLOSE");
  }
  return true;
}

void CTalkTestMenu::DrawTitle() {
  // Indexed by page number, which is why entry 0 is empty. Page 4 goes through its own branch to
  // fill in the level.
  static const char* const kTitles[] = {"",
                                        "Talk Test:\nMain Menu",
                                        "Talk Test:\nMayor Dialogs",
                                        "Talk Test:\nGeneral Mayor Bubbles",
                                        "Talk Test:\nLevel %i Mayor Bubbles",
                                        "Talk Test:\nWorker Bubbles",
                                        "Talk Test:\nGlober Bubbles"};
  char szTitle[80] = "";
  if (m_nKind == 4) {
    snprintf(szTitle, sizeof szTitle, "Talk Test:\nLevel %i Mayor Bubbles", Host().GetLevel());
  } else if (m_nKind >= 1 && m_nKind <= 6) {
    snprintf(szTitle, sizeof szTitle, "%s", kTitles[m_nKind]);
  }
  char szTopic[160] = "";
  CTalkFile* f = File();
  if (CTalkTopic* t = f ? f->GetTopic(m_nTopic) : nullptr) {
    // The item index appears only when the topic has several lines to tell apart. Both numbers
    // count from 0, so the third line of the fifth topic reads "Topic 4" and "Item Index: 2".
    if (t->GetLineCount() > 1) {
      snprintf(szTopic, sizeof szTopic, "Topic %i:\n%s\nItem Index: %i", m_nTopic, t->GetName(), m_nLine);
    } else {
      snprintf(szTopic, sizeof szTopic, "Topic %i:\n%s", m_nTopic, t->GetName());
    }
  }
  Host().DrawTitle(szTitle, szTopic);
}

void CTalkTestMenu::Play() {
  CTalkFile* f = File();
  CTalkTopic* t = f ? f->GetTopic(m_nTopic) : nullptr;
  const CTalkLine* pLine = t ? t->GetLine(m_nLine) : nullptr;
  CPerson* p = Speaker();
  // The title is redrawn even if there is no speaker or line, so it follows the cursor either way.
  if (p && pLine) Host().PlayLine(p, t, pLine);
  DrawTitle();
}

bool CTalkTestMenu::First() {
  CTalkFile* f = File();
  if (!f || f->GetTopicCount() == 0) return false;
  int n = 0;
  while (n < f->GetTopicCount() && IsSign(n)) ++n;
  // The cursor is still untouched here, so a failed call leaves the current line selected. The
  // same holds for Last, Next and Prev.
  if (n >= f->GetTopicCount() || LineCount(n) == 0) return false;
  m_nTopic = n;
  m_nLine = 0;
  Play();
  return true;
}

bool CTalkTestMenu::Last() {
  CTalkFile* f = File();
  if (!f) return false;
  // An empty file gives -1, which ends the loop before it looks at a topic and is refused below.
  int n = f->GetTopicCount() - 1;
  while (n >= 0 && IsSign(n)) --n;
  if (n < 0 || LineCount(n) == 0) return false;
  m_nTopic = n;
  m_nLine = LineCount(n) - 1;
  Play();
  return true;
}

bool CTalkTestMenu::Next() {
  CTalkFile* f = File();
  if (!f || f->GetTopicCount() == 0) return false;
  // The file may have become shorter through a reload. Topic 9 in a file that now has 6 topics
  // becomes 5; the count test above keeps the upper bound from falling below 0.
  int n = std::clamp(static_cast<int>(m_nTopic), 0, f->GetTopicCount() - 1);
  int nLine = m_nLine + 1;
  if (nLine >= LineCount(n)) {
    ++n;
    while (n < f->GetTopicCount() && IsSign(n)) ++n;
    nLine = 0;
    if (n >= f->GetTopicCount() || LineCount(n) == 0) return false;
  }
  m_nTopic = n;
  m_nLine = nLine;
  Play();
  return true;
}

bool CTalkTestMenu::Prev() {
  CTalkFile* f = File();
  if (!f || f->GetTopicCount() == 0) return false;
  int n = std::clamp(static_cast<int>(m_nTopic), 0, f->GetTopicCount() - 1);
  int nLine = m_nLine - 1;
  if (nLine < 0) {
    --n;
    while (n >= 0 && IsSign(n)) --n;
    if (n < 0 || LineCount(n) == 0) return false;
    nLine = LineCount(n) - 1;
  }
  m_nTopic = n;
  m_nLine = nLine;
  Play();
  return true;
}

bool CTalkTestMenu::OnCommand(int nCommand) {
  // 8802 lies inside the range but is reported as not handled, like an id outside it.
  if (nCommand < kTalkTestFirstCommand || nCommand > kTalkTestLastCommand || nCommand == 8802) return false;
  CTalkTestHost& h = Host();
  switch (nCommand) {
    case 8801:
      // The talk has to stop before Close, which sets m_nKind to 0; Speaker() would return null
      // after that and the bubble would go on.
      if (CPerson* p = Speaker()) p->StopTalk();
      Close();
      break;
    case 8803:
      SetPage(2);
      break;
    case 8804:
    case 8805:
    case 8806:
    case 8807:
      // The ids map straight to pages: 8804 gives 3 and 8807 gives 6. First then moves from topic
      // 0 to the first one that is not a sign, and plays it.
      SetPage(nCommand - 8801);
      First();
      break;
    case 8808:
      if (!First()) h.BadClick();
      break;
    case 8809:
      if (!Last()) h.BadClick();
      break;
    case 8810:
      // At the end the final line is played again along with the bad click, so the press still has
      // a visible result.
      if (!Next()) {
        Last();
        h.BadClick();
      }
      break;
    case 8811:
      if (!Prev()) {
        First();
        h.BadClick();
      }
      break;
    case 8812:
    case 8813:
      // A jump is up to ten single steps, so it crosses topics and skips signs just as Next and
      // Prev do, and plays each line on its way. With four lines left, four steps succeed, the
      // fifth fails and Last settles on the end. The bad click sounds only if the first step
      // already failed.
      for (int i = 0; i < 10; ++i) {
        if (nCommand == 8812 ? Next() : Prev()) continue;
        if (nCommand == 8812) {
          Last();
        } else {
          First();
        }
        if (i == 0) h.BadClick();
        break;
      }
      break;
    default: {
      // 8814 intro, 8815 pass, 8816 fail, 8817 gift, 8818 rate.
      static const int kSignOf[] = {1, 3, 2, 4, 5};
      h.ShowSign(kSignOf[nCommand - 8814]);
      break;
    }
  }
  return true;
}

bool CTalkTestMenu::ReloadTalks() {
  Host().ReloadTalks();
  // Topic and line are fetched after the reload, because pointers taken before it would refer to
  // the old texts. The cursor stays, and the line is replayed only if the speaker is talking; if
  // it no longer exists, nothing plays.
  CTalkFile* f = File();
  CTalkTopic* t = f ? f->GetTopic(m_nTopic) : nullptr;
  const CTalkLine* pLine = t ? t->GetLine(m_nLine) : nullptr;
  CPerson* p = Speaker();
  if (p && pLine && p->m_bTalking) Host().PlayLine(p, t, pLine);
  return true;
}
