#include "platform/sys/winprofile.h"

#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/atomicfile.h"
#include "platform/sys/lasterror.h"

namespace {

// Guards the cache of parsed files below.
std::mutex g_csProfile;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

enum class LineKind { Other, Section, Key };

struct Line {
  std::string text;
  LineKind kind = LineKind::Other;
  // Offsets into text, so lines can move without dangling views.
  size_t nNamePos = 0, nNameLen = 0, nValuePos = 0, nValueLen = 0;
  std::string_view Name() const { return std::string_view(text).substr(nNamePos, nNameLen); }
  std::string_view Value() const { return std::string_view(text).substr(nValuePos, nValueLen); }
};

void Classify(Line& line) {
  const std::string_view all = line.text;
  const std::string_view t = Trim(all);
  auto setName = [&](std::string_view v) {
    line.nNamePos = static_cast<size_t>(v.data() - all.data());
    line.nNameLen = v.size();
  };
  line.kind = LineKind::Other;
  if (t.empty() || t.front() == ';') return;
  if (t.front() == '[') {
    const size_t close = t.rfind(']');
    if (close == std::string_view::npos) return;
    line.kind = LineKind::Section;
    setName(Trim(t.substr(1, close - 1)));
    return;
  }
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos) return;
  line.kind = LineKind::Key;
  setName(Trim(t.substr(0, eq)));
  const std::string_view v = Trim(t.substr(eq + 1));
  line.nValuePos = static_cast<size_t>(v.data() - all.data());
  line.nValueLen = v.size();
}

Line MakeLine(std::string text) {
  Line l;
  l.text = std::move(text);
  Classify(l);
  return l;
}

// The file as lines; a missing file is an empty one.
struct Profile {
  std::vector<Line> lines;

  void Parse(const std::string& data) {
    lines.clear();
    size_t pos = 0;
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    while (pos < data.size()) {
      size_t end = data.find('\n', pos);
      if (end == std::string::npos) end = data.size();
      size_t len = end - pos;
      if (len > 0 && data[pos + len - 1] == '\r') --len;
      lines.push_back(MakeLine(data.substr(pos, len)));
      pos = end + 1;
    }
  }

  size_t TextSize() const {
    size_t total = 0;
    for (const auto& l : lines) total += l.text.size() + 1;
    return total;
  }

  std::string Text() const {
    std::string data;
    data.reserve(TextSize());
    for (const auto& l : lines) {
      data += l.text;
      data += '\n';
    }
    return data;
  }

  // Index of the first header of the section, or -1.
  // Names are asked for trimmed, as the file's names are read: a name written with blanks around
  // it is found again.
  int FindSection(std::string_view app) const {
    app = Trim(app);
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].kind == LineKind::Section && EqualNoCase(lines[i].Name(), app)) return static_cast<int>(i);
    return -1;
  }
  // One past the section's last line.
  size_t SectionEnd(int nHeader) const {
    size_t i = static_cast<size_t>(nHeader) + 1;
    while (i < lines.size() && lines[i].kind != LineKind::Section) ++i;
    return i;
  }
  int FindKey(int nHeader, std::string_view key) const {
    if (nHeader < 0) return -1;
    key = Trim(key);
    const size_t end = SectionEnd(nHeader);
    for (size_t i = static_cast<size_t>(nHeader) + 1; i < end; ++i)
      if (lines[i].kind == LineKind::Key && EqualNoCase(lines[i].Name(), key)) return static_cast<int>(i);
    return -1;
  }
};

// A file that has no section at all, or holds zero bytes, is no settings file.
bool IsUsableProfile(const std::string& text) {
  if (text.find('\0') != std::string::npos) return false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view t = Trim(std::string_view(text).substr(pos, end - pos));
    if (t.size() >= 2 && t.front() == '[' && t.find(']') != std::string_view::npos) return true;
    pos = end + 1;
  }
  return false;
}

// The checked file: its path and the program's judge of its content.
std::string g_sCheckedFile;
fenplat::ProfileWholeFn g_pfnCheckedWhole = nullptr;

constexpr const char kCheckPrefix[] = "; whole file of ";
constexpr const char kCheckSuffix[] = " lines";

// The line count of a check line, or -1 when the line is none.
long CheckLineCount(std::string_view line) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const size_t nPrefix = sizeof kCheckPrefix - 1, nSuffix = sizeof kCheckSuffix - 1;
  if (line.size() <= nPrefix + nSuffix || line.compare(0, nPrefix, kCheckPrefix) != 0 ||
      line.compare(line.size() - nSuffix, nSuffix, kCheckSuffix) != 0)
    return -1;
  const std::string_view digits = line.substr(nPrefix, line.size() - nPrefix - nSuffix);
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return -1;
  return std::stol(std::string(digits));
}

