// Text and static drawing for the dialogs, message boxes, tips and score screens: a text style
// that draws strings through the text engine, a drawing object bound to the display that blits
// onto the back page and presents it, the three page-sized message-box surfaces, and the helper
// that turns colour ranges of an image into its alpha.
#pragma once

#include <string>

#include "platform/win/windef.h"

class CDirSurf;
class CDisplay;
class CFenText;
class CImageSet;
namespace fenkit {
class CKitImage;
}

// Alignment bits: 0-1 horizontal (0 left, 2 right, 1 or 3 centred), 2-3 vertical (0 top, 8 bottom,
// 4 centred; only while the vertical-centre switch is 0), 0x20 no word wrap.
class CTextDraw {
 public:
  ~CTextDraw() { m_bAttached = false; }
  // False when either is missing; otherwise every setting goes back to its default.
  bool Attach(CDirSurf* pPage, CFenText* pText);
  void SetFont(const char* pszName);
  void SetSize(int nPixels) { m_nSize = nPixels; }
  void SetRect(int nLeft, int nTop, int nRight, int nBottom) { m_rc = RECT{nLeft, nTop, nRight, nBottom}; }
  void SetColor(int r, int g, int b) { m_aColor[0] = r, m_aColor[1] = g, m_aColor[2] = b; }
  void SetSecondColor(int r, int g, int b) { m_aSecond[0] = r, m_aSecond[1] = g, m_aSecond[2] = b; }
  void SetMode(int nMode) { m_nMode = nMode; }
  void SetAlign(int nAlign) { m_nAlign = nAlign; }
  void SetOffset(int dx, int dy) { m_nDx = dx, m_nDy = dy; }
  void SetAlpha(int nAlpha) { m_nAlpha = nAlpha; }
  void SetEffectAlpha(int nAlpha) { m_nEffectAlpha = nAlpha; }
  void SetVertCenter(int nOn) { m_nVertCenter = nOn; }
  void SetWrapOnChars(int nOn) { m_nWrapOnChars = nOn; }
  void SetEffectColor(int r, int g, int b) { m_aEffect[0] = r, m_aEffect[1] = g, m_aEffect[2] = b; }
  void SetDrawOption1(int n) { m_nOption1 = n; }
  void SetDrawOption2(int n) { m_nOption2 = n; }

  // In the text colour at the stored rectangle; false when not attached.
  bool Draw(const char* pszText);
  // The rectangle moved by (dx, dy) and clipped to the page, in the given colour (0x00BBGGRR).
  bool DrawShifted(const char* pszText, int dx, int dy, DWORD dwColor);
  // The text engine's flags for the current alignment and switches.
  DWORD GetDrawFlags() const;
  RECT GetDrawRect(int dx, int dy) const;
  bool IsAttached() const { return m_bAttached; }
  DWORD GetColorRef() const;

 private:
  bool m_bAttached = false;
  CDirSurf* m_pPage = nullptr;
  int m_nPageW = 0, m_nPageH = 0;
  CFenText* m_pText = nullptr;
  std::string m_sFont;
  int m_nSize = 10;
  RECT m_rc{};
  int m_aColor[3] = {255, 255, 255};
  int m_aSecond[3] = {0, 0, 0};
  int m_nMode = 1;
  int m_nAlign = 17;
  int m_nDx = 0, m_nDy = 0;
  int m_nAlpha = 255;
  int m_nEffectAlpha = 63;
  int m_nVertCenter = 1;
  int m_nWrapOnChars = 0;
  int m_aEffect[3] = {0, 0, 0};
  int m_nOption1 = 1;
  int m_nOption2 = 0;
};

