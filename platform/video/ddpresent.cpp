/*
 * Shows the primary surface in the main SDL window and saves surfaces as PNG files. A present
 * arrives in PresentRect, which may hold it back while a batch is open; otherwise Show merges it
 * with the rectangles left by locks, asks CFrameDiff which rows changed, converts those into a
 * streaming texture and redraws the window from it. One Presenter holds all the state, and its
 * bForce flag is how window events, size changes and a new renderer ask for a whole frame. The
 * renderer is made on first use and replaced when the main window changes.
 */
#include "platform/video/ddpresent.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/video/ddinternal.h"
#include "platform/sys/fenbackend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fenplat {
namespace {

struct Presenter {
  SDL_Window* pWindow = nullptr;  // the window the renderer belongs to
  SDL_Renderer* pRenderer = nullptr;
  SDL_Texture* pTexture = nullptr;
  Uint32 nTextureFormat = 0;
  int nTexW = 0;
  int nTexH = 0;
  // The logical height last given to the renderer; 0 means that it must be set again.
  int nLogicalH = 0;
  int nOutW = 0, nOutH = 0;  // the window's size in pixels at the last show
  PresentOverlay fnOverlay;
  int nStrip = 0;
  // Counts calls of PresentRect, including those held back by a batch or skipped because nothing
  // changed.
  int nPresents = 0;
  // The mode asked for; bFullScreenApplied is the mode the window was last put in. While they
  // differ, ApplyFullScreen has work to do.
  bool bFullScreen = false;
  bool bFullScreenApplied = false;
  RECT rcPending = {0, 0, 0, 0};  // changed by locks since the last present
  CFrameDiff diff;                // what the texture holds
  bool bForce = true;             // the next show uploads and shows the whole frame
  bool bEveryFrame = false;
  PresentStats stats;
  // How many batches are open, one inside the other. bBatchSkipped tells the end of the outermost
  // one that a present was held back.
  int nBatch = 0;
  bool bBatchSkipped = false;
  std::chrono::steady_clock::time_point tLastShow;
};

// The shortest time between two shows while a batch is open: about one refresh.
constexpr auto kBatchInterval = std::chrono::milliseconds(8);

// Built on the first call, so code that runs during static initialisation can use it too.
Presenter& P() {
  static Presenter p;
  return p;
}

void DropTexture() {
  Presenter& p = P();
  if (p.pTexture) SDL_DestroyTexture(p.pTexture);
  p.pTexture = nullptr;
  p.nTexW = p.nTexH = 0;
}

// Grows the destination to the box around both: {10,10,20,20} with {30,5,40,15} gives
// {10,5,40,20}. An empty destination is replaced, since its zero corner would pull the box to the
// origin.
void UnionInto(RECT* pDst, const RECT& r) {
  if (pDst->right <= pDst->left || pDst->bottom <= pDst->top) {
    *pDst = r;
    return;
  }
  pDst->left = std::min(pDst->left, r.left);
  pDst->top = std::min(pDst->top, r.top);
  pDst->right = std::max(pDst->right, r.right);
  pDst->bottom = std::max(pDst->bottom, r.bottom);
}

inline uint32_t Widen(uint32_t v, int nBits) {
  // Repeats the top bits so that full intensity stays full: 31 -> 255, 63 -> 255.
  if (nBits >= 8) return v >> (nBits - 8);
  // Fewer than eight bits: a 5-bit 16 becomes 128, and 128 >> 5 adds 4, giving 132. Wider channels
  // have lost their low bits above.
  uint32_t r = v << (8 - nBits);
  return r | (r >> nBits);
}

struct Channel {
  int nShift;
  int nBits;
};

Channel ChannelOf(DWORD dwMask) {
  int nShift, nLoss;
  ddstub::MaskShiftLoss(dwMask, &nShift, &nLoss);
  // A negative shift is held at 0 because shifting by a negative count is undefined. The loss is
  // what the channel lacks of eight bits, so a loss of 3 means 5 bits.
  return {nShift < 0 ? 0 : nShift, 8 - nLoss};
}

// 16-bit rows to 0xFFRRGGBB, eight pixels per step where possible; returns the pixels done.
int Widen16Row(const BYTE* pRow, uint32_t* pDst, int w, bool b565) {
  int x = 0;
#if defined(__SSE2__)
  const int nRedShift = b565 ? 11 : 10;
  const int nGreenBits = b565 ? 6 : 5;
  const __m128i five = _mm_set1_epi16(0x1F), green = _mm_set1_epi16(static_cast<short>((1 << nGreenBits) - 1));
  const __m128i alpha = _mm_set1_epi16(static_cast<short>(0xFF00));
  const __m128i rs = _mm_cvtsi32_si128(nRedShift);
  // Left and right shifts that fill green up to eight bits: 2 and 4 for six bits, 3 and 2 for
  // five. They sit in registers because they depend on the format.
  const __m128i gl = _mm_cvtsi32_si128(8 - nGreenBits), gr = _mm_cvtsi32_si128(2 * nGreenBits - 8);
  for (; x + 8 <= w; x += 8) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + x * 2));
    // In the 555 layout the shift by 10 leaves the unused top bit above red; the mask removes it.
    const __m128i r = _mm_and_si128(_mm_srl_epi16(p, rs), five);
    const __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), green);
    const __m128i b = _mm_and_si128(p, five);
    const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
    const __m128i g8 = _mm_or_si128(_mm_sll_epi16(g, gl), _mm_srl_epi16(g, gr));
    const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
    // Each word now holds green over blue, and the next one alpha over red. Interleaving the two
    // puts blue, green, red, alpha in memory, which reads as 0xFFRRGGBB on a little-endian
    // machine.
    const __m128i bg = _mm_or_si128(b8, _mm_slli_epi16(g8, 8));
    const __m128i ra = _mm_or_si128(r8, alpha);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + x), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + x + 4), _mm_unpackhi_epi16(bg, ra));
  }
