/*
 * Keeps the tab headers, their painted counts and their pointer behaviour. CResWatcher::Check
 * compares the counts in g_PlayerRes with its stored ones and has CBarTabs repaint a tab whose
 * count moved; the tab wipes its header pictures with the clean set and writes title and value
 * into them. Each header sprite runs BarTabHeaderLogic, which finds its tab through the id stored
 * in the sprite's logic and turns a press into a posted command. That logic is registered by
 * RegisterBarLogics under the name AddHeaderSprite passes.
 */
#include "ui/bar/bartabs.h"

#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "game/text/gametext.h"
#include "game/player/playerres.h"
#include "game/town/saveword.h"
#include "game/util/spritegroups.h"
#include "ui/bar/barenv.h"
#include "ui/bar/bottombar.h"

namespace {

// A null pszSick means the tab has no sick look, and a null pszTitle means it has no title to
// draw.
struct TabInfo {
  int nId, x, y;
  const char* pszSet;
  const char* pszClean;
  const char* pszSick;  // the clean set while someone is sick
  const char* pszTitle;
};

// Id 4 has no row, though the range checks let it pass. CBarTabs uses the id as the array index,
// so records 0 and 4 stay empty with id 0.
const TabInfo kTabs[] = {
    {1, 84, 618, "GAME_BAR_TABS_MONEY", "GAME_BAR_TABS_MONEY_CLEAN", nullptr, "FIS_BAR_TAB_MONEY_AND_GOALS"},
    {2, 245, 618, "GAME_BAR_TABS_WORKERS", "GAME_BAR_TABS_WORKERS_CLEAN", "GAME_BAR_TABS_WORKERS_POISON",
     "FIS_BAR_TAB_WORKERS"},
    {3, 409, 618, "GAME_BAR_TABS_MATERIALS", "GAME_BAR_TABS_MATERIALS_CLEAN", nullptr,
     "FIS_BAR_TAB_MATERIALS"},
    {5, 573, 618, "GAME_BAR_TABS_FARMERS", "GAME_BAR_TABS_FARMERS_CLEAN", "GAME_BAR_TABS_FARMERS_POISON",
     "FIS_BAR_TAB_FARMERS"},
    {6, 0, 618, "GAME_BAR_TABS_PLOT", "GAME_BAR_TABS_PLOT_CLEAN", nullptr, nullptr},
};

const TabInfo* FindTab(int nId) {
  for (const TabInfo& t : kTabs)
    if (t.nId == nId) return &t;
  return nullptr;
}

// Room for the whole list is checked before the first write, so a record is never half written. A
// null p comes back as null, which lets callers chain saves and test only the last result. Four
// words need 16 bytes.
uint8_t* PutWords(uint8_t* p, const uint8_t* pEnd, std::initializer_list<int32_t> words) {
  if (!p || pEnd - p < static_cast<long>(4 * words.size())) return nullptr;
  for (int32_t w : words) p = PutSaveWord(p, static_cast<uint32_t>(w));
  return p;
}

}  // namespace

// A bad id is refused before Term, so the tab keeps what it had. Term wipes the fields and must
// come before they are set.
bool CBarTab::Init(int nId, int x, int y) {
  if (nId < 1 || nId > 6) return false;
  Term();
  m_nId = nId;
  m_nX = x;
  m_nY = y;
  return AddHeaderSprite();
}

// A key of 0 means no sprite. An existing header is removed first, so a repeated call does not
// leave two of them.
bool CBarTab::AddHeaderSprite() {
  if (m_nId < 1 || m_nId > 6) return false;
  CBarEnv* pEnv = GetBarEnv();
  if (m_nHeaderKey) pEnv->RemoveSprite(m_nHeaderKey);
  m_nHeaderKey = pEnv->AddSprite("BarTabHeaderLogic", 40012, 200, m_nX, m_nY);
  if (!m_nHeaderKey) return false;
  // The logic function receives only the sprite, so the tab id travels in its logic words.
  if (CSprite* pSprite = pEnv->FindSprite(m_nHeaderKey); pSprite && pSprite->GetLogic())
    pSprite->GetLogic()->m_anWords[kBarLogicWordParam] = m_nId;
  return true;
}

