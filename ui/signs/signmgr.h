// Owns the sign that is up, answers its buttons and sends the chosen command once it has gone.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "engine/sprite/fenpath.h"
#include "platform/win/windows_shim.h"
#include "ui/signs/sign.h"

class CSignView;

// A sign command as the main window gets it: posted to its queue, run after the current handler.
void PostSignCommand(HWND hWnd, int nCommand, int nParam);

class CSignMgr {
 public:
  static constexpr int kRestY = 315;
  static constexpr int kStartY = -600;
  static constexpr uint32_t kFallMs = 2500;
  static constexpr uint32_t kGiftWaitMs = 500;
  static constexpr uint32_t kGiftFadeMs = 1000;
  static constexpr uint32_t kLeaveMs = 300;
  static constexpr int kButtonDrop = 215;

  explicit CSignMgr(ISignHost* pHost);
  ~CSignMgr();

  // False for a kind outside 1..7 and while a sign is up and not yet answered. A sign asked for
  // while an answered one is still leaving shows when that one has gone, so the command the
  // leaving sign stored is still sent.
  bool ShowSign(int nKind, uint32_t nDelayMs, uint32_t nNow);
  // True when the button stored its command (the sign leaves); false when it posted at once (the sign
  // stays) or is not a sign button.
  bool OnButton(int nId);
  void Update(uint32_t nNow);
  // A click on the play screen while the intro sign rests acts as its button.
  void OnPlayScreenClick();
  void CloseNow();
  // A restored or changed display: the sign that is up paints its face again.
  bool OnRestore();
  bool OnScreenChange() { return OnRestore(); }
  void ClearActive() { m_bActive = false; }
  // The command is sent once the sign that is up has gone.
  void SendWhenGone(int nCommand, int nParam) { Store(nCommand, nParam); }
  void Term();

  int GetKind() const { return m_pSign ? m_pSign->GetKind() : 0; }
  const CSign* GetSign() const { return m_pSign.get(); }
  ISignHost* GetHost() const { return m_pHost; }
  bool IsActive() const { return m_bActive; }
  bool HasSign() const { return m_pSign != nullptr; }
  size_t GetQueued() const { return m_queue.size(); }
  // Where the sign is now, and where its buttons ride.
  int GetSignY() const { return m_nY; }
  int GetButtonY() const { return m_nY + kButtonDrop; }
  // 0 opaque .. 255 gone.
  int GetTransparency() const { return m_nTransparency; }
  bool IsResting() const { return m_ePhase == kResting; }
  std::vector<SignButton> GetButtons() const;
  // What shows the signs on screen; it follows the manager at every update.
  CSignView& GetView();
  // The pass sign's confetti from the city's palette (bank notes in endless mode).
  bool StartConfetti(int nCityId, bool bEndless);
  void StopConfetti(bool bRemove);
  bool IsConfettiShown();
  void LaunchStarBursts(int n);

 private:
  enum Phase { kNone, kWaiting, kFalling, kFadingIn, kResting, kLeaving };
  void Open(int nKind, uint32_t nDelayMs, uint32_t nNow);
  void Step(uint32_t nNow);
  void OnSignGone();
  void Sound(const char* pszKey);
  void Store(int nCommand, int nParam);
  int PassContinueCommand(int nId) const;
  int CityCommand() const;

  ISignHost* m_pHost;
  std::unique_ptr<CSign> m_pSign;
  bool m_bActive = false;
  int m_nCommand = 0;
  int m_nParam = 0;
  Phase m_ePhase = kNone;
  uint32_t m_nPhaseStart = 0;
  int m_nY = kStartY;
  int m_nTransparency = 255;
  bool m_bPlayedFall = false;
  std::unique_ptr<CFenBouncePath> m_pFall;
  int m_nFallSegment = 0;
  struct Pending {
    int nKind;
    uint32_t nDelayMs;
  };
  std::deque<Pending> m_queue;
  std::unique_ptr<CSignView> m_pView;
};
