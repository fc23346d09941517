// Image-meta text commands: localised texts by id with the [text] overrides, raw texts, pictures
// in place of a text, and shrinking the font until the text fits.
#include <algorithm>
#include <strings.h>

#include "engine/util/feninfo.h"
#include "engine/text/fenfimimpl.h"
#include "engine/text/fentext.h"

namespace fenfim {

using fenkit::CKitImage;

namespace {

// Draws one script text per command: CmdText reads the arguments into a TextStyle, lets the
// matching [text] instance replace values through ApplyOverrides, then either places a picture or
// measures, shrinks and draws the text through ctx.pText. Arguments are consumed from CArgs in
// syntax order, so the order of the reads is part of the script format. The raw commands take
// their first word as the text itself and skip the [text] lookup, yet [text_defaults] can still
// switch shrinking on for them. The style record is shared state: the drawing lambda refers to it,
// so a size changed in the loop takes effect on the next call.
struct TextStyle {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // DrawString rectangle
  std::string sFont;
  int nSizeX = 0, nSizeY = 0;
  Rgb color{255, 255, 255};
  int nOpacity = 85;
  int nShadowX = 0, nShadowY = 0;
  Rgb shadow{0, 0, 0};
  int nShadowOpacity = 127;
  int nLineSpacing = 0;
  std::string sHoriz, sVert, sWrap, sAntiAlias;
  int nLetterSpacing = 0;
  int nImageAdjX = 0, nImageAdjY = 0;

