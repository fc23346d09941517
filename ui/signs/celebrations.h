// What the pass and rate signs celebrate with: the confetti's colours and the row of rating stars.
#pragma once

#include <cstddef>

enum ConfettiColour {
  kConfettiRed = 1,
  kConfettiGreen = 2,
  kConfettiBlue = 3,
  kConfettiYellow = 4,
  kConfettiOrange = 6,
  kConfettiWhite = 7,
  kConfettiBlack = 8,
};

// The colours a city's confetti is drawn from; returns how many were written (at most 7).
size_t GetConfettiPalette(int nCityId, int* pColours, size_t nMax);
// The colour word of the confetti's image set, or null for a value with no picture.
const char* GetConfettiColourName(int nColour);

class IRatingSounds {
 public:
  virtual ~IRatingSounds() = default;
  virtual void PlayStarRating(int nStars) = 0;
  virtual void PlayStarRated() = 0;
  virtual void AddSplash(int nX, int nY) = 0;
};

// The row of four stars on the rate sign: the stars follow the pointer and a click settles them.
class CRatingRow {
 public:
  // The row's picture at rest, left and right edges (narrowed to the stars inside).
  CRatingRow(int nLeft, int nTop, int nRight, int nBottom, IRatingSounds* pSounds);
  void Step(int nMouseX, int nMouseY, bool bClick, bool bSignResting);
  int GetFrame() const { return m_nFrame; }
  bool IsRated() const { return m_bRated; }

 private:
  bool Inside(int x, int y) const { return x >= m_nLeft && x < m_nRight && y >= m_nTop && y < m_nBottom; }
  int m_nLeft, m_nTop, m_nRight, m_nBottom;
  IRatingSounds* m_pSounds;
  int m_nFrame = 0;
  bool m_bRated = false;
};
