// The e-mail dialog offered once per installation: an address field with Submit and No thanks; a
// valid address is kept in the settings and, when the player submitted it, posted to the service.
#pragma once

#include <cstddef>

#include "screens/msgbox/msgbox.h"

class CFenServerPost;

constexpr int kCmdEmailAnswer = 42085, kCmdEmailDialog = 42086;
constexpr int kCmdEmailNoThanks = 42102, kCmdEmailSubmit = 42103;

// The address as typed, with the blinking mark "_" at its end while it shows.
class CEmailField {
 public:
  static constexpr size_t kMaxLength = 79;

  void Clear() { m_nLength = 0, m_szText[0] = 0, m_bMark = false; }
  void ShowMark(bool bShown);
  bool IsMarkShown() const { return m_bMark; }
  // Backspace removes the last typed character (never the mark); characters 32..126 are added
  // while there is room. True when the address changed.
  bool OnChar(unsigned nChar);
  // The text as drawn (with the mark) and the address alone.
  const char* GetShown() const { return m_szText; }
  void GetAddress(char* pszOut, size_t nSize) const;

 private:
  char m_szText[kMaxLength + 1] = {};
  size_t m_nLength = 0;  // with the mark
  bool m_bMark = false;
};

class CEmailCaptureState : public CMessageBoxState {
 public:
  bool Init(int nId, int a, int b, int c) override;
  bool Update() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnChar(WPARAM wParam, LPARAM lParam) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool DrawBox(bool bRedraw) override;

  const CEmailField& GetField() const { return m_Field; }
  static void Show(bool bDim);

 private:
  void Close(int nAnswer);
  bool DrawAddress();
  void ShowAddress();

  CEmailField m_Field;
  int m_nBlinkTime = 0;
};

// Shows the dialog when the build asks for it, and remembers that it was shown.
void OpenEmailDialogOnce();
// The body of the post: the build's text with the address, percent-encoded, in place of its one
// "%s"; every other "%" stays as it is, so the setting cannot make the body read anything else.
bool BuildEmailPostBody(const char* pszTemplate, const char* pszAddress, char* pszOut, size_t nSize);
// Posts the stored address after the dialog's Submit; false when nothing was posted.
bool PostEmailAddress(int nAnswer, CFenServerPost* pPost);

void InstallEmailCaptureState();
