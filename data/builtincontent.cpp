/*
 * Hands the archive and the icon linked into the program to the resource table, each as a start
 * address and a size.
 */
#include "data/builtincontent.h"

#include "platform/win/winres.h"

extern "C" const unsigned char fen_content_main_rez[];
extern "C" const unsigned char fen_content_main_rez_end[];
extern "C" const unsigned char fen_content_icon_png[];
extern "C" const unsigned char fen_content_icon_png_end[];

const void* GetBuiltInArchive(size_t* pnSize) {
  // The end symbol lies just past the last byte, so the difference is the size. A caller that
  // needs only the address may pass null.
  if (pnSize) *pnSize = static_cast<size_t>(fen_content_main_rez_end - fen_content_main_rez);
  return fen_content_main_rez;
}

void RegisterBuiltInContent() {
  size_t nSize = 0;
  const void* pData = GetBuiltInArchive(&nSize);
  fenplat::RegisterResource("REZFILE", "MAIN", pData, nSize);
  fenplat::RegisterResource("ICON", "GABLESTONE5", fen_content_icon_png,
                            static_cast<size_t>(fen_content_icon_png_end - fen_content_icon_png));
}
