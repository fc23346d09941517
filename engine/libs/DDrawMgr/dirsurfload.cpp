// Placeholder image loaders: every load fails until the loaders of the image formats exist.
#include "dirsurf.h"
#include "fenlog.h"

bool CDirSurf::CreateFromImage(CDDrawMgr*, const void*, int nType, int, DWORD, DWORD) {
  DebugTrace("image type %d cannot be loaded yet\n", nType);
  return false;
}

bool CDirSurf::CreateFromImageFile(CDDrawMgr*, const char* pszName, DWORD, DWORD) {
  DebugTrace("image %s cannot be loaded yet\n", pszName ? pszName : "");
  return false;
}

bool CDirSurf::LoadMemory(CDDrawMgr*, const void*, int, int, DWORD) { return false; }
bool CDirSurf::LoadFile(CDDrawMgr*, const char*, DWORD) { return false; }