#endif
  // The last pixels of a row, fewer than eight after the vector loop, or the whole row without
  // SSE2. Both paths must give equal colours, or the right edge would differ in shade.
  for (; x < w; ++x) {
    uint16_t px;
    std::memcpy(&px, pRow + x * 2, 2);
    uint32_t r5, g, b5 = px & 31u;
    if (b565) {
      r5 = px >> 11, g = (px >> 5) & 63u;
      g = (g << 2) | (g >> 4);
    } else {
      r5 = (px >> 10) & 31u, g = (px >> 5) & 31u;
      g = (g << 3) | (g >> 2);
    }
    pDst[x] = 0xFF000000u | (((r5 << 3) | (r5 >> 2)) << 16) | (g << 8) | ((b5 << 3) | (b5 >> 2));
  }
  return w;
}

// Only fills the top byte, so the source must already have red, green and blue in the places of
// the output; ConvertViewToXrgb checks the masks before it comes here.
void Opaque32Row(const BYTE* pRow, uint32_t* pDst, int w) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; x + 4 <= w; x += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + x * 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + x), _mm_or_si128(p, alpha));
  }
#endif
  for (; x < w; ++x) {
    uint32_t px;
    std::memcpy(&px, pRow + x * 4, 4);
    pDst[x] = px | 0xFF000000u;
  }
}

