// Fuzz target: fonts from the archive with text drawing. The first byte picks the drawing flags
// and the second the size; the rest is a font file, packed into an archive and named by a [font]
// section as the game's fonts are. Texts are then measured and drawn with and without shadow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/text/fentext.h"
#include "engine/util/feninfo.h"
#include "fuzz/fuzzkit.h"
#include "platform/video/imagekit.h"
#include "tools/rezwriter/rezwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 3 || nSize > (4u << 20)) return 0;
  static const bool bLibrary = CFontFace::InitLibrary();
  if (!bLibrary) abort();
  const DWORD dwFlags = (DWORD(pData[0]) << 4 | DWORD(pData[0] & 0x0F)) & 0x3FFF;
  const int nSizeUnits = 64 + pData[1] * 8;
  CRezWriter writer;
  writer.AddItem("FONTS\\FUZZ.TTF", std::vector<BYTE>(pData + 2, pData + nSize));
  const std::vector<BYTE> archive = writer.Build();
  CRezMgr mgr;
  if (!mgr.OpenMemory(archive.data(), archive.size())) abort();
  CFenRezFileLoader loader(&mgr);
  static const char kInfo[] =
      "[font]\nname=Fuzz\nfile=FONTS/FUZZ.TTF\ndefault=true\ngamma=2200\n"
      "[font]\nname=Wrap\nfile=FONTS/FUZZ.TTF\nwrap_on_chars=true\n"
      "[text]\nid=T1\nval=Two lines\\nof text\n";
  CFenInfo info;
  info.Load(kInfo, sizeof kInfo - 1, nullptr);
  CFenText text;
  if (!text.Init(&info, &loader, nullptr, true)) return 0;
  if (!text.GetDefaultFont()) return 0;

  fenkit::CKitImage img;
  if (!img.Create(96, 40) || !img.AlphaCreate(0)) abort();
  for (const char* pszText :
       {"Gablestone", "A\xc3\xa4\xe2\x82\xac W\nVA fi ffl \xf0\x9f\x8f\xa0", "long words wrapped wrapped wrapped", ""}) {
    for (const char* pszFont : {"Fuzz", "Wrap"}) {
      int l = 2, t = 2, r = 90, b = 38;
      text.DrawString(&img, nullptr, nullptr, pszText, l, t, r, b, pszFont, nSizeUnits, nSizeUnits, 0x3366CC, 200, 1, 1,
                      0, 128, 0, dwFlags, pData[1] & 0x1F);
      l = -20, t = -5, r = 30, b = 9;
      text.DrawString(&img, nullptr, nullptr, pszText, l, t, r, b, pszFont, nSizeUnits, nSizeUnits / 2, 0xFFFFFF, 255, 0,
                      0, 0, 0, 4, dwFlags | FENTEXT_BOUNDS, -64);
    }
  }
  int l = 0, t = 0, r = 96, b = 40;
  text.DrawTextIdOnImage(&img, "T1", l, t, r, b, nullptr, nSizeUnits, nSizeUnits, 0, 255, 2, 2, 0xFF, 90, 0, dwFlags, 0);
  text.Term();
  return 0;
}