// A file that begins with a check line holds at least the lines it names and ends with a line break.
bool IsWholeCheckedProfile(const std::string& text, std::string& sWhy) {
  const size_t nStart = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  const long nLines = CheckLineCount(std::string_view(text).substr(nStart, text.find('\n', nStart) - nStart));
  if (nLines >= 0) {
    long nHave = 0;
    for (char c : text) nHave += c == '\n';
    if (text.empty() || text.back() != '\n' || nHave < nLines) {
      sWhy = "cut short (" + std::to_string(nHave) + " of its " + std::to_string(nLines) + " lines)";
      return false;
    }
  }
  return !g_pfnCheckedWhole || g_pfnCheckedWhole(text, nLines >= 0, sWhy);
}

// Each file is parsed once and read again only when it changed on the disk; changes made
// while writes are deferred wait in bDirty.
struct CachedProfile {
  explicit CachedProfile(const char* pszFile)
      : bChecked(!g_sCheckedFile.empty() && g_sCheckedFile == pszFile),
        file(pszFile, IsUsableProfile, bChecked ? IsWholeCheckedProfile : nullptr) {}
  bool bChecked;
  fenplat::CSettingsFile file;
  Profile profile;
  bool bDirty = false;

  void Parse(const std::string& text) {
    profile.Parse(text);
    if (bChecked && !profile.lines.empty() && CheckLineCount(profile.lines.front().text) >= 0)
      profile.lines.erase(profile.lines.begin());
  }
  std::string Text() const {
    if (!bChecked) return profile.Text();
    return kCheckPrefix + std::to_string(profile.lines.size() + 1) + kCheckSuffix + "\n" + profile.Text();
  }
};

std::map<std::string, std::unique_ptr<CachedProfile>> g_Cache;
constexpr size_t kMaxCachedFiles = 8;

// The file's current content, or null when it cannot be read. Lock held.
CachedProfile* OpenLocked(const char* pszFile) {
  auto it = g_Cache.find(pszFile);
  if (it == g_Cache.end()) {
    if (g_Cache.size() >= kMaxCachedFiles) {
      for (auto i = g_Cache.begin(); i != g_Cache.end();) i = i->second->bDirty ? std::next(i) : g_Cache.erase(i);
    }
    it = g_Cache.emplace(pszFile, std::make_unique<CachedProfile>(pszFile)).first;
  }
  CachedProfile& c = *it->second;
  if (c.bDirty) return &c;  // newer than the disk
  std::string text;
  switch (c.file.Refresh(text)) {
    case fenplat::CSettingsFile::Result::Unchanged: return &c;
    case fenplat::CSettingsFile::Result::Loaded: c.Parse(text); return &c;
    case fenplat::CSettingsFile::Result::Unreadable: break;
  }
  c.profile.lines.clear();
  return nullptr;
}

bool SaveLocked(CachedProfile& c) {
  c.bDirty = false;
  if (c.file.Write(c.Text())) return true;
  c.file.Forget();  // what is in memory did not reach the disk
  return false;
}

bool FlushAllLocked() {
  bool ok = true;
  for (auto& [path, c] : g_Cache)
    if (c->bDirty && !SaveLocked(*c)) ok = false;
  return ok;
}

bool FlushDeferred() {
  std::lock_guard lock(g_csProfile);
  return FlushAllLocked();
}

// Windows drops one pair of matching quotes around a value.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

DWORD CopyCut(std::string_view v, LPSTR pOut, DWORD nSize) {
  const size_t n = v.size() < nSize - 1 ? v.size() : nSize - 1;
  memcpy(pOut, v.data(), n);
  pOut[n] = '\0';
  return static_cast<DWORD>(n);
}

// Names one after another, each terminated, with a final extra zero.
DWORD CopyList(const std::vector<std::string_view>& names, LPSTR pOut, DWORD nSize) {
  if (nSize < 2) {
    pOut[0] = '\0';
    return 0;
  }
  size_t pos = 0;
  for (const auto& name : names) {
    if (pos + name.size() + 1 > nSize - 1) {
      // Cut: what fits, then the two closing zeros.
      // A name that ended just at the last place leaves no room at all.
      const size_t room = pos < nSize - 2 ? nSize - 2 - pos : 0;
      memcpy(pOut + pos, name.data(), room);
      pOut[nSize - 2] = '\0';
      pOut[nSize - 1] = '\0';
      return nSize - 2;
    }
    memcpy(pOut + pos, name.data(), name.size());
    pos += name.size();
    pOut[pos++] = '\0';
  }
  pOut[pos] = '\0';
  return static_cast<DWORD>(pos);
}

