// Fonts: the FreeType library, faces with their coverage curves and caches, and loading the fonts
// of the [font] sections.
#include "engine/text/fentext.h"

#include <cmath>
#include <cstring>

#include FT_GLYPH_H

#include "engine/util/feninfo.h"
#include "engine/util/fenlog.h"
#include "engine/util/fenutil.h"
#include "engine/rez/rezfileloader.h"

// Keeps one FreeType library for the process, wraps faces with caches per size, and holds the list
// of loaded fonts that names are looked up in. Init reads the [font] sections and LoadFont opens
// each file from a folder, the resource loader or a plain path, ending in CFontFace::Opened. After
// that SetSize has to succeed before GetMetrics or GetBitmap return anything, as they fill the
// cache SetSize selected. The id-based drawing calls turn an id into its text and pass it to
// DrawString. This global instance is the one DrawTextInRect draws with.
CFenText g_FenText;

namespace {

// Shared by all faces, and valid while g_bFtInit is set.
FT_Library g_ftLibrary = nullptr;
bool g_bFtInit = false;

// Rendered glyphs kept per size before the cache starts over.
constexpr size_t kMaxCachedBitmaps = 8192;
// Sizes a face keeps caches for; texts that try many sizes (shrinking to fit) would otherwise keep
// every size's glyph tables for good. The oldest goes first.
constexpr size_t kMaxCachedSizes = 32;

}  // namespace

// Per character size: the size metrics, the glyph metrics and the rendered glyphs.
struct CFontFace::SizeCache {
  // The requested size, which SetSize compares to find this entry again.
  int nCharWidth = 0, nCharHeight = 0;
  long nAscender = 0, nDescender = 0, nHeight = 0, nBoxMinX = 0, nBoxMaxX = 0;
  std::vector<Metrics> metrics;  // by glyph index, valid where known is set
  // A separate flag is needed because all-zero metrics are a legitimate result and can't stand for
  // "not loaded yet".
  std::vector<char> known;
  std::unordered_map<uint64_t, Bitmap> bitmaps;
  std::unordered_map<uint64_t, long> kerning;
};

// Repeated calls are cheap once it has succeeded. A failure leaves the flag unset, so the next
// open tries again.
bool CFontFace::InitLibrary() {
  if (g_bFtInit) return true;
  if (FT_Init_FreeType(&g_ftLibrary) != 0) {
    g_ftLibrary = nullptr;
    return false;
  }
  g_bFtInit = true;
  return true;
}

// Faces must be closed first: FT_Done_FreeType destroys the faces still open, and a later Close
// would release one a second time.
void CFontFace::DoneLibrary() {
  if (!g_bFtInit) return;
  FT_Done_FreeType(g_ftLibrary);
  g_ftLibrary = nullptr;
  g_bFtInit = false;
}

// Null until InitLibrary has succeeded, and again after DoneLibrary.
FT_Library CFontFace::GetLibrary() { return g_ftLibrary; }

CFontFace::~CFontFace() { Close(); }

// Drops everything derived from the face, since glyph indices and metrics mean nothing for another
// font. Pointers obtained from GetMetrics and GetBitmap die here. m_pSize points into m_sizes and
// so is cleared with it.
void CFontFace::Close() {
  if (m_pFace) FT_Done_Face(m_pFace);
  m_pFace = nullptr;
  m_bLoaded = false;
  m_pSize = nullptr;
  m_sizes.clear();
  m_charIndex.clear();
  m_directIndex.clear();
}

bool CFontFace::OpenFile(const char* pszPath, int nIndex, int nGamma, CLog* pLog) {
  // These checks come before Close, so a refused call leaves the current face open. If FreeType
  // then rejects the file, the old face is already gone.
  if (!pszPath || nGamma <= 0 || !InitLibrary()) return false;
  Close();
  if (FT_New_Face(g_ftLibrary, pszPath, nIndex, &m_pFace) != 0) {
    m_pFace = nullptr;
    return false;
  }
  return Opened(nGamma, pLog);
}

// FreeType reads from pData for as long as the face is open and makes no copy, so the caller must
// keep the bytes alive until Close. LoadFont stores them in the font for this reason.
bool CFontFace::OpenMemory(const BYTE* pData, int nSize, int nIndex, int nGamma, CLog* pLog) {
  if (!pData || nSize <= 0 || nGamma <= 0 || !InitLibrary()) return false;
  Close();
  if (FT_New_Memory_Face(g_ftLibrary, pData, nSize, nIndex, &m_pFace) != 0) {
    m_pFace = nullptr;
    return false;
  }
  return Opened(nGamma, pLog);
}