void CBarTab::Term() {
  if (m_nHeaderKey) GetBarEnv()->RemoveSprite(m_nHeaderKey);
  Clear();
}

// Forgets the sprite key without removing the sprite; Term is the call that removes it first.
void CBarTab::Clear() { *this = CBarTab{}; }

const char* CBarTab::GetImageSetName() const {
  const TabInfo* p = FindTab(m_nId);
  return p ? p->pszSet : nullptr;
}

// The sick set is chosen at each call from the current counts, so the header returns to the clean
// look at the first repaint after the count drops to 0.
const char* CBarTab::GetCleanImageSetName() const {
  const TabInfo* p = FindTab(m_nId);
  if (!p) return nullptr;
  const bool bSick =
      (m_nId == 2 && g_PlayerRes.m_nSickWorkers > 0) || (m_nId == 5 && g_PlayerRes.m_nSickFarmers > 0);
  return bSick && p->pszSick ? p->pszSick : p->pszClean;
}

CImageFrame* CBarTab::GetImage(int nFrame) const {
  const char* psz = GetImageSetName();
  return psz ? GetBarEnv()->GetImage(psz, nFrame) : nullptr;
}

CImageFrame* CBarTab::GetCleanImage(int nFrame) const {
  const char* psz = GetCleanImageSetName();
  return psz ? GetBarEnv()->GetImage(psz, nFrame) : nullptr;
}

const char* CBarTab::GetTitleKey() const {
  const TabInfo* p = FindTab(m_nId);
  return p ? p->pszTitle : nullptr;
}

// Tab 6 has no text and counts as done. For the others the old text is part of the picture itself,
// so frames 2 to 4 are overwritten from the clean set before new text goes in.
bool CBarTab::DrawText() {
  if (m_nId == 6) return true;
  if (!FindTab(m_nId)) return false;
  CBarEnv* pEnv = GetBarEnv();
  for (int nFrame = 2; nFrame <= 4; ++nFrame) {
    CImageFrame* pClean = GetCleanImage(nFrame);
    CImageFrame* pTarget = GetImage(nFrame);
    if (pClean && pTarget) pEnv->Copy(pTarget, pClean);
  }
  char szValue[256] = "";
  const CPlayerRes& res = g_PlayerRes;
  switch (m_nId) {
    case 1:
      FormatMoney(szValue, res.m_nMoney);
      break;
    case 3:
      FormatThousands(szValue, res.m_nMaterials, nullptr);
      break;
    case 2:
      FormatText(szValue, 128, "FIS_BAR_RES_WORKERS_TEMPLATE", res.m_nWorkers, res.GetFreeWorkers());
      break;
    case 5:
      FormatText(szValue, 128, "FIS_BAR_RES_FARMERS_TEMPLATE", res.m_nFarmers, res.GetFreeFarmers());
      break;
  }
  return DrawTexts(GetTitleKey(), szValue);
}

bool CBarTab::DrawTexts(const char* pszTitleKey, const char* pszValue) {
  if (!pszTitleKey) return false;
  char szTitle[124];
  GetText(pszTitleKey, szTitle, sizeof szTitle, "");
  CFontStyle style;
  style.m_sFace = "Primary";
  style.m_nSize2 = 950;
  style.m_dwColor = 0xE0FFFF;
  style.m_nOpacity = 255;
  style.m_nEffectX = 1;
  style.m_nEffectY = 1;
  style.m_nEffectOpacity = 128;
  style.m_dwFlags = 0x404;
  CBarEnv* pEnv = GetBarEnv();
  for (int nFrame = 2; nFrame <= 4; ++nFrame) {
    CImageFrame* pTarget = GetImage(nFrame);
    if (!pTarget) continue;
    // The hovered header picture is raised.
    const int dy = nFrame == 3 ? -4 : 0;
    // In frame 3 the title's top moves from 19 to 15 and the value's from 29 to 25, to follow the
    // raised picture.
    if (*szTitle) pEnv->DrawText(pTarget, szTitle, RECT{46, 19 + dy, 155, 28 + dy}, style, 0);
    if (pszValue && *pszValue) pEnv->DrawText(pTarget, pszValue, RECT{46, 29 + dy, 155, 45 + dy}, style, 0);
  }
  return true;
}

