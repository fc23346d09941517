/*
 * Looks texts up by key in the merged g_GameInfo and copies them, cut to size, into the caller's
 * buffer. The loaders at the end fill a caller's info from a data file, putting its localised
 * block in first.
 */
#include "game/text/gametext.h"

#include <cstring>
#include <new>

#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"

CFenInfo g_GameInfo;

namespace {

// The size must be at least 1, since size - 1 would wrap at 0; callers check that. "abcdef" into 4
// bytes gives "abc" and returns 3. The cut counts bytes, not characters.
size_t CopyCut(char* out, size_t size, const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  if (n >= size) n = size - 1;
  if (n) std::memmove(out, text, n);
  out[n] = 0;
  return n;
}

}  // namespace

int GetText(const char* pszKey, char* pszBuffer, int nSize, const char* pszDefault) {
  if (!pszBuffer || nSize <= 0) return 0;
  // The default goes in first, so a null key returns 0 but still leaves it in the buffer.
  CopyCut(pszBuffer, static_cast<size_t>(nSize), pszDefault);
  if (!pszKey) return 0;
  const char* text = g_GameInfo.GetStringWhere("string", "ID", pszKey, "val", pszDefault, true);
  if (!text) return 0;
  return static_cast<int>(CopyCut(pszBuffer, static_cast<size_t>(nSize), text));
}

char* CopyText(char* pszBuffer, size_t nSize, const char* pszKey) {
  if (!pszBuffer || !pszKey || nSize == 0) return nullptr;
  char work[256];
  GetText(pszKey, work, 255, "");
  CopyCut(pszBuffer, nSize, work);
  return pszBuffer;
}

const char* GetInfoText(char* pszBuffer, int nSize, const char* pszSection, const char* pszKey,
                        const char* pszDefault) {
  if (!pszBuffer || nSize < 1) return nullptr;
  pszBuffer[0] = 0;
  const char* text = g_GameInfo.GetStringWhere(pszSection, nullptr, nullptr, pszKey, pszDefault, true);
  CopyCut(pszBuffer, static_cast<size_t>(nSize), text);
  return pszBuffer;
}

// Rebuilt in place, so pointers to g_GameInfo stay usable.
void ResetGameInfo() {
  g_GameInfo.~CFenInfo();
  new (&g_GameInfo) CFenInfo();
}

namespace {

void LoadLocalisedBlock(CFenInfo& info, const char* pszName) {
  if (!g_LanguageMeta.bActive || !g_LanguageMeta.szMetaFile[0]) return;
  info.Load(pszName, g_LanguageMeta.bLoose ? nullptr : &g_RezFileLoader, g_LanguageMeta.szMetaFile);
}

}  // namespace

bool LoadInfoFile(CFenInfo& info, const char* pszName) {
  if (!pszName || !*pszName) return false;
  // The localised block is optional: its result is ignored and the file's own load decides the
  // return value.
  LoadLocalisedBlock(info, pszName);
  return info.Load(pszName, &g_RezFileLoader, nullptr);
}

bool LoadInfoFileAs(CFenInfo& info, const char* pszName, const char* pszPlainPath) {
  if (!pszName || !*pszName || !pszPlainPath) return false;
  LoadLocalisedBlock(info, pszName);
  return info.Load(pszPlainPath, nullptr, nullptr);
}
