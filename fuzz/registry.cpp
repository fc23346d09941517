// Fuzz target: the file that holds the registry's values. The input is the file; the keys and
// value names it appears to hold are opened and queried, and a value set in it must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzzkit.h"
#include "game/util/gameutil.h"
#include "platform/sys/winreg.h"

namespace {

void Query(HKEY hKey, const std::string& sName) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(hKey, sName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return;
  if (size > (1u << 21)) abort();
  std::vector<BYTE> data(size + 1);
  DWORD n = size;
  RegQueryValueExA(hKey, sName.c_str(), nullptr, &type, data.data(), &n);
  DWORD nShort = size / 2;
  RegQueryValueExA(hKey, sName.c_str(), nullptr, &type, data.data(), &nShort);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > 65536) return 0;
  const std::string sFile = FuzzFolder() + "registry.dat";
  if (!FuzzWriteFile(sFile, pData, nSize)) abort();
  fenplat::SetRegistryFile(sFile.c_str());

  // Key paths and value names as the lines seem to give them, unescaped or not.
  const std::string text(reinterpret_cast<const char*>(pData), nSize);
  std::vector<std::string> keys, names;
  for (size_t pos = 0; pos < text.size() && keys.size() + names.size() < 32;) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line[0] == '[') {
      keys.push_back(line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1));
    } else if (line.find('=') != std::string::npos) {
      names.push_back(line.substr(0, line.find('=')));
    }
  }
  for (const std::string& sKey : keys) {
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, sKey.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) continue;
    for (const std::string& sName : names) Query(hKey, sName);
    Query(hKey, "");
    RegCloseKey(hKey);
    char sz[64];
    for (const std::string& sName : names) RegReadString(sName.c_str(), sKey.c_str(), sz, sizeof sz);
  }

  const char* pszKey = keys.empty() ? "Software\\Fuzz" : keys.front().c_str();
  if (RegWriteString("FuzzValue", pszKey, "a=b]c\\d")) {
    char sz[64];
    if (!RegReadString("FuzzValue", pszKey, sz, sizeof sz) || std::strcmp(sz, "a=b]c\\d") != 0) abort();
  }
  fenplat::SetRegistryFile("");
  return 0;
}
