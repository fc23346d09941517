// Fonts for the text tests: faces of the distribution's free font package, handed out through a
// file loader as if they came from the archives.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/util/feninfo.h"
#include "engine/text/fentext.h"
#include "platform/video/imagekit.h"
#include "engine/rez/rezfileloader.h"

// Supplies the text tests with fonts and small helpers. Font files are read from disk into a
// CMemFileLoader, which then answers LoadFile from memory; LoadTestFonts describes them in a font
// list and initialises the CFenText with both. The TextTest fixture does this before each test and
// wraps the long DrawString call, once for measuring and once for drawing. CountInk then tells how
// much was drawn on an image.
inline std::string FontDir() { return "/usr/share/fonts/truetype/dejavu/"; }

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<char> ReadWholeFile(const std::string& sPath) {
  std::ifstream f(sPath, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Serves named byte blocks; a name it does not hold fails like a missing archive item.
class CMemFileLoader : public CFenRezFileLoader {
 public:
  // Names are stored in upper case, so lookups ignore case; adding a name again replaces its data.
  void Add(const std::string& sName, std::vector<char> data) { m_files[Upper(sName)] = std::move(data); }
  void AddText(const std::string& sName, const std::string& s) { Add(sName, std::vector<char>(s.begin(), s.end())); }
  // Works in three ways: without ppData it reports only the size, with a buffer in *ppData it
  // copies into that, and with *ppData null it allocates a block that the caller must free.
  bool LoadFile(const char* pszName, void** ppData, int* pnSize, char** ppszFullName, int* pnFullNameSize) override {
    (void)pnFullNameSize;
    // Failed lookups count too.
    ++m_nCalls;
    std::string sName = Upper(pszName);
    auto it = m_files.find(sName);
    if (it == m_files.end() && sName.size() > 2 && sName.substr(sName.size() - 2) == ".*") {
      // Only the star is cut off, so "FONTS/SANS.*" searches for "FONTS/SANS." and finds
      // "FONTS/SANS.TTF". With several matches the last in map order wins.
      const std::string sStem = sName.substr(0, sName.size() - 1);
      for (auto i = m_files.begin(); i != m_files.end(); ++i)
        if (i->first.compare(0, sStem.size(), sStem) == 0) it = i;
    }
    if (it == m_files.end()) return false;
    // The full name is the stored upper-case one, with the wildcard resolved. It comes from
    // strdup, so the caller frees it; a name already set is left alone.
    if (ppszFullName && !*ppszFullName) *ppszFullName = strdup(it->first.c_str());
    const int nSize = static_cast<int>(it->second.size());
    if (!ppData) {
      if (pnSize) *pnSize = nSize;
      return true;
    }
    if (*ppData) {  // the caller's buffer of *pnSize bytes
      // A file larger than the buffer is cut and still counts as success: 100 bytes into a buffer
      // of 40 copies 40 and sets *pnSize to 40. A null or negative size copies nothing.
      const int n = std::min(nSize, pnSize && *pnSize >= 0 ? *pnSize : 0);
      if (n > 0) std::memcpy(*ppData, it->second.data(), static_cast<size_t>(n));
      if (pnSize) *pnSize = n;
      return true;
    }
    // The extra byte keeps the request above zero for an empty file; it is not set and not part of
    // the reported size.
    void* p = std::malloc(it->second.size() + 1);
    if (nSize) std::memcpy(p, it->second.data(), it->second.size());
    *ppData = p;
    if (pnSize) *pnSize = nSize;
    return true;
  }
  int m_nCalls = 0;

 private:
  static std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  std::map<std::string, std::vector<char>> m_files;
};

// Fonts from memory: "Sans" (default), "Mono" and "Bold"; a file that is no font.
inline void LoadTestFonts(CMemFileLoader& rez, CFenInfo& info, CFenText& text) {
  rez.Add("FONTS/SANS.TTF", ReadWholeFile(FontDir() + "DejaVuSans.ttf"));
  rez.Add("FONTS/MONO.TTF", ReadWholeFile(FontDir() + "DejaVuSansMono.ttf"));
  rez.Add("FONTS/BOLD.TTF", ReadWholeFile(FontDir() + "DejaVuSans-Bold.ttf"));
  // Held by the loader but not named in the list below, so the font count stays at three.
  rez.AddText("FONTS/NOTAFONT.TTF", "this is no font at all, only words");
  const std::string s =
      "[font]\nname=Sans\nfile=FONTS/SANS.TTF\ndefault=true\n"
      "[font]\nname=Mono\nfile=FONTS/MONO.TTF\n"
      "[font]\nname=Bold\nfile=FONTS/BOLD.TTF\n";
  // A failed ASSERT leaves only this function. Called from SetUp, it still keeps the test body
  // from running.
  ASSERT_TRUE(info.Load(s.c_str(), static_cast<int>(s.size()), nullptr));
  ASSERT_TRUE(text.Init(&info, &rez, nullptr, true));
  ASSERT_EQ(text.GetFontCount(), 3);
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadTestFonts(m_Rez, m_Info, m_Text); }

  // Lays out only; the box comes back in the four values.
  bool Layout(const char* psz, RECT& r, DWORD dwFlags, const char* pszFont = "Sans", int nSize = 16 * 64,
              int nSpacing = 0) {
    int l = r.left, t = r.top, rr = r.right, b = r.bottom;
    bool bOk = m_Text.DrawString(nullptr, nullptr, nullptr, psz, l, t, rr, b, pszFont, nSize, nSize, 0xFFFFFF, 255, 0,
                                 0, 0, 0, nSpacing, dwFlags | FENTEXT_BOUNDS, 0);
    // With FENTEXT_BOUNDS the four values now hold the measured box, which replaces the caller's
    // rectangle even when the call failed.
    r = {l, t, rr, b};
    return bOk;
  }
  // The rectangle is a copy, so the caller's box stays as it was. A shadow, if asked for, is
  // opaque and has the same offset in both directions.
  bool Draw(fenkit::CKitImage* pImage, CDirSurf* pSurf, const char* psz, RECT r, DWORD dwFlags, DWORD dwColor = 0xFFFFFF,
            int nOpacity = 255, int nShadow = 0, const char* pszFont = "Sans", int nSize = 16 * 64) {
    return m_Text.DrawString(pImage, nullptr, pSurf, psz, r.left, r.top, r.right, r.bottom, pszFont, nSize, nSize,
                             dwColor, nOpacity, nShadow, nShadow, 0x0000FF, 255, 0, dwFlags, 0);
  }

  CMemFileLoader m_Rez;
  CFenInfo m_Info;
  CFenText m_Text;
};

// Counts pixels that are not pure black, faint edges included, so the image must start out black.
inline int CountInk(const fenkit::CKitImage& img) {
  int n = 0;
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int x = 0; x < img.GetWidth(); ++x) {
      fenkit::KITRGB c = img.GetPixel(x, y);
      n += (c.r | c.g | c.b) != 0;
    }
  return n;
}
