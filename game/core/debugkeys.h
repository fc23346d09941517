// Secret key sequences typed in the play state: each posts its command to the window.
#pragma once

#include <cstdint>

#include "platform/win/windef.h"

struct CDebugKeyEntry {
  char szCode[32];
  int nCommand;
  int nFlags;  // bit 0: using it does not mark the game as one with developer help
};

class CDebugKeys {
 public:
  static constexpr int kMaxEntries = 32;
  static constexpr DWORD kMaxGapMs = 1500;
  static constexpr int kMinLength = 5;

  bool Init(HWND hWnd);
  void Clear();
  void Add(const char* pszCode, int nCommand, int nFlags);
  // Collects one key; digits and letters (48..90) build the text, anything else empties it.
  void OnKey(UINT nVirtualKey);
  const CDebugKeyEntry* Find(const char* pszText) const;
  // The developer-help flag as one little-endian word; null in gives null out.
  uint8_t* Save(uint8_t* pPos) const;
  const uint8_t* Load(const uint8_t* pPos);

  bool HasDevHelp() const { return m_nDevHelp != 0; }
  int GetCount() const { return m_nCount; }
  const char* GetTyped() const { return m_szTyped; }

 private:
  void Fill();

  HWND m_hWnd = nullptr;
  CDebugKeyEntry m_aEntries[kMaxEntries] = {};
  char m_szTyped[256] = {};
  int m_nTyped = 0;
  DWORD m_dwLastKey = 0;
  int m_nDevHelp = 0;
  int m_nCount = 0;
};
