#include "game/core/startup.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/play/playstart.h"
#include "platform/sys/winsys.h"
#include "platform/win/winheadless.h"
#include "platform/win/wininstance.h"

// Built in this order and destroyed in the reverse order at exit.
CGameApp g_App;
CGameWnd g_Wnd;
CGameMgr g_GameMgr;
CFenInfo g_StartupInfo;

HINSTANCE g_hInstance = nullptr;
bool g_bNoWindowMenu = false;
bool g_bStartupFailed = false;

bool LoadStartupInfo(CFenInfo& info, HINSTANCE hInstance) {
  if (info.Load("startup.fif", nullptr, nullptr)) return true;
  // The instance is the program's module, as on the platform the game comes from.
  return info.LoadFromResource("STARTUP", "FIFFILE", reinterpret_cast<HMODULE>(hInstance), nullptr);
}

bool IsSafeDataPathSubName(const char* pszName) {
  if (!pszName) return false;
  // The name becomes one folder under the data folder; anything that could climb out or point
  // elsewhere would move the saves, the settings and the log.
  return !std::strpbrk(pszName, "/\\:") && !std::strstr(pszName, "..");
}

void ApplyStartupInfo(const CFenInfo& info) {
  CFenInfoSection* pSection = info.FindInstance("startup", nullptr, nullptr, true);
  if (!pSection) return;
  g_bNoWindowMenu = pSection->GetBool("nowindowmenu", g_bNoWindowMenu);
  if (CFenInfoPair* pPair = pSection->FindKey("DataPathSubName")) {
    char szName[kMaxDataPathSubName + 1];
    std::snprintf(szName, sizeof(szName), "%s", pPair->GetValue());
    if (IsSafeDataPathSubName(szName))
      std::snprintf(g_szDataPathSubName, sizeof(g_szDataPathSubName), "%s", szName);
    else
      std::fprintf(stderr, "startup.fif: DataPathSubName \"%s\" refused, using \"%s\"\n", szName,
                   g_szDataPathSubName);
  }
}

bool WantsAdvancedOptions(const char* pszCmdLine) {
  if (GetAsyncKeyState(VK_SHIFT) & 0x8000) return true;
  return pszCmdLine && (std::strstr(pszCmdLine, "-ADV") || std::strstr(pszCmdLine, "-adv"));
}

void GetMainWindowLayout(bool bNoMenu, DWORD* pFlags, int* pWidth, int* pHeight) {
  *pWidth = 1024 + 2 * GetSystemMetrics(SM_CXFIXEDFRAME);
  *pHeight = 768 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFIXEDFRAME) +
             (bNoMenu ? 0 : GetSystemMetrics(SM_CYMENU));
  *pFlags = bNoMenu ? kStartupFlagsNoMenu : kStartupFlags;
}

int WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR pszCmdLine, int) {
  g_hInstance = hInstance;
  RegisterGameResources();
  LoadStartupInfo(g_StartupInfo, hInstance);
  ApplyStartupInfo(g_StartupInfo);

  // One running copy: a second start brings the first forward and ends. Headless runs have no
  // window to bring forward and may run beside a played copy.
  if (!fenplat::IsHeadless()) {
    char szClass[160];
    std::snprintf(szClass, sizeof(szClass), "%sClass", kGameBaseName);
    // The lock lies in the data folder, beside the settings of the copy it guards.
    const std::string sFolder = FindDataFolder(std::string());
    if (fenplat::AcquireSingleInstance(szClass, kGameTitle, sFolder.c_str()) == fenplat::InstanceResult::Other)
      return 0;
  }
  Sleep(100);

  if (WantsAdvancedOptions(pszCmdLine) && ShowStartupOptionsDialog() == 2) return 0;

  DWORD dwFlags = 0;
  int nWidth = 0, nHeight = 0;
  GetMainWindowLayout(g_bNoWindowMenu, &dwFlags, &nWidth, &nHeight);
  if (!g_App.Create(hInstance, kGameTitle, kGameBaseName, pszCmdLine, dwFlags, nWidth, nHeight)) {
    g_bStartupFailed = true;
    return 0;
  }
  g_hMainWnd = g_Wnd.GetHandle();
  int nResult = g_App.Run();
  g_App.Destroy();
  return nResult;
}

bool CheckStartString(const std::string& sCmdLine, std::string* pError) {
  std::istringstream in(sCmdLine);
  for (std::string w; in >> w;) {
    // The game's own options have one dash; the driver took every one of its own.
    if (w.size() > 2 && w.compare(0, 2, "--") == 0) {
      *pError = "unknown option " + w + " (see README: Running headless)";
      return false;
    }
  }
  return CheckPlayStart(sCmdLine.c_str(), pError);
}

int RunGame(int argc, const char* const* argv) {
  fenplat::HeadlessOptions options;
  std::string sCmdLine, sError;
  if (!fenplat::ParseHeadlessArgs(argc, argv, &options, &sCmdLine, &sError) || !CheckStartString(sCmdLine, &sError)) {
    std::fprintf(stderr, "gablestone5: %s\n", sError.c_str());
    return 2;
  }
  // A file that outgrows the size limit fails its write, which the game tells, rather than ending it.
  signal(SIGXFSZ, SIG_IGN);
  fenplat::CHeadlessDriver driver;
  if (options.bHeadless) {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::SetVirtualClock(1000);  // 0 would read as "no previous frame" to the frame timer
    if (!options.sLogin.empty()) fenplat::OverrideUserName(options.sLogin.c_str());
  }
  if (options.bHeadless || options.IsWindowScript()) {
    if (!driver.Start(options, &sError)) {
      std::fprintf(stderr, "gablestone5: %s\n", sError.c_str());
      return 2;
    }
    g_App.SetHeadlessDriver(&driver);
  }
  std::vector<char> cmd(sCmdLine.begin(), sCmdLine.end());
  cmd.push_back(0);
  WinMain(reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)), nullptr, cmd.data(), SW_SHOWNORMAL);
  g_App.SetHeadlessDriver(nullptr);
  fenplat::ReleaseSingleInstance();
  if (SDL_WasInit(0)) SDL_Quit();
  // A normal quit (Run's 1), another copy running and a cancelled dialog all end well.
  return g_bStartupFailed ? 1 : 0;
}
