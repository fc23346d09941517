// Fuzz target: language texts through the checked formatter. The input is read as the game's
// texts; every [string] text is formatted with the argument lists the game passes, and the
// input itself is a format for each of them. A checked format never writes past its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/text/gametext.h"
#include "game/text/textformat.h"

namespace {

// Formats with a few of the argument lists the game uses and checks the buffer's guard bytes.
void FormatAll(const char* pszFormat) {
  char buf[64 + 8];
  std::memset(buf, 0x5A, sizeof buf);
  auto check = [&](int n) {
    if (n < 0 || n > 63 || buf[n] != 0) abort();
    for (int i = 64; i < 72; ++i)
      if (buf[i] != 0x5A) abort();
  };
  check(FormatCheckedArgs(buf, 64, pszFormat));
  check(FormatCheckedArgs(buf, 64, pszFormat, 7));
  check(FormatCheckedArgs(buf, 64, pszFormat, "Tess", -12));
  check(FormatCheckedArgs(buf, 64, pszFormat, int64_t{1} << 40, 3u, "x"));
  check(FormatCheckedArgs(buf, 64, pszFormat, 2.5, "a somewhat longer name of a lot", 0x7fffffff));
  check(FormatCheckedArgs(buf, 1, pszFormat, 1, 2, 3));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > 32768) return 0;
  const std::string text(reinterpret_cast<const char*>(pData), nSize);
  FormatAll(text.c_str());
  ResetGameInfo();
  g_GameInfo.Load(text.data(), static_cast<int>(text.size()), nullptr);
  CFenInfoType* pType = g_GameInfo.FindType("string");
  int nTexts = 0;
  for (CFenInfoSection* s = pType ? pType->GetFirstInstance() : nullptr; s && nTexts < 64; s = s->GetNext(), ++nTexts) {
    const char* pszId = s->GetString("ID", nullptr);
    if (!pszId) continue;
    char sz[256];
    FormatText(sz, pszId, 1, "b", 3);
    FormatText(sz, pszId, "only");
    char small[5];
    FormatText(small, pszId, int64_t{-9}, 2.0);
    char format[256];
    GetText(pszId, format, sizeof format, "");
    FormatAll(format);
  }
  char money[256];
  for (int32_t v : {0, 999, 1000, -1234567, 2147483647}) FormatMoney(money, v);
  return 0;
}
