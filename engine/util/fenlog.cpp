/*
 * Keeps a log with two optional outputs, an appended file and a buffer of the last text, plus a
 * separate stderr trace. Open sets up the outputs, Print passes its arguments to PrintV, which
 * writes under the mutex, and Close releases both, after which Open may be called again.
 */
#include "engine/util/fenlog.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

CLog g_Log;

CLog::~CLog() { Close(); }

bool CLog::Open(const char* pszPath, bool bFlush, bool bLineBuffer) {
  if (m_bOpen) return false;
  m_szPath[0] = 0;
  if (pszPath) {
    std::strncpy(m_szPath, pszPath, sizeof(m_szPath) - 1);
    m_szPath[sizeof(m_szPath) - 1] = 0;
  }
  m_bFlush = bFlush;
  if (bLineBuffer) {
    m_pLineBuffer = std::make_unique<char[]>(kLineBufferSize);
    m_pLineBuffer[0] = 0;
  }
  if (m_szPath[0]) m_pFile = std::fopen(m_szPath, "a+");
  m_bOpen = true;
  return true;
}

void CLog::Close() {
  if (!m_bOpen) return;
  m_bOpen = false;
  std::lock_guard<std::mutex> lock(m_cs);  // a writer in progress finishes first
  if (m_pFile) std::fclose(m_pFile);
  m_pFile = nullptr;
  m_pLineBuffer.reset();
}

bool CLog::PrintV(const char* pszFormat, va_list args) {
  if (!m_bOpen || !pszFormat) return false;
  std::lock_guard<std::mutex> lock(m_cs);
  // Close may have run while this call waited for the mutex.
  if (!m_bOpen) return false;
  int rc = 0;
  if (m_pFile) {
    va_list copy;
    // vfprintf uses up the list it is given, and the line buffer below still needs args.
    va_copy(copy, args);
    rc = std::vfprintf(m_pFile, pszFormat, copy);
    va_end(copy);
    if (m_bFlush) {
      // Reopening puts every line on the disk even if the program dies right after.
      std::fclose(m_pFile);
      m_pFile = std::fopen(m_szPath, "a+");
    }
  }
  if (m_pLineBuffer) rc = std::vsnprintf(m_pLineBuffer.get(), kLineBufferSize, pszFormat, args);
  return rc >= 0;
}

bool CLog::Print(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  bool ok = PrintV(pszFormat, args);
  va_end(args);
  return ok;
}

void DebugTrace(const char* pszFormat, ...) {
  // The environment is read once, at the first call; later changes have no effect.
  static const bool bOn = std::getenv("FEN_TRACE") != nullptr;
  if (!bOn || !pszFormat) return;
  char text[512];
  va_list args;
  va_start(args, pszFormat);
  std::vsnprintf(text, sizeof(text), pszFormat, args);
  va_end(args);
  std::fputs(text, stderr);
}