bool HasLineBreak(const char* p) { return p && strpbrk(p, "\r\n") != nullptr; }

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  std::lock_guard lock(g_csProfile);
  static const Profile kEmpty;
  const CachedProfile* pCached = lpFileName ? OpenLocked(lpFileName) : nullptr;
  const Profile& profile = pCached ? pCached->profile : kEmpty;
  if (!lpAppName || !lpKeyName) {
    std::vector<std::string_view> names;
    const int nHeader = lpAppName ? profile.FindSection(lpAppName) : -1;
    if (!lpAppName) {
      for (const auto& l : profile.lines)
        if (l.kind == LineKind::Section) names.push_back(l.Name());
    } else if (nHeader >= 0) {
      const size_t end = profile.SectionEnd(nHeader);
      for (size_t i = static_cast<size_t>(nHeader) + 1; i < end; ++i)
        if (profile.lines[i].kind == LineKind::Key) names.push_back(profile.lines[i].Name());
    }
    return CopyList(names, lpReturnedString, nSize);
  }
  const int nKey = profile.FindKey(profile.FindSection(lpAppName), lpKeyName);
  if (nKey >= 0)
    return CopyCut(Unquote(profile.lines[static_cast<size_t>(nKey)].Value()), lpReturnedString, nSize);
  std::string_view def = lpDefault ? lpDefault : "";
  while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
  return CopyCut(def, lpReturnedString, nSize);
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  if (!lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
  char buf[64];
  if (GetPrivateProfileStringA(lpAppName, lpKeyName, "", buf, sizeof buf, lpFileName) == 0)
    return static_cast<UINT>(nDefault);
  const char* p = buf;
  while (IsBlank(*p)) ++p;
  bool bNegative = false;
  if (*p == '+' || *p == '-') bNegative = *p++ == '-';
  uint32_t nValue = 0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    for (p += 2;; ++p) {
      int d;
      if (*p >= '0' && *p <= '9')
        d = *p - '0';
      else if (*p >= 'a' && *p <= 'f')
        d = *p - 'a' + 10;
      else if (*p >= 'A' && *p <= 'F')
        d = *p - 'A' + 10;
      else
        break;
      nValue = nValue * 16 + static_cast<uint32_t>(d);
    }
  } else {
    for (; *p >= '0' && *p <= '9'; ++p) nValue = nValue * 10 + static_cast<uint32_t>(*p - '0');
  }
  return bNegative ? 0u - nValue : nValue;
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // All null writes what waits for this file.
  if (!lpAppName) {
    if (lpKeyName || lpString) return FALSE;
    std::lock_guard lock(g_csProfile);
    auto it = g_Cache.find(lpFileName);
    if (it == g_Cache.end() || !it->second->bDirty) return TRUE;
    if (SaveLocked(*it->second)) return TRUE;
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  const std::string_view app = Trim(lpAppName);
  const std::string_view key = lpKeyName ? Trim(lpKeyName) : std::string_view();
  if (app.empty() || HasLineBreak(lpAppName) || HasLineBreak(lpKeyName) || HasLineBreak(lpString) ||
      strchr(lpAppName, ']') ||
      (lpKeyName && (key.empty() || strchr(lpKeyName, '=') || key.front() == '[' || key.front() == ';'))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(g_csProfile);
  // A file that exists but cannot be read is never replaced by a new one.
  CachedProfile* pCached = OpenLocked(lpFileName);
  if (!pCached) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  Profile& profile = pCached->profile;
  const int nHeader = profile.FindSection(app);
  auto& lines = profile.lines;
  if (!lpKeyName) {
    if (nHeader < 0) return TRUE;
    lines.erase(lines.begin() + nHeader, lines.begin() + static_cast<long>(profile.SectionEnd(nHeader)));
  } else if (!lpString) {
    const int nKey = profile.FindKey(nHeader, key);
    if (nKey < 0) return TRUE;
    lines.erase(lines.begin() + nKey);
  } else {
    const int nKey = profile.FindKey(nHeader, key);
    std::string text = std::string(nKey >= 0 ? lines[static_cast<size_t>(nKey)].Name() : key) + "=" + lpString;
    // A file this stand-in would later refuse to read as too large is not written.
    const size_t nOld = nKey >= 0 ? lines[static_cast<size_t>(nKey)].text.size() + 1 : 0;
    const size_t nNew = text.size() + 1 + (nHeader < 0 ? app.size() + 4 : 0);
    if (profile.TextSize() - nOld + nNew > fenplat::kMaxSettingsFileSize) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (nKey >= 0) {
      lines[static_cast<size_t>(nKey)] = MakeLine(std::move(text));
    } else if (nHeader >= 0) {
      // After the section's last non-blank line, so blank separators stay where they were.
      size_t at = profile.SectionEnd(nHeader);
      while (at > static_cast<size_t>(nHeader) + 1 && Trim(lines[at - 1].text).empty()) --at;
      lines.insert(lines.begin() + static_cast<long>(at), MakeLine(std::move(text)));
    } else {
      if (!lines.empty() && !Trim(lines.back().text).empty()) lines.emplace_back();
      lines.push_back(MakeLine("[" + std::string(app) + "]"));
      lines.push_back(MakeLine(std::move(text)));
    }
  }
  if (fenplat::AreWritesDeferred()) {
    pCached->bDirty = true;
    fenplat::AddDeferredFlush(FlushDeferred);
    return TRUE;
  }
  if (!SaveLocked(*pCached)) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}

void fenplat::SetCheckedProfile(const char* pszFile, ProfileWholeFn pfnWhole) {
  std::lock_guard lock(g_csProfile);
  g_sCheckedFile = pszFile ? pszFile : "";
  g_pfnCheckedWhole = pfnWhole;
  // Read again with the new judge (changes waiting for the file stay).
  auto it = g_Cache.find(g_sCheckedFile);
  if (it != g_Cache.end() && !it->second->bDirty) g_Cache.erase(it);
}
