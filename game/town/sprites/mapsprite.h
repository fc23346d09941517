// One decor sprite of the town map (a tree, a fountain, a boat): where it stands, its depth, and
// the picture and animation it shows. The record makes its sprite; the sprite list owns it.
#pragma once

#include <cstdint>

class CSprite;

constexpr int kDecorGroup = 7101;

class CMapSprite {
 public:
  static constexpr int kNameSize = 128;
  static constexpr int kEmptyX = -999;
  static constexpr int kSaveWords = 3 + 2 * kNameSize / 4;

  CMapSprite() { Reset(); }
  // Refuses a null name or an empty image; names are cut to 127 characters and upper-cased.
  bool Set(int x, int y, int z, const char* pszImage, const char* pszAni, int nFrame);
  void Reset();
  void Clear() { Reset(); }
  // Frame -1: an animated sprite; any other frame: that picture standing still. Null for an empty
  // record, one already made, or an image set that cannot be had.
  CSprite* CreateSprite(int nFrame);
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  // Names from the save are terminated; the sprite is made again, animated, unless the caller
  // makes it later (a town reading into scratch records first).
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd, bool bCreate = true);

  bool IsEmpty() const { return m_nX < kEmptyX + 1; }
  bool IsCreated() const { return m_bCreated; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  int GetZ() const { return m_nZ; }
  const char* GetImage() const { return m_szImage; }
  const char* GetAni() const { return m_szAni; }

 private:
  int32_t m_nX;
  int32_t m_nY;
  int32_t m_nZ;
  char m_szImage[kNameSize];
  char m_szAni[kNameSize];
  bool m_bCreated;
};