bool CFontFace::Opened(int nGamma, CLog* pLog) {
  m_pLog = pLog;
  // Gamma comes in thousandths: 3000 means 3.0. Both open methods have refused zero and below,
  // which the division two lines down relies on.
  m_fGamma = nGamma / 1000.0;
  for (int i = 0; i < 256; ++i) {
    // Maps glyph coverage to a corrected value; a gamma above 1 lifts the faint edge pixels. At
    // 3.0, coverage 32 becomes 255 * (32/255)^(1/3), about 127.7, stored as 127, while 0 and 255
    // stay as they are.
    double v = 255.0 * std::pow(i / 255.0, 1.0 / m_fGamma);
    m_abGamma[i] = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
  m_bLoaded = true;
  if (m_pLog)
    m_pLog->Print("Load font family = %s xMin=%i yMin=%i xMax=%i yMax=%i maxAdvance=%i\n",
                  m_pFace->family_name ? m_pFace->family_name : "", static_cast<int>(m_pFace->bbox.xMin),
                  static_cast<int>(m_pFace->bbox.yMin), static_cast<int>(m_pFace->bbox.xMax),
                  static_cast<int>(m_pFace->bbox.yMax), static_cast<int>(m_pFace->max_advance_width));
  return true;
}

// Sizes are in 64ths of a point, and at 72 dpi a point is a pixel, so 1280 means 20 pixels.
bool CFontFace::SetSize(int nCharWidth, int nCharHeight) {
  if (!m_pFace) return false;
  if (m_pSize && m_pSize->nCharWidth == nCharWidth && m_pSize->nCharHeight == nCharHeight) return true;
  // A face has one active size in FreeType, so it must be set even if a cache for it exists;
  // glyphs missing from that cache are loaded at the active size.
  if (FT_Set_Char_Size(m_pFace, nCharWidth, nCharHeight, 72, 72) != 0) {
    // The face's size can no longer be relied on. Without a selected cache the glyph getters
    // return null, and the next SetSize can't take the shortcut above.
    m_pSize = nullptr;
    return false;
  }
  SizeCache* pFound = nullptr;
  for (auto& p : m_sizes)
    if (p->nCharWidth == nCharWidth && p->nCharHeight == nCharHeight) pFound = p.get();
  if (!pFound) {
    // Drops the entry created first, even if it was used recently. It may be the one m_pSize
    // points to, which is harmless because m_pSize is replaced below before anything reads it.
    if (m_sizes.size() >= kMaxCachedSizes) m_sizes.erase(m_sizes.begin());
    auto p = std::make_unique<SizeCache>();
    p->nCharWidth = nCharWidth;
    p->nCharHeight = nCharHeight;
    const FT_Size_Metrics& m = m_pFace->size->metrics;
    p->nAscender = m.ascender;
    p->nDescender = m.descender;
    p->nHeight = m.height;
    // Bitmap-only fonts can report zero units, which would divide by zero below.
    const long nUnits = m_pFace->units_per_EM ? m_pFace->units_per_EM : 1;
    // Converts font units to 64ths of a pixel: xMin = -200 at 20 pixels per em and 1000 units
    // gives -200 * 20 * 64 / 1000 = -256, or 4 pixels left of the origin.
    p->nBoxMinX = static_cast<long>(m_pFace->bbox.xMin) * m.x_ppem * 64 / nUnits;
    p->nBoxMaxX = static_cast<long>(m_pFace->bbox.xMax) * m.x_ppem * 64 / nUnits;
    pFound = p.get();
    m_sizes.push_back(std::move(p));
  }
  m_pSize = pFound;
  m_nAscender = pFound->nAscender;
  m_nDescender = pFound->nDescender;
  m_nHeight = pFound->nHeight;
  m_nBoxMinX = pFound->nBoxMinX;
  m_nBoxMaxX = pFound->nBoxMaxX;
  return true;
}

// Low character codes use a flat table, the rest a hash map. Index 0 is FreeType's missing glyph
// and is remembered like any other answer, so absent characters aren't looked up again.
unsigned CFontFace::GetIndex(uint32_t nChar) {
  if (nChar < kDirectChars) {
    if (m_directIndex.empty()) m_directIndex.assign(kDirectChars, -1);
    int& n = m_directIndex[nChar];
    // Without a face a 0 is stored, but it doesn't outlast the next successful open, which empties
    // the table through Close.
    if (n < 0) n = m_pFace ? static_cast<int>(FT_Get_Char_Index(m_pFace, nChar)) : 0;
    return static_cast<unsigned>(n);
  }
  auto it = m_charIndex.find(nChar);
  if (it != m_charIndex.end()) return it->second;
  unsigned n = m_pFace ? FT_Get_Char_Index(m_pFace, nChar) : 0;
  m_charIndex.emplace(nChar, n);
  return n;
}

// Values are unhinted and in 64ths of a pixel. The pointer stays valid until its size is evicted
// by SetSize or the face is closed, because the table is sized once and never grows.
const CFontFace::Metrics* CFontFace::GetMetrics(unsigned nIndex) {
  if (!m_pSize || nIndex >= static_cast<unsigned>(m_pFace->num_glyphs)) return nullptr;
  if (m_pSize->metrics.empty()) {
    m_pSize->metrics.resize(static_cast<size_t>(m_pFace->num_glyphs));
    m_pSize->known.assign(static_cast<size_t>(m_pFace->num_glyphs), 0);
  }
  if (m_pSize->known[nIndex]) return &m_pSize->metrics[nIndex];
  FT_Set_Transform(m_pFace, nullptr, nullptr);
  // A failure isn't recorded, so the glyph is tried again on the next call.
  if (FT_Load_Glyph(m_pFace, nIndex, FT_LOAD_NO_HINTING) != 0) return nullptr;
  const FT_GlyphSlot g = m_pFace->glyph;
  m_pSize->metrics[nIndex] = {static_cast<int>(g->metrics.horiBearingX), static_cast<int>(g->metrics.horiBearingY),
                              static_cast<int>(g->metrics.width), static_cast<int>(g->metrics.height),
                              static_cast<int>(g->advance.x)};
  m_pSize->known[nIndex] = 1;
  return &m_pSize->metrics[nIndex];
}

// Renders the glyph shifted by a fraction of a pixel, so that text can be placed between whole
// pixels. Hinted and unhinted versions are cached apart.
const CFontFace::Bitmap* CFontFace::GetBitmap(unsigned nIndex, int nFracX, int nFracY, bool bHinted) {
  if (!m_pSize) return nullptr;
  // Bit 0 is hinting, bits 1 to 6 the vertical fraction, bits 8 to 13 the horizontal one, and the
  // index starts at bit 16. Index 5 with fractions 32 and 0, hinted, gives 327680 + 8192 + 1 =
  // 335873.
  const uint64_t nKey = (static_cast<uint64_t>(nIndex) << 16) | (static_cast<uint64_t>(nFracX & 63) << 8) |
                        (static_cast<uint64_t>(nFracY & 63) << 1) | (bHinted ? 1u : 0u);
  auto it = m_pSize->bitmaps.find(nKey);
  if (it != m_pSize->bitmaps.end()) return &it->second;
  // Empties the whole map, so a Bitmap pointer from an earlier call may dangle after the next one.
  // Finish with one glyph before asking for another.
  if (m_pSize->bitmaps.size() >= kMaxCachedBitmaps) m_pSize->bitmaps.clear();

  // Just the part below one pixel is kept: 70 becomes 6 and -16 becomes 48. Whole pixels are the
  // caller's job.
  FT_Vector delta{nFracX & 63, nFracY & 63};
  FT_Set_Transform(m_pFace, nullptr, &delta);
  const FT_Error err = FT_Load_Glyph(m_pFace, nIndex, bHinted ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING);
  // Reset before the error check, so a failed load can't leave the shift on the face.
  FT_Set_Transform(m_pFace, nullptr, nullptr);
  if (err != 0) return nullptr;
  Bitmap bm;
  bm.nAdvance = m_pFace->glyph->advance.x;
  // Glyphs in another format are still cached, with their advance but no coverage and bOutline not
  // set here.
  if (m_pFace->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Glyph pGlyph = nullptr;
    if (FT_Get_Glyph(m_pFace->glyph, &pGlyph) == 0) {
      // The last argument makes FreeType free the outline once it has been replaced by the bitmap.
      // On failure pGlyph is still the outline, so the single FT_Done_Glyph below is right in both
      // cases.
      if (FT_Glyph_To_Bitmap(&pGlyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0 &&
          pGlyph->format == FT_GLYPH_FORMAT_BITMAP) {
        const FT_BitmapGlyph pBm = reinterpret_cast<FT_BitmapGlyph>(pGlyph);
        const FT_Bitmap& b = pBm->bitmap;
        if (b.pixel_mode == FT_PIXEL_MODE_GRAY) {
          bm.bOutline = true;
          bm.nLeft = pBm->left;
          bm.nTop = pBm->top;
          bm.nWidth = static_cast<int>(b.width);
          bm.nRows = static_cast<int>(b.rows);
          bm.coverage.resize(static_cast<size_t>(bm.nWidth) * bm.nRows);
          // Rows are copied one by one because the source pitch can be larger than the width;
          // coverage is stored without padding.
          for (int r = 0; r < bm.nRows; ++r)
            if (bm.nWidth) std::memcpy(&bm.coverage[static_cast<size_t>(r) * bm.nWidth], b.buffer + r * b.pitch, bm.nWidth);
        }
      }
      FT_Done_Glyph(pGlyph);
    }
  }
  // Later insertions don't move map entries, so this pointer survives until the map is cleared or
  // its size is dropped.
  return &m_pSize->bitmaps.emplace(nKey, std::move(bm)).first->second;
}

// Returns the horizontal adjustment in 64ths of a pixel at the active size, which is why the cache
// belongs to the size and not to the face.
long CFontFace::GetKerning(unsigned nPrev, unsigned nIndex) {
  const uint64_t nKey = (static_cast<uint64_t>(nPrev) << 32) | nIndex;
  if (m_pSize) {
    auto it = m_pSize->kerning.find(nKey);
    if (it != m_pSize->kerning.end()) return it->second;
  }
  FT_Vector k{0, 0};
  if (FT_Get_Kerning(m_pFace, nPrev, nIndex, FT_KERNING_DEFAULT, &k) != 0) k.x = 0;
  // Unlike the bitmaps, a full kerning cache (32768 pairs) isn't emptied; further pairs are just
  // computed on every call.
  if (m_pSize && m_pSize->kerning.size() < kMaxCachedBitmaps * 4) m_pSize->kerning.emplace(nKey, k.x);
  return k.x;
}

// ---------------------------------------------------------------------------------------------

bool CFenText::Init(CFenInfo* pInfo, CFenRezFileLoader* pRez, const char* pszSystemFontFolder, bool bLoadFonts) {
  // A second Init is refused until Term has run.
  if (m_bInit) return false;
  m_pInfo = pInfo;
  m_pRez = pRez;
  m_sSystemFolder = pszSystemFontFolder ? pszSystemFontFolder : "";
  // LoadFont appends file names directly, so the folder has to end in a separator.
  if (!m_sSystemFolder.empty() && m_sSystemFolder.back() != '\\' && m_sSystemFolder.back() != '/')
    m_sSystemFolder += '\\';
  m_bInit = true;
  if (bLoadFonts) {
    // Default fonts load first so that an ordinary font becomes the default just when none of them
    // loaded. Results are ignored: Init succeeds even with no fonts at all.
    LoadFontsFromInfoFile(true);
    LoadFontsFromInfoFile(false);
  }
  return true;
}

void CFenText::Term() {
  if (!m_bInit) return;
  // Faces go before the bytes they read from.
  for (auto& p : m_fonts) p->m_Face.Close();
  m_fonts.clear();
  // Pointed into m_fonts, which is now empty.
  m_pDefault = nullptr;
  m_sSystemFolder.clear();
  m_pInfo = nullptr;
  m_pRez = nullptr;
  m_bInit = false;
}

// One call handles one half of the sections, default or ordinary. False means there are no [font]
// sections; single fonts that fail are logged and don't change the result.
bool CFenText::LoadFontsFromInfoFile(bool bLoadDefaultFonts) {
  if (m_pLog) m_pLog->Print("CFenText::LoadFontsFromInfoFile bLoadDefaultFonts = %i\n", bLoadDefaultFonts ? 1 : 0);
  if (!m_pInfo) return true;
  CFenInfoType* pType = m_pInfo->FindType("font");
  if (!pType || !pType->GetFirstInstance()) return false;
  for (CFenInfoSection* s = pType->GetFirstInstance(); s; s = s->GetNext()) {
    const char* pszName = s->GetString("name", nullptr);
    const char* pszFile = s->GetString("file", nullptr);
    const int nIndex = s->GetInt("index", 0);
    const int nGamma = s->GetInt("gamma", 3000);
    const bool bSystem = s->GetBool("system", false);
    const bool bDefault = s->GetBool("default", false);
    const bool bWrap = s->GetBool("wrap_on_chars", false);
    // Falling back to the main name lets a replacement file be found under the name texts already
    // use.
    const char* pszAltName = s->GetString("altname", pszName);
    const char* pszAltFile = s->GetString("altfile", nullptr);
    const bool bAltSystem = s->GetBool("altsystem", false);
    if (m_pLog) m_pLog->Print("CFenText::LoadFontsFromInfoFile attempting to load font file %s\n", pszName ? pszName : "");
    if (!pszFile || bDefault != bLoadDefaultFonts) continue;
    CFenFont* pFont = LoadFont(pszFile, pszName, bSystem, nIndex, bWrap, nGamma);
    if (pFont) {
      // Among default sections the last one that loads wins, while an ordinary font takes the
      // place just if it is still empty.
      if (bDefault || !m_pDefault) m_pDefault = pFont;
      continue;
    }
    if (m_pLog) m_pLog->Print("failed to load font %s\n", pszFile);
    if (bLoadDefaultFonts || !pszAltFile) continue;
    // The alternate shares the section's index and wrapping, but uses gamma 3000 whatever the
    // section says.
    CFenFont* pAlt = LoadFont(pszAltFile, pszAltName, bAltSystem, nIndex, bWrap, 3000);
    if (pAlt) {
      if (!m_pDefault) m_pDefault = pAlt;
    } else if (m_pLog) {
      m_pLog->Print("failed to alternate font %s\n", pszAltFile);
    }
  }
  return true;
}

CFenFont* CFenText::LoadFont(const char* pszFile, const char* pszName, bool bSystem, int nIndex, bool bWrapOnChars,
                             int nGamma) {
  if (!pszFile || nGamma <= 0) return nullptr;
  auto pFont = std::make_unique<CFenFont>();
  pFont->m_bWrapOnChars = bWrapOnChars;
  bool bOk = false;
  // A system font with no folder configured falls through to the resource loader or the plain
  // path.
  if (bSystem && !m_sSystemFolder.empty()) {
    // A file name from the data must stay inside the font folder.
    if (std::strstr(pszFile, "..") || pszFile[0] == '/' || pszFile[0] == '\\') return nullptr;
    std::string sPath = m_sSystemFolder + pszFile;
    for (char& c : sPath)
      if (c == '\\') c = '/';
    bOk = pFont->m_Face.OpenFile(sPath.c_str(), nIndex, nGamma, m_pLog);
  } else if (m_pRez) {
    void* pData = nullptr;
    int nSize = -1;
    if (!m_pRez->LoadFile(pszFile, &pData, &nSize, nullptr, nullptr) || !pData || nSize <= 0) {
      CFenRezFileLoader::FreeData(pData);
      return nullptr;
    }
    // The font gets its own copy, which must live as long as the face, and the loader's buffer can
    // be released at once.
    pFont->m_pData = std::make_unique<BYTE[]>(static_cast<size_t>(nSize));
    std::memcpy(pFont->m_pData.get(), pData, static_cast<size_t>(nSize));
    CFenRezFileLoader::FreeData(pData);
    bOk = pFont->m_Face.OpenMemory(pFont->m_pData.get(), nSize, nIndex, nGamma, m_pLog);
  } else {
    bOk = pFont->m_Face.OpenFile(pszFile, nIndex, nGamma, m_pLog);
  }
  if (!bOk) return nullptr;
  if (pszName) {
    pFont->m_sName.Set(pszName);
  } else {
    FT_Face f = pFont->m_Face.GetFace();
    // Without a given name the font is called by family and style, such as "Sans Bold".
    std::string s = f->family_name ? f->family_name : "";
    if (f->style_name && *f->style_name) s += std::string(" ") + f->style_name;
    pFont->m_sName.Set(s.c_str());
  }
  m_fonts.push_back(std::move(pFont));
  // Fonts are held by pointer, so this address stays valid as the list grows, until Term.
  return m_fonts.back().get();
}

// Case doesn't matter, and of two fonts with the same name the one loaded first is found.
CFenFont* CFenText::FindFont(const char* pszName) const {
  if (!pszName) return nullptr;
  for (auto& p : m_fonts)
    if (strcasecmp(p->m_sName.GetString(), pszName) == 0) return p.get();
  return nullptr;
}

// A null name sets the hook on the fonts loaded so far; fonts loaded later don't receive it.
bool CFenText::SetGlyphCallback(CFenTextGlyphCallback* pHook, const char* pszName) {
  if (!pszName) {
    for (auto& p : m_fonts) p->m_Face.SetCallback(pHook);
    return true;
  }
  CFenFont* p = FindFont(pszName);
  if (!p) return false;
  p->m_Face.SetCallback(pHook);
  return true;
}

// Null covers several cases alike: no info file, no id, no such instance, or an instance without
// "val".
const char* CFenText::FindTextById(const char* pszId) const {
  if (!m_pInfo || !pszId) return nullptr;
  CFenInfoSection* s = m_pInfo->FindInstance("text", "id", pszId, true);
  return s ? s->GetString("val", nullptr) : nullptr;
}

// An unknown id returns false before the rectangle is touched. Otherwise the four edges go to
// DrawString by reference, so the caller may see them changed.
bool CFenText::DrawTextIdOnImage(fenkit::CKitImage* pImage, const char* pszId, int& nLeft, int& nTop, int& nRight,
                                 int& nBottom, const char* pszFont, int nCharWidth, int nCharHeight, DWORD dwColor,
                                 int nOpacity, int nShadowDx, int nShadowDy, DWORD dwShadowColor, int nShadowOpacity,
                                 int nLineSpacing, DWORD dwFlags, int nLetterSpacing) {
  const char* pszText = FindTextById(pszId);
  if (!pszText) return false;
  return DrawString(pImage, nullptr, nullptr, pszText, nLeft, nTop, nRight, nBottom, pszFont, nCharWidth, nCharHeight,
                    dwColor, nOpacity, nShadowDx, nShadowDy, dwShadowColor, nShadowOpacity, nLineSpacing, dwFlags,
                    nLetterSpacing);
}

// CmdText passes a null surface here to measure a text without drawing it.
bool CFenText::DrawTextIdOnSurface(CDirSurf* pSurface, const char* pszId, int& nLeft, int& nTop, int& nRight,
                                   int& nBottom, const char* pszFont, int nCharWidth, int nCharHeight, DWORD dwColor,
                                   int nOpacity, int nShadowDx, int nShadowDy, DWORD dwShadowColor, int nShadowOpacity,
                                   int nLineSpacing, DWORD dwFlags, int nLetterSpacing) {
  const char* pszText = FindTextById(pszId);
  if (!pszText) return false;
  return DrawString(nullptr, nullptr, pSurface, pszText, nLeft, nTop, nRight, nBottom, pszFont, nCharWidth,
                    nCharHeight, dwColor, nOpacity, nShadowDx, nShadowDy, dwShadowColor, nShadowOpacity, nLineSpacing,
                    dwFlags, nLetterSpacing);
}

bool DrawTextInRect(CDirSurf* pSurface, const char* pszText, const RECT* pRect, const char* pszFont, int nCharWidth,
                    int nCharHeight, DWORD dwColor, int nOpacity, int nShadowDx, int nShadowDy, DWORD dwShadowColor,
                    int nShadowOpacity, int nLineSpacing, DWORD dwFlags, int nLetterSpacing) {
  if (!pRect) return false;
  RECT r = *pRect;
  // DrawString needs int references, so the edges are copied. The caller's RECT stays unchanged,
  // and measured bounds don't come back through this function.
  int l = r.left, t = r.top, rr = r.right, b = r.bottom;
  return g_FenText.DrawString(nullptr, nullptr, pSurface, pszText, l, t, rr, b, pszFont, nCharWidth, nCharHeight,
                              dwColor, nOpacity, nShadowDx, nShadowDy, dwShadowColor, nShadowOpacity, nLineSpacing,
                              dwFlags, nLetterSpacing);
}
