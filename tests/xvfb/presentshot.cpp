// Draws a test pattern through the display manager onto the screen surface of a real window,
// takes a screenshot of the X screen and checks it against the surface's pixels, windowed at
// 32 bits and full screen at 16 bits in both layouts. Without an X server or screenshot tool it
// exits 77 (skipped), or fails on CI.
#include <SDL.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/video/ddpresent.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "platform/sys/fenbackend.h"
#include "tests/support/require.h"
#include "tests/xvfb/screenshot.h"

namespace {

// Run takes the pattern through the whole chain for each pixel format: a page surface is filled,
// copied to the screen surface, presented, captured from the X server and compared with the
// primary surface converted to RGB. RunStrip then checks the overlay and the mouse mapping with
// two sample points and one pushed event. The steps return process exit codes, and main stops at
// the first that is not 0. They share the one SDL window that main creates, so the backend and
// that window must be set before a CDDrawMgr is initialised.
constexpr int kW = 1024, kH = 768;

// Layout that Pack uses at 16 bits. It must agree with the layout given to ddstub, so Run sets
// both together; at 32 bits it is not read.
bool g_b565 = true;

// Turns 8-bit channels into a raw pixel value by dropping the low bits. Yellow (255, 255, 0)
// becomes 0xFFE0 in 565, 0x7FE0 in 555 and 0xFFFF00 at 32 bits.
DWORD Pack(int nDepth, int r, int g, int b) {
  if (nDepth == 16 && g_b565) return static_cast<DWORD>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  if (nDepth == 16) return static_cast<DWORD>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
  return static_cast<DWORD>((r << 16) | (g << 8) | b);
}

// Colour bars, a grey ramp, a red-green gradient and a checkerboard: every channel and edge shows.
bool DrawPattern(CDirSurf* p, int nDepth) {
  static const int kBars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                  {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
  for (int i = 0; i < 8; ++i) {
    // Both edges come from the same formula, so neighbouring bars meet without a gap; each is 128
    // pixels wide.
    RECT r = {i * kW / 8, 0, (i + 1) * kW / 8, 256};
    if (!p->FillRect(&r, Pack(nDepth, kBars[i][0], kBars[i][1], kBars[i][2]))) return false;
  }
  for (int x = 0; x < kW; x += 4) {
    // Dividing by kW - 4, the start of the last column, makes the ramp reach both ends: x = 0
    // gives 0 and x = 1020 gives 255.
    const int v = x * 255 / (kW - 4);
    RECT r = {x, 256, x + 4, 384};
    if (!p->FillRect(&r, Pack(nDepth, v, v, v))) return false;
  }
  for (int y = 384; y < 640; y += 8)
    for (int x = 0; x < kW; x += 8) {
      RECT r = {x, y, x + 8, y + 8};
      // Red grows to the right and green downwards, with blue fixed at 64, so swapped channels or
      // a flipped axis change the picture. The last cell has red 253 and green 247.
      if (!p->FillRect(&r, Pack(nDepth, x * 255 / kW, (y - 384) * 255 / 256, 64))) return false;
    }
  for (int y = 640; y < kH; y += 16)
    for (int x = 0; x < kW; x += 16) {
      RECT r = {x, y, x + 16, y + 16};
      // Cell indexes are summed, so the colour flips with each step right or down. At (0, 640) the
      // sum is 40, which gives the dark colour; at (16, 640) it is 41, which gives white.
      const bool bOn = ((x + y) / 16) % 2;
      if (!p->FillRect(&r, bOn ? Pack(nDepth, 255, 255, 255) : Pack(nDepth, 20, 40, 80))) return false;
    }
  return true;
}

// Captures the screen and leaves exactly kW * kH RGB pixels in pRgb, without row padding. A larger
// screen is accepted and cropped; a smaller one counts as a failed capture.
bool Screenshot(const std::string& path, std::vector<uint8_t>* pRgb) {
  XScreenShot shot;
  if (!TakeXScreenShot(path, &shot) || shot.w < kW || shot.h < kH) return false;
  // Rows of the capture are as wide as the screen, so source and target strides differ when the
  // screen is wider than kW.
  const int nStride = shot.w * 3;
  pRgb->swap(shot.rgb);
  // Keep only the top-left 1024 x 768 of the screen.
  std::vector<uint8_t> crop(static_cast<size_t>(kW) * kH * 3);
  for (int y = 0; y < kH; ++y)
    std::memcpy(crop.data() + static_cast<size_t>(y) * kW * 3, pRgb->data() + static_cast<size_t>(y) * nStride, kW * 3);
  pRgb->swap(crop);
  return true;
}

// Shows the frame for a moment so that the X server has drawn it.
void Settle() {
  // Ten rounds with a 30 ms delay give the server at least 300 ms. Events are drained in each
  // round so that window changes are handled, and presenting again restores the frame if the
  // window was mapped or resized late.
  for (int i = 0; i < 10; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    fenplat::PresentPrimaryNow();
    SDL_Delay(30);
  }
}

// Converts the primary surface to 0x00RRGGBB and compares it with the capture pixel by pixel.
// Returns an exit code, 0 for a match. It assumes that the window's top-left corner is the
// screen's, so index i means the same pixel in both buffers.
int Compare(const char* pszWhat, const std::vector<uint8_t>& shot) {
  ddstub::PixelView v;
  if (!ddstub::GetPrimaryView(&v)) return 1;
  std::vector<uint32_t> want(static_cast<size_t>(kW) * kH);
  fenplat::ConvertViewToXrgb(v, RECT{0, 0, kW, kH}, want.data(), kW);
  int nBad = 0;
  for (int i = 0; i < kW * kH; ++i) {
    const int r = static_cast<int>(want[i] >> 16 & 255), g = static_cast<int>(want[i] >> 8 & 255),
              b = static_cast<int>(want[i] & 255);
    const uint8_t* s = shot.data() + static_cast<size_t>(i) * 3;
    // One step per channel is tolerated, for rounding when 5 or 6 bits are widened to 8.
    if (std::abs(s[0] - r) > 1 || std::abs(s[1] - g) > 1 || std::abs(s[2] - b) > 1) {
      // Only the first five differences are printed in detail; the total still counts the rest.
      if (nBad < 5)
        std::fprintf(stderr, "%s: pixel %d,%d is %d %d %d, surface has %d %d %d\n", pszWhat, i % kW, i / kW, s[0], s[1],
                     s[2], r, g, b);
      ++nBad;
    }
  }
  std::fprintf(stderr, "%s: %d of %d pixels differ\n", pszWhat, nBad, kW * kH);
  return nBad == 0 ? 0 : 1;
}

// Tests one pixel format from mode setup to comparison. b565 matters only at 16 bits. The manager
// is local, so each call starts with a new one and its surfaces are not carried into the next.
int Run(int nDepth, bool b565) {
  g_b565 = b565;
  ddstub::Set16BitLayout565(b565);
  CDDrawMgr mgr;
  HWND hWnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(1));
  // Depth alone selects the mode: 32 runs in a window and passes zeros for the size and depth,
  // while 16 asks for exclusive full screen at kW x kH.
  const bool bFull = nDepth != 32;
  const bool bInit = bFull ? mgr.Init(hWnd, nullptr, kW, kH, nDepth, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)
                           : mgr.Init(hWnd, nullptr, 0, 0, 0, DDSCL_NORMAL);
  if (!bInit) return 1;
  CDirSurf* pScreen = mgr.CreateScreenSurface(0, 0, 0);
  CDirSurf* pPage = mgr.CreateSurface(kW, kH, 0, 0, kNoColorKey);
  if (!pScreen || !pPage || !DrawPattern(pPage, nDepth)) return 1;
  // The count is read after drawing to the page, so that only the two copies below can raise it.
  const int nBefore = fenplat::GetPresentCount();
  // Two halves, as a screen wipe would copy them: each copy presents.
  RECT top = {0, 0, kW, kH / 2}, bottom = {0, kH / 2, kW, kH};
  if (FAILED(pScreen->BltFast(0, 0, pPage, &top, DDBLTFAST_WAIT))) return 1;
  if (FAILED(pScreen->BltFast(0, kH / 2, pPage, &bottom, DDBLTFAST_WAIT))) return 1;
  // Must be checked before Settle, which presents by itself and would blur the count.
  if (fenplat::GetPresentCount() != nBefore + 2) return 1;
  Settle();
  // Gives "32", "16-565" or "16-555", so the formats do not overwrite each other's pictures.
  const std::string name = std::to_string(nDepth) + (nDepth == 16 ? (b565 ? "-565" : "-555") : "");
  const std::string path = std::string(FEN_BINARY_DIR) + "/present-" + name + ".png";
  std::vector<uint8_t> shot;
  if (!Screenshot(path, &shot)) return fentest::MissingExitCode();
  // Saved before the comparison, so that a mismatch leaves both pictures on disk.
  fenplat::SavePrimaryAsPng((std::string(FEN_BINARY_DIR) + "/present-" + name + "-surface.png").c_str());
  return Compare(bFull ? (b565 ? "16-bit 565 full screen" : "16-bit 555 full screen") : "32-bit window", shot);
}

// A menu strip above the frame: the overlay draws it, the frame moves below it and the mouse is
// mapped into the taller logical space.
int RunStrip() {
  constexpr int kStrip = 32;
  fenplat::SetPresentOverlay(
      [](SDL_Renderer* r) {
        SDL_SetRenderDrawColor(r, 255, 0, 0, 255);
        SDL_Rect strip = {0, 0, kW, kStrip};
        SDL_RenderFillRect(r, &strip);
      },
      kStrip);
  CDDrawMgr mgr;
  if (!mgr.Init(reinterpret_cast<HWND>(static_cast<uintptr_t>(1)), nullptr, 0, 0, 0, DDSCL_NORMAL)) return 1;
  CDirSurf* pScreen = mgr.CreateScreenSurface(0, 0, 0);
  // Pure blue against the overlay's pure red, so one sample shows which of the two covers a point.
  if (!pScreen || !pScreen->Fill(0x0000FF)) return 1;
  Settle();
  std::vector<uint8_t> shot;
  if (!Screenshot(std::string(FEN_BINARY_DIR) + "/present-strip.png", &shot)) return fentest::MissingExitCode();
  fenplat::SetPresentOverlay(nullptr, 0);
  // Screenshot has already cropped the rows to kW pixels, so kW is the stride here.
  auto at = [&](int x, int y) { return shot.data() + (static_cast<size_t>(y) * kW + x) * 3; };
  // 1024 x 800 shown in 1024 x 768: scale 0.96, strip rows 0..30, frame below.
  const uint8_t* top = at(512, 10);
  // Column 512 lies in the middle, clear of the side bars: the scaled picture is about 983 pixels
  // wide, which leaves about 20 on each side.
  const uint8_t* frame = at(512, 400);
  if (top[0] < 250 || top[1] > 5 || top[2] > 5 || frame[0] > 5 || frame[2] < 250) {
    std::fprintf(stderr, "strip: top %d %d %d, frame %d %d %d\n", top[0], top[1], top[2], frame[0], frame[1], frame[2]);
    return 1;
  }
  SDL_Event e = {};
  e.type = SDL_MOUSEMOTION;
  // Ties the event to the main window, so that it can be mapped with that window's scaling.
  e.motion.windowID = SDL_GetWindowID(fenplat::GetMainSdlWindow());
  e.motion.x = 512;
  e.motion.y = 400;
  SDL_PushEvent(&e);
  SDL_Event got = {};
  bool bSeen = false;
  while (SDL_PollEvent(&got))
    if (got.type == SDL_MOUSEMOTION) bSeen = true, e = got;
  // Undoing the 0.96 scale turns y = 400 into about 417, while x = 512 is the centre and stays
  // put. An unmapped event would still have y = 400 and fail.
  if (!bSeen || std::abs(e.motion.y - 417) > 1 || std::abs(e.motion.x - 512) > 1) {
    std::fprintf(stderr, "strip: mouse at %d,%d\n", e.motion.x, e.motion.y);
    return 1;
  }
  std::fprintf(stderr, "strip: overlay, letterbox and mouse mapping as expected\n");
  return 0;
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY")) return fentest::MissingExitCode();
  // Keeps the full-screen window from being minimised when it loses focus, which would remove it
  // from the screenshot.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return fentest::MissingExitCode();
  }
  fenplat::SetBackend(fenplat::Backend::Sdl);
  // Placed at 0,0 without a border, so that window and screen coordinates are equal, as Compare
  // needs.
  SDL_Window* pWindow = SDL_CreateWindow("present", 0, 0, kW, kH, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
  if (!pWindow) {
    std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
    SDL_Quit();
    return fentest::MissingExitCode();
  }
  fenplat::SetMainSdlWindow(pWindow);
  int rc = Run(32, true);
  if (rc == 0) rc = Run(16, true);
  if (rc == 0) rc = Run(16, false);
  // Puts the 565 layout back whatever the results were, since the last Run may have left 555 set.
  ddstub::Set16BitLayout565(true);
  if (rc == 0) rc = RunStrip();
  // Teardown runs in reverse: the presenter goes first while its window still exists, then the
  // window, then SDL.
  fenplat::ShutdownPresenter();
  fenplat::SetMainSdlWindow(nullptr);
  SDL_DestroyWindow(pWindow);
  SDL_Quit();
  return rc;
}
