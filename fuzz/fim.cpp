// Fuzz target: image-meta scripts through the script decoder and the real archive loader over the
// game's archive, with the game's fonts and texts. A small archive on top adds one picture and a script that includes
// the input itself (as FUZZ.FIM), which the input may include too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/text/fenfim.h"
#include "engine/text/fentext.h"
#include "engine/util/feninfo.h"
#include "fuzz/fuzzkit.h"
#include "tools/rezwriter/rezwriter.h"

namespace {

// The archive loader, except that FUZZ.FIM is the input being run.
class CFuzzLoader : public CFenRezFileLoader {
 public:
  using CFenRezFileLoader::CFenRezFileLoader;
  std::string m_sInput;
  bool LoadFile(const char* pszName, void** ppData, int* pnSize, char** ppszFullName, int* pnFullNameSize) override {
    const std::string sName = pszName ? pszName : "";
    if (strcasecmp(sName.c_str(), "FUZZ.FIM") != 0 && strcasecmp(sName.c_str(), "FUZZ.*") != 0)
      return CFenRezFileLoader::LoadFile(pszName, ppData, pnSize, ppszFullName, pnFullNameSize);
    if (ppszFullName && !*ppszFullName) *ppszFullName = strdup("FUZZ.FIM");
    const int nSize = static_cast<int>(m_sInput.size());
    if (!ppData) {
      if (pnSize) *pnSize = nSize;
      return true;
    }
    if (*ppData) {  // the caller's buffer of *pnSize bytes
      const int n = pnSize && *pnSize >= 0 ? std::min(*pnSize, nSize) : nSize;
      std::memcpy(*ppData, m_sInput.data(), static_cast<size_t>(n));
      if (pnSize) *pnSize = n;
      return true;
    }
    *ppData = std::malloc(m_sInput.size() + 1);
    std::memcpy(*ppData, m_sInput.data(), m_sInput.size());
    if (pnSize) *pnSize = nSize;
    return true;
  }
};

std::vector<BYTE> Tga4x4() {
  std::vector<BYTE> d(18, 0);
  d[2] = 2, d[12] = 4, d[14] = 4, d[16] = 32, d[17] = 0x28;
  for (int i = 0; i < 16; ++i)
    d.insert(d.end(), {BYTE(i * 16), BYTE(255 - i * 16), BYTE(i * 8), BYTE(i * 15)});
  return d;
}

struct Setup {
  CRezMgr* pMgr = FuzzGameArchive();
  std::vector<BYTE> extra;
  CFuzzLoader loader{pMgr};
  CFenInfo info;
  CFenText text;
  Setup() {
    CRezWriter w;
    w.AddItem("PIC.TGA", Tga4x4());
    const char kOther[] = "FIM 1.0\nstartsize 3 3\ndraw FUZZ.FIM 1 1\n";
    w.AddItem("OTHER.FIM", std::vector<BYTE>(kOther, kOther + sizeof kOther - 1));
    extra = w.Build();
    if (!pMgr->OpenAdditionalMemory(extra.data(), extra.size(), true)) abort();
    if (!CFontFace::InitLibrary() || !info.Load("info\\config.fif", &loader, nullptr)) abort();
    info.Load("info\\lang-english.fif", &loader, nullptr);
    if (!text.Init(&info, &loader, nullptr, true)) abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > 8192) return 0;
  static Setup* pSetup = new Setup;
  // Odd sizes keep the alpha plane, as the game does; even ones work on colour only.
  CFimScript::SetKeepAlpha((nSize & 1) != 0);
  pSetup->loader.m_sInput.assign(reinterpret_cast<const char*>(pData), nSize);
  // As the image loaders run a script item.
  CFimDecoder decoder(&pSetup->loader, &pSetup->text);
  fenkit::CKitImage img;
  decoder.Decode(&img, pSetup->loader.m_sInput.data(), static_cast<int>(nSize));
  return 0;
}