// Keeps the texture while the frame size stays the same, otherwise makes a new one. The renderer
// must exist already, which Show sees to by calling GetMainRenderer first.
bool EnsureTexture(const ddstub::PixelView& v) {
  Presenter& p = P();
  if (p.pTexture && p.nTexW == v.nWidth && p.nTexH == v.nHeight) return true;
  DropTexture();
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(p.pRenderer, &info) != 0) {
    SDL_Log("SDL_GetRendererInfo failed: %s", SDL_GetError());
    return false;
  }
  // Both 8888 layouts match the stand-in's 32-bit pixels byte for byte; the blend mode ignores alpha.
  Uint32 nFormat = SDL_PIXELFORMAT_RGB888;
  bool bFound = false;
  for (Uint32 i = 0; i < info.num_texture_formats && !bFound; ++i) {
    if (info.texture_formats[i] == SDL_PIXELFORMAT_RGB888 || info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888) {
      nFormat = info.texture_formats[i];
      bFound = true;
    }
  }
  // SDL reads this hint when a texture is created, so it has to be set before the next call.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  p.pTexture = SDL_CreateTexture(p.pRenderer, nFormat, SDL_TEXTUREACCESS_STREAMING, v.nWidth, v.nHeight);
  if (!p.pTexture) {
    SDL_Log("SDL_CreateTexture failed: %s", SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(p.pTexture, SDL_BLENDMODE_NONE);
  p.nTextureFormat = nFormat;
  p.nTexW = v.nWidth;
  p.nTexH = v.nHeight;
  // Zero cannot equal the height of a frame that has rows, so Show sets the logical size again and
  // forces a whole frame into the new, still unfilled texture.
  p.nLogicalH = 0;
  return true;
}

// Places the window over the whole of its display.
void CoverDisplay(SDL_Window* pWindow) {
  SDL_Rect rcDisplay;
  const int nDisplay = SDL_GetWindowDisplayIndex(pWindow);
  if (nDisplay >= 0 && SDL_GetDisplayBounds(nDisplay, &rcDisplay) == 0) {
    SDL_SetWindowPosition(pWindow, rcDisplay.x, rcDisplay.y);
    SDL_SetWindowSize(pWindow, rcDisplay.w, rcDisplay.h);
  }
}

void ApplyFullScreen() {
  Presenter& p = P();
  SDL_Window* pWindow = GetMainSdlWindow();
  if (!pWindow || IsHeadless() || p.bFullScreenApplied == p.bFullScreen) return;
  // A hidden window would only be marked for full screen, which a desktop without a window
  // manager never carries out: it goes full screen with the first present after it is shown.
  if (p.bFullScreen && (SDL_GetWindowFlags(pWindow) & SDL_WINDOW_HIDDEN)) return;
  if (p.bFullScreen) {
    // Covering the display first makes full screen real where no window manager carries out the
    // request (a bare X server); with one, the request does the rest. The window's own place
    // comes back from the window stand-in when it returns to a window.
    CoverDisplay(pWindow);
  }
  if (SDL_SetWindowFullscreen(pWindow, p.bFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    SDL_Log("SDL_SetWindowFullscreen failed: %s", SDL_GetError());
    return;
  }
  // Without a window manager the request leaves the window where it was placed in a window,
  // with the display's size: it is placed over the display again.
  if (p.bFullScreen) CoverDisplay(pWindow);
  // Reached only when SDL accepted the change. The early returns leave the two flags different, so
  // the next Show tries again.
  p.bFullScreenApplied = p.bFullScreen;
  p.bForce = true;
}

// Full screen has no strip: 600 rows with a strip of 20 give a logical height of 620 in a window
// and 600 in full screen.
int StripShown() {
  const Presenter& p = P();
  return p.bFullScreen ? 0 : p.nStrip;
}

// The rectangle must lie within both the view and the texture. A locked texture is write-only and
// its old pixels may be gone, so the conversion has to fill the whole rectangle.
bool Upload(const ddstub::PixelView& v, const SDL_Rect& r) {
  Presenter& p = P();
  void* pPixels = nullptr;
  int nPitch = 0;
  if (SDL_LockTexture(p.pTexture, &r, &pPixels, &nPitch) != 0) {
    SDL_Log("SDL_LockTexture failed: %s", SDL_GetError());
    return false;
  }
  // SDL gives the pitch in bytes, the conversion counts it in pixels of four bytes.
  ConvertViewToXrgb(v, RECT{r.x, r.y, r.x + r.w, r.y + r.h}, static_cast<uint32_t*>(pPixels), nPitch / 4);
  SDL_UnlockTexture(p.pTexture);
  p.stats.nRowsUploaded += r.h;
  return true;
}

void Show(const ddstub::PixelView& v, RECT rc) {
  Presenter& p = P();
  if (IsHeadless() || !GetMainRenderer()) return;
  // Comes before StripShown and the size checks below, because a change of mode alters the
  // window's size and can make them ask for a redraw.
  ApplyFullScreen();
  const SDL_Texture* pOldTexture = p.pTexture;
  if (!EnsureTexture(v)) return;
  if (p.pTexture != pOldTexture) p.bForce = true;
  const int nStrip = StripShown();
  const int nLogicalH = v.nHeight + nStrip;
  if (p.nLogicalH != nLogicalH) {
    if (SDL_RenderSetLogicalSize(p.pRenderer, v.nWidth, nLogicalH) != 0)
      SDL_Log("SDL_RenderSetLogicalSize failed: %s", SDL_GetError());
    p.nLogicalH = nLogicalH;
    p.bForce = true;
  }
  // A resized window (full screen, back) shows an old picture scaled the old way until redrawn.
  int nOutW = 0, nOutH = 0;
  if (SDL_GetRendererOutputSize(p.pRenderer, &nOutW, &nOutH) == 0 && (nOutW != p.nOutW || nOutH != p.nOutH)) {
    p.nOutW = nOutW, p.nOutH = nOutH;
    p.bForce = true;
  }
  // Rectangles from locks and held-back presents join this show and are then cleared. The clamp
  // afterwards matters because the upload must not reach past the frame.
  UnionInto(&rc, p.rcPending);
  p.rcPending = {0, 0, 0, 0};
  rc.left = std::max<LONG>(rc.left, 0);
  rc.top = std::max<LONG>(rc.top, 0);
  rc.right = std::min<LONG>(rc.right, v.nWidth);
  rc.bottom = std::min<LONG>(rc.bottom, v.nHeight);
  const bool bForce = p.bForce;
  p.bForce = false;
  if (p.bEveryFrame) {
    // This mode writes to the texture without comparing, so the kept copy no longer describes it.
    p.diff.Forget();
    if (rc.left < rc.right && rc.top < rc.bottom &&
        !Upload(v, SDL_Rect{rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top}))
      return;
  } else {
    // The copy in the diff always equals the texture, so only rows that differ from it go up.
    if (bForce) p.diff.Forget();
    const CFrameDiff::Runs runs = p.diff.Take(v, bForce ? RECT{0, 0, v.nWidth, v.nHeight} : rc);
    // No row differs and nothing asked for a redraw: the window already shows this frame, so even
    // the clear and the present are saved.
    if (runs.empty() && !bForce) {
      ++p.stats.nSkipped;
      return;
    }
    // Take also reports all rows when the format or palette changed, whatever rectangle it was
    // given. Then all columns must go up too: with a rectangle from 100 to 200 and a new palette,
    // the upload still runs from 0 to the full width.
    const bool bWhole = runs.size() == 1 && runs[0].first == 0 && runs[0].second == v.nHeight;
    for (const auto& run : runs) {
      const int x0 = bWhole ? 0 : rc.left, x1 = bWhole ? v.nWidth : rc.right;
      if (!Upload(v, SDL_Rect{x0, run.first, x1 - x0, run.second - run.first})) {
        // Take has already stored these rows as if they were on the texture, so the diff is
        // dropped rather than left out of step with it.
        p.diff.Forget();
        return;
      }
    }
  }
  // After a present the back buffer's contents are undefined, so the picture is built anew: black
  // for the borders and the strip, then the texture, then the overlay.
  SDL_SetRenderDrawColor(p.pRenderer, 0, 0, 0, 255);
  SDL_RenderClear(p.pRenderer);
  SDL_Rect dst = {0, nStrip, v.nWidth, v.nHeight};
  if (SDL_RenderCopy(p.pRenderer, p.pTexture, nullptr, &dst) != 0) SDL_Log("SDL_RenderCopy failed: %s", SDL_GetError());
  if (p.fnOverlay && nStrip > 0) p.fnOverlay(p.pRenderer);
  SDL_RenderPresent(p.pRenderer);
  ++p.stats.nShown;
}

// Shows the primary surface without a new present; with no primary it does nothing. Unforced, it
// passes an empty rectangle, so the frame is checked only where rcPending says, unless something
// else set bForce.
void ShowPrimary(bool bForce) {
  ddstub::PixelView v;
  if (!ddstub::GetPrimaryView(&v)) return;
  if (bForce) P().bForce = true;
  Show(v, bForce ? RECT{0, 0, v.nWidth, v.nHeight} : RECT{0, 0, 0, 0});
}

// Whatever the window system did to the window (resized, exposed, shown again) may have lost what
// it showed: the next present shows the whole frame even if it did not change.
int OnWindowEvent(void*, SDL_Event* e) {
  Presenter& p = P();
  // The watch sees the events of every window, so those of others are dropped by ID. It only sets
  // a flag and leaves the drawing to the next show; SDL ignores what a watch returns.
  if (e->type != SDL_WINDOWEVENT || !p.pWindow || e->window.windowID != SDL_GetWindowID(p.pWindow)) return 0;
  switch (e->window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      p.bForce = true;
      break;
    default:
      break;
  }
  return 0;
}

// A GL that rasterises on the processor (a virtual X server, a machine without a display driver)
// spends most of a frame on each present of a frame this size; SDL's own software renderer
// writes the window's pixels directly for a fraction of that.
bool IsProcessorGl(SDL_Renderer* pRenderer) {
  SDL_RendererInfo info;
  // The prefix also matches the OpenGL ES renderers' names. Other drivers stop here, before any GL
  // function is asked for.
  if (SDL_GetRendererInfo(pRenderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned int);
  // Fetched through SDL, so the program need not link to GL. It needs a current context, which the
  // renderer created just before provides.
  auto fnGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!fnGetString) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const char* psz = reinterpret_cast<const char*>(fnGetString(kGlRenderer));
  if (!psz) return false;
  for (const char* pszName : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(psz, pszName)) return true;
  return false;
}

}  // namespace

// Returns the renderer of the current main window, or null when headless, without a window or when
// no renderer can be made. Creation happens here on first use, so a failed attempt is repeated by
// the next call.
SDL_Renderer* GetMainRenderer() {
  Presenter& p = P();
  if (IsHeadless()) return nullptr;
  SDL_Window* pWindow = GetMainSdlWindow();
  // A renderer is tied to its window: when that window is replaced or gone, everything made for it
  // is released first.
  if (pWindow != p.pWindow) ShutdownPresenter();
  if (!pWindow) return nullptr;
  if (!p.pRenderer) {
    p.pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_ACCELERATED);
    if (!p.pRenderer) {
      SDL_Log("SDL_CreateRenderer (accelerated) failed: %s", SDL_GetError());
      p.pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_SOFTWARE);
    }
    // A renderer asked for by name (SDL_RENDER_DRIVER) is kept as it is.
    const char* pszHint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (p.pRenderer && !(pszHint && pszHint[0]) && IsProcessorGl(p.pRenderer)) {
      SDL_DestroyRenderer(p.pRenderer);
      // Else the window's own pixels would go through that same GL.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      p.pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_SOFTWARE);
      if (p.pRenderer) {
        SDL_Log("the GL draws on the processor: presenting with the software renderer");
      } else {
        SDL_Log("SDL_CreateRenderer (software) failed: %s", SDL_GetError());
        // The software renderer failed after the first one was destroyed, so the slow GL is taken
        // back; it is better than no picture.
        p.pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_ACCELERATED);
      }
    }
    if (!p.pRenderer) {
      SDL_Log("SDL_CreateRenderer failed: %s", SDL_GetError());
      return nullptr;
    }
    p.pWindow = pWindow;
    // Added once per renderer, and ShutdownPresenter removes it under the same condition, so the
    // watch is not registered twice.
    SDL_AddEventWatch(OnWindowEvent, nullptr);
  }
  return p.pRenderer;
}

