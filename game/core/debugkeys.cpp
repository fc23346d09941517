/*
 * Collects typed keys in a buffer and compares the whole buffer with a table of codes; a match
 * posts the code's command, which the window handles later from its message queue. Init must run
 * first, as it sets the window and fills the table. Save and Load carry just the help flag.
 */
#include "game/core/debugkeys.h"

#include <cstring>

#include "game/core/gamecmds.h"
#include "platform/win/winmsg.h"
#include "platform/sys/wintime.h"

bool CDebugKeys::Init(HWND hWnd) {
  // Clear resets the window and the entry count, so it has to come before both are set.
  Clear();
  m_hWnd = hWnd;
  Fill();
  return true;
}

void CDebugKeys::Clear() {
  m_hWnd = nullptr;
  m_szTyped[0] = 0;
  m_nTyped = 0;
  m_dwLastKey = 0;
  m_nDevHelp = 0;
  m_nCount = 0;
}

// These are cheats of a single-player game for the developers, not access control.
void CDebugKeys::Fill() {
  static const CDebugKeyEntry kTable[] = {
      {"ZUKMARQ", kCmdTitle, 1}, {"ZUKTEVN", kCmdTitle, 1}, {"ZUKQXR", 44150, 1},    {"ZUKJMV", 45021, 1},
      {"ZUKDRAWSELF", 44151, 1}, {"ZUKDRAW7", 44152, 1},    {"ZUKDRAW8", 44153, 1},  {"ZUKDRAW5", 44154, 1},
      {"ZUKDRAW6", 44155, 1},    {"ZUKWETS", 42040, 1},     {"ZUKNATVONE", 42039, 0}, {"ZUKMODXQV", 44056, 0},
      {"ZUKWRAPUP", 44204, 0},   {"ZUKOMEGAS", 44205, 0},   {"ZUKBMB", 45234, 0},    {"ZUKFWDTOWNS", 45242, 0},
      {"ZUKBAKTOWNS", 45243, 0}, {"ZUKGOLDQ", 45245, 0},    {"ZUKSTOKQ", 45246, 0},  {"ZUKWQPA", 45256, 0},
  };
  for (const CDebugKeyEntry& e : kTable) Add(e.szCode, e.nCommand, e.nFlags);
}

// Entries beyond kMaxEntries are dropped, and a code is cut to 31 characters.
void CDebugKeys::Add(const char* pszCode, int nCommand, int nFlags) {
  if (m_nCount >= kMaxEntries || !pszCode) return;
  CDebugKeyEntry& e = m_aEntries[m_nCount++];
  size_t n = strnlen(pszCode, sizeof e.szCode - 1);
  std::memcpy(e.szCode, pszCode, n);
  e.szCode[n] = 0;
  e.nCommand = nCommand;
  e.nFlags = nFlags;
}

void CDebugKeys::OnKey(UINT nVirtualKey) {
  if (nVirtualKey < 48 || nVirtualKey > 90) {
    m_nTyped = 0;
    m_szTyped[0] = 0;
    return;
  }
  DWORD now = GetTickCount();
  // The unsigned difference survives the tick counter's wrap: 0x100 - 0xFFFFFF00 is 512 ms. The
  // length limit lets the text reach 201 characters, well inside the 256-byte buffer.
  if (now - m_dwLastKey > kMaxGapMs || m_nTyped > 200) {
    m_nTyped = 0;
    m_szTyped[0] = 0;
  }
  m_szTyped[m_nTyped++] = static_cast<char>(nVirtualKey);
  m_szTyped[m_nTyped] = 0;
  m_dwLastKey = now;
  if (m_nTyped < kMinLength) return;
  // The match is exact, so a stray key in front spoils a code until a pause or a key outside the
  // range empties the text.
  const CDebugKeyEntry* e = Find(m_szTyped);
  if (!e || e->nCommand <= 0) return;  // the text stays: a longer code may still match
  PostMessageA(m_hWnd, WM_COMMAND, static_cast<WPARAM>(e->nCommand), 0);
  if (!(e->nFlags & 1)) m_nDevHelp = 1;
  m_nTyped = 0;
  m_szTyped[0] = 0;
}

const CDebugKeyEntry* CDebugKeys::Find(const char* pszText) const {
  if (!pszText) return nullptr;
  for (int i = 0; i < m_nCount; ++i) {
    if (std::strcmp(m_aEntries[i].szCode, pszText) == 0) return &m_aEntries[i];
  }
  return nullptr;
}

uint8_t* CDebugKeys::Save(uint8_t* pPos) const {
  if (!pPos) return nullptr;
  uint32_t v = static_cast<uint32_t>(m_nDevHelp);
  for (int i = 0; i < 4; ++i) pPos[i] = static_cast<uint8_t>(v >> (8 * i));
  return pPos + 4;
}

const uint8_t* CDebugKeys::Load(const uint8_t* pPos) {
  if (!pPos) return nullptr;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(pPos[i]) << (8 * i);
  // Any nonzero word is brought back to 1.
  m_nDevHelp = v != 0 ? 1 : 0;
  return pPos + 4;
}
