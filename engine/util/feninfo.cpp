/*
 * Parses texts of "[type]" headers and "key=value" lines into lists of types, their section
 * instances and the pairs in them, and answers look-ups by walking these lists. The disk and
 * resource loaders fetch a whole buffer and pass it to the buffer form of Load, which takes lines
 * from ReadLine and hands them to HandleLine. The member m_pCurrent carries the open section from
 * one line to the next. That Load resets m_pCurrent but leaves m_Types alone, so a second load
 * adds to the first. Look-ups find a type, then an instance, then a key, and fall back to the
 * caller's default when a step fails.
 */
#include "engine/util/feninfo.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/util/fenlog.h"
#include "engine/util/fenutil.h"
#include "platform/sys/winfile.h"
#include "platform/win/winres.h"

// ---------------------------------------------------------------------------------------------
// Sections

CFenInfoPair* CFenInfoSection::FindKey(const char* pszKey) const {
  // A null key finds nothing, and the getters below pass their key on unchecked because of this.
  // The search is linear in the number of pairs.
  if (!pszKey) return nullptr;
  for (CFenInfoPair* pPair = m_Pairs.GetHead(); pPair; pPair = pPair->m_pNext) {
    if (CompareTrimmed(pPair->GetKey(), pszKey, true) == 0) return pPair;
  }
  return nullptr;
}

const char* CFenInfoSection::GetString(const char* pszKey, const char* pszDefault) const {
  CFenInfoPair* pPair = FindKey(pszKey);
  // A key that is present with an empty value returns that empty value; the default is for a
  // missing key.
  return pPair ? pPair->GetValue() : pszDefault;
}

int CFenInfoSection::GetInt(const char* pszKey, int nDefault) const {
  CFenInfoPair* pPair = FindKey(pszKey);
  if (!pPair) return nDefault;
  // Parses by hand so that huge numbers are clamped and text after the digits is ignored: "12abc"
  // gives 12, while "abc" or a lone "-" gives the default.
  const char* p = pPair->GetValue();
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') p++;
  bool bNegative = false;
  // Steps over either sign but remembers a minus alone.
  if (*p == '-' || *p == '+') bNegative = *p++ == '-';
  if (*p < '0' || *p > '9') return nDefault;
  long long n = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    // Stops adding digits once n has passed INT_MAX + 1, which keeps n far below the long long
    // limit while the loop runs through the remaining digits. The extra 1 lets "-2147483648" come
    // out exactly; "99999999999" ends as INT_MAX.
    if (n <= static_cast<long long>(INT_MAX) + 1) n = n * 10 + (*p - '0');
  }
  if (bNegative) n = -n;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

bool CFenInfoSection::GetBool(const char* pszKey, bool bDefault) const {
  CFenInfoPair* pPair = FindKey(pszKey);
  if (!pPair) return bDefault;
  // The two words are the accepted values; "1" or "yes" gives the default.
  if (CompareTrimmed(pPair->GetValue(), "true", true) == 0) return true;
  if (CompareTrimmed(pPair->GetValue(), "false", true) == 0) return false;
  return bDefault;
}

bool CFenInfoSection::AddLine(const char* pszLine) {
  if (!pszLine) return false;
  const char* pEqual = std::strchr(pszLine, '=');
  // The split is at the first "=", so "a=b=c" has the key "a" and the value "b=c". A line without
  // "=" or with nothing before it is refused.
  if (!pEqual || pEqual == pszLine) return false;
  std::string sKey(pszLine, static_cast<size_t>(pEqual - pszLine));
  if (FindKey(sKey.c_str())) return false;  // the first occurrence of a key wins
  auto pPair = std::make_unique<CFenInfoPair>();
  // The key is moved only after FindKey has used it; moving it earlier would make the duplicate
  // test look for an emptied string.
  pPair->m_sKey = std::move(sKey);
  pPair->m_sValue = pEqual + 1;
  m_Pairs.AddTail(pPair.release());
  return true;
}

