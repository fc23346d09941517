// The engine in a real window with a menu: a picture of coloured blocks is drawn once, then the
// display goes to full screen and back, with and without keeping the display object. Screenshots
// of the X screen check that the picture stays, that full screen shows it centred without the
// menu strip, and that the window comes back where it was with the same pixels as before.
// Exits 77 (skipped) when there is no X server or screenshot tool.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "platform/sys/fenbackend.h"
#include "platform/ui/winmenu.h"
#include "platform/video/ddpresent.h"
#include "platform/win/winmsg.h"
#include "platform/win/winwnd.h"
#include "platform/win/winwndpos.h"
#include "tests/support/require.h"
#include "tests/xvfb/screenshot.h"

namespace {

constexpr int kW = 1024, kH = 768, kBlock = 64;

using Shot = XScreenShot;

// Block (i, j) of the picture; every block differs from its neighbours in every channel.
void BlockColour(int i, int j, int* r, int* g, int* b) {
  *r = 40 + i * 13;
  *g = 30 + j * 17;
  *b = 250 - (i + j) * 7;
}

bool DrawPicture(CDirSurf* p) {
  for (int j = 0; j < kH / kBlock; ++j)
    for (int i = 0; i < kW / kBlock; ++i) {
      int r, g, b;
      BlockColour(i, j, &r, &g, &b);
      RECT rc = {i * kBlock, j * kBlock, (i + 1) * kBlock, (j + 1) * kBlock};
      if (!p->FillRect(&rc, static_cast<DWORD>((r << 16) | (g << 8) | b))) return false;
    }
  return true;
}

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// The game's frames: the work page is shown and made again from the back page, with the
// window's events handled between them.
void RunFrames(CKilnGame* pEngine, int n) {
  for (int i = 0; i < n; ++i) {
    fenplat::PumpEvents();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    pEngine->GetDisplay()->FlipAndRestore();
    SDL_Delay(20);
  }
}

int g_nFailures = 0;

void Check(bool b, const std::string& what) {
  if (!b) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++g_nFailures;
  }
}

bool Near(const uint8_t* s, int r, int g, int b, int nTolerance) {
  return std::abs(s[0] - r) <= nTolerance && std::abs(s[1] - g) <= nTolerance && std::abs(s[2] - b) <= nTolerance;
}

// The window: the frame 1:1 below the menu strip, the strip drawn (not black).
void CheckWindowed(const Shot& s, int x0, int y0, const char* pszWhen) {
  int nBad = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      int r, g, b;
      BlockColour(x / kBlock, y / kBlock, &r, &g, &b);
      if (x0 + x >= s.w || y0 + y >= s.h || !Near(s.At(x0 + x, y0 + y), r, g, b, 1)) ++nBad;
    }
  Check(nBad == 0, std::string(pszWhen) + ": " + std::to_string(nBad) + " frame pixels differ in the window");
  const uint8_t* strip = s.At(x0 + kW - 4, y0 - fenplat::kMenuStripHeight / 2);
  Check(strip[0] > 100 && strip[1] > 100 && strip[2] > 100, std::string(pszWhen) + ": the menu strip is drawn");
}

// Full screen: the frame scaled to fit and centred, black around it, no strip.
void CheckFullScreen(const Shot& s) {
  const double scale = std::min(s.w / static_cast<double>(kW), s.h / static_cast<double>(kH));
  const double ox = (s.w - kW * scale) / 2, oy = (s.h - kH * scale) / 2;
  int nBad = 0;
  for (int j = 0; j < kH / kBlock; ++j)
    for (int i = 0; i < kW / kBlock; ++i) {
      int r, g, b;
      BlockColour(i, j, &r, &g, &b);
      const int x = static_cast<int>(ox + (i * kBlock + kBlock / 2) * scale);
      const int y = static_cast<int>(oy + (j * kBlock + kBlock / 2) * scale);
      if (!Near(s.At(x, y), r, g, b, 2)) {
        if (nBad < 3)
          std::fprintf(stderr, "full screen: block %d,%d at %d,%d is %d %d %d, want %d %d %d\n", i, j, x, y, s.At(x, y)[0],
                       s.At(x, y)[1], s.At(x, y)[2], r, g, b);
        ++nBad;
      }
    }
  Check(nBad == 0, "full screen: " + std::to_string(nBad) + " blocks differ");
  if (oy >= 2) {
    Check(Near(s.At(s.w / 2, 0), 0, 0, 0, 0) && Near(s.At(s.w / 2, s.h - 1), 0, 0, 0, 0),
          "full screen: black bands above and below the frame");
  }
}

