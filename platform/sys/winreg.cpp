#include "platform/sys/winreg.h"

#include <strings.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sys/atomicfile.h"

namespace {

constexpr size_t kMaxFileSize = fenplat::kMaxSettingsFileSize;
constexpr size_t kMaxValueSize = 1u << 20;
constexpr size_t kMaxKeyPath = 255;

struct CaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

struct Value {
  std::string name;  // as first written
  DWORD type = REG_NONE;
  std::string data;
};

struct Key {
  std::string path;  // as first written
  std::map<std::string, Value, CaseLess> values;
};

using Store = std::map<std::string, Key, CaseLess>;

bool IsUsableStore(const std::string& text);

struct Registry {
  std::mutex cs;
  std::string file;
  std::map<uintptr_t, std::string> open;  // handle -> key path
  uintptr_t next = 0x1000;
  // The file parsed once, read again only when it changed on the disk; bDirty while changes
  // wait for the end of deferred writes.
  std::unique_ptr<fenplat::CSettingsFile> pFile;
  Store store;
  bool bDirty = false;
};

Registry& Reg() {
  static Registry reg;
  return reg;
}

// Names are kept on one line each: backslash, "=", "]" and line breaks are escaped.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '=': out += "\\e"; break;
      case ']': out += "\\b"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c != '\\' || i + 1 >= s.size()) {
      out += c;
      continue;
    }
    switch (s[++i]) {
      case 'e': out += '='; break;
      case 'b': out += ']'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      case '\\': out += '\\'; break;
      default:  // not an escape this writer makes: kept as written (hand-edited key paths)
        out += '\\';
        out += s[i];
    }
  }
  return out;
}

std::string ToHex(const std::string& s) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

bool FromHex(const std::string& s, std::string& out) {
  if (s.size() % 2) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  out.clear();
  for (size_t i = 0; i < s.size(); i += 2) {
    int hi = nibble(s[i]), lo = nibble(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// File: "[key path]" lines open a key; "name=type:data" lines follow, data escaped text for
// REG_SZ, hex otherwise. Anything malformed is skipped.
Store Parse(const std::string& text) {
  Store store;
  Key* cur = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      cur = nullptr;
      // "[]" is the root key itself, which holds values too.
      if (close == std::string::npos) continue;
      std::string path = Unescape(line.substr(1, close - 1));
      if (path.size() > kMaxKeyPath) continue;
      Key& key = store[path];
      if (key.path.empty()) key.path = path;
      cur = &key;
      continue;
    }
    if (!cur) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    size_t colon = line.find(':', eq + 1);
    if (colon == std::string::npos) continue;
    Value v;
    v.name = Unescape(line.substr(0, eq));
    v.type = static_cast<DWORD>(std::strtoul(line.substr(eq + 1, colon - eq - 1).c_str(), nullptr, 10));
    std::string data = line.substr(colon + 1);
    if (v.type == REG_SZ) {
      v.data = Unescape(data);
    } else if (!FromHex(data, v.data)) {
      continue;
    }
    if (v.data.size() > kMaxValueSize) continue;
    cur->values.emplace(v.name, std::move(v));  // the first of two equal names wins
  }
  return store;
}

std::string Serialise(const Store& store) {
  std::string out;
  for (const auto& [unused, key] : store) {
    out += "[" + Escape(key.path) + "]\n";
    for (const auto& [unused2, v] : key.values) {
      out += Escape(v.name) + "=" + std::to_string(v.type) + ":";
      out += v.type == REG_SZ ? Escape(v.data) : ToHex(v.data);
      out += "\n";
    }
  }
  return out;
}

// Garbage: zero bytes, or not one key line.
bool IsUsableStore(const std::string& text) {
  if (text.find('\0') != std::string::npos) return false;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    if (text[pos] == '[' && text.find(']', pos + 1) < end) return true;
    pos = end + 1;
  }
  return false;
}