// The sprite key is left out; Load makes a new sprite from the saved id and position.
uint8_t* CBarTab::Save(uint8_t* p, const uint8_t* pEnd) const {
  return PutWords(p, pEnd, {m_nId, m_nX, m_nY, m_bLocked ? 1 : 0});
}

const uint8_t* CBarTab::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || pEnd - p < 4 * kSaveWords) return nullptr;
  const int32_t nId = static_cast<int32_t>(GetSaveWord(p));
  // A damaged record must not make a tab the table does not know.
  if (nId != 0 && !FindTab(nId)) return nullptr;
  // Nothing is assigned until the record has passed its checks. The present sprite key is kept, so
  // for a known id AddHeaderSprite removes the old header before adding one.
  m_nId = nId;
  m_nX = static_cast<int32_t>(GetSaveWord(p + 4));
  m_nY = static_cast<int32_t>(GetSaveWord(p + 8));
  m_bLocked = GetSaveWord(p + 12) != 0;
  AddHeaderSprite();
  return p + 4 * kSaveWords;
}

bool CBarTabs::Create() {
  Term();
  for (const TabInfo& t : kTabs) m_aTabs[t.nId].Init(t.nId, t.x, t.y);
  m_bCreated = true;
  return true;
}

void CBarTabs::Term() {
  for (CBarTab& t : m_aTabs) t.Term();
  Clear();
}

void CBarTabs::Clear() {
  for (CBarTab& t : m_aTabs) t.Clear();
  m_bCreated = false;
}

// Id 4 gives a valid pointer to an empty tab, so a non-null result does not prove that the tab has
// pictures.
CBarTab* CBarTabs::Get(int nId) { return nId >= 1 && nId <= 6 ? &m_aTabs[nId] : nullptr; }

bool CBarTabs::RedrawTabText(int nId) {
  CBarTab* p = Get(nId);
  return p && p->DrawText();
}

// The given tab is also unlocked if it was locked, since each flag is overwritten.
void CBarTabs::FlagAllBut(int nId) {
  for (int i = 1; i <= 6; ++i) m_aTabs[i].m_bLocked = i != nId;
}

void CBarTabs::ClearFlags() {
  for (int i = 1; i <= 6; ++i) m_aTabs[i].m_bLocked = false;
}

void CBarTabs::ClearFlag(int nId) {
  if (CBarTab* p = Get(nId)) p->m_bLocked = false;
}

// Takes 4 + 7 * 16 = 116 bytes, as the empty records 0 and 4 are written too.
uint8_t* CBarTabs::Save(uint8_t* p, const uint8_t* pEnd) const {
  p = PutWords(p, pEnd, {m_bCreated ? 1 : 0});
  for (const CBarTab& t : m_aTabs) p = t.Save(p, pEnd);
  return p;
}

const uint8_t* CBarTabs::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || pEnd - p < 4) return nullptr;
  m_bCreated = GetSaveWord(p) != 0;
  p += 4;
  for (CBarTab& t : m_aTabs) p = t.Load(p, pEnd);
  return p;
}

void CResWatcher::Setup() {
  Clear();
  m_bSetup = true;
}

void CResWatcher::Clear() {
  m_bSetup = false;
  // -1 differs from a count of zero or more, so the next Check repaints the tabs.
  for (int32_t& n : m_anValues) n = -1;
}

bool CResWatcher::Check(CBarTabs& tabs) {
  const CPlayerRes& res = g_PlayerRes;
  // The call stores the new value as well as comparing it, so a second call with the same value
  // returns false.
  auto changed = [&](int i, int32_t nValue) {
    if (m_anValues[i] == nValue) return false;
    m_anValues[i] = nValue;
    return true;
  };
  if (changed(kMoney, res.m_nMoney)) tabs.RedrawTabText(1);
  // Both values are stored whichever of them changed.
  if (changed(kWorkers, res.m_nWorkers) | changed(kFreeWorkers, res.GetFreeWorkers())) tabs.RedrawTabText(2);
  if (changed(kMaterials, res.m_nMaterials)) tabs.RedrawTabText(3);
  if (changed(kFarmers, res.m_nFarmers) | changed(kFreeFarmers, res.GetFreeFarmers())) tabs.RedrawTabText(5);
  return true;
}

