// An upgrade-part slot and its two save words.
#include "game/town/upgradeoption.h"

#include <cstdio>

#include "game/text/gametext.h"
#include "game/town/saveword.h"

bool CUpgradeOption::Set(int nId) {
  // Tested before Clear, so a bad id leaves the old option and its bought flag as they were.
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
  // Two words of 4 bytes need 8 bytes; with less room nothing is written.
  if (!p || !pEnd || pEnd - p < kSaveWords * 4) return nullptr;
  p = PutSaveWord(p, static_cast<uint32_t>(m_nType));
  return PutSaveWord(p, m_bDone ? 1u : 0u);
}

const uint8_t* CUpgradeOption::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || !pEnd || pEnd - p < kSaveWords * 4) return nullptr;
  m_nType = static_cast<int>(GetSaveWord(p));
  // Any nonzero word reads as bought, though Save writes 1.
  m_bDone = GetSaveWord(p + 4) != 0;
  return p + kSaveWords * 4;
}

void CUpgradeOption::GetTextKey(int nId, char* pszKey, int nSize) {
  if (!pszKey || nSize <= 0) return;
  size_t nCap = static_cast<size_t>(nSize);
  // content-keys: text "FIS_HOUSE_UPGRADE_%iBR_LEVEL%i_OPTION%i" 1..6 1..3 1..3
  // content-keys: text "FIS_FARM_CROPS_UPGRADE_OPTION%i" 1..5
  // content-keys: text "FIS_FARM_LIVESTOCK_UPGRADE_OPTION%i" 1..5
  if (nId >= 1 && nId <= 54) {
    // Nine ids per bedroom count, three per level. Id 32 gives n = 31: 31 / 9 + 1 = 4 bedrooms, 4
    // / 3 + 1 = level 2, 31 % 3 + 1 = option 2.
    int n = nId - 1;
    snprintf(pszKey, nCap, "FIS_HOUSE_UPGRADE_%iBR_LEVEL%i_OPTION%i", n / 9 + 1, n % 9 / 3 + 1, n % 3 + 1);
  } else if (nId >= 55 && nId <= 59) {
    snprintf(pszKey, nCap, "FIS_FARM_CROPS_UPGRADE_OPTION%i", nId - 54);
  } else if (nId >= 60 && nId <= 64) {
    snprintf(pszKey, nCap, "FIS_FARM_LIVESTOCK_UPGRADE_OPTION%i", nId - 59);
  } else {
    // Reached by an empty slot's 0 and also by 65, which Set accepts.
    snprintf(pszKey, nCap, "FIS_HOUSE_UPGRADE_DEFAULT");
  }
}

const char* CUpgradeOption::GetName() const {
  static char s_szName[125];
  // The longest key, a house option, has 36 characters, so 48 leaves room for the terminator.
  char szKey[48];
  GetTextKey(m_nType, szKey, sizeof szKey);
  GetText(szKey, s_szName, sizeof s_szName, "None");
  return s_szName;
}