  // Words compare without regard to case, and an empty or unknown word sets no bit.
  // DrawImageInstead treats a missing alignment bit as centred.
  DWORD Flags() const {
    DWORD f = 0;
    if (strcasecmp(sHoriz.c_str(), "LEFT") == 0) f |= FENTEXT_HLEFT;
    else if (strcasecmp(sHoriz.c_str(), "RIGHT") == 0) f |= FENTEXT_HRIGHT;
    if (strcasecmp(sVert.c_str(), "TOP") == 0) f |= FENTEXT_VTOP;
    else if (strcasecmp(sVert.c_str(), "BOTTOM") == 0) f |= FENTEXT_VBOTTOM;
    if (strcasecmp(sWrap.c_str(), "FALSE") == 0) f |= FENTEXT_NOWRAP;
    if (strcasecmp(sAntiAlias.c_str(), "TRUE") == 0) f |= FENTEXT_HARDEDGE;
    return f;
  }
};

// Red goes in the lowest byte: (255, 128, 0) packs to 0x0080FF. A channel above 255 would spill
// into its neighbour, hence the clamping in ApplyOverrides.
DWORD Pack(const Rgb& c) { return static_cast<DWORD>(c.r | c.g << 8 | c.b << 16); }

// Options are positional, so a script that wants a shadow must first give colour and opacity.
// Whatever is left out at the end keeps the TextStyle default.
void ReadOptions(CArgs& a, TextStyle& st) {
  if (a.Has(3)) st.color = a.Color();
  if (a.Has(1)) st.nOpacity = std::clamp(a.Int(), 0, 255);
  if (a.Has(1)) st.nShadowX = a.Int();
  if (a.Has(1)) st.nShadowY = a.Int();
  if (a.Has(3)) st.shadow = a.Color();
  if (a.Has(1)) st.nShadowOpacity = std::clamp(a.Int(), 0, 255);
  if (a.Has(1)) st.nLineSpacing = a.Int();
  if (a.Has(1)) st.sHoriz = a.Word();
  if (a.Has(1)) st.sVert = a.Word();
  if (a.Has(1)) st.sWrap = a.Word();
  if (a.Has(1)) st.nLetterSpacing = a.Int();
  if (a.Has(1)) st.sAntiAlias = a.Word();
}

// The [text] instance's keys override the script's values, key by key.
void ApplyOverrides(const CFenInfoSection& s, TextStyle& st) {
  // Both keys can apply: the absolute one replaces the edge, then the relative one is added. With
  // v = 10, xmin_abs = 100 and xmin_rel = -5 the edge is 95; without xmin_abs it is 5.
  auto edge = [&](const char* pszAbs, const char* pszRel, int& v) {
    v = s.GetInt(pszAbs, v) + s.GetInt(pszRel, 0);
  };
  edge("xmin_abs", "xmin_rel", st.x0);
  edge("ymin_abs", "ymin_rel", st.y0);
  edge("xmax_abs", "xmax_rel", st.x1);
  edge("ymax_abs", "ymax_rel", st.y1);
  st.sFont = s.GetString("font_name", st.sFont.c_str());
  st.nSizeX = s.GetInt("font_size_x", st.nSizeX);
  st.nSizeY = s.GetInt("font_size_y", st.nSizeY);
  // The clamp also covers the value that came from the script, so a channel leaves here within 0
  // to 255 whether or not the key exists.
  auto channel = [&](const char* pszKey, int& v) { v = std::clamp(s.GetInt(pszKey, v), 0, 255); };
  channel("font_color_red", st.color.r);
  channel("font_color_green", st.color.g);
  channel("font_color_blue", st.color.b);
  channel("font_opacity", st.nOpacity);
  st.nShadowX = s.GetInt("font_shadow_x", st.nShadowX);
  st.nShadowY = s.GetInt("font_shadow_y", st.nShadowY);
  channel("font_shadow_color_red", st.shadow.r);
  channel("font_shadow_color_green", st.shadow.g);
  channel("font_shadow_color_blue", st.shadow.b);
  channel("font_shadow_opacity", st.nShadowOpacity);
  st.nLineSpacing = s.GetInt("line_spacing", st.nLineSpacing);
  st.sHoriz = s.GetString("horiz_center", st.sHoriz.c_str());
  st.sVert = s.GetString("vert_center", st.sVert.c_str());
  st.sWrap = s.GetString("word_wrap", st.sWrap.c_str());
  st.sAntiAlias = s.GetString("disable_anti_aliasing", st.sAntiAlias.c_str());
  st.nLetterSpacing = s.GetInt("spacing_adj", st.nLetterSpacing);
  // The picture offsets have no script argument; they can be set here alone and matter just to
  // DrawImageInstead.
  st.nImageAdjX = s.GetInt("image_adj_x", st.nImageAdjX);
  st.nImageAdjY = s.GetInt("image_adj_y", st.nImageAdjY);
}

// A key of the instance, else of [text_defaults], else the default.
int ShrinkKey(const CFenInfoSection* pInst, const CFenInfoSection* pDefaults, const char* pszKey, int nDefault) {
  // The [text_defaults] value becomes the fallback for the instance lookup. Raw texts have no
  // instance and stop at this value.
  if (pDefaults) nDefault = pDefaults->GetInt(pszKey, nDefault);
  return pInst ? pInst->GetInt(pszKey, nDefault) : nDefault;
}

// Places a picture in the rectangle by the alignment words, copied without alpha.
bool DrawImageInstead(Context& ctx, const char* pszImage, const TextStyle& st) {
  CKitImage pic;
  if (!CFimScript::LoadSource(ctx.pRez, pszImage, false, pic, ctx.nTypeTag, ctx.nBitDepth, ctx.pText, ctx.nDepth))
    return false;
  const DWORD f = st.Flags();
  const int pw = pic.GetWidth(), ph = pic.GetHeight();
  // The right edge is exclusive. For x0 = 10, x1 = 110 and a picture 40 wide, left gives 10, right
  // gives 70 (last column 109) and centred gives 10 + 50 - 20 = 40.
  int x = (f & FENTEXT_HLEFT) ? st.x0 : (f & FENTEXT_HRIGHT) ? st.x1 - pw : st.x0 + (st.x1 - st.x0) / 2 - pw / 2;
  int y = (f & FENTEXT_VTOP) ? st.y0 : (f & FENTEXT_VBOTTOM) ? st.y1 - ph : st.y0 + (st.y1 - st.y0) / 2 - ph / 2;
  x += st.nImageAdjX, y += st.nImageAdjY;
  CKitImage& img = *ctx.pImage;
  for (int j = 0; j < ph; ++j)
    for (int i = 0; i < pw; ++i) {
      // Clipping is against the target image, not the text rectangle, so a picture larger than the
      // rectangle spills over its edges.
      const int tx = x + i, ty = y + j;
      if (tx >= 0 && ty >= 0 && tx < img.GetWidth() && ty < img.GetHeight()) SetPx(img, tx, ty, GetPx(pic, i, j));
    }
  return true;
}

}  // namespace

// CmdText handles any name it doesn't recognise as plain "text", so callers need this exact,
// case-sensitive test first.
bool IsTextCmd(const std::string& s) {
  return s == "text" || s == "textallimg" || s == "textraw" || s == "textallimgraw";
}

bool CmdText(const std::string& s, CArgs& a, Context& ctx) {
  CKitImage& img = *ctx.pImage;
  const bool bRaw = s == "textraw" || s == "textallimgraw";
  const bool bAllImg = s == "textallimg" || s == "textallimgraw";
  // Six is id, two offsets, font and two sizes; eight has four corners in place of the offsets.
  // Optional arguments come on top.
  if (!ctx.pText || !a.Has(bAllImg ? 6 : 8)) return false;
  const std::string sId = a.Word();
  TextStyle st;
  if (bAllImg) {
    const int dx = a.Int(), dy = a.Int();
    // The offsets move a rectangle of the full image size: 640x480 with 5, -3 gives 5, -3, 645,
    // 477.
    st.x0 = dx, st.y0 = dy, st.x1 = img.GetWidth() + dx, st.y1 = img.GetHeight() + dy;
  } else {
    // Separate variables fix the reading order; calls to a.Int() written directly as arguments of
    // ClampRect could run in any order.
    const int x0 = a.Int(), y0 = a.Int(), x1 = a.Int(), y1 = a.Int();
    const Rect r = ClampRect(x0, y0, x1, y1, img.GetWidth(), img.GetHeight());
    st.x0 = r.x0, st.y0 = r.y0, st.x1 = r.x1 + 1, st.y1 = r.y1 + 1;  // inclusive corners
  }
  st.sFont = a.Word();
  st.nSizeX = a.Int();
  st.nSizeY = a.Int();
  // A damaged script can ask for a glyph thousands of pixels high, which the rasteriser would try to
  // build; no picture of the game needs letters taller than its screen.
  constexpr int kMaxTextSize = 40000;
  if (st.nSizeX < 0 || st.nSizeY < 0 || st.nSizeX > kMaxTextSize || st.nSizeY > kMaxTextSize) return false;
  // Subtracting 1 turns the exclusive edges back into the inclusive corners ClampRect works with.
  if (!SpendRect(ClampRect(st.x0, st.y0, st.x1 - 1, st.y1 - 1, img.GetWidth(), img.GetHeight()))) return false;
  ReadOptions(a, st);

  CFenInfo* pInfo = ctx.pText->GetInfo();
  const CFenInfoSection* pInst = nullptr;
  // Looked up for raw texts too, because the shrink settings below read it.
  const CFenInfoSection* pDefaults = pInfo ? pInfo->FindInstance("text_defaults", nullptr, nullptr, true) : nullptr;
  if (!bRaw && pInfo) {
    pInst = pInfo->FindInstance("text", "id", sId.c_str(), true);
    // Overrides must come before the picture branch, which places by the overridden rectangle and
    // alignment.
    if (pInst) ApplyOverrides(*pInst, st);
    // The presence of the key decides, and a picture that fails to load fails the command instead
    // of falling back to the text.
    if (pInst && pInst->FindKey("image")) return DrawImageInstead(ctx, pInst->GetString("image", ""), st);
  }
  const char* pszFont = st.sFont.empty() ? nullptr : st.sFont.c_str();
  // The four edges are passed by reference: a measuring call hands the text's bounds back in them,
  // so callers pass copies and not the style's own edges.
  auto draw = [&](CKitImage* pTarget, DWORD dwExtra, int& l, int& t, int& r, int& b) {
    const DWORD f = st.Flags() | dwExtra;
    if (bRaw)
      return ctx.pText->DrawString(pTarget, nullptr, nullptr, sId.c_str(), l, t, r, b, pszFont, st.nSizeX, st.nSizeY,
                                   Pack(st.color), st.nOpacity, st.nShadowX, st.nShadowY, Pack(st.shadow),
                                   st.nShadowOpacity, st.nLineSpacing, f, st.nLetterSpacing);
    // A null target is the measuring case.
    if (!pTarget)
      return ctx.pText->DrawTextIdOnSurface(nullptr, sId.c_str(), l, t, r, b, pszFont, st.nSizeX, st.nSizeY,
                                            Pack(st.color), st.nOpacity, st.nShadowX, st.nShadowY, Pack(st.shadow),
                                            st.nShadowOpacity, st.nLineSpacing, f, st.nLetterSpacing);
    return ctx.pText->DrawTextIdOnImage(pTarget, sId.c_str(), l, t, r, b, pszFont, st.nSizeX, st.nSizeY,
                                        Pack(st.color), st.nOpacity, st.nShadowX, st.nShadowY, Pack(st.shadow),
                                        st.nShadowOpacity, st.nLineSpacing, f, st.nLetterSpacing);
  };

  // The instance's key wins over [text_defaults], so one text can switch shrinking off while the
  // defaults have it on.
  const bool bShrink = pInst ? pInst->GetBool("scale_font_to_fit_rect_enabled",
                                              pDefaults && pDefaults->GetBool("scale_font_to_fit_rect_enabled", false))
                             : pDefaults && pDefaults->GetBool("scale_font_to_fit_rect_enabled", false);
  if (bShrink) {
    // At least 1, because a zero or negative step would never bring the size down to the minimum
    // and the loop would not end.
    const int nStep = std::max(1, ShrinkKey(pInst, pDefaults, "scale_font_to_fit_rect_increment", 64));
    const int nMin = ShrinkKey(pInst, pDefaults, "scale_font_to_fit_rect_min_font_size", 64);
    // Borders are given in 64ths and whole-number division drops the rest: 96 becomes 1, 63
    // becomes 0.
    const int nLeft = ShrinkKey(pInst, pDefaults, "scale_font_to_fit_rect_left_border", 0) / 64;
    const int nTop = ShrinkKey(pInst, pDefaults, "scale_font_to_fit_rect_top_border", 0) / 64;
    const int nRight = ShrinkKey(pInst, pDefaults, "scale_font_to_fit_rect_right_border", 0) / 64;
    const int nBottom = ShrinkKey(pInst, pDefaults, "scale_font_to_fit_rect_bottom_border", 0) / 64;
    while (true) {
      // Fresh copies on every pass, since the previous measurement overwrote them.
      int l = st.x0, t = st.y0, r = st.x1, b = st.y1;
      if (!draw(nullptr, FENTEXT_BOUNDS, l, t, r, b)) break;
      if (l >= st.x0 + nLeft && t >= st.y0 + nTop && r <= st.x1 - nRight && b <= st.y1 - nBottom) break;
      // Both sizes must have reached the minimum before giving up. With step 64 and minimum 64, a
      // size of 150 goes to 86, then 64, and stops there.
      if (st.nSizeX <= nMin && st.nSizeY <= nMin) break;
      // Sizes at the minimum or below (0 included) stay as they are.
      if (st.nSizeX > nMin) st.nSizeX = std::max(nMin, st.nSizeX - nStep);
      if (st.nSizeY > nMin) st.nSizeY = std::max(nMin, st.nSizeY - nStep);
    }
  }
  // Starts again from the full rectangle, not the measured bounds. Text that still doesn't fit at
  // the minimum size is drawn anyway.
  int l = st.x0, t = st.y0, r = st.x1, b = st.y1;
  return draw(&img, 0, l, t, r, b);
}

}  // namespace fenfim
