// A one-line text field with a blinking caret for the screens where the player types a name or an
// address. It keeps the text and the caret; the owning screen passes it the characters it
// accepts, activates the focused field and draws it whenever it has changed.
#pragma once

#include <cstdint>

class CTextEntry {
 public:
  static constexpr int kBufferSize = 512;
  // Room is left for the terminator and the caret character.
  static constexpr int kMaxChars = kBufferSize - 2;

  CTextEntry() { Clear(); }

  // Every field zero, both buffers empty.
  void Clear();
  // A longer maximum than kMaxChars is cut to it, a negative one to 0. The caret stays hidden and
  // the field inactive until the owner activates it; changed is set. True.
  bool Start(int nId, int nX, int nY, int nMaxChars, uint32_t nBlinkMs);
  // The text is 8-bit (the Windows-1252 bytes of the window's character messages). False when the
  // maximum is reached; a NUL byte appends nothing but still counts as typing.
  bool AddChar(char c);
  // False when the text is empty.
  bool Backspace();
  // Called every frame: toggles the caret once its time has come (the tick count may wrap).
  void UpdateCaret();
  // The text with "_" after it while the field is active and the caret shown, else the text.
  const char* GetDisplayText();
  const char* GetText() const { return m_szText; }

  int m_nId;
  int m_nMaxChars;
  uint32_t m_nBlinkMs;
  char m_szText[kBufferSize];
  char m_szDisplay[kBufferSize];
  uint32_t m_dwNextToggle;
  bool m_bCaretShown;
  bool m_bActive;   // set by the owner on the field that takes the keys
  bool m_bChanged;  // cleared by the owner once it has drawn the field
  int m_nX;
  int m_nY;

 private:
  void ShowCaret();
  void ToggleCaret();
};
