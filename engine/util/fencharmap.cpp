#include "engine/util/fencharmap.h"

namespace {

// Each line is matched against "0x" 4 hex digits "," "0x" 4 hex digits; bytes that do not fit the
// next position are skipped, so decoration and comments around the numbers do not matter.
bool FitsPosition(int nPosition, char c) {
  bool bHex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  switch (nPosition) {
    case 0:
    case 7:
      return c == '0';
    case 1:
    case 8:
      return c == 'x';
    case 6:
      return c == ',';
    default:
      return bHex;
  }
}

unsigned HexValue(char c) { return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(c - 'a' + 10); }

unsigned HexWord(const char* p) {
  return (HexValue(p[0]) << 12) | (HexValue(p[1]) << 8) | (HexValue(p[2]) << 4) | HexValue(p[3]);
}

}  // namespace

void CCharMap::Reset() {
  for (size_t i = 0; i < kSize; i++) m_aMap[i] = static_cast<uint16_t>(i);
}

bool CCharMap::LoadFromBuffer(const void* pData, size_t nSize) {
  if (!pData || nSize == 0) return false;
  const char* p = static_cast<const char*>(pData);
  char aLine[13];
  int nPosition = 0;
  bool bDone = false;  // the line's mapping is complete; the rest of it is ignored
  for (size_t i = 0; i < nSize; i++) {
    char c = p[i];
    if (c == '\r' || c == '\n') {
      nPosition = 0;
      bDone = false;
      continue;
    }
    if (bDone || c == ' ' || c == '\t') continue;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!FitsPosition(nPosition, c)) continue;
    aLine[nPosition++] = c;
    if (nPosition == 13) {
      m_aMap[HexWord(aLine + 2)] = static_cast<uint16_t>(HexWord(aLine + 9));
      bDone = true;
    }
  }
  return true;
}
