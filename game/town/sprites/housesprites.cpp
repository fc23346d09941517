/*
 * Makes and removes the set of sprites over one lot, one for each row of the table, and remembers
 * them by key. Add asks the lookup for the lot's position, so SetHouseLotLookup has to be called
 * before Init, CreateAll or Load can make anything. Removal goes through the stored keys, so they
 * must not be cleared while their sprites live. Only the lot's index is saved; loading makes the
 * sprites afresh.
 */
#include "game/town/sprites/housesprites.h"

#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/town/saveword.h"
#include "game/util/spritegroups.h"

namespace {

// Indexed by EHouseAspect, so the rows must keep the enum's order: kAspectPrice is 7 and row 7,
// counted from 0, holds group 5510 with HousePriceLogic.
const CHouseAspectInfo kAspects[kHouseAspects] = {
    {5502, 100, "HouseJobLogic"},       {5503, 110, "HouseStateLogic"},        {5501, 100, "HouseUpgradeLogic"},
    {5524, 11, "HouseUpgradePartLogic"}, {5504, 105, "HouseWorkersLogic"},     {5507, 40, "HouseConstructLogic"},
    {5508, 35, "HouseDemolishLogic"},   {5510, 112, "HousePriceLogic"},        {5511, 105, "HousePrimeLogic"},
    {5512, 105, "HouseInspectedLogic"}, {5514, 105, "HouseDonateLogic"},       {5515, 105, "HouseAppealLogic"},
    {5516, 104, "HouseAppealRingLogic"}, {5517, 10, "HousePaintLogic"},        {5518, 12, "HouseLandscapeLogic"},
    {5519, 120, "HouseTouchLogic"},     {5520, 105, "HouseLightningLogic"},    {5521, 15, "HouseAniLogic"},
    {5522, 40, "HouseRestoreLogic"},    {5523, 80, "HouseSmokeLogic"},
};

HouseLotPositionFn g_pfnLotPosition = nullptr;

}  // namespace

const CHouseAspectInfo& GetHouseAspect(int nAspect) {
  return kAspects[nAspect >= 0 && nAspect < kHouseAspects ? nAspect : 0];
}

void SetHouseLotLookup(HouseLotPositionFn pfn) { g_pfnLotPosition = pfn; }

bool CHouseSprites::Init(int nPlot) {
  if (nPlot < 0) return false;
  Term();
  m_nPlot = nPlot;
  return CreateAll();
}

void CHouseSprites::Term() {
  RemoveAll();
  Reset();
}

// Drops the keys without removing sprites, which is why Term calls RemoveAll first.
void CHouseSprites::Reset() {
  m_nPlot = -1;
  for (int32_t& k : m_anKeys) k = kNoSpriteKey;
}

bool CHouseSprites::CreateAll() {
  bool bAll = true;
  // Add stands left of the && so that a failed aspect doesn't keep the later ones from being
  // tried.
  for (int i = 0; i < kHouseAspects; ++i) bAll = Add(i) && bAll;
  return bAll;
}

void CHouseSprites::RemoveAll() {
  for (int i = 0; i < kHouseAspects; ++i) Remove(i);
}

bool CHouseSprites::HasPlot() const {
  int x = 0, y = 0;
  return m_nPlot >= 0 && g_pfnLotPosition && g_pfnLotPosition(m_nPlot, &x, &y);
}

bool CHouseSprites::Add(int nAspect) {
  if (nAspect < 0 || nAspect >= kHouseAspects) return false;
  // The old sprite goes before the checks below, so a failed Add leaves the aspect empty.
  Remove(nAspect);
  int x = 0, y = 0;
  if (m_nPlot < 0 || !g_pfnLotPosition || !g_pfnLotPosition(m_nPlot, &x, &y)) return false;
  CSpriteMgr* mgr = GetGameSpriteMgr();
  if (!mgr) return false;
  const CHouseAspectInfo& a = kAspects[nAspect];
  if (nAspect == kAspectSmoke) y += kSmokeDropY;
  CSprite* p = mgr->AddSpriteByLogicName(a.nGroup, x, y, a.nDepth, a.pszLogic, 0);
  if (!p) return false;
  // The lot goes by its index, never by pointer, so a sprite outliving its lot finds nothing.
  p->GetLogic()->m_anWords[kHouseWordPlot] = m_nPlot;
  m_anKeys[nAspect] = p->GetKey();
  return true;
}

void CHouseSprites::Remove(int nAspect) {
  if (nAspect < 0 || nAspect >= kHouseAspects || m_anKeys[nAspect] == kNoSpriteKey || !GetGameSpriteMgr()) return;
  RemoveSprite(m_anKeys[nAspect], false);
  m_anKeys[nAspect] = kNoSpriteKey;
}

uint8_t* CHouseSprites::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (!p || !pEnd || pEnd - p < 4) return nullptr;
  return PutSaveWord(p, static_cast<uint32_t>(m_nPlot));
}

const uint8_t* CHouseSprites::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || !pEnd || pEnd - p < 4) return nullptr;
  // A saved -1 comes back through the unsigned word as -1, and Add then refuses each aspect. The
  // result is p + 4 even so, as the word has been read.
  m_nPlot = static_cast<int32_t>(GetSaveWord(p));
  CreateAll();
  return p + 4;
}
