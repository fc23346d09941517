// Fuzz target: the settings file. The input is the file, judged as the game judges its own (its
// check line and profiles); every section and key it lists is read back as text and number, the
// game's options and players are loaded from it, and a value written into it must read back as
// written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzzkit.h"
#include "game/profile/options.h"
#include "game/profile/user.h"
#include "platform/sys/winprofile.h"

namespace {

// The zero-separated names of a listing.
std::vector<std::string> Names(const std::vector<char>& list, DWORD n) {
  std::vector<std::string> out;
  for (DWORD i = 0; i < n && list[i];) {
    out.emplace_back(&list[i]);
    i += static_cast<DWORD>(out.back().size()) + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > 65536) return 0;
  const std::string sFile = FuzzFolder() + "settings.ini";
  static const bool bChecked = [&] {
    fenplat::SetCheckedProfile(sFile.c_str(), CUserList::IsWholeIni);
    return true;
  }();
  (void)bChecked;
  // Each input on its own: no good copy or damaged file of an earlier one.
  for (const char* tail : {".bak", ".damaged"}) std::remove((sFile + tail).c_str());
  if (!FuzzWriteFile(sFile, pData, nSize)) abort();
  const char* pszFile = sFile.c_str();

  std::vector<char> list(4096), small(7), value(512);
  const std::vector<std::string> sections =
      Names(list, GetPrivateProfileStringA(nullptr, nullptr, "", list.data(), DWORD(list.size()), pszFile));
  GetPrivateProfileStringA(nullptr, nullptr, "", small.data(), DWORD(small.size()), pszFile);
  size_t nReads = 0;
  for (const std::string& sSection : sections) {
    const std::vector<std::string> keys = Names(
        list, GetPrivateProfileStringA(sSection.c_str(), nullptr, "", list.data(), DWORD(list.size()), pszFile));
    for (const std::string& sKey : keys) {
      if (++nReads > 64) break;
      GetPrivateProfileStringA(sSection.c_str(), sKey.c_str(), "d ", value.data(), DWORD(value.size()), pszFile);
      GetPrivateProfileStringA(sSection.c_str(), sKey.c_str(), "", small.data(), DWORD(small.size()), pszFile);
      GetPrivateProfileIntA(sSection.c_str(), sKey.c_str(), -3, pszFile);
    }
  }

  CGameOptions opts;
  LoadGameOptions(opts, pszFile);
  CUserList users;
  users.ReadIni(pszFile);

  // A write keeps the file readable and the value exact, whatever was around it.
  const char* pszSection = sections.empty() ? "Fuzz" : sections.front().c_str();
  if (WritePrivateProfileStringA(pszSection, "FuzzKey", "v a=l;ue", pszFile)) {
    GetPrivateProfileStringA(pszSection, "FuzzKey", "", value.data(), DWORD(value.size()), pszFile);
    if (std::strcmp(value.data(), "v a=l;ue") != 0) abort();
  }
  return 0;
}
