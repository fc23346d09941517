// The parts of the image-meta interpreter its two files share: the run context, the argument
// reader and the command handlers.
#pragma once

#include <string>
#include <vector>

#include "engine/text/fenfim.h"

namespace fenfim {

struct Context {
  CFenRezFileLoader* pRez;
  fenkit::CKitImage* pImage;
  int nTypeTag, nBitDepth;
  CFenText* pText;
  int nDepth;
};

// Inclusive corners in top-down canvas coordinates; empty when x0 > x1 or y0 > y1.
struct Rect {
  int x0, y0, x1, y1;
  bool IsEmpty() const { return x0 > x1 || y0 > y1; }
};

struct Rgb {
  int r, g, b;
};

// Positional arguments of one command line.
class CArgs {
 public:
  explicit CArgs(const std::vector<std::string>& words) : m_words(words) {}
  int Left() const { return static_cast<int>(m_words.size()) - m_nPos; }
  bool Has(int n) const { return Left() >= n; }
  const std::string& Word();
  int Int();
  Rgb Color();
  // An optional boolean: "true" or "false"; any other word is used up and keeps the default.
  bool Bool(bool bDefault);
  // Four numbers ordered and clamped to a w x h image, or the default when fewer than four remain.
  Rect RectOr(const Rect& def, int w, int h);

 private:
  const std::vector<std::string>& m_words;
  int m_nPos = 1;  // after the command word
  std::string m_sEmpty;
};

// Counts pixels about to be created or worked on against the run's budget; false (and the run
// ends) once the budget is spent. Sizes of zero or below cost nothing.
bool SpendPixels(long long nWidth, long long nHeight);

Rect WholeImage(const fenkit::CKitImage& img);
Rect ClampRect(int x0, int y0, int x1, int y1, int w, int h);

inline bool SpendRect(const Rect& r) { return r.IsEmpty() || SpendPixels(r.x1 - r.x0 + 1, r.y1 - r.y0 + 1); }
inline bool SpendImage(const fenkit::CKitImage& img) { return SpendPixels(img.GetWidth(), img.GetHeight()); }

// Canvas pixels in top-down coordinates.
inline fenkit::KITRGB GetPx(const fenkit::CKitImage& img, int x, int y) {
  return img.GetPixel(x, img.GetHeight() - 1 - y);
}
inline void SetPx(fenkit::CKitImage& img, int x, int y, fenkit::KITRGB c) { img.SetPixel(x, img.GetHeight() - 1 - y, c); }
inline uint8_t GetA(const fenkit::CKitImage& img, int x, int y) { return img.GetAlpha(x, img.GetHeight() - 1 - y); }
inline void SetA(fenkit::CKitImage& img, int x, int y, uint8_t a) { img.SetAlpha(x, img.GetHeight() - 1 - y, a); }
inline bool Same(fenkit::KITRGB c, const Rgb& k) { return c.r == k.r && c.g == k.g && c.b == k.b; }
inline fenkit::KITRGB ToKit(const Rgb& c) {
  return {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b)};
}

// Command handlers; each returns whether it did its work (the run counts the line either way).
bool CmdColor(const std::string& sCmd, CArgs& a, Context& ctx);     // fill, setif*, recolorrange
bool CmdDraw(const std::string& sCmd, CArgs& a, Context& ctx);      // draw, drawtrans, drawaltmask
bool CmdGeometry(const std::string& sCmd, CArgs& a, Context& ctx);  // turns, flips, resample, translate
bool CmdMask(const std::string& sCmd, CArgs& a, Context& ctx);      // createmask, fillmask, ...
bool CmdText(const std::string& sCmd, CArgs& a, Context& ctx);      // text, textallimg, textraw, ...
bool IsColorCmd(const std::string& s);
bool IsDrawCmd(const std::string& s);
bool IsGeometryCmd(const std::string& s);
bool IsMaskCmd(const std::string& s);
bool IsTextCmd(const std::string& s);

}  // namespace fenfim
