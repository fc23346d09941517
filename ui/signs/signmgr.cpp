/*
 * Takes one sign at a time from its request to its last command. ShowSign opens a sign or queues
 * it behind one that is leaving, and Step moves it through waiting, falling or fading in, resting
 * and leaving by the clock it is handed. OnButton stores a command and clears m_bActive, which is
 * what lets Step leave the resting phase. When the fade-out ends, OnSignGone posts the stored
 * command and unlocks the bottom bar that Open locked. The view reads the state after each step,
 * so Update has to keep running while a sign is up.
 */
#include "ui/signs/signmgr.h"

#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "ui/signs/signview.h"

CSignMgr::CSignMgr(ISignHost* pHost) : m_pHost(pHost) {}
// Defined here because the header only forward-declares CSignView, and its unique_ptr needs the
// complete type to delete it.
CSignMgr::~CSignMgr() = default;

// Makes the view on first use. OnSignGone and CloseNow test m_pView instead, so closing a sign
// does not create a view.
CSignView& CSignMgr::GetView() {
  if (!m_pView) m_pView = std::make_unique<CSignView>(this, m_pHost);
  return *m_pView;
}

bool CSignMgr::StartConfetti(int nCityId, bool bEndless) { return GetView().StartConfetti(nCityId, bEndless); }
void CSignMgr::StopConfetti(bool bRemove) { GetView().StopConfetti(bRemove); }
bool CSignMgr::IsConfettiShown() { return GetView().IsConfettiShown(); }
void CSignMgr::LaunchStarBursts(int n) { GetView().LaunchStarBursts(n); }

bool CSignMgr::OnRestore() {
  if (m_pSign) GetView().OnRestore();
  return true;
}

void PostSignCommand(HWND hWnd, int nCommand, int nParam) {
  if (hWnd) PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(nCommand, 0), static_cast<LPARAM>(nParam));
}

bool CSignMgr::ShowSign(int nKind, uint32_t nDelayMs, uint32_t nNow) {
  if (nKind < kSignIntro || nKind > kSignShireIntro || (m_pSign && m_bActive)) return false;
  // An answered sign still leaving first sends its command; the new one follows when it has gone.
  if (m_pSign) {
    m_queue.push_back({nKind, nDelayMs});
    return true;
  }
  Open(nKind, nDelayMs, nNow);
  return true;
}

void CSignMgr::Open(int nKind, uint32_t nDelayMs, uint32_t nNow) {
  m_pSign = MakeSign(nKind, *m_pHost);
  m_ePhase = kWaiting;
  // The phase start lies in the future by the delay. The talk test drops the delay.
  m_nPhaseStart = nNow + (m_pHost->IsTalkTestOpen() ? 0 : nDelayMs);
  m_nY = kStartY;
  m_nTransparency = 255;
  m_bPlayedFall = false;
  m_nCommand = m_nParam = 0;
  m_bActive = true;
  m_pHost->LockBottomBar();
}

// Empty while the sign waits out its delay. The view takes the first non-empty list as its cue to
// add the button sprites.
std::vector<SignButton> CSignMgr::GetButtons() const {
  if (!m_pSign || m_ePhase == kWaiting) return {};
  return m_pSign->GetButtons(*m_pHost);
}

void CSignMgr::Sound(const char* pszKey) {
  if (!m_pHost->IsTalkTestOpen()) m_pHost->PlaySound(pszKey);
}

void CSignMgr::Store(int nCommand, int nParam) {
  m_nCommand = nCommand;
  m_nParam = nParam;
}

int CSignMgr::CityCommand() const { return m_pHost->IsCityComplete() ? 45238 : 43142; }

// The order of the tests decides. On a track's last level with the city complete and the end not
// acknowledged, 19502 gives 45261 while 19511 gives 45238.
int CSignMgr::PassContinueCommand(int nId) const {
  if (m_pHost->IsEndless()) return 45249;
  if (nId == 19502 && (m_pHost->IsTrackJustCompleted() || m_pHost->IsLastLevelOfTrack())) return 45261;
  return m_pHost->IsCityComplete() && !m_pHost->IsTrackEndAcknowledged() ? 45238 : 43142;
}

bool CSignMgr::OnButton(int nId) {
  if (nId < 19501 || nId > 19599) return false;
  // In the talk test any id from 19501 to 19599 dismisses the sign and stores no command.
  if (m_pHost->IsTalkTestOpen()) {
    m_bActive = false;
    return true;
  }
  // Once a sign is answered m_bActive is false, so a second click cannot replace the stored
  // command.
  if (nId > 19513 || !m_bActive) return false;
  switch (nId) {
    case 19501: Store(43034, 10); break;
    case 19502:
    case 19511: Store(PassContinueCommand(nId), 0); break;
    case 19504: Store(CityCommand(), 0); break;
    case 19506:
      m_pHost->FadeMusic(100, 5000);
      Store(43034, 1);
      break;
    case 19508: Store(45238, 0); break;
    case 19510: Store(42023, 3); break;
    // Leaves without storing anything, so a command set earlier through SendWhenGone is still
    // sent.
    case 19513: break;
    // These post at once and return before m_bActive is cleared, so the sign stays up and can
    // still be answered.
    case 19503:
    case 19505: m_pHost->PostCommand(45244, 0); return false;
    case 19507: m_pHost->PostCommand(40013, 0); return false;
    case 19509: m_pHost->PostCommand(42023, 55); return false;
    case 19512: m_pHost->PostCommand(43143, 0); return false;
    default: return false;
  }
  m_bActive = false;
  return true;
}

void CSignMgr::OnPlayScreenClick() {
  if (m_pSign && m_pSign->GetKind() == kSignIntro && m_ePhase == kResting && m_bActive)
    m_pHost->PostCommand(19501, 0);
}

