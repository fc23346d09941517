// Shows the primary surface in the main window: its pixels go to an SDL streaming texture in a
// format the renderer takes natively (16-bit pixels are widened in the same pass) and the texture is
// scaled to the window with the renderer's logical size, which letterboxes and maps the mouse back
// into frame coordinates. The display stand-in presents after every blit onto the primary and
// every flip; only the rows that really changed since the last show are uploaded, and a present
// that changes nothing shows nothing. With the null backend nothing is shown; the primary stays
// in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/video/ddraw.h"

struct SDL_Renderer;

namespace fenplat {

// The renderer of the main window, made on first need (null headless or before the window exists).
SDL_Renderer* GetMainRenderer();

// Drawn after the frame on every present while the strip shows, e.g. the menu strip. With a strip height above 0 the
// logical size grows by that many rows at the top and the frame is drawn below them, so mouse
// positions from SDL are in that larger space (subtract the strip height to get frame rows). Full
// screen has no strip: the frame is centred there.
using PresentOverlay = std::function<void(SDL_Renderer*)>;
void SetPresentOverlay(PresentOverlay fnOverlay, int nTopStripHeight);
// The strip rows shown now (0 in full screen).
int GetPresentStripHeight();

// Shows the whole primary again (e.g. after the window was exposed or resized).
void PresentPrimaryNow();
// The next present shows the whole frame even when its pixels did not change (the overlay did).
void InvalidatePresent();
// How many presents the stand-in asked for, in every backend.
int GetPresentCount();
// What the presents did in a real window: shown, skipped as unchanged, rows uploaded.
struct PresentStats {
  int nShown = 0;
  int nSkipped = 0;
  int64_t nRowsUploaded = 0;
};
PresentStats GetPresentStats();
// Off by default. On: every present uploads its whole rectangle and shows it, changed or not (the
// reference the benchmarks measure the change tracking against).
void SetPresentEveryFrame(bool bOn);

// The rows of a frame that changed since they were last taken. It keeps a copy of the frame's
// bytes (and of an 8-bit palette), so it finds changes however they were made.
class CFrameDiff {
 public:
  using Runs = std::vector<std::pair<int, int>>;  // [top, bottom) row ranges, top to bottom
  // Compares the rows of rc (clipped to the frame) with the copy, takes them in and returns the
  // runs that differ; runs closer than a few rows are joined. A frame of another size, format or
  // palette, or a forgotten copy, takes the whole frame in and returns it as one run.
  Runs Take(const ddstub::PixelView& view, const RECT& rc);
  void Forget() { m_copy.clear(); }

 private:
  std::vector<uint8_t> m_copy;
  std::vector<PALETTEENTRY> m_palette;
  int m_nWidth = 0, m_nHeight = 0, m_nBpp = 0, m_nRowBytes = 0;
  DWORD m_dwRMask = 0, m_dwGMask = 0, m_dwBMask = 0;
};
// Full screen is the desktop's full screen; the stand-in's cooperative level sets it.
bool IsPresentFullScreen();
// While a batch is open (a screen wipe's hundreds of small copies in one blocking loop), copies onto
// the primary are shown at most once per display refresh instead of each on its own; closing the
// last batch shows what is still pending. Batches nest.
void BeginPresentBatch();
void EndPresentBatch();
// Drops the texture and the renderer; call before the main window is destroyed.
void ShutdownPresenter();

// Converts a rectangle of a surface view to 0xFFRRGGBB pixels, channels widened by repeating their
// top bits; pOut receives (right-left) pixels per row, nOutPitch pixels apart.
bool ConvertViewToXrgb(const ddstub::PixelView& view, const RECT& rc, uint32_t* pOut, int nOutPitch);
// Writes a surface view or the primary's front buffer as an RGB PNG (atomically).
bool SaveViewAsPng(const ddstub::PixelView& view, const char* pszPath);
bool SavePrimaryAsPng(const char* pszPath);

}  // namespace fenplat
