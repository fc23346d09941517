// The system version query. There is no Windows version here; the stand-in reports one fixed NT
// workstation release so that everything gated on the version takes one well-known path.
#pragma once

#include "platform/win/windef.h"

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

#define VER_NT_WORKSTATION 0x0000001
#define VER_NT_DOMAIN_CONTROLLER 0x0000002
#define VER_NT_SERVER 0x0000003

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};

struct OSVERSIONINFOEXA : OSVERSIONINFOA {
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};

// The record's size field must name one of the two records; the extended fields are filled only
// for the extended one. Reports 6.1 build 7601, NT, workstation.
BOOL GetVersionExA(OSVERSIONINFOA* lpVersionInformation);
