// GUI elements: the element base with its blink timer and sounds, push buttons, check boxes and
// sliders.
#include "engine/gui/fengui.h"

#include <algorithm>
#include <cstdlib>

#include "engine/sound/soundbank.h"
#include "platform/win/wincursor.h"
#include "platform/win/winmsg.h"
#include "platform/sys/wintime.h"
#include "platform/win/winwnd.h"

// ---- element ------------------------------------------------------------------------------

void CFenGuiElement::Reset() {
  m_nId = -1;
  m_dwFlags = 0;
  m_rc = {-1, 0, 0, 0};
  m_nCenterX = m_nCenterY = -1;
  m_hWnd = nullptr;
  m_pSoundBank = nullptr;
  m_nSoundIndex = 0;
  m_dwBlinkLeft = 0;
  m_nBlinkPeriod = 0;
  m_nBlinkPhaseLeft = 0;
  m_dwLastBlink = 0;
}

bool CFenGuiElement::Init(int nId, const RECT& rc, int nSoundIndex, DWORD dwFlags) {
  m_nId = nId;
  m_rc = rc;
  m_nSoundIndex = nSoundIndex;
  m_dwFlags = dwFlags | FENGUI_DIRTY;
  // Init detaches the sound bank, so one has to be set after this call; m_hWnd is left as it was.
  m_pSoundBank = nullptr;
  m_dwBlinkLeft = 0;
  m_nBlinkPeriod = 0;
  m_nBlinkPhaseLeft = 0;
  m_dwLastBlink = GetTickCount();
  // Adding half the extent to the left edge rounds towards that edge: 10 to 15 gives 12, and -5 to
  // 0 gives -3.
  m_nCenterX = rc.left + (rc.right - rc.left) / 2;
  m_nCenterY = rc.top + (rc.bottom - rc.top) / 2;
  return true;
}

bool CFenGuiElement::OnMouseMove(WPARAM, int, int) {
  if (!Has(FENGUI_HOVERABLE)) return false;
  Set(FENGUI_HOVERED | FENGUI_DIRTY);
  return true;
}

bool CFenGuiElement::OnLButtonDown(WPARAM, int, int) { return false; }
bool CFenGuiElement::OnRButtonDown(WPARAM, int, int) { return false; }
bool CFenGuiElement::OnButtonUp(WPARAM, int, int) { return false; }
void CFenGuiElement::OnFocus(bool) { Set(FENGUI_DIRTY); }

// Counts down the whole blink in m_dwBlinkLeft and the present phase in m_nBlinkPhaseLeft. With a
// period of 250 and calls 100 ms apart the phase falls from 250 to 150 to 50, flips on the third
// call and restarts at 250; the overshoot is not carried over.
bool CFenGuiElement::Update() {
  if (m_dwBlinkLeft == 0) return true;
  const DWORD dwNow = GetTickCount();
  // Unsigned subtraction stays right when GetTickCount wraps. The cap lets a long stall use up
  // only 100 ms of the blink.
  const DWORD dwElapsed = std::min<DWORD>(dwNow - m_dwLastBlink, 100);
  m_dwLastBlink = dwNow;
  if (dwElapsed >= m_dwBlinkLeft) {
    m_dwBlinkLeft = 0;
    Clear(FENGUI_BLINKPHASE);
    Set(FENGUI_DIRTY);
    return true;
  }
  m_dwBlinkLeft -= dwElapsed;
  if (static_cast<int>(dwElapsed) >= m_nBlinkPhaseLeft) {
    m_dwFlags ^= FENGUI_BLINKPHASE;
    Set(FENGUI_DIRTY);
    m_nBlinkPhaseLeft = m_nBlinkPeriod;
  } else {
    m_nBlinkPhaseLeft -= static_cast<int>(dwElapsed);
  }
  return true;
}

bool CFenGuiElement::PlaySound(bool bHover) {
  if (!m_pSoundBank || m_nSoundIndex == 0) return false;
  if (bHover) return true;
  return m_pSoundBank->Play(m_nSoundIndex, 0);
}

void CFenGuiElement::SetRect(const RECT& rc, bool bRecentre) {
  m_rc = rc;
  if (bRecentre) {
    m_nCenterX = rc.left + (rc.right - rc.left) / 2;
    m_nCenterY = rc.top + (rc.bottom - rc.top) / 2;
  }
}

