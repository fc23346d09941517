// The image-meta interpreter: header, lines, words, arguments, source loading and the dispatch.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

#include "engine/text/fenfimimpl.h"
#include "engine/rez/rezfileloader.h"

namespace {

bool g_bKeepAlpha = false;

// The work of the top-level run under way on this thread, shared by every script it includes.
struct WorkBudget {
  int nScripts = 0;
  int nCommands = 0;
  long long nPixels = 0;
  // Once set it stays set for the rest of the run, so the including scripts stop as well.
  bool bSpent = false;
};
thread_local WorkBudget* t_pBudget = nullptr;

// The outermost Run owns the budget; nested runs draw from it.
class CBudgetScope {
 public:
  // A nested scope finds the pointer already set, leaves its own budget unused and hands out the
  // outer one.
  CBudgetScope() : m_bOwner(t_pBudget == nullptr) {
    if (m_bOwner) t_pBudget = &m_Own;
  }
  ~CBudgetScope() {
    // A nested scope must not clear the pointer, or the outer script would lose its budget after
    // the first include.
    if (m_bOwner) t_pBudget = nullptr;
  }
  CBudgetScope(const CBudgetScope&) = delete;
  CBudgetScope& operator=(const CBudgetScope&) = delete;
  WorkBudget& Get() { return *t_pBudget; }

 private:
  bool m_bOwner;
  WorkBudget m_Own;
};

// Small sources of top-level scripts are read here instead of into a buffer of their own.
BYTE* SharedBuffer() {
  // Allocated on first use and then kept; the next small top-level source overwrites what it
  // holds.
  static std::unique_ptr<BYTE[]> p(new BYTE[CFimScript::kSharedBufferSize]);
  return p.get();
}

bool EndsWithNoCase(const std::string& s, const char* pszTail) {
  const size_t n = std::strlen(pszTail);
  return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, pszTail) == 0;
}

// The name with its extension replaced by ".*" (appended when there is no dot after the first
// character).
std::string AnyExtension(const std::string& s) {
  const size_t nDot = s.rfind('.');
  // A dot before the last separator belongs to an earlier part of the name: "my.dir/logo" becomes
  // "my.dir/logo.*", while "dir/logo.png" becomes "dir/logo.*". An underscore counts as a
  // separator too.
  const size_t nSep = s.find_last_of("\\/:_");
  if (nDot == std::string::npos || nDot == 0 || (nSep != std::string::npos && nDot < nSep)) return s + ".*";
  return s.substr(0, nDot) + ".*";
}

}  // namespace

void CFimScript::SetKeepAlpha(bool bOn) { g_bKeepAlpha = bOn; }
bool CFimScript::GetKeepAlpha() { return g_bKeepAlpha; }

void CFimScript::SplitLine(const char* pLine, int nLength, std::vector<std::string>& words) {
  words.clear();
  // Characters past the first 1023 are ignored.
  nLength = std::min(nLength, kMaxLine);
  std::string cur;
  bool bInWord = false, bQuoted = false, bEscaped = false;
  for (int i = 0; i < nLength; ++i) {
    const char c = pLine[i];
    // Tested before the quote state, so a backslash also makes a quote literal inside quoted text.
    if (c == '\\' && i + 1 < nLength) {
      // The flag is not cleared within the line: after any backslash a later "#" is ordinary text,
      // so a\b #c gives the words ab and #c.
      bEscaped = true;
      cur += pLine[++i];
      bInWord = true;
      continue;
    }
    if (c == '\\') {  // a backslash that ends the line
      bEscaped = true;
      continue;
    }
    if (bQuoted) {
      if (c == '"') {
        bQuoted = false;
        // Pushed even when empty, so a pair of quotes can pass an empty argument and keep the
        // later ones in position.
        words.push_back(cur);
        cur.clear();
        bInWord = false;
      } else {
        cur += c;
      }
      continue;
    }
    if (c == '#' && !bEscaped) break;
    if (c == '"') {
      // An opening quote ends the word before it: ab"cd" gives ab and cd.
      if (bInWord) words.push_back(cur), cur.clear();
      bQuoted = true;
      bInWord = false;
      continue;
    }
    if (c == ' ' || c == '\t') {
      if (bInWord) words.push_back(cur), cur.clear();
      bInWord = false;
      continue;
    }
    cur += c;
    bInWord = true;
  }
  // A quote left open at the end of the line still yields its text as the last word.
  if (bInWord || bQuoted) words.push_back(cur);
}