int Run() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "ToggleTest";
  if (!RegisterClassA(&wc)) return 1;
  HMENU hBar = CreateMenu(), hPop = CreatePopupMenu();
  AppendMenuA(hPop, MF_STRING, 100, "E&xit");
  AppendMenuA(hBar, MF_POPUP, reinterpret_cast<UINT_PTR>(hPop), "&Game");
  const DWORD dwStyle = WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME;
  const int nOuterW = kW + 2 * fenplat::kFixedFrame;
  const int nOuterH = kH + 2 * fenplat::kFixedFrame + fenplat::kCaption + fenplat::kMenuStripHeight;
  HWND hWnd = CreateWindowExA(WS_EX_APPWINDOW, "ToggleTest", "toggle", dwStyle, 90, 70, nOuterW, nOuterH, nullptr,
                              hBar, nullptr, nullptr);
  if (!hWnd) return fentest::MissingExitCode();
  ShowWindow(hWnd, SW_SHOW);
  CKilnGame engine;
  if (!engine.Init(hWnd, kW, kH, 32, kKilnWindowed | kKilnNoSound)) {
    std::fprintf(stderr, "engine init failed: %d\n", engine.GetLastError());
    return 1;
  }
  CDisplay* pDisplay = engine.GetDisplay();
  if (!DrawPicture(pDisplay->GetBackPage()->GetSurface()) || !pDisplay->RestoreWorkPage()) return 1;
  RunFrames(&engine, 10);
  SDL_Window* pSdl = fenplat::GetMainSdlWindow();
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(pSdl, &wx, &wy);
  RECT rcBefore = {};
  GetWindowRect(hWnd, &rcBefore);
  const std::string dir = FEN_BINARY_DIR;
  Shot before;
  if (!TakeXScreenShot(dir + "/toggle-window.png", &before)) return fentest::MissingExitCode();
  CheckWindowed(before, wx, wy + fenplat::kMenuStripHeight, "first window");

  for (const bool bKeep : {true, false}) {
    const std::string how = bKeep ? "keeping the display object" : "rebuilding the display";
    Check(bKeep ? engine.SetFullScreenKeepDD() : engine.SetFullScreen(), "to full screen, " + how);
    RunFrames(&engine, 10);
    Shot full;
    if (!TakeXScreenShot(dir + "/toggle-full.png", &full)) return fentest::MissingExitCode();
    CheckFullScreen(full);
    Check(fenplat::GetPresentStripHeight() == 0, "no strip rows in full screen");

    Check(bKeep ? engine.SetWindowedKeepDD() : engine.SetWindowed(), "back to the window, " + how);
    RunFrames(&engine, 10);
    int x = 0, y = 0;
    SDL_GetWindowPosition(pSdl, &x, &y);
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    Check(x == wx && y == wy && rc.left == rcBefore.left && rc.top == rcBefore.top,
          "the window is back at " + std::to_string(wx) + "," + std::to_string(wy) + ", not " + std::to_string(x) +
              "," + std::to_string(y));
    Shot after;
    if (!TakeXScreenShot(dir + "/toggle-back.png", &after)) return fentest::MissingExitCode();
    int nDiffer = 0;
    for (size_t i = 0; i < before.rgb.size() && after.rgb.size() == before.rgb.size(); ++i)
      nDiffer += before.rgb[i] != after.rgb[i];
    Check(after.rgb.size() == before.rgb.size() && nDiffer == 0,
          "the screen after the round trip " + how + " equals the one before (" + std::to_string(nDiffer) +
              " bytes differ)");
  }
  engine.Term();
  DestroyWindow(hWnd);
  UnregisterClassA("ToggleTest", nullptr);
  return g_nFailures == 0 ? 0 : 1;
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY")) return fentest::MissingExitCode();
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  fenplat::SetBackend(fenplat::Backend::Sdl);
  if (!fenplat::EnsureVideo()) return fentest::MissingExitCode();
  const int rc = Run();
  SDL_Quit();
  if (rc == 0) std::fprintf(stderr, "full screen and back twice: picture, centring and place as expected\n");
  return rc;
}