void SetPresentOverlay(PresentOverlay fnOverlay, int nTopStripHeight) {
  P().fnOverlay = std::move(fnOverlay);
  P().nStrip = nTopStripHeight > 0 ? nTopStripHeight : 0;
  // Makes the next Show set the logical size and redraw, even when the new strip is as high as the
  // old one and only the overlay changed.
  P().nLogicalH = 0;
}

int GetPresentStripHeight() { return StripShown(); }

void PresentPrimaryNow() { ShowPrimary(true); }

void InvalidatePresent() { P().bForce = true; }

int GetPresentCount() { return P().nPresents; }

PresentStats GetPresentStats() { return P().stats; }

void SetPresentEveryFrame(bool bOn) {
  P().bEveryFrame = bOn;
  // When the mode is switched off the diff knows nothing of the texture, so comparing has to start
  // from a whole frame.
  P().bForce = true;
}

// Compares the view with the kept copy inside the rectangle, updates the copy, and returns the
// changed rows as pairs of first row and row past the last. A change outside the rectangle goes
// unnoticed until a later rectangle covers it.
CFrameDiff::Runs CFrameDiff::Take(const ddstub::PixelView& v, const RECT& rcIn) {
  Runs runs;
  if (!v.pBits || v.nWidth <= 0 || v.nHeight <= 0 || v.nBpp < 8 || v.nBpp > 32) return runs;
  const int nRowBytes = v.nWidth * (v.nBpp / 8);
  // The palette counts as part of the format: when it changes, the same 8-bit pixels look
  // different although their bytes compare equal.
  const size_t nPalette = v.nBpp == 8 && v.pPalette ? 256 : 0;
  const bool bSame = !m_copy.empty() && m_nWidth == v.nWidth && m_nHeight == v.nHeight && m_nBpp == v.nBpp &&
                     m_dwRMask == v.dwRMask && m_dwGMask == v.dwGMask && m_dwBMask == v.dwBMask &&
                     m_palette.size() == nPalette &&
                     (nPalette == 0 || std::memcmp(m_palette.data(), v.pPalette, nPalette * sizeof(PALETTEENTRY)) == 0);
  if (!bSame) {
    m_nWidth = v.nWidth, m_nHeight = v.nHeight, m_nBpp = v.nBpp, m_nRowBytes = nRowBytes;
    m_dwRMask = v.dwRMask, m_dwGMask = v.dwGMask, m_dwBMask = v.dwBMask;
    m_palette.assign(v.pPalette, v.pPalette + nPalette);
    m_copy.resize(static_cast<size_t>(nRowBytes) * v.nHeight);
    // Copied row by row because the view's pitch may be wider than its pixels, while the copy is
    // packed.
    for (int y = 0; y < v.nHeight; ++y)
      std::memcpy(m_copy.data() + static_cast<size_t>(y) * nRowBytes, v.pBits + static_cast<size_t>(y) * v.nPitch,
                  nRowBytes);
    runs.emplace_back(0, v.nHeight);
    return runs;
  }
  const int x0 = std::clamp<int>(rcIn.left, 0, v.nWidth), x1 = std::clamp<int>(rcIn.right, 0, v.nWidth);
  const int y0 = std::clamp<int>(rcIn.top, 0, v.nHeight), y1 = std::clamp<int>(rcIn.bottom, 0, v.nHeight);
  if (x0 >= x1 || y0 >= y1) return runs;
  const size_t nOffset = static_cast<size_t>(x0) * (v.nBpp / 8), nBytes = static_cast<size_t>(x1 - x0) * (v.nBpp / 8);
  // Rows this close are sent as one run: one upload costs more than a few unchanged rows.
  constexpr int kJoin = 8;
  for (int y = y0; y < y1; ++y) {
    uint8_t* pKept = m_copy.data() + static_cast<size_t>(y) * m_nRowBytes + nOffset;
    const BYTE* pNow = v.pBits + static_cast<size_t>(y) * v.nPitch + nOffset;
    if (std::memcmp(pKept, pNow, nBytes) == 0) continue;
    std::memcpy(pKept, pNow, nBytes);
    // With rows 10, 11 and 18 changed, the run (10, 12) grows to (10, 19), as 18 - 12 is within 8.
    // A change in row 30 is 11 away and starts the run (30, 31).
    if (!runs.empty() && y - runs.back().second <= kJoin)
      runs.back().second = y + 1;
    else
      runs.emplace_back(y, y + 1);
  }
  return runs;
}

