// The log file every part of the program writes its lifecycle lines to while logging is on,
// and the debugger trace.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

class CLog {
 public:
  CLog() = default;
  ~CLog();
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  // False when already open. A null path gives an open log without a file (it writes nothing).
  bool Open(const char* pszPath, bool bFlush, bool bLineBuffer);
  void Close();
  bool IsOpen() const { return m_bOpen; }
  // Writes one formatted text as a unit; false when closed or formatting failed.
  bool Print(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
  bool PrintV(const char* pszFormat, va_list args);
  // The text of the last Print when a line buffer was asked for at Open.
  const char* GetLineBuffer() const { return m_pLineBuffer ? m_pLineBuffer.get() : ""; }
  const char* GetPath() const { return m_szPath; }

  static constexpr int kLineBufferSize = 10240;

 private:
  bool m_bOpen = false;
  FILE* m_pFile = nullptr;
  std::mutex m_cs;
  bool m_bFlush = false;
  char m_szPath[256] = {};
  std::unique_ptr<char[]> m_pLineBuffer;
};

extern CLog g_Log;

// Formats into 512 characters and sends the text to the debugger output (stderr here), only when
// FEN_TRACE is set in the environment, so that runs stay quiet by default.
void DebugTrace(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
