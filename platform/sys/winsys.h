// System look-ups the game makes at start-up and later: the program file, the user's name, the
// physical memory, new GUIDs, the special folders, opening a web page and the clipboard.
#pragma once

#include <functional>
#include <string>

#include "platform/win/windef.h"

// Full path of the running program (/proc/self/exe). Returns the length copied, or nSize when the
// path was cut (it is still terminated), or 0 on failure.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

// The login name (the password database, else $USER). On entry *pcbBuffer is the buffer size; on
// success it is the length including the NUL. False when there is none or it does not fit.
BOOL GetUserNameA(LPSTR lpBuffer, DWORD* pcbBuffer);

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  size_t dwTotalPhys;
  size_t dwAvailPhys;
  size_t dwTotalPageFile;
  size_t dwAvailPageFile;
  size_t dwTotalVirtual;
  size_t dwAvailVirtual;
};
void GlobalMemoryStatus(MEMORYSTATUS* lpBuffer);

// 128 random bits from the operating system.
HRESULT CoCreateGuid(GUID* pguid);

#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_COMMON_APPDATA 0x0023

// The application-data folders are the XDG data folder ($XDG_DATA_HOME when absolute, else
// ~/.local/share); CSIDL_PERSONAL is the home folder. The path has no trailing slash and fits
// MAX_PATH; with fCreate the folder is made when missing.
BOOL SHGetSpecialFolderPathA(HWND hwnd, LPSTR pszPath, int csidl, BOOL fCreate);

namespace fenplat {

// Test seams: a user name to report instead of the system's (null: none at all), and a physical
// memory size to report. Reset* goes back to the system's answers.
void OverrideUserName(const char* pszName);
void ResetUserName();
void OverridePhysicalMemory(unsigned long long nBytes);
void ResetPhysicalMemory();

// Starts the desktop's opener ("xdg-open") on the URL, passed as one argument; no shell is ever
// involved. The launcher can be replaced (tests); it receives the full argument vector.
using LaunchFn = std::function<bool(const char* const* argv)>;
bool LaunchBrowser(const char* pszUrl);
void SetLaunchHook(LaunchFn fn);

// The clipboard as 8-bit text: the desktop's through SDL with a window, else a private one.
bool SetClipboardTextA(const char* pszText);
bool GetClipboardTextA(std::string& out);

}  // namespace fenplat