void CFenGuiElement::MoveTo(int x, int y, bool bMoveRect) {
  if (bMoveRect) {
    // The rectangle shifts by the centre's travel and keeps its size: from centre (50, 20) to (60,
    // 15) it moves by 10 and -5.
    const int dx = x - m_nCenterX, dy = y - m_nCenterY;
    m_rc.left += dx, m_rc.right += dx, m_rc.top += dy, m_rc.bottom += dy;
  }
  m_nCenterX = x, m_nCenterY = y;
}

bool CFenGuiElement::PostCommand(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The message is queued, so posting does not run its handler in the middle of the calling
  // method. Without a window the result is false.
  return m_hWnd && PostMessageA(m_hWnd, msg, wParam, lParam);
}

void CFenGuiElement::StopBlink() {
  m_dwBlinkLeft = 0;
  Clear(FENGUI_BLINKPHASE);
  Set(FENGUI_DIRTY);
}

int CFenGuiElement::InterpolateLinear(DWORD tA, DWORD tB, int vA, int vB, DWORD t) {
  // Signed differences keep the order right when the tick count wraps, as long as the times lie
  // within 2^31 of each other. Equal tA and tB always take one of these two returns, so the
  // division never sees zero. Times 1000 to 1200 with values 10 to 50 give 10 + 50 * 40 / 200 = 20
  // at 1050.
  if (static_cast<int32_t>(t - tA) <= 0) return vA;
  if (static_cast<int32_t>(t - tB) >= 0) return vB;
  const long long nSpan = static_cast<int32_t>(tB - tA);
  return vA + static_cast<int>(static_cast<long long>(static_cast<int32_t>(t - tA)) * (vB - vA) / nSpan);
}

// ---- push button --------------------------------------------------------------------------

void CFenGuiButton::Reset() {
  CFenGuiElement::Reset();
  m_nCommand = 0;
  m_nPressed = 0;
}

bool CFenGuiButton::Init(int nId, const RECT& rc, int nCommand, int nSoundIndex, DWORD dwFlags) {
  m_nCommand = nCommand;
  m_nPressed = 0;
  return CFenGuiElement::Init(nId, rc, nSoundIndex, dwFlags);
}

bool CFenGuiButton::OnLButtonDown(WPARAM, int, int) {
  m_nPressed = 1;
  Set(FENGUI_DIRTY);
  return true;
}

void CFenGuiButton::OnFocus(bool bGained) {
  // Losing focus lifts the button without sending its command, which only OnButtonUp posts.
  m_nPressed = bGained ? 1 : 0;
  Set(FENGUI_DIRTY);
}

bool CFenGuiButton::OnButtonUp(WPARAM, int, int) {
  PlaySound(false);
  PostCommand(WM_COMMAND, static_cast<WPARAM>(m_nCommand), 0);
  m_nPressed = 0;
  Set(FENGUI_DIRTY);
  return true;
}

// ---- check box ----------------------------------------------------------------------------

void CFenGuiCheckBox::Reset() {
  CFenGuiElement::Reset();
  m_nUncheckedCommand = m_nCheckedCommand = 0;
  m_nState = m_nStateBefore = 0;
  m_bPressed = 0;
}

bool CFenGuiCheckBox::Init(int nId, const RECT& rc, int nUncheckedCommand, int nCheckedCommand, int nSoundIndex,
                           DWORD dwFlags) {
  // The checked state is not touched here, so a value given to SetState earlier survives Init.
  m_nUncheckedCommand = nUncheckedCommand;
  m_nCheckedCommand = nCheckedCommand;
  return CFenGuiElement::Init(nId, rc, nSoundIndex, dwFlags);
}

bool CFenGuiCheckBox::OnLButtonDown(WPARAM, int, int) {
  // The box reads as checked while held down, so the real state is kept aside for OnButtonUp and
  // OnFocus.
  m_nStateBefore = m_nState;
  m_nState = 1;
  m_bPressed = 1;
  Set(FENGUI_DIRTY);
  return true;
}

bool CFenGuiCheckBox::OnButtonUp(WPARAM, int, int) {
  // Decides on the state from before the press, since the press has set m_nState to 1. With
  // FENGUI_NOUNCHECK a checked box stays checked and posts nothing. A command of 0 changes the
  // state without sound or message.
  if (m_nStateBefore == 0) {
    m_nState = 1;
    if (m_nCheckedCommand) {
      PlaySound(false);
      PostCommand(WM_COMMAND, static_cast<WPARAM>(m_nCheckedCommand), 0);
    }
  } else if (!Has(FENGUI_NOUNCHECK)) {
    m_nState = 0;
    if (m_nUncheckedCommand) {
      PlaySound(false);
      PostCommand(WM_COMMAND, static_cast<WPARAM>(m_nUncheckedCommand), 0);
    }
  } else {
    m_nState = m_nStateBefore;
  }
  Set(FENGUI_DIRTY);
  m_bPressed = 0;
  return true;
}

