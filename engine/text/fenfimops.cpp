// Image-meta commands on pixels: colour edits, drawing other images, geometry and the alpha mask.
// Every write is clipped to the canvas on all four sides.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "engine/text/fenfimimpl.h"

namespace fenfim {

using fenkit::CKitImage;
using fenkit::KITRGB;

namespace {

// The comparison is case-sensitive, and Run passes names already in lower case.
bool In(const std::string& s, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (s == n) return true;
  return false;
}

// A channel that exists is still ignored while the process-wide switch is off.
bool AlphaOn(const CKitImage& img) { return CFimScript::GetKeepAlpha() && img.HasAlpha(); }

// Method and overflow words or numbers; anything else keeps the default (the word is used up).
int MethodWord(CArgs& a, int nDefault) {
  if (!a.Has(1)) return nDefault;
  // The position plus one is the number handed to the image kit, so "BICUBIC" and "4" mean the
  // same.
  static const char* const kNames[] = {"NEAREST_NEIGHBOUR", "BILINEAR", "BSPLINE", "BICUBIC", "BICUBIC2", "LANCZOS",
                                       "BOX", "HERMITE", "HAMMING", "SINC", "BLACKMAN", "BESSEL", "GAUSSIAN",
                                       "QUADRATIC", "MITCHELL", "CATROM"};
  const std::string& s = a.Word();
  for (int i = 0; i < 16; ++i)
    if (strcasecmp(s.c_str(), kNames[i]) == 0) return i + 1;
  // An unknown word converts to 0, which is out of range and selects the default.
  const int n = std::atoi(s.c_str());
  return n >= 1 && n <= 16 ? n : nDefault;
}

int OverflowWord(CArgs& a, int nDefault) {
  if (!a.Has(1)) return nDefault;
  // Numbered from one like the methods: "WRAP" gives 4.
  static const char* const kNames[] = {"COLOR", "BACKGROUND", "TRANSPARENT", "WRAP", "REPEAT", "MIRROR"};
  const std::string& s = a.Word();
  for (int i = 0; i < 6; ++i)
    if (strcasecmp(s.c_str(), kNames[i]) == 0) return i + 1;
  const int n = std::atoi(s.c_str());
  return n >= 1 && n <= 6 ? n : nDefault;
}

// Goes row by row over inclusive corners; an empty rectangle makes no calls. It does no clipping,
// so callers pass a clamped rectangle.
template <typename Fn>
void ForRect(const Rect& r, Fn fn) {
  for (int y = r.y0; y <= r.y1; ++y)
    for (int x = r.x0; x <= r.x1; ++x) fn(x, y);
}

// Both ends are included in each channel. If a low value exceeds its high value, nothing matches.
bool Within(KITRGB c, const Rgb& lo, const Rgb& hi) {
  return c.r >= lo.r && c.r <= hi.r && c.g >= lo.g && c.g <= hi.g && c.b >= lo.b && c.b <= hi.b;
}

// Fills are the most common commands of the scripts: the first row is written pixel by pixel and
// copied into every other row of the rectangle.
void FillRows(CKitImage& img, const Rect& r, KITRGB c) {
  if (r.IsEmpty()) return;
  // Three bytes per pixel: columns 2 to 4 start at byte 6 and take 9 bytes.
  const size_t nBytes = static_cast<size_t>(r.x1 - r.x0 + 1) * 3, nLeft = static_cast<size_t>(r.x0) * 3;
  // Rows are stored bottom first, hence the flipped index. The rectangle must already lie on the
  // canvas.
  uint8_t* pFirst = img.GetBits(img.GetHeight() - 1 - r.y0);
  if (!pFirst) return;
  for (size_t i = 0; i < nBytes; i += 3)
    pFirst[nLeft + i] = c.b, pFirst[nLeft + i + 1] = c.g, pFirst[nLeft + i + 2] = c.r;
  for (int y = r.y0 + 1; y <= r.y1; ++y)
    if (uint8_t* p = img.GetBits(img.GetHeight() - 1 - y)) std::memcpy(p + nLeft, pFirst + nLeft, nBytes);
}

void FillAlphaRows(CKitImage& img, const Rect& r, uint8_t v) {
  if (r.IsEmpty() || !img.GetAlphaBits()) return;
  const size_t w = static_cast<size_t>(img.GetWidth());
  // The alpha plane has one byte per pixel and rows of exactly the image width, again with the
  // bottom row first.
  for (int y = r.y0; y <= r.y1; ++y)
    std::memset(img.GetAlphaBits() + static_cast<size_t>(img.GetHeight() - 1 - y) * w + r.x0, v,
                static_cast<size_t>(r.x1 - r.x0 + 1));
}

// Alpha 0 keeps the canvas and 255 takes the source. Both divisions round down: canvas 100 and
// source 200 at alpha 128 give 49 + 100 = 149.
inline uint8_t Over(int nCanvas, int nSrc, int a) { return static_cast<uint8_t>(nCanvas * (255 - a) / 255 + nSrc * a / 255); }

}  // namespace

bool IsColorCmd(const std::string& s) {
  // Whatever CmdColor does not match by name runs as recolorrange, so a name added here needs its
  // own branch there.
  return In(s, {"fill", "setifcolorandonedge", "setifcolorandnearcolor", "setifcolor", "setifnotcolor", "recolorrange"});
}

bool CmdColor(const std::string& s, CArgs& a, Context& ctx) {
  CKitImage& img = *ctx.pImage;
  const int w = img.GetWidth(), h = img.GetHeight();
  if (s == "fill") {
    if (!a.Has(3)) return false;
    const KITRGB c = ToKit(a.Color());
    // Without a rectangle the whole canvas is filled.
    const Rect r = a.RectOr(WholeImage(img), w, h);
    if (!SpendRect(r)) return false;
    FillRows(img, r, c);
    return true;
  }
  if (s == "setifcolor" || s == "setifnotcolor" || s == "setifcolorandonedge") {
    if (!a.Has(6)) return false;
    const Rgb c1 = a.Color();
    const KITRGB c2 = ToKit(a.Color());
    const bool bNot = s == "setifnotcolor", bEdge = s == "setifcolorandonedge";
    if (!SpendImage(img)) return false;
    ForRect(WholeImage(img), [&](int x, int y) {
      // For the edge variant only pixels in the outermost rows and columns go on to the colour
      // test.
      if (bEdge && x != 0 && y != 0 && x != w - 1 && y != h - 1) return;
      // Comparing with bNot serves both forms: a match passes for setifcolor, a mismatch for
      // setifnotcolor.
      if (Same(GetPx(img, x, y), c1) != bNot) SetPx(img, x, y, c2);
    });
    return true;
  }
  if (s == "setifcolorandnearcolor") {
    if (!a.Has(9)) return false;
    // A pixel of colour c2 turns those of its eight neighbours that have colour c1 into c3.
    const Rgb c1 = a.Color(), c2 = a.Color();
    const KITRGB c3 = ToKit(a.Color());
    // A canvas this small has no inner pixel to serve as a centre, so success is reported with
    // nothing changed.
    if (w <= 2 || h <= 2) return true;
    if (!SpendPixels(2LL * w, h)) return false;  // the copy, then the scan
    // Decisions read the picture as it was, so a change never spreads within one command.
    const CKitImage before(img);
    // Centres stay one pixel inside the border so that all eight neighbours exist. Border pixels
    // can still be changed as neighbours.
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x) {
        if (!Same(GetPx(before, x, y), c2)) continue;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && Same(GetPx(before, x + dx, y + dy), c1)) SetPx(img, x + dx, y + dy, c3);
      }
    return true;
  }
  // recolorrange
  if (!a.Has(6)) return false;
  const Rgb lo = a.Color(), hi = a.Color();
  Rgb fromLo{0, 0, 0}, fromHi{255, 255, 255};
  // Colours are taken before the rectangle, three numbers at a time, so a rectangle is recognised
  // only when both source colours are given.
  if (a.Has(3)) fromLo = a.Color();
  if (a.Has(3)) fromHi = a.Color();
  const Rect r = a.RectOr(WholeImage(img), w, h);
  if (!SpendRect(r)) return false;
  auto map = [](int v, int l, int hgh, int fl, int fh) {
    // A source range of one value would divide by zero, so it maps to the low target.
    if (fh == fl) return l;
    // A straight line takes fl to l and fh to hgh. With source 0 to 200 and target 50 to 150 the
    // slope is 0.5 and the offset 50, so 100 becomes 100. A low target above the high one inverts
    // the channel.
    const double slope = static_cast<double>(hgh - l) / (fh - fl);
    const double offset = l - slope * fl;
    return std::clamp(static_cast<int>(slope * v + offset), 0, 255);
  };
  ForRect(r, [&](int x, int y) {
    const KITRGB c = GetPx(img, x, y);
    // Pixels with any channel outside the source range keep their colour.
    if (!Within(c, fromLo, fromHi)) return;
    SetPx(img, x, y,
          {static_cast<uint8_t>(map(c.r, lo.r, hi.r, fromLo.r, fromHi.r)),
           static_cast<uint8_t>(map(c.g, lo.g, hi.g, fromLo.g, fromHi.g)),
           static_cast<uint8_t>(map(c.b, lo.b, hi.b, fromLo.b, fromHi.b))});
  });
  return true;
}

