// The radius selection, its save record and the circle behaviour.
#include "game/town/radiussel.h"

#include <algorithm>

#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "game/core/gameglobals.h"
#include "game/town/plotmgr.h"
#include "game/town/saveword.h"
#include "game/player/timedjob.h"
#include "game/util/gameutil.h"
#include "game/util/spritegroups.h"

// Keeps a centre lot with the lots in its reach, and drives the circle drawn at that centre.
// Update drops a centre that no longer matches the player's selection. On each call
// RadiusCircleLogic unpacks the sprite's stored words into a CRadiusCircle, steps it against this
// shared selection and packs the result back. Saves hold lot indices instead of pointers, so the
// town's lots must be in place before Load runs.
CRadiusSelection g_RadiusSelection;

// Unlike Clear, this also removes the circle's sprites and wipes every field, whether or not there
// is a centre lot.
bool CRadiusSelection::Reset() {
  RemoveSpriteGroup(kCircleGroup, false);
  *this = CRadiusSelection();
  return true;
}

void CRadiusSelection::Clear() {
  if (!m_pLot) return;
  m_pLot = nullptr;
  // The old pointers stay in m_apLots; a count of zero is what takes them out of use.
  m_nCount = m_nMode = m_nModel = 0;
}

bool CRadiusSelection::SelectAround(CPlot*, int) { return false; }

bool CRadiusSelection::Contains(const CPlot* pLot) const {
  if (!pLot || !m_pLot) return false;
  return std::find(m_apLots, m_apLots + std::clamp(m_nCount, 0, kMaxLots), pLot) != m_apLots + m_nCount;
}

int CRadiusSelection::GetShownAppeal() const {
  // In mode 2 the model is not yet built, so its effect comes from the table and no centre lot is
  // needed.
  if (m_nMode == 2) return GetNeighbourEffect(m_nModel);
  return m_pLot ? m_pLot->m_House.m_nAppeal : 0;
}

void CRadiusSelection::Update() {
  // Only mode 1 follows the player's selection; a mode 2 centre survives a change of it. An appeal
  // of 0 also ends mode 1, since there is nothing to show.
  if (m_nMode == 1 && m_pLot && (m_pLot->m_House.m_nAppeal == 0 || g_PlotMgr.GetSelectedPlot() != m_pLot))
    Clear();
  if (!m_pLot) {
    if (CPlot* pSelected = g_PlotMgr.GetSelectedPlot()) SelectAround(pSelected, 1);
  }
}

uint8_t* CRadiusSelection::Save(uint8_t* p, const uint8_t* pEnd) const {
  int nCount = std::clamp(m_nCount, 0, kMaxLots);
  // The room is checked before the first write, so a failure leaves the buffer untouched. Three
  // lots need 4 * (5 + 3) = 32 bytes.
  if (!p || !pEnd || pEnd - p < 4 * (5 + nCount)) return nullptr;
  p = PutSaveWord(p, static_cast<uint32_t>(m_nMode));
  p = PutSaveWord(p, static_cast<uint32_t>(m_nModel));
  p = PutSaveWord(p, m_pLot ? 1u : 0u);
  p = PutSaveWord(p, static_cast<uint32_t>(m_pLot ? m_pLot->m_nIndex : 0));
  p = PutSaveWord(p, static_cast<uint32_t>(nCount));
  for (int i = 0; i < nCount; ++i)
    p = PutSaveWord(p, static_cast<uint32_t>(m_apLots[i] ? m_apLots[i]->m_nIndex : -1));
  return p;
}

const uint8_t* CRadiusSelection::Load(const uint8_t* p, const uint8_t* pEnd) {
  // A null source keeps the current selection, whereas each later failure leaves it reset.
  if (!p) return nullptr;
  *this = CRadiusSelection();
  if (!pEnd || pEnd - p < 4 * 5) return nullptr;
  auto word = [&p]() {
    int32_t v = static_cast<int32_t>(GetSaveWord(p));
    p += 4;
    return v;
  };
  int nMode = word();
  int nModel = word();
  bool bHasLot = word() != 0;
  int nLot = word();
  int nCount = word();
  // The count is checked before it sizes the remaining data and the writes to m_apLots. The words
  // are held in locals until then, so a refused record changes no field.
  if (nMode < 0 || nMode > 2 || nCount < 0 || nCount > kMaxLots || pEnd - p < 4 * nCount) return nullptr;
  m_nMode = nMode;
  m_nModel = nModel;
  m_pLot = bHasLot ? g_PlotMgr.GetPlot(nLot) : nullptr;
  m_nCount = nCount;
  for (int i = 0; i < nCount; ++i) m_apLots[i] = g_PlotMgr.GetPlot(word());
  return p;
}