void CFenGuiCheckBox::OnFocus(bool bGained) {
  // Losing focus during a press cancels it. Without the m_bPressed test an old m_nStateBefore
  // could overwrite a state set since.
  if (!bGained && m_bPressed) {
    m_nState = m_nStateBefore;
    m_bPressed = 0;
  }
  Set(FENGUI_DIRTY);
}

bool CFenGuiCheckBox::SetState(int nState) {
  // Posts no command, so code can set the box without triggering its command handler.
  if (nState == m_nState) return true;
  if (nState != 0 && nState != 1) return false;
  m_nState = nState;
  Set(FENGUI_DIRTY);
  return true;
}

// ---- slider -------------------------------------------------------------------------------

void CFenGuiSlider::Reset() {
  CFenGuiElement::Reset();
  // Here -1 means that nothing is posted; the check box uses 0 for that.
  m_nPressCommand = m_nChangeCommand = m_nReleaseCommand = -1;
  m_nStartX = m_nStartY = m_nEndX = m_nEndY = 0;
  m_nMin = m_nMax = 0;
  m_nThumbX = m_nThumbY = 0;
  m_nThumbW = m_nThumbH = m_nThumbHalfW = m_nThumbHalfH = 0;
  m_nDragging = 0;
  m_nGrabX = m_nGrabY = 0;
  m_hClip = nullptr;
  m_nValue = 0;
}

bool CFenGuiSlider::Init(int nId, const RECT& rc, int nPressCommand, int nChangeCommand, int nReleaseCommand,
                         int nStartX, int nStartY, int nEndX, int nEndY, int nMin, int nMax, int nValue, int nThumbW,
                         int nThumbH, HWND hClip, int nSoundIndex, DWORD dwFlags) {
  if (!CFenGuiElement::Init(nId, rc, nSoundIndex, dwFlags)) return false;
  // The track needs two distinct ends to have a direction, and the range at least two values. On
  // failure the base part is already initialised, while the slider's own fields keep their old
  // contents.
  if ((nStartX == nEndX && nStartY == nEndY) || nMin >= nMax || nThumbW <= 0 || nThumbH <= 0) return false;
  m_nPressCommand = nPressCommand, m_nChangeCommand = nChangeCommand, m_nReleaseCommand = nReleaseCommand;
  m_nStartX = nStartX, m_nStartY = nStartY, m_nEndX = nEndX, m_nEndY = nEndY;
  m_nMin = nMin, m_nMax = nMax;
  m_nThumbW = nThumbW, m_nThumbH = nThumbH, m_nThumbHalfW = nThumbW / 2, m_nThumbHalfH = nThumbH / 2;
  m_hClip = hClip;
  m_nDragging = 0;
  SetValue(nValue);
  return true;
}

void CFenGuiSlider::SetValue(int nValue) {
  m_nValue = std::clamp(nValue, m_nMin, m_nMax);
  // Pixels and values are both counted inclusively, and the thumb goes to the start of its value's
  // slice. On a track from 0 to 99 with range 0 to 9, value 3 gives 100 * 3 / 10 = 30 and value 9
  // gives 90.
  const long long nSteps = static_cast<long long>(m_nMax) - m_nMin + 1;
  const long long nAt = static_cast<long long>(m_nValue) - m_nMin;
  auto axis = [&](int nStart, int nEnd) {
    if (nStart == nEnd) return nStart;
    const long long nOffset = (std::llabs(static_cast<long long>(nEnd) - nStart) + 1) * nAt / nSteps;
    return static_cast<int>(nEnd > nStart ? nStart + nOffset : nStart - nOffset);
  };
  m_nThumbX = axis(m_nStartX, m_nEndX);
  m_nThumbY = axis(m_nStartY, m_nEndY);
}

