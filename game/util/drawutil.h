// Drawing for the game's menus, signs and screens: texts in a style record, frames placed by their
// hot spot, rectangles between images and onto the display pages, and whole-image copies.
//
// Targets are image frames. A frame without a surface makes every operation return false.
// Positions and rectangles may reach past the edges: what falls outside the target (or the
// source) is cut off, and a copy with nothing left inside is a success that draws nothing.
#pragma once

#include <string>

#include "platform/win/windef.h"

class CImageFrame;

// The style of one text: face name, character width and height in 1/64 pixel (a width of 0 takes
// the height), colour 0x00BBGGRR and opacity 0..255, the shadow ("effect") offset, colour and
// opacity, and the text engine's flag word (alignment, wrap, clip).
struct CFontStyle {
  std::string m_sFace;
  int m_nSize = 0;
  int m_nSize2 = 0;
  DWORD m_dwColor = 0;
  int m_nOpacity = 255;
  int m_nEffectX = 0;
  int m_nEffectY = 0;
  DWORD m_dwEffectColor = 0;
  int m_nEffectOpacity = 0;
  DWORD m_dwFlags = 0;
};

// The text in the rectangle of the target (null: the work page, where the frame is composed);
// nLineSpacing in pixels, 0 for the face's own line height.
bool DrawTextOnSurface(CImageFrame* pTarget, const char* pszText, const RECT& rc, const CFontStyle& style,
                       int nLineSpacing);
// The same text on the back page and then on the work page; false unless both pages exist.
bool DrawTextOnPages(const char* pszText, const RECT& rc, const char* pszFace, int nCharWidth,
                     int nCharHeight, DWORD dwColor, int nOpacity, int nShadowDx, int nShadowDy,
                     DWORD dwShadowColor, int nShadowOpacity, int nLineSpacing, DWORD dwFlags,
                     int nLetterSpacing);
// The text over the whole target with soft edges: its coverage becomes the alpha with which the
// coloured text is blended onto the target, whose own alpha mask is made opaque first.
bool DrawTextOnSurfaceAlpha(const char* pszText, CImageFrame* pTarget, const CFontStyle& style);

// The frame with its hot spot on (x, y), into the target's secondary copy as well where it keeps
// one; the transparent form leaves out the frame's colour-keyed pixels.
bool BlitImage(CImageFrame* pTarget, CImageFrame* pFrame, int x, int y);
bool BlitImageTransparent(CImageFrame* pTarget, CImageFrame* pFrame, int x, int y);
// The source rectangle (null: all of the source) with its top left corner on (x, y).
bool BlitSurface(CImageFrame* pTarget, int x, int y, CImageFrame* pSource, const RECT* prcSource);
// That rectangle of the image to the same place on the back page and on the work page; false when
// the engine or a page is missing.
bool BlitToPages(CImageFrame* pSource, const RECT& rc);

// Same-size images only. A plain copy makes the target the source's twin, alpha mask included
// (a source without one leaves the target opaque). With bMask the target's alpha mask is set
// opaque; with bBlend the source is then blended over the target through its own alpha in place
// of the plain copy.
bool CopySurface(CImageFrame* pTarget, CImageFrame* pSource, bool bBlend, bool bMask);
// bBlend: the target made opaque and the source blended over it; otherwise a plain copy.
bool CopySurfaceBlend(CImageFrame* pTarget, CImageFrame* pSource, bool bBlend);

// The frame of the image set with its hot spot on (x, y) onto the back page and the work page;
// bKeyed leaves out its colour-keyed pixels. False when the frame or a page is missing.
bool DrawSetFrameOnPages(const char* pszSet, int nFrame, int x, int y, bool bKeyed);
bool DrawFrameOnPages(CImageFrame* pFrame, int x, int y, bool bKeyed);