// ---------------------------------------------------------------------------------------------

bool IsDrawCmd(const std::string& s) { return In(s, {"draw", "drawtrans", "drawaltmask"}); }

bool CmdDraw(const std::string& s, CArgs& a, Context& ctx) {
  CKitImage& img = *ctx.pImage;
  const bool bTrans = s == "drawtrans", bAltMask = s == "drawaltmask";
  // Counts the required words: a name and a position, plus a mask name for drawaltmask or a key
  // colour for drawtrans.
  if (!a.Has(bAltMask ? 4 : bTrans ? 6 : 3)) return false;
  const std::string sName = a.Word();
  const std::string sMask = bAltMask ? a.Word() : std::string();
  const int x = a.Int(), y = a.Int();
  Rgb key{0, 0, 0};
  if (bTrans) key = a.Color();
  const bool bCopyAlpha = a.Bool(false);
  // Only plain draw reads these two flags. For the other commands a source rectangle follows
  // directly after the first flag.
  const bool bMaxAlpha = !bTrans && !bAltMask && a.Bool(false);
  const bool bBlend = !bTrans && !bAltMask && a.Bool(false);
  // Refused before any loading when nothing could show. A negative position is allowed, and the
  // loops clip it.
  if (x >= img.GetWidth() || y >= img.GetHeight()) return false;

  // Each source is decoded before the next is loaded (small ones share one buffer).
  CKitImage src, mask;
  // Only plain draw may name another script as its source.
  if (!CFimScript::LoadSource(ctx.pRez, sName.c_str(), s == "draw", src, ctx.nTypeTag, ctx.nBitDepth, ctx.pText,
                              ctx.nDepth))
    return false;
  if (bAltMask) {
    if (!CFimScript::LoadSource(ctx.pRez, sMask.c_str(), false, mask, ctx.nTypeTag, ctx.nBitDepth, ctx.pText,
                                ctx.nDepth))
      return false;
    // Alpha is read from the mask at the source's own coordinates, so the sizes must agree.
    if (mask.GetWidth() != src.GetWidth() || mask.GetHeight() != src.GetHeight()) return false;
  }
  // It is the mask image's alpha channel that counts, not its colours.
  const CKitImage& alphaSrc = bAltMask ? mask : src;
  // The source rectangle's rows count from the source's bottom row.
  const Rect sr = a.RectOr(WholeImage(src), src.GetWidth(), src.GetHeight());
  if (sr.IsEmpty()) return true;
  if (!SpendRect(sr)) return false;
  const bool bSrcAlpha = CFimScript::GetKeepAlpha() && alphaSrc.HasAlpha();
  const bool bCopy = bSrcAlpha && img.HasAlpha() && bCopyAlpha;
  const int nAreaW = sr.x1 - sr.x0 + 1, nAreaH = sr.y1 - sr.y0 + 1;
  for (int j = 0; j < nAreaH; ++j) {
    // The canvas is filled downwards from y while the source is read down from its highest row
    // number. For a source 10 rows high the first row drawn is 9, and a rectangle over rows 0 and
    // 1 selects the bottom two.
    const int ty = y + j, sy = sr.y1 - j;  // sy counted from the bottom
    if (ty < 0 || ty >= img.GetHeight()) continue;
    for (int i = 0; i < nAreaW; ++i) {
      const int tx = x + i, sx = sr.x0 + i;
      if (tx < 0 || tx >= img.GetWidth()) continue;
      const KITRGB sc = src.GetPixel(sx, sy);
      // Without usable alpha the source counts as fully opaque.
      const int sa = bSrcAlpha ? alphaSrc.GetAlpha(sx, sy) : 255;
      const bool bKey = bTrans && Same(sc, key);
      if (bCopy) {
        // Alpha is handled before the key test, so a key-coloured pixel can still pass on its
        // alpha although its colour is skipped.
        const int ca = GetA(img, tx, ty);
        SetA(img, tx, ty, static_cast<uint8_t>(bMaxAlpha ? std::max(ca, sa) : sa));
      }
      if (bKey) continue;
      KITRGB out = sc;
      // When alpha is copied, the colour is written unmixed unless blending was requested, since
      // the canvas then carries the transparency. When it is not copied, the source alpha is
      // applied to the colour here.
      if ((bCopy && bBlend) || (!bCopy && bSrcAlpha)) {
        const KITRGB cc = GetPx(img, tx, ty);
        out = {Over(cc.r, sc.r, sa), Over(cc.g, sc.g, sa), Over(cc.b, sc.b, sa)};
      }
      SetPx(img, tx, ty, out);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

bool IsGeometryCmd(const std::string& s) {
  return In(s, {"rotateleft", "rotateright", "rotate180", "flip", "flipy", "mirror", "flipx", "flipinregion",
                "flipyinregion", "mirrorinregion", "flipxinregion", "resample", "resamplepercent", "translate",
                "rotate", "light", "gamma"});
}

bool CmdGeometry(const std::string& s, CArgs& a, Context& ctx) {
  CKitImage& img = *ctx.pImage;
  const int w = img.GetWidth(), h = img.GetHeight();
  // Every one of them reads or rewrites the whole canvas at least once.
  if (!SpendImage(img)) return false;
  if (s == "rotateleft") return img.RotateLeft();
  if (s == "rotateright") return img.RotateRight();
  if (s == "rotate180") return img.Rotate180();
  if (s == "flip" || s == "flipy") return img.Flip();
  if (s == "mirror" || s == "flipx") return img.Mirror();
  const bool bAlpha = AlphaOn(img);
  if (s == "flipinregion" || s == "flipyinregion" || s == "mirrorinregion" || s == "flipxinregion") {
    // The rectangle is required here, so the default passed below is never used.
    if (!a.Has(4)) return false;
    const Rect r = a.RectOr(WholeImage(img), w, h);
    const bool bRows = s == "flipinregion" || s == "flipyinregion";
    auto swapPx = [&](int x0, int y0, int x1, int y1) {
      const KITRGB c = GetPx(img, x0, y0);
      SetPx(img, x0, y0, GetPx(img, x1, y1));
      SetPx(img, x1, y1, c);
      // Alpha travels with the colour, or a flipped region would keep its old transparency.
      if (!bAlpha) return;
      const uint8_t al = GetA(img, x0, y0);
      SetA(img, x0, y0, GetA(img, x1, y1));
      SetA(img, x1, y1, al);
    };
    if (bRows) {
      // The two rows move towards each other and stop when they meet, so a middle row stays in
      // place and no pair is swapped back.
      for (int y0 = r.y0, y1 = r.y1; y0 < y1; ++y0, --y1)
        for (int x = r.x0; x <= r.x1; ++x) swapPx(x, y0, x, y1);
    } else {
      for (int x0 = r.x0, x1 = r.x1; x0 < x1; ++x0, --x1)
        for (int y = r.y0; y <= r.y1; ++y) swapPx(x0, y, x1, y);
    }
    return true;
  }
  if (s == "resample" || s == "resamplepercent") {
    if (!a.Has(2)) return false;
    int nw = a.Int(), nh = a.Int();
    if (s == "resamplepercent") {
      // Scales in thousandths: a width of 640 with 500 gives 320. The wider type keeps the product
      // from overflowing.
      nw = static_cast<int>(static_cast<long long>(w) * nw / 1000);
      nh = static_cast<int>(static_cast<long long>(h) * nh / 1000);
    }
    const int nMethod = MethodWord(a, fenkit::KIT_IM_BILINEAR);
    const int nOverflow = OverflowWord(a, fenkit::KIT_OM_TRANSPARENT);
    const bool bNoAveraging = a.Bool(true);
    // The new size is charged in addition to the canvas already paid for at the top.
    if (!SpendPixels(nw, nh)) return false;
    return img.Resample(nw, nh, nMethod, nOverflow, bNoAveraging);
  }
  if (s == "rotate") {
    if (!a.Has(1)) return false;
    // The angle is given in thousandths, so 90000 means 90.0.
    const double fAngle = a.Int() / 1000.0;
    const int nMethod = MethodWord(a, fenkit::KIT_IM_BILINEAR);
    const int nOverflow = OverflowWord(a, fenkit::KIT_OM_TRANSPARENT);
    Rgb fill{0, 0, 0};
    // Three remaining words are read as the fill colour, so the two flags that follow can be given
    // only after a colour unless fewer than three words remain.
    if (a.Has(3)) fill = a.Color();
    const bool bExact = a.Bool(true), bKeep = a.Bool(true);
    if (!SpendPixels(2LL * w, 2LL * h)) return false;  // a turned canvas that grows to hold it all
    return img.Rotate(fAngle, nMethod, nOverflow, ToKit(fill), bExact, bKeep);
  }
  if (s == "light") {
    if (!a.Has(1)) return false;
    const int nBright = a.Int();
    const int nContrast = a.Has(1) ? a.Int() : 0;
    // Values outside these ranges are refused, not clamped, and the canvas stays as it is.
    if (nBright < -255 || nBright > 255 || nContrast < -100 || nContrast > 100) return false;
    return img.Light(nBright, nContrast);
  }
  if (s == "gamma") {
    if (!a.Has(1)) return false;
    const int g = a.Int();
    if (g < 100 || g > 5000) return false;
    // 1000 stands for 1.0, which changes nothing, so the kit is not called. The accepted span is
    // 0.1 to 5.0.
    return g == 1000 || img.Gamma(g / 1000.0);
  }
  // translate dx dy [rect] [r g b] [alpha]
  if (!a.Has(2)) return false;
  const int dx = a.Int(), dy = a.Int();
  // Four or more remaining numbers are read as a rectangle first: "255 0 0" is a fill colour, but
  // "255 0 0 128" is a rectangle. To give both colour and alpha, the rectangle must come before
  // them.
  const Rect r = a.RectOr(WholeImage(img), w, h);
  const bool bColor = a.Has(3);
  const KITRGB fill = bColor ? ToKit(a.Color()) : KITRGB{0, 0, 0};
  const bool bFillAlpha = a.Has(1);
  const uint8_t nFillAlpha = static_cast<uint8_t>(bFillAlpha ? std::clamp(a.Int(), 0, 255) : 0);
  if (!SpendRect(r)) return false;  // the copy was paid for above
  // Source and target areas may overlap, so pixels are read from a copy; otherwise moved pixels
  // would be moved again.
  const CKitImage copy(img);
  ForRect(r, [&](int x, int y) {
    int tx = x + dx, ty = y + dy;
    if (tx >= 0 && tx < w && ty >= 0 && ty < h) {
      SetPx(img, tx, ty, GetPx(copy, x, y));
      if (bAlpha) SetA(img, tx, ty, GetA(copy, x, y));
      return;
    }
    // Off the canvas: wrap once to the opposite side and paint there; a shift larger than the
    // canvas still lands outside and is dropped.
    if (tx < 0) tx += w;
    else if (tx >= w) tx -= w;
    // The wrap finds the strip the shift uncovers: on a canvas 10 wide with dx 3, columns 7 to 9
    // would land on 10 to 12 and so paint columns 0 to 2.
    if (ty < 0) ty += h;
    else if (ty >= h) ty -= h;
    if (tx < 0 || tx >= w || ty < 0 || ty >= h) return;
    // Without a fill colour the uncovered strip keeps its old pixels.
    if (bColor) SetPx(img, tx, ty, fill);
    if (bFillAlpha && bAlpha) SetA(img, tx, ty, nFillAlpha);
  });
  return true;
}

// ---------------------------------------------------------------------------------------------

bool IsMaskCmd(const std::string& s) { return In(s, {"createmask", "fillmask", "setmaskifcolor", "computemaskfromcolor"}); }

bool CmdMask(const std::string& s, CArgs& a, Context& ctx) {
  CKitImage& img = *ctx.pImage;
  const int w = img.GetWidth(), h = img.GetHeight();
  if (s == "createmask") {
    // An existing mask is kept when alpha is in use; otherwise a new one starts fully opaque.
    if (img.HasAlpha() && CFimScript::GetKeepAlpha()) return true;
    return SpendImage(img) && img.AlphaCreate(255);
  }
  // The remaining commands edit a mask, so they fail without one or with the switch off. This test
  // follows createmask because that command makes the mask.
  if (!AlphaOn(img)) return false;
  if (s == "fillmask") {
    if (!a.Has(1)) return false;
    const uint8_t v = static_cast<uint8_t>(std::clamp(a.Int(), 0, 255));
    const Rect r = a.RectOr(WholeImage(img), w, h);
    if (!SpendRect(r)) return false;
    FillAlphaRows(img, r, v);
    return true;
  }
  if (s == "setmaskifcolor") {
    if (!a.Has(4)) return false;
    const uint8_t v = static_cast<uint8_t>(std::clamp(a.Int(), 0, 255));
    const Rgb c1 = a.Color();
    // One colour alone asks for an exact match. Three further numbers are taken as the upper
    // colour first, so a rectangle needs both colours before it.
    const Rgb c2 = a.Has(3) ? a.Color() : c1;
    const Rect r = a.RectOr(WholeImage(img), w, h);
    if (!SpendRect(r)) return false;
    ForRect(r, [&](int x, int y) {
      if (Within(GetPx(img, x, y), c1, c2)) SetA(img, x, y, v);
    });
    return true;
  }
  // computemaskfromcolor mul(3) add(3) div(3) c1 [c2] [rect]
  if (!a.Has(12)) return false;
  int mul[3], add[3], div[3];
  for (int& v : mul) v = a.Int();
  for (int& v : add) v = a.Int();
  for (int& v : div) v = a.Int();
  const Rgb c1 = a.Color();
  const Rgb c2 = a.Has(3) ? a.Color() : c1;
  const Rect r = a.RectOr(WholeImage(img), w, h);
  // A zero divisor refuses the whole command before any pixel is touched.
  if (!div[0] || !div[1] || !div[2] || !SpendRect(r)) return false;
  ForRect(r, [&](int x, int y) {
    const KITRGB c = GetPx(img, x, y);
    if (!Within(c, c1, c2)) return;
    // Each channel is scaled, shifted and divided by itself, and the mean of the three becomes the
    // alpha. With factors 1, offsets 0 and divisors 1, the colour 30, 60, 90 gives 180 / 3 = 60.
    // The wide type holds products of large factors, and the clamp brings the result into one
    // byte.
    const long long v = (static_cast<long long>(c.r) * mul[0] + add[0]) / div[0] +
                        (static_cast<long long>(c.g) * mul[1] + add[1]) / div[1] +
                        (static_cast<long long>(c.b) * mul[2] + add[2]) / div[2];
    SetA(img, x, y, static_cast<uint8_t>(std::clamp<long long>(v / 3, 0, 255)));
  });
  return true;
}

}  // namespace fenfim
