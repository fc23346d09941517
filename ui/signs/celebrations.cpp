/*
 * Works out the values behind the signs' celebrations and draws nothing itself: confetti colours
 * per city, the state of the rating row, the flight plan of star bursts, and small random steps
 * for balloons and blinking eyes. The Step methods keep their state between calls, so their
 * objects need repeated calls to move on.
 */
#include "ui/signs/celebrations.h"

#include "engine/util/fenutil.h"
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
    // A third entry of 0 marks a palette of two colours: city 3 gets red and white.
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
    // Compared with the last frame so that the sound plays on a change of stars, not at each step.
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

std::vector<StarBurstShot> PlanStarBursts(int n, int nNow) {
  std::vector<StarBurstShot> shots;
  int t = nNow + 250;
  int window = 1250;
  for (int i = 0; i < n; ++i) {
    const int b = RandomRange(25, 100), c = RandomRange(-250, 200), e = RandomRange(5, 150), d = RandomRange(50, 150);
    const int left = RandomRange(1, 2), right = RandomRange(1, 2);
    shots.push_back({-b, b + 768, c + 1024, d + e, e, t, t + window, left});
    // Mirrors the first shot across a width of 1024: with b 50, c -100, d 100 and e 20, one flies
    // from (-50, 818) to (924, 120) and the other from (1074, 818) to (100, 120).
    shots.push_back({b + 1024, b + 768, -c, d + e, e, t, t + window, right});
    t += RandomRange(150, 300);
    window = 1250 + RandomRange(-200, 200);
  }
  return shots;
}

int BalloonDrift::Step() {
  // A roll from 1 to 100 must be 30 or less for the first drift, and 50 or less for later ones.
  if (RandomRange(1, 100) > (nDir ? 50 : 30)) return 0;
  if (!nDir) nDir = RandomRange(0, 1) ? 1 : -1;
  return nDir;
}

bool SignBlink::Step(int nNow) {
  if (!bStarted || (nOpenAt && nNow - nOpenAt >= 0)) {
    bStarted = true;
    nWakeAt = nNow + RandomRange(kOpenMin, kOpenMax);
    nOpenAt = 0;
    return false;
  }
  if (nNow - nWakeAt < 0) return false;
  // Counted from nWakeAt, not nNow, so a late step shortens the blink instead of delaying its end.
  // With nWakeAt 4000 and a draw of 100 the eyes are shut until 4100, and the first step from then
  // on starts a new open span.
  if (!nOpenAt) nOpenAt = nWakeAt + RandomRange(kShutMin, kShutMax);
  return nNow - nOpenAt < 0;
}