bool CFimScript::LoadSource(CFenRezFileLoader* pRez, const char* pszName, bool bAllowScript, fenkit::CKitImage& out,
                            int nTypeTag, int nBitDepth, CFenText* pText, int nDepth) {
  if (!pRez || !pszName || !*pszName) return false;
  std::string sName = pszName;
  char* pszFull = nullptr;
  int nFullSize = 0;
  int nSize = -1;
  // With no data pointer this call asks only for the size and whether the name exists.
  if (!pRez->LoadFile(sName.c_str(), nullptr, &nSize, nullptr, nullptr)) {
    // Any extension will do; the decoder then goes by the name that was found.
    const std::string sAny = AnyExtension(sName);
    nSize = -1;
    if (!pRez->LoadFile(sAny.c_str(), nullptr, &nSize, &pszFull, &nFullSize) || !pszFull) {
      std::free(pszFull);
      return false;
    }
    sName = pszFull;
    std::free(pszFull);
  }
  if (nSize <= 0) return false;

  const bool bScript = EndsWithNoCase(sName, "fim");
  int nFormat = fenkit::KIT_FORMAT_UNKNOWN;
  if (EndsWithNoCase(sName, "jpg")) nFormat = fenkit::KIT_FORMAT_JPG;
  if (EndsWithNoCase(sName, "png")) nFormat = fenkit::KIT_FORMAT_PNG;
  if (EndsWithNoCase(sName, "tga")) nFormat = fenkit::KIT_FORMAT_TGA;
  if (EndsWithNoCase(sName, "pcx")) nFormat = fenkit::KIT_FORMAT_PCX;
  if (EndsWithNoCase(sName, "jp2")) nFormat = fenkit::KIT_FORMAT_JP2;
  // Scripts need permission and a free level, so a script at depth 8 cannot include another. Other
  // files need a known ending, since that picks the decoder.
  if (bScript ? (!bAllowScript || nDepth + 1 > kMaxDepth) : nFormat == fenkit::KIT_FORMAT_UNKNOWN) return false;

  void* pData = nullptr;
  bool bShared = false;
  // Only depth 0 uses the shared buffer, because a deeper run may be interpreting a script that
  // lies in it.
  if (nSize <= kSharedBufferSize && nDepth == 0) {
    pData = SharedBuffer();
    bShared = true;
  }
  int nRead = bShared ? nSize : -1;
  if (!pRez->LoadFile(sName.c_str(), &pData, &nRead, nullptr, nullptr) || !pData || nRead <= 0) {
    if (!bShared) CFenRezFileLoader::FreeData(pData);
    return false;
  }
  bool bOk;
  // Emptied first so that an included script which never creates a canvas fails the IsValid test
  // below.
  out.Destroy();
  if (bScript) {
    // The script may be in the shared buffer; at the next depth its own sources never are.
    bOk = Run(pRez, static_cast<const char*>(pData), nRead, &out, nTypeTag, nBitDepth, pText, nDepth + 1) >= 0 &&
          out.IsValid();
  } else {
    // The size is known only after decoding, so the pixels are charged here.
    bOk = out.Decode(pData, static_cast<size_t>(nRead), nFormat) && fenfim::SpendImage(out);
  }
  if (!bShared) CFenRezFileLoader::FreeData(pData);
  return bOk;
}

