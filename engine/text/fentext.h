// TrueType fonts through FreeType and the text renderer: fonts named in the [font] sections of an
// info file, UTF-8 text laid out in lines (breaks and wrapping), aligned in a rectangle, drawn with
// an optional shadow into a kit image or a surface, or only measured.
//
// Units: character sizes and letter spacing in 1/64 pixel (72 dpi), positions and rectangles in
// pixels, colours 0x00BBGGRR, opacity 0..255.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/util/fenstring.h"
#include "platform/win/windef.h"

#include <ft2build.h>
#include FT_FREETYPE_H

class CLog;
class CFenInfo;
class CFenRezFileLoader;
class CDirSurf;
namespace fenkit {
class CKitImage;
}

// DrawString flags.
enum : DWORD {
  FENTEXT_VTOP = 0x1,
  FENTEXT_VBOTTOM = 0x2,
  FENTEXT_HLEFT = 0x4,
  FENTEXT_HRIGHT = 0x8,
  FENTEXT_NOWRAP = 0x10,
  FENTEXT_WRAPCHARS = 0x20,
  FENTEXT_BOUNDS = 0x40,
  FENTEXT_HINTED = 0x80,
  FENTEXT_ADJBOTTOM = 0x100,
  FENTEXT_ADJTOP = 0x200,
  FENTEXT_FULLHEIGHT = 0x400,
  FENTEXT_CLIP = 0x800,
  FENTEXT_FONTBOX = 0x1000,
  FENTEXT_HARDEDGE = 0x2000,
};

// Where a line goes: any of the targets may be null.
struct FenTextTargets {
  fenkit::CKitImage* pImage = nullptr;
  HDC hDC = nullptr;  // no device contexts here: accepted and never drawn to
  CDirSurf* pSurface = nullptr;
};

// A hook on one font's glyphs (inline icons in texts). The engine fills the call fields before each
// line is drawn or measured; the hook fills the one-shot fields for the next glyph.
class CFenTextGlyphCallback {
 public:
  virtual ~CFenTextGlyphCallback() = default;
  // True: the engine skips the character (the hook may move the pen, 1/64 pixel).
  virtual bool OnDrawGlyph(uint32_t nChar, int nIndex, long& nPenX, long& nPenY) {
    (void)nChar, (void)nIndex, (void)nPenX, (void)nPenY;
    return false;
  }
  // True: the box (pixels) widens the line's box and the engine neither loads nor advances.
  virtual bool OnMeasureGlyph(uint32_t nChar, int nIndex, long& nPenX, long& nPenY, int& nLeft, int& nTop, int& nRight,
                              int& nBottom) {
    (void)nChar, (void)nIndex, (void)nPenX, (void)nPenY, (void)nLeft, (void)nTop, (void)nRight, (void)nBottom;
    return false;
  }

  // Written by the engine before each line.
  FenTextTargets m_Targets;
  const uint32_t* m_pText = nullptr;
  int m_nX = 0, m_nY = 0;
  int m_nCharWidth = 0, m_nCharHeight = 0;
  DWORD m_dwColor = 0;
  int m_nOpacity = 0;
  DWORD m_dwFlags = 0;
  int m_nLetterSpacing = 0;
  RECT m_rcClip = {0, 0, 0, 0};
  int m_nChars = 0;
  bool m_bKerning = false;
  int m_nInkHeight = 0, m_nInkTop = 0;
  RECT m_rcBox = {0, 0, 0, 0};
  int m_nCommonTop = 0, m_nCommonBottom = 0;
  unsigned m_nPrevGlyph = 0;
  FT_Face m_pFace = nullptr;

  // Set by the hook for the engine.
  DWORD m_dwNextColor = 0;
  bool m_bNextColor = false;
  int m_nNextOpacity = 0;
  bool m_bNextOpacity = false;
  bool m_bSkipNextDraw = false;
  int m_nMeasuredTopAdj = 0, m_nMeasuredBottomAdj = 0;
};

// One FreeType face with its coverage curve and the caches that keep layout fast.
class CFontFace {
 public:
  CFontFace() = default;
  ~CFontFace();
  CFontFace(const CFontFace&) = delete;
  CFontFace& operator=(const CFontFace&) = delete;

  static bool InitLibrary();
  static void DoneLibrary();
  static FT_Library GetLibrary();