void CFenGuiSlider::SetPosition(int x, int y) {
  // The track is followed along x when its ends differ there, otherwise along y; the other thumb
  // coordinate stays put. On a track from 0 to 99 with range 0 to 9, point 57 gives value 10 * 57
  // / 100 = 5, and the thumb stays at 57 instead of snapping to 50.
  const bool bX = m_nStartX != m_nEndX;
  const int nStart = bX ? m_nStartX : m_nStartY, nEnd = bX ? m_nEndX : m_nEndY;
  const int nPoint = bX ? x : y;
  const bool bUp = nEnd > nStart;
  int nThumb;
  if (bUp ? nPoint <= nStart : nPoint >= nStart) {
    nThumb = nStart;
    m_nValue = m_nMin;
  } else if (bUp ? nPoint >= nEnd : nPoint <= nEnd) {
    nThumb = nEnd;
    m_nValue = m_nMax;
  } else {
    nThumb = nPoint;
    m_nValue = static_cast<int>(m_nMin + (static_cast<long long>(m_nMax) - m_nMin + 1) *
                                             std::llabs(static_cast<long long>(nPoint) - nStart) /
                                             (std::llabs(static_cast<long long>(nEnd) - nStart) + 1));
  }
  (bX ? m_nThumbX : m_nThumbY) = nThumb;
}

bool CFenGuiSlider::OnLButtonDown(WPARAM, int x, int y) {
  if (m_nPressCommand != -1) PostCommand(WM_COMMAND, static_cast<WPARAM>(m_nPressCommand), 0);
  // The mouse position is relative to m_rc, while the thumb and track share the coordinates of
  // m_rc itself.
  const int px = m_rc.left + x, py = m_rc.top + y;
  Set(FENGUI_DIRTY);
  m_nDragging = 1;
  const bool bOnThumb = px >= m_nThumbX - m_nThumbHalfW && px <= m_nThumbX + m_nThumbHalfW &&
                        py >= m_nThumbY - m_nThumbHalfH && py <= m_nThumbY + m_nThumbHalfH;
  if (!bOnThumb) SetPosition(px, py);
  // Keeps the thumb from jumping to the cursor: a press at 53 on a thumb at 50 stores 3, and a
  // move to 60 then puts the thumb at 57. ClipCursorToTrack reads the offset, so it is called
  // afterwards.
  m_nGrabX = px - m_nThumbX;
  m_nGrabY = py - m_nThumbY;
  ClipCursorToTrack();
  return true;
}

bool CFenGuiSlider::OnMouseMove(WPARAM, int x, int y) {
  if (!m_nDragging) return false;
  const int nOldX = m_nThumbX, nOldY = m_nThumbY;
  SetPosition(m_rc.left + x - m_nGrabX, m_rc.top + y - m_nGrabY);
  // Compares pixels, not values, so a move that leaves the value unchanged still posts the change
  // command.
  if (m_nThumbX != nOldX || m_nThumbY != nOldY) {
    Set(FENGUI_DIRTY);
    if (m_nChangeCommand != -1) PostCommand(WM_COMMAND, static_cast<WPARAM>(m_nChangeCommand), 0);
  }
  return true;
}

bool CFenGuiSlider::OnButtonUp(WPARAM, int, int) {
  if (!m_nDragging) return false;
  if (m_nReleaseCommand != -1) PostCommand(WM_COMMAND, static_cast<WPARAM>(m_nReleaseCommand), 0);
  m_nDragging = 0;
  Set(FENGUI_DIRTY);
  ReleaseClip();
  return true;
}

void CFenGuiSlider::OnFocus(bool bGained) {
  // The cursor has to be freed here too, or it would stay confined after the drag is dropped. No
  // release command is posted, and the value stays where the drag left it.
  if (!bGained && m_nDragging) {
    ReleaseClip();
    m_nDragging = 0;
  }
  Set(FENGUI_DIRTY);
}

void CFenGuiSlider::ClipCursorToTrack() {
  if (!m_hClip) return;
  RECT r = m_rc;
  // Thumb plus grab offset is the point of the press. A vertical track pins the cursor to a narrow
  // strip there, so a press at x 53 gives 52 to 54, while y keeps the element's full extent; a
  // horizontal track does the reverse.
  if (m_nStartX == m_nEndX) {
    r.left = m_nThumbX + m_nGrabX - 1;
    r.right = m_nThumbX + m_nGrabX + 1;
  } else if (m_nStartY == m_nEndY) {
    r.top = m_nThumbY + m_nGrabY - 1;
    r.bottom = m_nThumbY + m_nGrabY + 1;
  }
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ClientToScreen(m_hClip, &a);
  ClientToScreen(m_hClip, &b);
  const RECT rcScreen{a.x, a.y, b.x, b.y};
  ClipCursor(&rcScreen);
}

void CFenGuiSlider::ReleaseClip() {
  // Without a clip window this slider confined nothing, so a limit set elsewhere is left alone.
  if (m_hClip) ClipCursor(nullptr);
}
