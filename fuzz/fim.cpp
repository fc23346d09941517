// Fuzz target: image-meta scripts, with a tiny archive of one picture and scripts that include
// the input itself (as FUZZ.FIM) and each other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/text/fenfim.h"
#include "engine/rez/rezfileloader.h"

namespace {

class CFuzzLoader : public CFenRezFileLoader {
 public:
  std::vector<std::pair<std::string, std::string>> m_items;
  bool LoadFile(const char* pszName, void** ppData, int* pnSize, char** ppszFullName, int*) override {
    std::string sName = pszName ? pszName : "";
    const bool bAny = sName.size() > 2 && sName.compare(sName.size() - 2, 2, ".*") == 0;
    for (auto& item : m_items) {
      const bool bMatch = bAny ? strncasecmp(item.first.c_str(), sName.c_str(), sName.size() - 1) == 0
                               : strcasecmp(item.first.c_str(), sName.c_str()) == 0;
      if (!bMatch) continue;
      if (ppszFullName && !*ppszFullName) *ppszFullName = strdup(item.first.c_str());
      const int nSize = static_cast<int>(item.second.size());
      if (!ppData) {
        if (pnSize) *pnSize = nSize;
        return true;
      }
      if (*ppData) {  // the caller's buffer of *pnSize bytes
        const int n = pnSize && *pnSize >= 0 ? std::min(*pnSize, nSize) : nSize;
        std::memcpy(*ppData, item.second.data(), static_cast<size_t>(n));
        if (pnSize) *pnSize = n;
        return true;
      }
      *ppData = std::malloc(item.second.size() + 1);
      std::memcpy(*ppData, item.second.data(), item.second.size());
      if (pnSize) *pnSize = nSize;
      return true;
    }
    return false;
  }
};

std::string Tga4x4() {
  std::string d(18, '\0');
  d[2] = 2, d[12] = 4, d[14] = 4, d[16] = 32, d[17] = 0x28;
  for (int i = 0; i < 16; ++i) d += std::string{char(i * 16), char(255 - i * 16), char(i * 8), char(i * 15)};
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > 8192) return 0;
  CFimScript::SetKeepAlpha((nSize & 1) != 0);
  CFuzzLoader loader;
  const std::string sInput(reinterpret_cast<const char*>(pData), nSize);
  loader.m_items = {{"PIC.TGA", Tga4x4()},
                    {"FUZZ.FIM", sInput},
                    {"OTHER.FIM", "FIM 1.0\nstartsize 3 3\ndraw FUZZ.FIM 1 1\n"}};
  fenkit::CKitImage img;
  CFimScript::Run(&loader, sInput.data(), static_cast<int>(nSize), &img, 9, 24, nullptr, 0);
  return 0;
}
