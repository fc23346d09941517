/*
 * Answers the version query by filling one extended record and copying back only as many bytes as
 * the caller's size field declares, so a short record is not overrun.
 */
#include "platform/sys/winver.h"

#include <cstring>

BOOL GetVersionExA(OSVERSIONINFOA* lpVersionInformation) {
  if (!lpVersionInformation) return FALSE;
  DWORD dwSize = lpVersionInformation->dwOSVersionInfoSize;
  if (dwSize != sizeof(OSVERSIONINFOA) && dwSize != sizeof(OSVERSIONINFOEXA)) return FALSE;
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = dwSize;
  info.dwMajorVersion = 6;
  info.dwMinorVersion = 1;
  info.dwBuildNumber = 7601;
  info.dwPlatformId = VER_PLATFORM_WIN32_NT;
  info.wProductType = VER_NT_WORKSTATION;
  std::memcpy(lpVersionInformation, &info, dwSize);
  return TRUE;
}
