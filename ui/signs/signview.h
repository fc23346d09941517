// The level sign on screen: the face composed from the board, header, talk line and picture, and
// the sprites that carry it, the mayor, the buttons, the rating row and the confetti, all kept in
// step with the sign manager.
#pragma once

#include <cstdint>
#include <string>

#include "ui/signs/signmgr.h"

class CLogicRegistry;
class CSprite;

enum : int {
  kSignGroup = 5801,
  kSignPersonGroup = 5802,
  kSignBlinkGroup = 5803,
  kSignButtonGroup = 5804,
  kSignConfettiGroup = 5806,
  kSignRatingGroup = 16402,
  kSignStarBurstGroup = 201,
  kSignTipArrowGroup = 1305,
  kSignSplashGroup = 1701,
};

bool RegisterSignLogics(CLogicRegistry* pRegistry);

// One star burst flying an arc between two game-clock times (heights as on screen).
bool AddStarBurst(int x0, int y0, int x1, int y1, int nDepth, int nArc, int nStart, int nEnd, const char* pszPicture);
// A tutorial arrow over the sign, pointing in one of the nine keypad directions.
bool ShowSignTipArrow(int x, int y, int nDirection, int nFlag, int nWaitMs);
// The splash that marks a click, starting after the delay.
bool AddSignSplash(int x, int y, int nDelayMs);

class CSignView {
 public:
  static constexpr int kFaceFrame = 99;
  static constexpr int kPersonDx = 170, kPersonDy = -39;

  // One view shows one manager's signs; the behaviours find it while it lives.
  CSignView(CSignMgr* pMgr, ISignHost* pHost);
  ~CSignView();
  // Every frame after the manager's update: a new sign is composed and its sprites are made.
  void Update();
  // Paints the face of the current sign: board, header, the topic's line and the picture. Painted
  // again (a display restored or changed), the sign keeps the lines it chose first.
  bool Compose();
  bool OnRestore() { return !m_pShown || m_pShown != m_pMgr->GetSign() || Compose(); }

  // Confetti from the city's palette (bank notes in endless mode), once per sign.
  bool StartConfetti(int nCityId, bool bEndless);
  // The pieces in the air fade; with bRemove every piece goes at once.
  void StopConfetti(bool bRemove);
  bool IsConfettiOn() const { return m_bConfetti; }
  bool IsConfettiShown() const;
  void RemoveRatingAndArrows();
  // n pairs of star bursts from both lower corners, with their launch sound.
  void LaunchStarBursts(int n);

  CSignMgr* GetMgr() const { return m_pMgr; }
  ISignHost* GetHost() const { return m_pHost; }

 private:
  void AddSprites();
  void AddButtons();
  bool SayTopic(const char* pszKey);

  CSignMgr* m_pMgr;
  ISignHost* m_pHost;
  const CSign* m_pShown = nullptr;
  bool m_bButtons = false;
  bool m_bConfetti = false;
  struct ShownLine {
    std::string sText;
    int nAdj = 0;
    bool bSet = false;
  };
  ShownLine m_Line, m_Perfect;
};