int CFimScript::Run(CFenRezFileLoader* pRez, const char* pData, int nSize, fenkit::CKitImage* pImage, int nTypeTag,
                    int nBitDepth, CFenText* pText, int nDepth) {
  // The tag and version take seven bytes; the rest of the first line is skipped without a check.
  if (!pData || nSize < 8 || !pImage || std::memcmp(pData, "FIM ", 4) != 0) return FIM_ERR_HEADER;
  if (std::memcmp(pData + 4, "1.0", 3) != 0) return FIM_ERR_VERSION;
  if (nDepth > kMaxDepth) return FIM_ERR_HEADER;
  int nPos = 0;
  while (nPos < nSize && pData[nPos] != '\r' && pData[nPos] != '\n') ++nPos;
  while (nPos < nSize && (pData[nPos] == '\r' || pData[nPos] == '\n')) ++nPos;
  if (nPos >= nSize) return FIM_ERR_HEADER;

  CBudgetScope scope;
  WorkBudget& budget = scope.Get();
  // The outermost script counts too, so script 257 of a run is the one refused.
  if (budget.bSpent || ++budget.nScripts > kMaxScriptsPerRun) {
    budget.bSpent = true;
    return FIM_ERR_TOO_MUCH_WORK;
  }
  fenfim::Context ctx{pRez, pImage, nTypeTag, nBitDepth, pText, nDepth};
  std::vector<std::string> words;
  int nCount = 0;
  while (nPos < nSize) {
    while (nPos < nSize && (pData[nPos] == '\r' || pData[nPos] == '\n')) ++nPos;
    const int nStart = nPos;
    while (nPos < nSize && pData[nPos] != '\r' && pData[nPos] != '\n') ++nPos;
    if (nPos == nStart) continue;
    SplitLine(pData + nStart, nPos - nStart, words);
    if (words.empty()) continue;
    // Blank and comment-only lines were skipped above and cost nothing.
    if (++budget.nCommands > kMaxCommandsPerRun) budget.bSpent = true;
    if (budget.bSpent) return FIM_ERR_TOO_MUCH_WORK;
    const std::string& sCmd = words[0];
    fenfim::CArgs args(words);
    const bool bStartSize = strcasecmp(sCmd.c_str(), "startsize") == 0;
    const bool bStartImage = strcasecmp(sCmd.c_str(), "startimage") == 0;
    if (bStartSize || bStartImage) {
      // A start command is accepted only as the first command, so a canvas is never replaced
      // halfway.
      if (nCount > 0) return FIM_ERR_START_LATE;
      if (bStartSize) {
        if (!args.Has(2)) return FIM_ERR_STARTSIZE;
        const int w = args.Int(), h = args.Int();
        // Charged before Create, so an oversized canvas is refused before memory is requested.
        // 4096 by 2048 is 8388608 pixels and uses up a fresh budget exactly.
        if (!fenfim::SpendPixels(w, h)) return FIM_ERR_TOO_MUCH_WORK;
        if (!pImage->Create(w, h)) return FIM_ERR_STARTSIZE;
      } else {
        if (!args.Has(1)) return FIM_ERR_STARTIMAGE;
        fenkit::CKitImage src;
        if (!LoadSource(pRez, args.Word().c_str(), true, src, nTypeTag, nBitDepth, pText, nDepth))
          return budget.bSpent ? FIM_ERR_TOO_MUCH_WORK : FIM_ERR_STARTIMAGE;
        if (!g_bKeepAlpha) src.AlphaDelete();
        *pImage = std::move(src);
      }
      ++nCount;
      continue;
    }
    // The handlers compare names exactly, so they are given the lower-case form.
    std::string sLower = sCmd;
    for (char& c : sLower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool (*pfn)(const std::string&, fenfim::CArgs&, fenfim::Context&) = nullptr;
    if (fenfim::IsColorCmd(sLower)) pfn = fenfim::CmdColor;
    if (fenfim::IsDrawCmd(sLower)) pfn = fenfim::CmdDraw;
    if (fenfim::IsGeometryCmd(sLower)) pfn = fenfim::CmdGeometry;
    if (fenfim::IsMaskCmd(sLower)) pfn = fenfim::CmdMask;
    if (fenfim::IsTextCmd(sLower)) pfn = fenfim::CmdText;
    // Tested before the start check, so an unknown word reports FIM_ERR_UNKNOWN even where no
    // canvas exists yet.
    if (!pfn) return FIM_ERR_UNKNOWN;
    if (nCount == 0) return FIM_ERR_NO_START;
    // The result is dropped on purpose of the count: a command that fails still counts and the
    // script goes on, unless the budget ran out.
    pfn(sLower, args, ctx);
    if (budget.bSpent) return FIM_ERR_TOO_MUCH_WORK;
    ++nCount;
  }
  return nCount;
}

bool CFimDecoder::Decode(fenkit::CKitImage* pImage, const void* pData, int nSize) {
  // A script of comments alone returns 0 without creating anything, so the image is tested as
  // well.
  return CFimScript::Run(m_pRez, static_cast<const char*>(pData), nSize, pImage, kImageRegistered, 24, m_pText, 0) >= 0 &&
         pImage && pImage->IsValid();
}

// ---------------------------------------------------------------------------------------------

namespace fenfim {

bool SpendPixels(long long nWidth, long long nHeight) {
  // Outside a run there is no budget and nothing is limited.
  if (!t_pBudget) return true;
  if (nWidth > 0 && nHeight > 0) {
    // Each side alone is checked first, so the product cannot overflow.
    const long long nMax = CFimScript::kMaxPixelsPerRun;
    // Compares with the remainder: after 5000000 pixels 3388608 are left, so a 2048 by 2048
    // request of 4194304 ends the run.
    if (nWidth > nMax || nHeight > nMax || nWidth * nHeight > nMax - t_pBudget->nPixels)
      t_pBudget->bSpent = true;
    else
      t_pBudget->nPixels += nWidth * nHeight;
  }
  return !t_pBudget->bSpent;
}

const std::string& CArgs::Word() {
  // Reading past the end gives an empty word and does not advance, so a missing number becomes 0.
  if (m_nPos >= static_cast<int>(m_words.size())) return m_sEmpty;
  return m_words[m_nPos++];
}

int CArgs::Int() {
  const std::string& s = Word();
  errno = 0;
  char* pEnd = nullptr;
  const long v = std::strtol(s.c_str(), &pEnd, 10);
  if (pEnd == s.c_str()) return 0;
  // Half the int range leaves room to add two arguments, or an argument and a coordinate, without
  // overflow. Trailing text is ignored, so "12px" gives 12.
  return static_cast<int>(std::clamp<long>(v, INT_MIN / 2, INT_MAX / 2));
}

Rgb CArgs::Color() {
  Rgb c;
  // Separate statements keep the words in red, green, blue order.
  c.r = std::clamp(Int(), 0, 255);
  c.g = std::clamp(Int(), 0, 255);
  c.b = std::clamp(Int(), 0, 255);
  return c;
}

bool CArgs::Bool(bool bDefault) {
  if (!Has(1)) return bDefault;
  const std::string& s = Word();
  if (strcasecmp(s.c_str(), "true") == 0) return true;
  if (strcasecmp(s.c_str(), "false") == 0) return false;
  return bDefault;
}

Rect CArgs::RectOr(const Rect& def, int w, int h) {
  // When fewer than four words remain none is used up, and they stay available for the next
  // argument.
  if (!Has(4)) return def;
  const int x0 = Int(), y0 = Int(), x1 = Int(), y1 = Int();
  return ClampRect(x0, y0, x1, y1, w, h);
}

Rect ClampRect(int x0, int y0, int x1, int y1, int w, int h) {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  // Pixel loops rely on these bounds. On an 8 by 8 image, x from 10 to -3 becomes 0 to 7, while x
  // from 20 to 30 becomes 20 to 7, which is empty.
  return {std::max(x0, 0), std::max(y0, 0), std::min(x1, w - 1), std::min(y1, h - 1)};
}

Rect WholeImage(const fenkit::CKitImage& img) { return {0, 0, img.GetWidth() - 1, img.GetHeight() - 1}; }

}  // namespace fenfim
