#include "ui/signs/celebrations.h"

#include "game/util/gameutil.h"

size_t GetConfettiPalette(int nCityId, int* pColours, size_t nMax) {
  static const int kPalettes[9][3] = {
      {kConfettiRed, kConfettiWhite, kConfettiBlue},   {kConfettiRed, kConfettiWhite, kConfettiGreen},
      {kConfettiRed, kConfettiWhite, 0},               {kConfettiRed, kConfettiYellow, kConfettiGreen},
      {kConfettiRed, kConfettiYellow, kConfettiWhite}, {kConfettiGreen, kConfettiWhite, kConfettiOrange},
      {kConfettiBlack, kConfettiRed, kConfettiYellow}, {kConfettiRed, kConfettiWhite, kConfettiBlue},
      {kConfettiBlue, kConfettiWhite, 0},
  };
  // Other cities get every colour that has a picture, so no piece is drawn invisible.
  static const int kAll[] = {kConfettiRed,    kConfettiGreen, kConfettiBlue, kConfettiYellow,
                             kConfettiOrange, kConfettiWhite, kConfettiBlack};
  const int* pFrom = kAll;
  size_t nFrom = sizeof kAll / sizeof kAll[0];
  if (nCityId >= 1 && nCityId <= 9) {
    pFrom = kPalettes[nCityId - 1];
    nFrom = pFrom[2] ? 3 : 2;
  }
  size_t n = 0;
  for (; n < nFrom && n < nMax && pColours; ++n) pColours[n] = pFrom[n];
  return n;
}

const char* GetConfettiColourName(int nColour) {
  switch (nColour) {
    case kConfettiRed: return "RED";
    case kConfettiGreen: return "GREEN";
    case kConfettiBlue: return "BLUE";
    case kConfettiYellow: return "YELLOW";
    case kConfettiOrange: return "ORANGE";
    case kConfettiWhite: return "WHITE";
    case kConfettiBlack: return "BLACK";
    default: return nullptr;
  }
}

CRatingRow::CRatingRow(int nLeft, int nTop, int nRight, int nBottom, IRatingSounds* pSounds)
    : m_nLeft(nLeft), m_nTop(nTop), m_nRight(nRight), m_nBottom(nBottom), m_pSounds(pSounds) {}

void CRatingRow::Step(int nMouseX, int nMouseY, bool bClick, bool bSignResting) {
  const bool bInside = Inside(nMouseX, nMouseY);
  if (m_bRated) {
    if (!(bClick && bInside)) return;
    m_bRated = false;  // and the same click rates again where it is
  }
  if (!bSignResting) return;
  if (bInside) {
    const int s = Lerp(m_nLeft, m_nRight, 4, 31, nMouseX);
    const int nStars = Lerp(m_nLeft, m_nRight, 1, 4, nMouseX + s);
    if (nStars != m_nFrame && m_pSounds) m_pSounds->PlayStarRating(nStars);
    m_nFrame = nStars;
    if (bClick) {
      m_bRated = true;
      if (m_pSounds) {
        m_pSounds->PlayStarRated();
        m_pSounds->AddSplash(nMouseX, nMouseY);
      }
    }
  } else {
    if (m_nFrame != 0 && m_pSounds) m_pSounds->PlayStarRating(0);
    m_nFrame = 0;
  }
}