  // nGamma is the [font] value (x 1000); it must be above 0.
  bool OpenFile(const char* pszPath, int nIndex, int nGamma, CLog* pLog);
  bool OpenMemory(const BYTE* pData, int nSize, int nIndex, int nGamma, CLog* pLog);
  void Close();

  bool IsLoaded() const { return m_bLoaded; }
  FT_Face GetFace() const { return m_pFace; }
  const BYTE* GetGammaTable() const { return m_abGamma; }
  double GetGamma() const { return m_fGamma; }
  CFenTextGlyphCallback* GetCallback() const { return m_pCallback; }
  void SetCallback(CFenTextGlyphCallback* p) { m_pCallback = p; }

  // Unhinted metrics of one glyph at the current size, in 1/64 pixel.
  struct Metrics {
    int nBearingX, nBearingY, nWidth, nHeight, nAdvance;
  };
  // A rendered glyph: coverage bytes with the bitmap's left and top (pixels, y up).
  struct Bitmap {
    int nLeft = 0, nTop = 0, nWidth = 0, nRows = 0;
    long nAdvance = 0;  // of this load (hinted or not)
    bool bOutline = false;
    std::vector<BYTE> coverage;
  };

  // Makes the size current (cheap when it already is); false when FreeType refuses it.
  bool SetSize(int nCharWidth, int nCharHeight);
  unsigned GetIndex(uint32_t nChar);
  const Metrics* GetMetrics(unsigned nIndex);
  // The glyph rendered with the sub-pixel offset (0..63 each) and hinting choice; null on failure.
  const Bitmap* GetBitmap(unsigned nIndex, int nFracX, int nFracY, bool bHinted);
  long GetKerning(unsigned nPrev, unsigned nIndex);
  bool HasKerning() const { return m_pFace && FT_HAS_KERNING(m_pFace); }
  // Size metrics in 1/64 pixel and the face box scaled to the current size.
  long Ascender() const { return m_nAscender; }
  long Descender() const { return m_nDescender; }
  long Height() const { return m_nHeight; }
  long BoxMinX() const { return m_nBoxMinX; }
  long BoxMaxX() const { return m_nBoxMaxX; }

 private:
  bool Opened(int nGamma, CLog* pLog);
  struct SizeCache;
  SizeCache* m_pSize = nullptr;

  FT_Face m_pFace = nullptr;
  bool m_bLoaded = false;
  double m_fGamma = 3.0;
  BYTE m_abGamma[256] = {};
  CLog* m_pLog = nullptr;
  CFenTextGlyphCallback* m_pCallback = nullptr;
  long m_nAscender = 0, m_nDescender = 0, m_nHeight = 0, m_nBoxMinX = 0, m_nBoxMaxX = 0;
  static constexpr uint32_t kDirectChars = 0x3000;  // looked up by table below this
  std::vector<int> m_directIndex;
  std::unordered_map<uint32_t, unsigned> m_charIndex;
  std::vector<std::unique_ptr<SizeCache>> m_sizes;
};

class CFenFont {
 public:
  CFixedString32 m_sName;
  CFontFace m_Face;
  std::unique_ptr<BYTE[]> m_pData;  // the file's bytes when opened from memory; live as long as the face
  bool m_bWrapOnChars = false;
};

class CFenText {
 public:
  CFenText() = default;
  ~CFenText() { Term(); }
  CFenText(const CFenText&) = delete;
  CFenText& operator=(const CFenText&) = delete;

  bool Init(CFenInfo* pInfo, CFenRezFileLoader* pRez, const char* pszSystemFontFolder, bool bLoadFonts);
  void Term();
  bool IsInitialised() const { return m_bInit; }
  bool LoadFontsFromInfoFile(bool bLoadDefaultFonts);
  CFenFont* LoadFont(const char* pszFile, const char* pszName, bool bSystem, int nIndex, bool bWrapOnChars,
                     int nGamma);
  CFenFont* FindFont(const char* pszName) const;
  CFenFont* GetDefaultFont() const { return m_pDefault; }
  void SetDefaultFont(CFenFont* p) { m_pDefault = p; }
  bool SetGlyphCallback(CFenTextGlyphCallback* pHook, const char* pszName);
  void SetLog(CLog* pLog) { m_pLog = pLog; }
  void SetInfo(CFenInfo* pInfo) { m_pInfo = pInfo; }
  CFenInfo* GetInfo() const { return m_pInfo; }
  CFenRezFileLoader* GetRez() const { return m_pRez; }
  int GetFontCount() const { return static_cast<int>(m_fonts.size()); }