// The phase runs 1, 2, 3, 4 and back to 1, with 500 clock units for each rise and each fall. dwNow
// must come from the same clock on every call, as the end times are compared with it.
void CRadiusCircle::Step(const CRadiusSelection& sel, int nSubState, uint32_t dwNow) {
  switch (nState) {
    case 0:
      nAlpha = 0;
      bShown = false;
      nFrame = 0;
      nState = 5;
      break;
    case 5:
      bShown = false;
      if (sel.m_pLot) {
        nPhase = 1;
        nState = 15;
      }
      break;
    case 15:
      // Leaving play or losing the centre sends the circle back to waiting, from where it starts
      // again with a fresh rise.
      if (nSubState != kPlaySubPlaying || !sel.m_pLot) {
        bShown = false;
        nState = 5;
        break;
      }
      if (nPhase == 1 || nPhase == 3) {
        dwStart = dwNow;
        dwEnd = dwNow + 500;
        ++nPhase;
      }
      nAlpha = nPhase == 2 ? static_cast<int>(LerpU(dwStart, dwEnd, 0, 100, dwNow))
                           : static_cast<int>(LerpU(dwStart, dwEnd, 100, 0, dwNow));
      // The next phase stamps its own start on the following call. A rise from 1000 to 1500 that
      // is first seen finished at 1510 starts its fall at the time of the call after that.
      if (dwNow >= dwEnd) nPhase = nPhase == 2 ? 3 : 1;
      g_PlotMgr.GetScreenPos(sel.m_pLot, &x, &y);
      if (sel.m_pLot->GetCategory() == kCategoryLot) y += 11;
      {
        int nAppeal = sel.GetShownAppeal();
        nFrame = nAppeal > 0 ? 1 : nAppeal < 0 ? 2 : 0;
      }
      bShown = true;
      break;
    default:
      nState = 0;
      break;
  }
}

// Only the state, phase and two times are kept between calls; position, frame and opacity are
// worked out anew whenever the circle is shown.
int RadiusCircleLogic(CSprite* pSprite) {
  if (!pSprite || !pSprite->GetLogic()) return 0;
  CSpriteLogic* pLogic = pSprite->GetLogic();
  CRadiusCircle c;
  c.nState = pLogic->m_nState;
  c.nPhase = pLogic->m_anWords[0];
  c.dwStart = static_cast<uint32_t>(pLogic->m_anWords[1]);
  c.dwEnd = static_cast<uint32_t>(pLogic->m_anWords[2]);
  // Must be read before Step, which moves state 0 on to 5; otherwise the image and clip rectangle
  // would never be set.
  bool bFirst = c.nState == 0;
  c.Step(g_RadiusSelection, PlaySubState(), g_dwGameClock);
  if (bFirst) {
    pSprite->SetImageSetFirst("GAME_RADIUS_CIRCLE");
    pSprite->m_rcClip = {0, 35, 1023, 635};
  }
  pLogic->m_nState = c.nState;
  pLogic->m_anWords[0] = c.nPhase;
  pLogic->m_anWords[1] = static_cast<int>(c.dwStart);
  pLogic->m_anWords[2] = static_cast<int>(c.dwEnd);
  if (c.bShown) {
    pSprite->m_dwDrawFlags = (pSprite->m_dwDrawFlags & ~kDrawHidden) | kDrawTranslucent;
    // Transparency runs against alpha: 0 gives 255, 40 gives 153 and 100 gives 0.
    pSprite->m_bTransparency = static_cast<BYTE>(255 - c.nAlpha * 255 / 100);
    pSprite->SetFrame(c.nFrame);
    pSprite->SetPosition(c.x, c.y);
  } else {
    pSprite->m_dwDrawFlags |= kDrawHidden;
  }
  return 1;
}

bool RegisterRadiusLogics(CLogicRegistry* pRegistry) {
  return pRegistry && pRegistry->Register(RadiusCircleLogic, "RadiusCircleLogic", 0);
}