void CSignMgr::Update(uint32_t nNow) {
  Step(nNow);
  GetView().Update();
}

void CSignMgr::Step(uint32_t nNow) {
  // A queued sign opens one step after the old one went. The view thus gets an update with no sign
  // in between and notices the change even if both signs had the same address.
  if (!m_pSign && !m_queue.empty()) {
    const Pending next = m_queue.front();
    m_queue.pop_front();
    Open(next.nKind, next.nDelayMs, nNow);
  }
  if (!m_pSign) return;
  // The phases below fall through into one another, so in the talk test a falling sign goes from
  // waiting to resting in a single call.
  const bool bAtOnce = m_pHost->IsTalkTestOpen();
  const auto since = [&] { return nNow >= m_nPhaseStart ? nNow - m_nPhaseStart : 0u; };
  if (m_ePhase == kWaiting) {
    // The signed difference keeps the test right when the clock wraps: start 1000 and now 900 give
    // -100, so the sign still waits.
    if (static_cast<int32_t>(nNow - m_nPhaseStart) < 0) return;
    if (m_pSign->FadesIn()) {
      // The sign is already at its resting height but stays at transparency 255 until this extra
      // half second is over.
      m_nPhaseStart += bAtOnce ? 0 : kGiftWaitMs;
      m_ePhase = kFadingIn;
      m_nY = kRestY;
    } else {
      m_ePhase = kFalling;
    }
  }
  if (m_ePhase == kFalling) {
    m_nTransparency = 0;
    if (!m_bPlayedFall) {
      m_bPlayedFall = true;
      Sound("GAME_SIGNFALL");
      Sound(m_pSign->GetShowSound());
      // The board drops after a short pause and bounces on its resting line before it settles;
      // the path counts heights up from the bottom of the screen.
      m_pFall = std::make_unique<CFenBouncePath>();
      // From -600 the path starts at height 768 + 600 = 1368 and bounces at 768 - 315 = 453. If
      // Init fails, the null path lets the board land at once.
      if (!m_pFall->Init(static_cast<int>(m_nPhaseStart + 400), 512, 768 - m_nY, 0, -400000, 0, -800000,
                         768 - kRestY, 150000, 4, 2))
        m_pFall.reset();
      m_nFallSegment = 0;
    }
    const uint32_t t = since();
    // The 400 ms pause leaves 2100 of the 2500 ms for the drop and bounces; after that the board
    // is set on its resting line.
    if (!bAtOnce && t < kFallMs && m_pFall) {
      int x = 0, h = 0;
      if (m_pFall->GetPos(static_cast<int>(nNow), x, h)) m_nY = 768 - h;
      const int seg = m_pFall->GetSegmentIndex(static_cast<int>(nNow));
      if (seg != m_nFallSegment) {
        if (seg == 2 && m_nY > 0) Sound("GAME_SIGNDOCK");
        m_nFallSegment = seg;
      }
      return;
    }
    m_pFall.reset();
    m_nY = kRestY;
    if (m_pSign->GetKind() == kSignPass) {
      Sound("GAME_SIGNCONFETTIAPPEAR");
      m_pHost->FadeMusic(25, 3000);
    } else if (m_pSign->GetKind() == kSignEndCampaign) {
      Sound("GAME_SIGNRATINGSAPPEAR");
    }
    m_ePhase = kResting;
  }
  if (m_ePhase == kFadingIn) {
    if (static_cast<int32_t>(nNow - m_nPhaseStart) < 0) return;
    if (!m_bPlayedFall) {
      m_bPlayedFall = true;
      Sound(m_pSign->GetShowSound());
    }
    const uint32_t t = since();
    if (!bAtOnce && t < kGiftFadeMs) {
      m_nTransparency = Lerp(0, static_cast<int>(kGiftFadeMs), 255, 0, static_cast<int>(t));
      return;
    }
    m_nTransparency = 0;
    m_ePhase = kResting;
  }
  if (m_ePhase == kResting) {
    // Nothing here times out: the sign rests until m_bActive is cleared.
    if (m_bActive) return;
    m_ePhase = kLeaving;
    m_nPhaseStart = nNow;
    FadeOutSignConfetti();
    FadeOutSignRatings();
  }
  if (m_ePhase == kLeaving) {
    const uint32_t t = since();
    if (t < kLeaveMs) {
      m_nTransparency = Lerp(0, static_cast<int>(kLeaveMs), 0, 255, static_cast<int>(t));
      return;
    }
    m_nTransparency = 255;
    OnSignGone();
    m_pSign.reset();
    m_ePhase = kNone;
  }
}

void CSignMgr::OnSignGone() {
  if (m_nCommand) m_pHost->PostCommand(m_nCommand, m_nParam);
  // Cleared after posting so that the command cannot be sent again.
  m_nCommand = m_nParam = 0;
  m_pHost->UnlockBottomBar();
  // The talk test skips the clicks that would take the rating row and its arrows away.
  if (m_pHost->IsTalkTestOpen() && m_pView) m_pView->RemoveRatingAndArrows();
}

void CSignMgr::CloseNow() {
  // A sign already answered is left to finish its fade and send its command then.
  if (m_bActive) {
    OnSignGone();
    m_bActive = false;
    m_pSign.reset();
    m_ePhase = kNone;
    if (m_pView) m_pView->RemoveRatingAndArrows();
  }
}

// Unlike CloseNow, this drops the stored command unsent, along with the queue.
void CSignMgr::Term() {
  m_pSign.reset();
  m_queue.clear();
  m_bActive = false;
  m_nCommand = m_nParam = 0;
  m_ePhase = kNone;
}