  bool DrawString(fenkit::CKitImage* pImage, HDC hDC, CDirSurf* pSurface, const char* pszText, int& nLeft, int& nTop,
                  int& nRight, int& nBottom, const char* pszFont, int nCharWidth, int nCharHeight, DWORD dwColor,
                  int nOpacity, int nShadowDx, int nShadowDy, DWORD dwShadowColor, int nShadowOpacity,
                  int nLineSpacing, DWORD dwFlags, int nLetterSpacing);
  bool DrawTextIdOnImage(fenkit::CKitImage* pImage, const char* pszId, int& nLeft, int& nTop, int& nRight,
                         int& nBottom, const char* pszFont, int nCharWidth, int nCharHeight, DWORD dwColor,
                         int nOpacity, int nShadowDx, int nShadowDy, DWORD dwShadowColor, int nShadowOpacity,
                         int nLineSpacing, DWORD dwFlags, int nLetterSpacing);
  bool DrawTextIdOnSurface(CDirSurf* pSurface, const char* pszId, int& nLeft, int& nTop, int& nRight, int& nBottom,
                           const char* pszFont, int nCharWidth, int nCharHeight, DWORD dwColor, int nOpacity,
                           int nShadowDx, int nShadowDy, DWORD dwShadowColor, int nShadowOpacity, int nLineSpacing,
                           DWORD dwFlags, int nLetterSpacing);
  // The "val" of the [text] instance whose "id" is pszId; null when there is none.
  const char* FindTextById(const char* pszId) const;

  // Results of the last DrawString.
  int GetLineCount() const { return m_nLineCount; }
  bool GetOverflow() const { return m_bOverflow; }

  // Measures a run of 32-bit characters (flags: 1 glyph tops and bottoms instead of the line height,
  // 2 glyph edges instead of the font box at the line's ends). Box in pixels; the most common glyph
  // top and bottom (1/64 pixel) when asked.
  static bool MeasureString(CFontFace& face, const uint32_t* pText, int nChars, RECT& box, int nCharWidth,
                            int nCharHeight, int nPenX, int nPenY, int nFlags, int nLetterSpacing,
                            int* pnCommonTop = nullptr, int* pnCommonBottom = nullptr);

 private:
  struct Line {
    int nStart, nLength, nWidth, nLeft;
  };
  bool DrawGlyphRun(const FenTextTargets& t, CFontFace& face, const uint32_t* pText, int nChars, int x, int y,
                    int nCharWidth, int nCharHeight, DWORD dwColor, int nOpacity, DWORD dwFlags, int nLetterSpacing,
                    const RECT& rcClip);
  static bool MeasurePrefixes(CFontFace& face, const uint32_t* p, int nChars, int nMaxWidth, int nLetterSpacing,
                              std::vector<int>& widths);
  void WrapLines(CFontFace& face, bool bCharWrap, int nRectWidth, int nCharWidth, int nCharHeight, DWORD dwFlags,
                 int nLetterSpacing);

  std::vector<std::unique_ptr<CFenFont>> m_fonts;
  CFenInfo* m_pInfo = nullptr;
  CFenRezFileLoader* m_pRez = nullptr;
  CFenFont* m_pDefault = nullptr;
  std::string m_sSystemFolder;
  int m_nLineCount = 0;
  bool m_bOverflow = false;
  CLog* m_pLog = nullptr;
  bool m_bInit = false;
  // Scratch reused by every call: the text as 32-bit characters and its lines.
  std::vector<uint32_t> m_text;
  std::vector<Line> m_lines;
  std::vector<int> m_prefix;
};

extern CFenText g_FenText;

// Draws through g_FenText into a surface on a copy of the rectangle (the caller's stays as it is).
bool DrawTextInRect(CDirSurf* pSurface, const char* pszText, const RECT* pRect, const char* pszFont, int nCharWidth,
                    int nCharHeight, DWORD dwColor, int nOpacity, int nShadowDx, int nShadowDy, DWORD dwShadowColor,
                    int nShadowOpacity, int nLineSpacing, DWORD dwFlags, int nLetterSpacing);
