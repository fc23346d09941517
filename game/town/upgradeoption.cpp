// An upgrade-part slot and its two save words.
#include "game/town/upgradeoption.h"

#include "game/town/saveword.h"

bool CUpgradeOption::Set(int nId) {
  if (nId < 1 || nId > kMaxId) return false;
  Clear();
  m_nType = nId;
  return true;
}

void CUpgradeOption::Clear() {
  m_nType = 0;
  m_bDone = false;
}

uint8_t* CUpgradeOption::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (!p || !pEnd || pEnd - p < kSaveWords * 4) return nullptr;
  p = PutSaveWord(p, static_cast<uint32_t>(m_nType));
  return PutSaveWord(p, m_bDone ? 1u : 0u);
}

const uint8_t* CUpgradeOption::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || !pEnd || pEnd - p < kSaveWords * 4) return nullptr;
  m_nType = static_cast<int>(GetSaveWord(p));
  m_bDone = GetSaveWord(p + 4) != 0;
  return p + kSaveWords * 4;
}
