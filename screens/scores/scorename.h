// The score name dialog: over the play screen the player types the name a finished level's result
// is kept under; over any other screen it sends the local tables to the leader boards and fetches
// the online ones (or, with world records off, closes at once).
#pragma once

#include <cstddef>
#include <cstdint>

#include "screens/msgbox/msgbox.h"

constexpr int kCmdScoreNameClosed = 42066;
constexpr int kCmdWorldRecordsOn = 42099, kCmdWorldRecordsOff = 42100;

// The typed name, kept as code points and as the UTF-8 text that is drawn and stored.
class CScoreNameEntry {
 public:
  static constexpr int kMaxChars = 128;
  static constexpr size_t kMaxBytes = 128;  // the UTF-8 text stays below this

  void Clear();
  void SetMaxChars(int n) { m_nMaxChars = n < 1 ? 1 : n > kMaxChars ? kMaxChars : n; }
  // Starts from a stored name (cut to the limits).
  void SetText(const char* pszUtf8);
  // Backspace removes the last character, other control characters are ignored, and a character
  // that would pass a limit is not taken. True when the name changed.
  bool InsertChar(uint32_t nChar);
  const char* GetText() const { return m_szText; }
  int GetLength() const { return m_nCount; }

 private:
  bool Rebuild(int nCount);
  uint32_t m_aChars[kMaxChars] = {};
  int m_nCount = 0;
  int m_nMaxChars = kMaxChars;
  char m_szText[kMaxBytes] = {};
};

class CScoreNameState : public CMessageBoxState {
 public:
  bool Init(int nId, int a, int b, int c) override;
  void Term() override;
  bool Update() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnChar(WPARAM wParam, LPARAM lParam) override;
  bool OnImeChar(WPARAM wParam, LPARAM lParam) override;
  bool OnUniChar(WPARAM wParam, LPARAM lParam) override;
  bool OnImeStartComposition(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
  bool OnImeEndComposition(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool CreateButtons() override;
  bool DrawBox(bool bRedraw) override;

  bool IsPosting() const { return m_bPosting; }
  bool IsClosing() const { return m_bClosing; }
  bool IsCheaterBox() const { return m_bCheater; }
  bool IsFailureBox() const { return m_bFinished; }
  const char* GetName() const { return m_Name.GetText(); }
  // Feeds one character as typing does.
  bool InsertChar(uint32_t nChar);

 private:
  void Accept();
  void Close(int nPressed);
  void StartSequence();
  void RunSequence();
  void ShowFailure();
  void DrawName();
  bool DrawField();
  void SetCursor(bool bShown);

  CScoreNameEntry m_Name;
  bool m_bCursorShown = false, m_bCursorDisabled = false, m_bComposing = false;
  int m_nBlinkTime = 0;
  bool m_bPosting = false, m_bSequence = false, m_bFinished = false, m_bClosing = false, m_bCheater = false;
  bool m_bDialog = false;  // the box was opened (the closing path never opens it)
  int64_t m_nSequenceStart = 0;
  int m_nStep = 0;
  int m_anResults[24] = {};
  int m_nAnimFrame = 5;
  int64_t m_nAnimTime = 0;
};

void InstallScoreStates();
