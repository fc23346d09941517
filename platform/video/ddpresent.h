// Shows the primary surface in the main window: its pixels go to an SDL streaming texture in a
// format the renderer takes natively (16-bit pixels are widened in the same pass) and the texture is
// scaled to the window with the renderer's logical size, which letterboxes and maps the mouse back
// into frame coordinates. The display stand-in presents after every blit onto the primary and
// every flip. With the null backend nothing is shown; the primary stays in memory.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/video/ddraw.h"

struct SDL_Renderer;

namespace fenplat {

// The renderer of the main window, made on first need (null headless or before the window exists).
SDL_Renderer* GetMainRenderer();

// Drawn after the frame on every present, e.g. the menu strip. With a strip height above 0 the
// logical size grows by that many rows at the top and the frame is drawn below them, so mouse
// positions from SDL are in that larger space (subtract the strip height to get frame rows).
using PresentOverlay = std::function<void(SDL_Renderer*)>;
void SetPresentOverlay(PresentOverlay fnOverlay, int nTopStripHeight);
int GetPresentStripHeight();

// Shows the whole primary again (e.g. after the window was exposed or resized).
void PresentPrimaryNow();
// How many presents the stand-in asked for, in every backend.
int GetPresentCount();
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