class CDrawStatic {
 public:
  // False when the display is not ready or has no pages, or (with bUseStatics) the message-box
  // surfaces cannot be made; with bCopyBack as well the work page is copied into the third one.
  bool Attach(CDisplay* pDisplay, bool bColorKey, bool bUseStatics, bool bCopyBack);
  void Term() {}
  // Blit draws into this surface; null means the back page.
  void SetTarget(CDirSurf* pSurface) { m_pTarget = pSurface; }
  CDirSurf* GetTarget() const { return m_pTarget; }
  void SetAlpha(bool bEnabled, int nAlpha) { m_bAlpha = bEnabled, m_nAlpha = nAlpha; }
  // Off: the clip becomes the rectangle when every edge is at least 1, else none. On: kept.
  void SetClip(bool bFullPage, int nLeft, int nTop, int nRight, int nBottom);
  bool Blit(int x, int y, CDirSurf* pSource, bool bCopyMask);
  bool DrawFrame(int x, int y, CImageSet* pSet, int nIndex);
  bool DrawFrameCentred(int x, int y, CImageSet* pSet, int nIndex);
  // One-shot texts through a temporary CTextDraw ("Comic Sans MS" without a font name).
  bool DrawText(CDirSurf* pSurface, const char* pszText, int nLeft, int nTop, int nRight, int nBottom,
                int nSize, int nShadowDx, int nShadowDy, const char* pszFont, CFenText* pText, int nOpacity,
                int nShadowOpacity);
  bool DrawTextColored(CDirSurf* pSurface, const char* pszText, int nLeft, int nTop, int nRight, int nBottom,
                       int nSize, int nShadowDx, int nShadowDy, const char* pszFont, CFenText* pText,
                       int nOpacity, int nShadowOpacity, int r, int g, int b, int nAlign);
  bool DrawTextColoredEx(CDirSurf* pSurface, const char* pszText, int nLeft, int nTop, int nRight,
                         int nBottom, int nSize, int nShadowDx, int nShadowDy, const char* pszFont,
                         CFenText* pText, int nOpacity, int nShadowOpacity, int r, int g, int b, int sr,
                         int sg, int sb, int nAlign);
  bool Darken(CDirSurf* pSurface, int nPercent);
  // Shows what was drawn; false when nothing was and it is not forced.
  bool Present(bool bForce);

  bool IsAttached() const { return m_bAttached; }
  bool IsDirty() const { return m_bDirty; }
  bool HasClip() const { return m_bClip; }

  // Written directly by the screens that use them.
  bool m_bSrcRect = false;
  RECT m_rcSrc{};
  bool m_bDestRect = false;
  RECT m_rcDest{};
  RECT m_rcNarrow{};
  bool m_bNarrow = false;

 private:
  bool DrawTextWith(CDirSurf* pSurface, const char* pszText, RECT rc, int nSize, int nShadowDx, int nShadowDy,
                    const char* pszFont, CFenText* pText, int nOpacity, int nShadowOpacity, const int* pColor,
                    const int* pShadow, int nAlign);
  bool Ready() const;

  bool m_bAttached = false;
  bool m_bDirty = false;
  bool m_bColorKey = false;
  bool m_bUseStatics = false;
  bool m_bCopyBack = false;
  bool m_bAlpha = false;
  int m_nAlpha = 0;
  bool m_bFastBlit = true;
  CDirSurf* m_pTarget = nullptr;
  CDisplay* m_pDisplay = nullptr;
  bool m_bFullPage = false;
  RECT m_rcClip{};
  bool m_bClip = false;
};

// The three message-box surfaces, the size of the back page: the first two keyed with the
// engine's transparent colour, the third without a key. Null while they do not exist.
extern CDirSurf* g_apMessageBoxStatics[3];
// Makes them when none exist; a failure leaves none.
bool CreateMessageBoxStatics(CDisplay* pDisplay);
void FreeMessageBoxStatics(CDisplay* pDisplay);
// After the display's surfaces were lost.
bool RestoreMessageBoxStatics();
// After a mode change (the display manager has released them already): forgotten and made anew.
bool RecreateMessageBoxStatics(CDisplay* pDisplay);

// Sets the alpha of each pixel in the rectangle (clamped to the image; y from the top) whose red,
// green and blue lie in low..high: ((c * mul + add) / div summed over the channels) / 3, clamped
// to 0..255. False when the image has no alpha, or a divisor is 0.
bool ApplyColorRangeAlpha(fenkit::CKitImage* pImage, int mr, int mg, int mb, int ar, int ag, int ab, int dr,
                          int dg, int db, int lr, int lg, int lb, int hr, int hg, int hb, int x0, int y0,
                          int x1, int y1);