void BeginPresentBatch() { ++P().nBatch; }

// Only the end of the outermost batch shows anything, and an end without a begin is ignored. If a
// later present in the batch already showed the held-back changes, the diff finds no new rows and
// the extra show is normally skipped.
void EndPresentBatch() {
  Presenter& p = P();
  if (p.nBatch == 0 || --p.nBatch > 0) return;
  if (p.bBatchSkipped) ShowPrimary(false);
  p.bBatchSkipped = false;
}
bool IsPresentFullScreen() { return P().bFullScreen; }

void ShutdownPresenter() {
  Presenter& p = P();
  // The texture goes before its renderer, since destroying a renderer frees its textures and would
  // leave pTexture dangling.
  DropTexture();
  if (p.pRenderer) {
    SDL_DelEventWatch(OnWindowEvent, nullptr);
    SDL_DestroyRenderer(p.pRenderer);
  }
  p.pRenderer = nullptr;
  p.pWindow = nullptr;
  p.nLogicalH = 0;
  // The wish for full screen stays in bFullScreen, so the next window is put into it again. The
  // overlay, the strip and the counters also survive.
  p.bFullScreenApplied = false;
  p.bForce = true;
  p.diff.Forget();
}

// Writes the rectangle as 0xFFRRGGBB, with its top left corner at pOut and nOutPitch counted in
// pixels. Null pointers, an empty rectangle or one that leaves the view return false before
// anything is written.
bool ConvertViewToXrgb(const ddstub::PixelView& v, const RECT& rc, uint32_t* pOut, int nOutPitch) {
  if (!v.pBits || !pOut || rc.left < 0 || rc.top < 0 || rc.right > v.nWidth || rc.bottom > v.nHeight ||
      rc.left >= rc.right || rc.top >= rc.bottom)
    return false;
  const int w = rc.right - rc.left;
  const int nBytes = v.nBpp / 8;
  const Channel r = ChannelOf(v.dwRMask), g = ChannelOf(v.dwGMask), b = ChannelOf(v.dwBMask);
  // The common layouts have fast row loops; the last branch below takes any masks, one pixel at a
  // time.
  const bool bPlain32 = v.nBpp == 32 && v.dwRMask == 0xFF0000 && v.dwGMask == 0xFF00 && v.dwBMask == 0xFF;
  const bool b565 = v.nBpp == 16 && v.dwRMask == 0xF800 && v.dwGMask == 0x07E0 && v.dwBMask == 0x1F;
  const bool b555 = v.nBpp == 16 && v.dwRMask == 0x7C00 && v.dwGMask == 0x03E0 && v.dwBMask == 0x1F;
  for (int y = rc.top; y < rc.bottom; ++y) {
    const BYTE* pRow = v.pBits + static_cast<size_t>(y) * v.nPitch + static_cast<size_t>(rc.left) * nBytes;
    uint32_t* pDst = pOut + static_cast<size_t>(y - rc.top) * nOutPitch;
    if (bPlain32) {
      Opaque32Row(pRow, pDst, w);
    } else if (b565 || b555) {
      Widen16Row(pRow, pDst, w, b565);
    } else if (v.nBpp == 8) {
      for (int x = 0; x < w; ++x) {
        if (!v.pPalette) {
          // Without a palette the index becomes a grey: 0x80 gives 0xFF808080.
          pDst[x] = 0xFF000000u | (pRow[x] * 0x010101u);
          continue;
        }
        const PALETTEENTRY& e = v.pPalette[pRow[x]];
        pDst[x] = 0xFF000000u | (static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue;
      }
    } else {
      for (int x = 0; x < w; ++x) {
        const BYTE* q = pRow + static_cast<size_t>(x) * nBytes;
        uint32_t px = 0;
        // Built byte by byte, so 24-bit pixels work without reading past the end of the row.
        for (int i = 0; i < nBytes; ++i) px |= static_cast<uint32_t>(q[i]) << (8 * i);
        uint32_t rr = Widen((px >> r.nShift) & ((1u << r.nBits) - 1), r.nBits);
        uint32_t gg = Widen((px >> g.nShift) & ((1u << g.nBits) - 1), g.nBits);
        uint32_t bb = Widen((px >> b.nShift) & ((1u << b.nBits) - 1), b.nBits);
        pDst[x] = 0xFF000000u | (rr << 16) | (gg << 8) | bb;
      }
    }
  }
  return true;
}

// Frame dumps are written many times a run: the fastest deflate level keeps a long scripted run
// from spending most of its time compressing pictures that are only compared pixel by pixel.
bool WriteRgbPngFast(const char* pszPath, const uint8_t* pRgb, int nWidth, int nHeight) {
  FILE* f = std::fopen(pszPath, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool bOk = false;
  // libpng reports an error by jumping back here with a nonzero value, which skips the body. bOk
  // is set after the last call that can jump, so it stays false on every error.
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(nWidth), static_cast<png_uint_32>(nHeight), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < nHeight; ++y)
      png_write_row(png, const_cast<png_bytep>(pRgb + static_cast<size_t>(y) * nWidth * 3));
    png_write_end(png, nullptr);
    bOk = true;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // fclose comes first so that the file is closed in any case, and its result counts because
  // buffered data may fail to reach the disk only now.
  return std::fclose(f) == 0 && bOk;
}

bool SaveViewAsPng(const ddstub::PixelView& v, const char* pszPath) {
  if (!pszPath || !v.pBits || v.nWidth <= 0 || v.nHeight <= 0) return false;
  std::vector<uint32_t> xrgb(static_cast<size_t>(v.nWidth) * v.nHeight);
  if (!ConvertViewToXrgb(v, RECT{0, 0, v.nWidth, v.nHeight}, xrgb.data(), v.nWidth)) return false;
  std::vector<uint8_t> rgb(xrgb.size() * 3);
  for (size_t i = 0; i < xrgb.size(); ++i) {
    rgb[i * 3] = static_cast<uint8_t>(xrgb[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(xrgb[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(xrgb[i]);
  }
  // Written beside the target and renamed when complete, so a failed write leaves an earlier
  // picture in place and no half-written file under the final name.
  const std::string tmp = std::string(pszPath) + ".tmp";
  if (!WriteRgbPngFast(tmp.c_str(), rgb.data(), v.nWidth, v.nHeight)) {
    SDL_Log("writing %s failed", tmp.c_str());
    std::remove(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), pszPath) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool SavePrimaryAsPng(const char* pszPath) {
  ddstub::PixelView v;
  if (!ddstub::GetPrimaryView(&v)) return false;
  return SaveViewAsPng(v, pszPath);
}

}  // namespace fenplat

namespace ddstub {

void PresentRect(const SurfaceData& front, const RECT& rcDirty) {
  fenplat::Presenter& p = fenplat::P();
  ++p.nPresents;
  const auto tNow = std::chrono::steady_clock::now();
  // In a batch, a present 3 ms after the last show is only merged into rcPending, while one 9 ms
  // after goes through and takes the merged rectangle along. Outside a batch there is no limit.
  if (p.nBatch > 0 && tNow - p.tLastShow < fenplat::kBatchInterval) {
    fenplat::UnionInto(&p.rcPending, rcDirty);
    p.bBatchSkipped = true;
    return;
  }
  p.tLastShow = tNow;
  PixelView v;
  // The view borrows the surface's pixels and palette table without copying them, and is used only
  // for this call.
  v.pBits = front.bits.data();
  v.nWidth = front.nWidth;
  v.nHeight = front.nHeight;
  v.nPitch = front.nPitch;
  v.nBpp = front.nBpp;
  v.dwRMask = front.dwRMask;
  v.dwGMask = front.dwGMask;
  v.dwBMask = front.dwBMask;
  v.pPalette = front.pPalette ? front.pPalette->GetTable() : nullptr;
  fenplat::Show(v, rcDirty);
}

void MarkDirty(const RECT& rc) { fenplat::UnionInto(&fenplat::P().rcPending, rc); }

void OnCooperativeLevel(bool bFullScreen) {
  fenplat::P().bFullScreen = bFullScreen;
  // Tries at once; a window that is hidden or not there yet is dealt with by a later Show.
  fenplat::ApplyFullScreen();
}

// Pending rectangles belong to the surface that is gone, so they are cleared, and the next primary
// starts with a new texture and a whole frame.
void OnPrimaryGone() {
  fenplat::DropTexture();
  fenplat::P().rcPending = {0, 0, 0, 0};
  fenplat::P().bForce = true;
}

}  // namespace ddstub
