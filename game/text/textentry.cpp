#include "game/text/textentry.h"

#include <cstdio>
#include <cstring>

#include "platform/sys/wintime.h"

void CTextEntry::Clear() {
  m_nId = 0;
  m_nMaxChars = 0;
  m_nBlinkMs = 0;
  std::memset(m_szText, 0, sizeof m_szText);
  std::memset(m_szDisplay, 0, sizeof m_szDisplay);
  m_dwNextToggle = 0;
  m_bCaretShown = m_bActive = m_bChanged = false;
  m_nX = m_nY = 0;
}

bool CTextEntry::Start(int nId, int nX, int nY, int nMaxChars, uint32_t nBlinkMs) {
  Clear();
  m_nId = nId;
  m_nX = nX;
  m_nY = nY;
  // Both buffers are fixed; a larger maximum would let the text run past them.
  m_nMaxChars = nMaxChars < 0 ? 0 : (nMaxChars > kMaxChars ? kMaxChars : nMaxChars);
  m_nBlinkMs = nBlinkMs;
  // The first caret toggle is due at once.
  m_dwNextToggle = GetTickCount();
  m_szText[0] = 0;
  m_bChanged = true;
  return true;
}

bool CTextEntry::AddChar(char c) {
  size_t n = std::strlen(m_szText);
  if (static_cast<int>(n) >= m_nMaxChars) return false;
  if (c) {
    m_szText[n] = c;
    m_szText[n + 1] = 0;
  }
  ShowCaret();
  return true;
}

bool CTextEntry::Backspace() {
  size_t n = std::strlen(m_szText);
  if (!n) return false;
  m_szText[n - 1] = 0;
  ShowCaret();
  return true;
}

void CTextEntry::UpdateCaret() {
  DWORD now = GetTickCount();
  // Signed distance, so a tick count that wraps past zero still reaches the toggle time.
  if (static_cast<int32_t>(now - m_dwNextToggle) < 0) return;
  ToggleCaret();
  m_dwNextToggle = now + m_nBlinkMs;
}

const char* CTextEntry::GetDisplayText() {
  if (!m_bActive || !m_bCaretShown) return m_szText;
  std::snprintf(m_szDisplay, sizeof m_szDisplay, "%.510s_", m_szText);
  return m_szDisplay;
}

void CTextEntry::ShowCaret() {
  m_bCaretShown = true;
  m_dwNextToggle = GetTickCount() + m_nBlinkMs;
  m_bChanged = true;
}

void CTextEntry::ToggleCaret() {
  m_bCaretShown = !m_bCaretShown;
  m_bChanged = true;
}