// The values as they are now, or null when there is no file or it cannot be read. Lock held.
Store* StoreLocked(Registry& reg) {
  if (reg.file.empty()) return nullptr;
  if (!reg.pFile) reg.pFile = std::make_unique<fenplat::CSettingsFile>(reg.file, IsUsableStore);
  if (reg.bDirty) return &reg.store;
  std::string text;
  switch (reg.pFile->Refresh(text)) {
    case fenplat::CSettingsFile::Result::Unchanged: return &reg.store;
    case fenplat::CSettingsFile::Result::Loaded: reg.store = Parse(text); return &reg.store;
    case fenplat::CSettingsFile::Result::Unreadable: break;
  }
  reg.store.clear();
  return nullptr;
}

bool SaveLocked(Registry& reg) {
  reg.bDirty = false;
  if (reg.pFile->Write(Serialise(reg.store))) return true;
  reg.pFile->Forget();  // what is in memory did not reach the disk
  return false;
}

bool FlushDeferred();

// Writes a change now, or later when writes are deferred; the store must be the current one.
LSTATUS CommitLocked(Registry& reg) {
  if (fenplat::AreWritesDeferred()) {
    reg.bDirty = true;
    fenplat::AddDeferredFlush(FlushDeferred);
    return ERROR_SUCCESS;
  }
  return SaveLocked(reg) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

bool IsRoot(HKEY h) {
  return h == HKEY_CLASSES_ROOT || h == HKEY_CURRENT_USER || h == HKEY_LOCAL_MACHINE;
}

// Cleans a sub-key path: runs of backslashes collapse, no leading or trailing ones.
std::string NormalisePath(const char* psz) {
  std::string out;
  for (const char* p = psz ? psz : ""; *p; ++p) {
    if (*p == '\\' || *p == '/') {
      if (!out.empty() && out.back() != '\\') out += '\\';
    } else {
      out += *p;
    }
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

// Resolves (root or open handle, sub-key) to a full HKCU path; false for other roots or bad
// handles. Must be called with the lock held.
LSTATUS ResolveLocked(Registry& reg, HKEY hKey, LPCSTR lpSubKey, std::string& path) {
  std::string sub = NormalisePath(lpSubKey);
  if (hKey == HKEY_CURRENT_USER) {
    path = sub;
  } else if (IsRoot(hKey)) {
    return ERROR_FILE_NOT_FOUND;
  } else {
    auto it = reg.open.find(reinterpret_cast<uintptr_t>(hKey));
    if (it == reg.open.end()) return ERROR_INVALID_HANDLE;
    path = it->second;
    if (!sub.empty()) path = path.empty() ? sub : path + "\\" + sub;
  }
  return path.size() > kMaxKeyPath ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

bool KeyExists(const Store& store, const std::string& path) {
  if (path.empty() || store.count(path)) return true;
  std::string prefix = path + "\\";
  for (const auto& [name, key] : store) {
    if (name.size() > prefix.size() && strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) == 0) return true;
  }
  return false;
}

HKEY NewHandleLocked(Registry& reg, const std::string& path) {
  uintptr_t h = reg.next++;
  reg.open[h] = path;
  return reinterpret_cast<HKEY>(h);
}

bool FlushDeferred() {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.cs);
  return !reg.bDirty || SaveLocked(reg);
}

}  // namespace

namespace fenplat {
void SetRegistryFile(const char* pszPath) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.cs);
  if (reg.bDirty) SaveLocked(reg);
  reg.file = pszPath ? pszPath : "";
  reg.pFile.reset();
  reg.store.clear();
}
std::string GetRegistryFile() {
  std::lock_guard<std::mutex> lock(Reg().cs);
  return Reg().file;
}
}  // namespace fenplat

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM, HKEY* phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.cs);
  std::string path;
  LSTATUS rc = ResolveLocked(reg, hKey, lpSubKey, path);
  if (rc != ERROR_SUCCESS) return rc;
  const Store* store = StoreLocked(reg);
  if (!store || !KeyExists(*store, path)) return ERROR_FILE_NOT_FOUND;
  *phkResult = NewHandleLocked(reg, path);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM, void*, HKEY* phkResult,
                        DWORD* lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (hKey == HKEY_CLASSES_ROOT || hKey == HKEY_LOCAL_MACHINE) return ERROR_ACCESS_DENIED;
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.cs);
  std::string path;
  LSTATUS rc = ResolveLocked(reg, hKey, lpSubKey, path);
  if (rc != ERROR_SUCCESS) return rc;
  // A file that cannot be read is never replaced.
  Store* store = StoreLocked(reg);
  if (!store) return ERROR_ACCESS_DENIED;
  bool existed = KeyExists(*store, path);
  if (!existed) {
    (*store)[path].path = path;
    rc = CommitLocked(reg);
    if (rc != ERROR_SUCCESS) return rc;
  }
  if (lpdwDisposition) *lpdwDisposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *phkResult = NewHandleLocked(reg, path);
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, DWORD*, DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.cs);
  std::string path;
  LSTATUS rc = ResolveLocked(reg, hKey, nullptr, path);
  if (rc != ERROR_SUCCESS) return rc;
  const Store* store = StoreLocked(reg);
  if (!store) return ERROR_FILE_NOT_FOUND;
  auto key = store->find(path);
  if (key == store->end()) return ERROR_FILE_NOT_FOUND;
  auto it = key->second.values.find(lpValueName ? lpValueName : "");
  if (it == key->second.values.end()) return ERROR_FILE_NOT_FOUND;
  const Value& v = it->second;
  std::string data = v.data;
  if (v.type == REG_SZ) {
    size_t nul = data.find('\0');
    if (nul != std::string::npos) data.resize(nul);
    data += '\0';
  }
  if (lpType) *lpType = v.type;
  DWORD need = static_cast<DWORD>(data.size());
  if (!lpData) {
    if (lpcbData) *lpcbData = need;
    return ERROR_SUCCESS;
  }
  if (*lpcbData < need) {
    *lpcbData = need;
    return ERROR_MORE_DATA;
  }
  std::memcpy(lpData, data.data(), need);
  *lpcbData = need;
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  if (cbData > kMaxValueSize) return ERROR_INVALID_PARAMETER;
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.cs);
  if (IsRoot(hKey) && hKey != HKEY_CURRENT_USER) return ERROR_ACCESS_DENIED;
  std::string path;
  LSTATUS rc = ResolveLocked(reg, hKey, nullptr, path);
  if (rc != ERROR_SUCCESS) return rc;
  Store* pStore = StoreLocked(reg);
  if (!pStore) return ERROR_ACCESS_DENIED;
  // A change is made on a copy: one that would make the file too large to read back is refused.
  Store store = *pStore;
  Key& key = store[path];
  if (key.path.empty()) key.path = path;
  std::string name = lpValueName ? lpValueName : "";
  Value& v = key.values[name];
  if (v.name.empty()) v.name = name;
  v.type = dwType;
  v.data.assign(reinterpret_cast<const char*>(lpData), cbData);
  if (dwType == REG_SZ) {
    size_t nul = v.data.find('\0');
    if (nul != std::string::npos) v.data.resize(nul);
  }
  if (Serialise(store).size() > kMaxFileSize) return ERROR_INVALID_PARAMETER;
  *pStore = std::move(store);
  return CommitLocked(reg);
}

// Every change is already on the disk when RegSetValueExA returns, unless writes are deferred;
// then the end of the deferral writes them.
LSTATUS RegFlushKey(HKEY hKey) {
  if (IsRoot(hKey)) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(Reg().cs);
  return Reg().open.count(reinterpret_cast<uintptr_t>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegCloseKey(HKEY hKey) {
  if (IsRoot(hKey)) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(Reg().cs);
  return Reg().open.erase(reinterpret_cast<uintptr_t>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