CFenInfoSection* CFenInfoType::AddInstance() {
  // The section receives its type as owner. Instances are appended, so GetFirstInstance and
  // GetNext follow the order of the text.
  auto pSection = std::make_unique<CFenInfoSection>(this);
  CFenInfoSection* p = pSection.get();
  m_Instances.AddTail(pSection.release());
  return p;
}

// ---------------------------------------------------------------------------------------------
// Reading lines

bool SkipBlanks(const char* pData, int nLength, int& nPos) {
  // Line ends count as blanks, so empty lines are skipped too. On true nPos is at a character to
  // read; false means that no such character is left.
  if (!pData) return false;
  if (nPos < 0) nPos = 0;
  while (nPos < nLength) {
    char c = pData[nPos];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return true;
    nPos++;
  }
  return false;
}

namespace {
char EscapedChar(char c) {
  switch (c) {
    case 'a':
      return 7;
    case 'b':
      return 8;
    case 'f':
      return 12;
    case 'n':
      return 10;
    case 'r':
      return 13;
    case 't':
      return 9;
    case 'v':
      return 11;
    default:
      // Other characters stand for themselves, so "\#" puts a "#" into a value without starting a
      // comment, and "\\" gives one backslash.
      return c;
  }
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

// Copies the next non-empty line into pszLine, which must hold kLineSize characters, and advances
// nPos for the next call. Leading blanks, comments and escapes are resolved here, but blanks at
// the end of a line stay. False means the data is used up or an argument is null.
bool CFenInfo::ReadLine(const char* pData, int nLength, int& nPos, char* pszLine) {
  if (!pData || !pszLine) return false;
  for (;;) {
    if (!SkipBlanks(pData, nLength, nPos)) return false;
    int n = 0;
    // The limit of kLineSize - 1 leaves room for the zero byte written after the loop.
    while (nPos < nLength && !IsLineEnd(pData[nPos]) && n < kLineSize - 1) {
      char c = pData[nPos];
      if (c == '\\') {
        nPos++;
        // A backslash that ends the physical line (or the data) is dropped.
        if (nPos >= nLength || IsLineEnd(pData[nPos])) break;
        // Both characters of an escape are consumed here, so the "#" test below does not see an
        // escaped one.
        pszLine[n++] = EscapedChar(pData[nPos++]);
        continue;
      }
      if (c == '#') {
        while (nPos < nLength && !IsLineEnd(pData[nPos])) nPos++;
        // Moves to the next line's text. If no data is left, the text collected before the "#" is
        // still returned, and with none the outer loop ends the reading.
        if (!SkipBlanks(pData, nLength, nPos)) break;
        // The "#" followed some text, so that text is the line: "k=v # note" returns "k=v " with
        // its last blank.
        if (n > 0) break;
        continue;  // a comment line yields no line: go on with the next one
      }
      pszLine[n++] = c;
      nPos++;
    }
    // A line longer than the buffer is split: the rest of it is read as further lines.
    pszLine[n] = 0;
    // n is 0 when the line held nothing but a backslash; the outer loop then goes on with the next
    // line.
    if (n > 0) return true;
  }
}

// ---------------------------------------------------------------------------------------------
// Parsing

void CFenInfo::OpenSection(const char* pszLine) {
  // The caller has checked that the line starts with "[". Whatever follows the first "]" is
  // ignored.
  const char* pClose = std::strchr(pszLine + 1, ']');
  if (!pClose) {
    // Keys after a broken header belong to no section and are dropped.
    m_pCurrent = nullptr;
    return;
  }
  // In "[Unit]" the bracket is at index 5, so 5 - 0 - 1 = 4 characters are taken.
  std::string sName(pszLine + 1, static_cast<size_t>(pClose - pszLine - 1));
  // A repeated header reuses its type: two "[Unit]" headers give one type with two instances, and
  // their keys are kept apart.
  CFenInfoType* pType = FindType(sName.c_str());
  if (!pType) {
    pType = new CFenInfoType(std::move(sName));
    m_Types.AddTail(pType);
  }
  m_pCurrent = pType->AddInstance();
}

void CFenInfo::HandleLine(const char* pszLine) {
  // Lines before the first header are dropped. The result of AddLine is ignored, so a malformed or
  // duplicate line does not stop the load.
  if (pszLine[0] == '[') OpenSection(pszLine);
  else if (m_pCurrent) m_pCurrent->AddLine(pszLine);
}

// With a null block name every line is handled, and "[[" has no special meaning. Otherwise
// "[[name]]" lines divide the text into blocks and just the lines of the matching blocks are
// handled. An empty name selects the lines before the first marker. The result is true even if the
// block does not occur.
bool CFenInfo::Load(const char* pBuffer, int nLength, const char* pszBlockName) {
  if (!pBuffer || nLength < 1) return false;
  std::unique_ptr<char[]> pLine(new (std::nothrow) char[kLineSize]);
  if (!pLine) return false;
  char* pszLine = pLine.get();
  // Without this reset, keys before the first header would go into the last section of an earlier
  // load.
  m_pCurrent = nullptr;
  bool bIncluded = !pszBlockName || !*pszBlockName;
  int nPos = 0;
  while (ReadLine(pBuffer, nLength, nPos, pszLine)) {
    if (!pszBlockName) {
      if (m_pLog) m_pLog->Print("CFenInfo::Load line = %s\n", pszLine);
      HandleLine(pszLine);
      continue;
    }
    if (m_pLog) m_pLog->Print(bIncluded ? "CFenInfo::Load including line = %s\n" : "CFenInfo::Load skipping line = %s\n", pszLine);
    if (pszLine[0] == '[' && pszLine[1] == '[') {
      const char* pClose = std::strchr(pszLine + 2, ']');
      // A marker that is not closed ends the load with false, but the sections read before it stay
      // in the lists.
      if (!pClose) return false;
      size_t nName = static_cast<size_t>(pClose - pszLine - 2);
      // Names shorter than two characters, as in "[[]]" or "[[a]]", mark a nameless block, which
      // an empty block name selects. A one-letter block name therefore matches no marker.
      if (nName < 2) {
        bIncluded = !*pszBlockName;
      } else {
        // The lengths are compared first because strncasecmp looks at nName characters alone:
        // "Main" would otherwise match the block name "Main2".
        bIncluded = std::strlen(pszBlockName) == nName && strncasecmp(pszLine + 2, pszBlockName, nName) == 0;
      }
      // A new block starts outside any section.
      m_pCurrent = nullptr;
      // The marker itself must not reach HandleLine, which would open a section for it.
      continue;
    }
    if (bIncluded) HandleLine(pszLine);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Sources

bool CFenInfo::Load(const char* pszName, CFenRezFileLoader* pRez, const char* pszMetaFile) {
  if (!pszName || !*pszName) return false;
  if (m_pLog) {
    m_pLog->Print("CFenInfo::Load file name = %s pRez = %p sMetaFile = %s\n", pszName, static_cast<void*>(pRez),
                  pszMetaFile ? pszMetaFile : "(null)");
  }
  // With a meta file the roles shift: the meta file is opened and pszName picks the block in it.
  // Load("units", nullptr, "all.inf") reads the block "[[units]]" of all.inf.
  const char* pszPath = pszMetaFile ? pszMetaFile : pszName;
  const char* pszBlock = pszMetaFile ? pszName : nullptr;
  if (pRez) return LoadThroughRez(pRez, pszPath, pszBlock);
  return LoadFromDisk(pszPath, pszBlock);
}

bool CFenInfo::LoadFromDisk(const char* pszPath, const char* pszBlockName) {
  FILE* pFile = fenplat::OpenFile(pszPath, "rb");
  if (!pFile) {
    if (m_pLog) m_pLog->Print("CFenInfo::Load failed error = %s\n", std::strerror(errno));
    return false;
  }
  // Closes the file on every return below, the final one through the parser included.
  std::unique_ptr<FILE, int (*)(FILE*)> closer(pFile, std::fclose);
  struct stat st {};
  bool bStat = fstat(fileno(pFile), &st) == 0;
  if (!bStat || !S_ISREG(st.st_mode)) {
    // On POSIX systems a directory can be opened for reading, and fstat then succeeds without
    // setting errno, so the error is chosen here.
    int nError = bStat ? EISDIR : errno;
    if (m_pLog) m_pLog->Print("CFenInfo::Load failed error = %s\n", std::strerror(nError));
    return false;
  }
  // The parser takes an int length; larger files are refused rather than read in part.
  if (st.st_size <= 0 || st.st_size >= INT_MAX) {
    // An empty file also fails, but without a log line.
    if (st.st_size > 0 && m_pLog) m_pLog->Print("CFenInfo::Load failed error = %s\n", std::strerror(EFBIG));
    return false;
  }
  size_t nSize = static_cast<size_t>(st.st_size);
  // No room for a zero byte is needed, as ReadLine is bounded by the length.
  std::unique_ptr<char[]> pData(new (std::nothrow) char[nSize]);
  if (!pData) {
    if (m_pLog) m_pLog->Print("CFenInfo::Load failed error = %s\n", std::strerror(ENOMEM));
    return false;
  }
  size_t nRead = std::fread(pData.get(), 1, nSize, pFile);
  // A short read is an error only if the stream says so. If nothing at all was read, Load refuses
  // the length 0.
  if (nRead != nSize && std::ferror(pFile)) {
    if (m_pLog) m_pLog->Print("CFenInfo::Load failed error = %s\n", std::strerror(errno));
    return false;
  }
  // A file that shrank while being read is parsed as far as it went.
  return Load(pData.get(), static_cast<int>(nRead), pszBlockName);
}

bool CFenInfo::LoadFromResource(const char* pszResName, const char* pszResType, HMODULE hModule,
                                const char* pszMetaResName) {
  if (!pszResName || !pszResType || !hModule) return false;
  // Names work as in the file form: with a meta resource, that one is opened and pszResName
  // becomes the block to read.
  HRSRC hRes = FindResourceA(hModule, pszMetaResName ? pszMetaResName : pszResName, pszResType);
  if (!hRes) return false;
  DWORD dwSize = SizeofResource(hModule, hRes);
  HGLOBAL hMem = LoadResource(hModule, hRes);
  if (!hMem) return false;
  const void* pData = LockResource(hMem);
  // The upper bound keeps the cast to int from changing the size. The parser works on the resource
  // memory directly and stores keys and values as strings of its own.
  if (!pData || dwSize < 1 || dwSize >= INT_MAX) return false;
  return Load(static_cast<const char*>(pData), static_cast<int>(dwSize), pszMetaResName ? pszResName : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Look-ups

CFenInfoType* CFenInfo::FindType(const char* pszName) const {
  // OpenSection also uses this search before adding a type, so header names that compare equal
  // share one entry.
  if (!pszName) return nullptr;
  for (CFenInfoType* pType = m_Types.GetHead(); pType; pType = pType->m_pNext) {
    if (CompareTrimmed(pType->GetName(), pszName, true) == 0) return pType;
  }
  return nullptr;
}

CFenInfoSection* CFenInfo::FindInstance(const char* pszType, const char* pszWhereKey, const char* pszWhereValue,
                                        bool bIgnoreCase) const {
  CFenInfoType* pType = FindType(pszType);
  if (!pType) return nullptr;
  // Without a where key the first instance is taken. A where key without a value matches nothing.
  if (!pszWhereKey) return pType->GetFirstInstance();
  if (!pszWhereValue) return nullptr;
  for (CFenInfoSection* pSection = pType->GetFirstInstance(); pSection; pSection = pSection->GetNext()) {
    CFenInfoPair* pPair = pSection->FindKey(pszWhereKey);
    // Instances that lack the where key are passed over, and the first match in text order wins.
    if (pPair && CompareTrimmed(pPair->GetValue(), pszWhereValue, bIgnoreCase) == 0) return pSection;
  }
  return nullptr;
}

const char* CFenInfo::GetStringWhere(const char* pszType, const char* pszWhereKey, const char* pszWhereValue,
                                     const char* pszKey, const char* pszDefault, bool bIgnoreCase) const {
  // For the type "Unit", the condition "id" = "7" and the key "hp", this returns hp from the first
  // Unit whose id is 7. The default stands in if no such section exists or it has no hp.
  if (!pszType || !pszKey) return pszDefault;
  CFenInfoSection* pSection = FindInstance(pszType, pszWhereKey, pszWhereValue, bIgnoreCase);
  return pSection ? pSection->GetString(pszKey, pszDefault) : pszDefault;
}

int CFenInfo::GetIntWhere(const char* pszType, const char* pszWhereKey, const char* pszWhereValue,
                          const char* pszKey, int nDefault, bool bIgnoreCase) const {
  CFenInfoSection* pSection = FindInstance(pszType, pszWhereKey, pszWhereValue, bIgnoreCase);
  // Null names need no test here: FindType and FindKey answer them with null, which leads to the
  // default.
  return pSection ? pSection->GetInt(pszKey, nDefault) : nDefault;
}

bool CFenInfo::GetBoolWhere(const char* pszType, const char* pszWhereKey, const char* pszWhereValue,
                            const char* pszKey, bool bDefault, bool bIgnoreCase) const {
  CFenInfoSection* pSection = FindInstance(pszType, pszWhereKey, pszWhereValue, bIgnoreCase);
  return pSection ? pSection->GetBool(pszKey, bDefault) : bDefault;
}

void CFenInfo::DumpToLog() const {
  if (!m_pLog) return;
  m_pLog->Print("CFenInfo::DumpToLog start\n");
  // Types, instances and pairs are printed in list order, with "---" before each instance so that
  // repeated sections can be told apart.
  for (CFenInfoType* pType = m_Types.GetHead(); pType; pType = pType->m_pNext) {
    m_pLog->Print("  type = %s\n", pType->GetName());
    for (CFenInfoSection* pSection = pType->GetFirstInstance(); pSection; pSection = pSection->GetNext()) {
      m_pLog->Print("    ---\n");
      for (CFenInfoPair* pPair = pSection->GetFirstPair(); pPair; pPair = pPair->m_pNext) {
        m_pLog->Print("      name = %s val = %s\n", pPair->GetKey(), pPair->GetValue());
      }
    }
  }
  m_pLog->Print("CFenInfo::DumpToLog end\n");
}

void CFenInfo::ReplaceChars(const char* pszType, const char* pszKey, char cReplacement, const char* pszKeep) {
  for (CFenInfoType* pType = m_Types.GetHead(); pType; pType = pType->m_pNext) {
    // A null type or key means no restriction, so with both null the values of the whole document
    // are changed.
    if (pszType && CompareTrimmed(pType->GetName(), pszType, true) != 0) continue;
    for (CFenInfoSection* pSection = pType->GetFirstInstance(); pSection; pSection = pSection->GetNext()) {
      for (CFenInfoPair* pPair = pSection->GetFirstPair(); pPair; pPair = pPair->m_pNext) {
        if (pszKey && CompareTrimmed(pPair->GetKey(), pszKey, true) != 0) continue;
        for (char& c : pPair->m_sValue) {
          // Replaces characters in place, so the value keeps its length: with "*" and the keep set
          // "0123456789", "12-34" becomes "12*34". A null keep set replaces every character.
          if (!pszKeep || !std::strchr(pszKeep, c)) c = cReplacement;
        }
      }
    }
  }
}