// Leaves the stored counts alone, so a later Check still sees its changes.
void CResWatcher::RedrawAll(CBarTabs& tabs) {
  for (int nId : {1, 2, 3, 5}) tabs.RedrawTabText(nId);
}

uint8_t* CResWatcher::Save(uint8_t* p, const uint8_t* pEnd) const {
  const int32_t* v = m_anValues;
  return PutWords(p, pEnd, {m_bSetup ? 1 : 0, v[0], v[1], v[2], v[3], v[4], v[5]});
}

const uint8_t* CResWatcher::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || pEnd - p < 4 * kSaveWords) return nullptr;
  m_bSetup = GetSaveWord(p) != 0;
  // The values follow the flag word: index 0 is read at offset 4 and index 5 at offset 24.
  for (int i = 0; i < kValues; ++i) m_anValues[i] = static_cast<int32_t>(GetSaveWord(p + 4 + 4 * i));
  return p + 4 * kSaveWords;
}

// The current tab is answered first, so pressing it posts nothing. A press on tab 5 posts 3004,
// which CBarMenuHolder::OnCommand takes as a tab switch.
int StepBarTabHeader(CBarTab* pTab, int nFrame, bool bPointerOver, bool bPressOver) {
  if (!pTab) return nFrame;
  if (g_BottomBar.GetCurrentTab() == pTab) return 4;
  if (bPointerOver && !pTab->m_bLocked) {
    CBarEnv* pEnv = GetBarEnv();
    if (bPressOver) {
      pEnv->PostCommand(2999 + pTab->m_nId, 0);
      pEnv->PlaySound(kSoundTabClick);
    } else if (nFrame != 3) {
      pEnv->PlaySound(kSoundTabSlideUp);
    }
    return 3;
  }
  return 2;
}

int BarTabHeaderLogic(CSprite* pSprite) {
  CSpriteLogic* pLogic = pSprite ? pSprite->GetLogic() : nullptr;
  if (!pLogic) return 1;
  CBarTab* pTab = g_BottomBar.GetTab(pLogic->m_anWords[kBarLogicWordParam]);
  // The picture set depends on the tab, so it is chosen on the first run, before a frame is set.
  if (pLogic->m_nState == kStateFirst) {
    if (pTab && pTab->GetImageSetName()) pSprite->SetImageSetFirst(pTab->GetImageSetName());
    pLogic->m_nState = kStateIdle;
  }
  if (pLogic->m_nState != kStateIdle || !pTab) return 1;
  CBarEnv* pEnv = GetBarEnv();
  const POINT pt = pEnv->GetPointer();
  const POINT ptPress = pEnv->GetPressPoint();
  const bool bOver = PointInSpriteRect(pSprite, pt.x, pt.y, 0, 0);
  // The press must have started on the header, and StepBarTabHeader also wants the pointer still
  // over it.
  const bool bPress = pEnv->WasLeftPressed() && PointInSpriteRect(pSprite, ptPress.x, ptPress.y, 0, 0);
  const int nFrame = StepBarTabHeader(pTab, pSprite->GetFrameIndex(), bOver, bPress);
  // The frame set here is what GetFrameIndex returns on the next run, which is how the step knows
  // it was hovered.
  pSprite->SetFrame(nFrame);
  return 1;
}

bool PlayBarSound(const char* pszCue) { return GetBarEnv()->PlaySound(pszCue); }

void StartBarLoopSound(const char* pszCue) {
  CBarEnv* pEnv = GetBarEnv();
  pEnv->StartLoop(pszCue, pEnv->GetEffectsVolume(), 500);
}

void FadeOutBarLoopSound(const char* pszCue, int nMs) { GetBarEnv()->FadeOutLoop(pszCue, nMs); }

bool RegisterBarLogics(CLogicRegistry* pRegistry) {
  return pRegistry && pRegistry->Register(BarTabHeaderLogic, "BarTabHeaderLogic", 0) != nullptr;
}
