// One upgrade-part slot of a house: the upgrade option id it holds and whether that part was
// bought (the lot marks it when the upgrade job of the slot completes).
#pragma once

#include <cstdint>

class CUpgradeOption {
 public:
  static constexpr int kMaxId = 65;
  static constexpr int kSaveWords = 2;

  // False, with nothing changed, unless 1 <= id <= 65; else the slot is cleared and holds the id.
  bool Set(int nId);
  void Clear();
  void Reset() { Clear(); }
  // The two words id and bought; null for a null position or too little space.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);
  // The option's localised name ("None" without a text), in a buffer the next call overwrites.
  const char* GetName() const;
  // The text key of an option id: the house options by bedrooms, level and option, the two farm
  // kinds' five options, and a default key for anything else.
  static void GetTextKey(int nId, char* pszKey, int nSize);

  int m_nType = 0;  // upgrade option id 1..65, 0 none
  bool m_bDone = false;
};
