/*
 * Draws the dialogs' buttons, check boxes and sliders onto the open message box's layer or,
 * without one, through a drawing object attached for that one call. Buttons and check boxes share
 * one path: the first draw copies the pixels under the face, and later draws put that copy back
 * before the new face. The copy belongs to the widget and is dropped when the widget is set up
 * again, reset or destroyed, or when the screen behind has been redrawn. Deleting it goes through
 * the engine's display manager, so it has to happen while the widget still has its engine link.
 */
#include "game/widgets/msgwidgets.h"

#include <algorithm>

#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "game/text/textdraw.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/gui/fengui.h"
#include "game/core/kilnseam.h"

CDialogBackdrop g_DialogBackdrop;
CDrawStatic* g_pMessageBoxDraw = nullptr;

namespace {

// The pointer is taken by reference and always ends up null, even when no display manager is there
// to delete the surface; a second call does nothing.
void Release(CKilnGame* pEngine, CDirSurf*& pBackground) {
  if (pBackground && pEngine && pEngine->GetDDrawMgr()) pEngine->GetDDrawMgr()->DeleteSurface(pBackground);
  pBackground = nullptr;
}

CDirSurf* BackPageSurface(CKilnGame* pEngine) {
  CDisplay* d = pEngine ? pEngine->GetDisplay() : nullptr;
  return d && d->GetBackPage() ? d->GetBackPage()->GetSurface() : nullptr;
}

// A drawing object that is set but no longer attached counts as no open box.
CDrawStatic* OpenBoxDraw() {
  return g_pMessageBoxDraw && g_pMessageBoxDraw->IsAttached() ? g_pMessageBoxDraw : nullptr;
}

// What a widget draws onto: the open box's layer, else the back page.
CDirSurf* CaptureSource(CKilnGame* pEngine) {
  // The box's layer comes first because the face will be drawn there: pixels copied from another
  // surface would not match what is put back.
  if (CDrawStatic* pBox = OpenBoxDraw(); pBox && pBox->GetTarget()) return pBox->GetTarget();
  return g_DialogBackdrop.bInUse && g_DialogBackdrop.pSurface ? g_DialogBackdrop.pSurface
                                                              : BackPageSurface(pEngine);
}

// Copies what lies under a frame centred on (cx, cy) into a new keyed surface. The part of the
// rectangle outside the source stays in the transparent colour, so it is never put back.
CDirSurf* Capture(CKilnGame* pEngine, CImageFrame* pFrame, int cx, int cy) {
  CDirSurf* pSource = CaptureSource(pEngine);
  // The engine and the frame must not be null here; DrawFace has checked both.
  CDDrawMgr* pMgr = pEngine->GetDDrawMgr();
  if (!pSource || !pMgr || !pFrame->GetSurface()) return nullptr;
  const int w = pFrame->GetSurface()->GetWidth(), h = pFrame->GetSurface()->GetHeight();
  const DWORD dwKey = GetKilnTransparentColor();
  CDirSurf* p = pMgr->CreateSurfaceSys(w, h, pSource->GetDepth(), 0, dwKey);
  if (!p) return nullptr;
  // Filled before the copy, so whatever the clipped copy does not reach holds the transparent
  // colour.
  p->Fill(dwKey);
  // The halves are rounded as in DrawFace's Blit, so the copy returns to the very pixels it came
  // from. With w = 51 and cx = 100 both start at 75.
  const int l = cx - w / 2, t = cy - h / 2;
  // Clipped to the source. With w = 40 and cx = 10, l is -10: the copy reads from column 0 and
  // writes from column 10, and columns 0 to 9 keep the key.
  RECT rs{std::max(l, 0), std::max(t, 0), std::min(l + w, pSource->GetWidth()),
          std::min(t + h, pSource->GetHeight())};
  // A frame wholly outside the source still gets a surface, filled with the key alone.
  if (rs.right > rs.left && rs.bottom > rs.top) {
    if (p->UseSecondary()) p->BltFastSecondary(rs.left - l, rs.top - t, pSource, &rs, DDBLTFAST_WAIT);
    p->BltFast(rs.left - l, rs.top - t, pSource, &rs, DDBLTFAST_WAIT);
  }
  return p;
}

// The face of a button or check box over its saved background.
void DrawFace(CKilnGame* pEngine, CImageSet* pSet, int nFrame, int cx, int cy, CDirSurf*& pBackground) {
  // Old pixels must go before anything is put back, or the dialog would show a piece of the former
  // screen. The copy is then taken anew further down in this same draw.
  if (g_DialogBackdrop.bRedrawn) Release(pEngine, pBackground);
  CDirSurf* pBack = BackPageSurface(pEngine);
  // A copy whose depth differs from the back page's, as after a change of display mode, or whose
  // surface is lost cannot be put back and is taken again.
  if (pBackground && ((pBack && pBackground->GetDepth() != pBack->GetDepth()) || pBackground->IsLost()))
    Release(pEngine, pBackground);
  // Frame 0 means there is no face to draw; the saved background is not put back either.
  if (!pEngine || !pSet || !nFrame) return;
  CDrawStatic local;
  CDrawStatic* pBox = OpenBoxDraw();
  // The local object is attached only when no box is open; if that fails, the widget is not drawn.
  if (!pBox && !local.Attach(pEngine->GetDisplay(), true, false, false)) return;
  CDrawStatic& ds = pBox ? *pBox : local;
  // The first draw only captures, since the background is still untouched on the target. This must
  // come before the face is drawn, or the face would be part of its own background. The copy has
  // the size of this first frame, so the faces of one set should be equally large.
  if (!pBackground) {
    if (nFrame >= pSet->GetFirst() && nFrame <= pSet->GetLast())
      if (CImageFrame* f = pSet->GetFrame(nFrame)) pBackground = Capture(pEngine, f, cx, cy);
  } else {
    ds.Blit(cx - pBackground->GetWidth() / 2, cy - pBackground->GetHeight() / 2, pBackground, false);
  }
  ds.DrawFrameCentred(cx, cy, pSet, nFrame);
}

}  // namespace

void CMsgButton::ReleaseBackground() { Release(m_pEngine, m_pBackground); }

void CMsgButton::Reset() {
  // Before the base class's Reset, while m_pEngine still names the engine whose manager holds the
  // copy.
  if (m_pEngine) ReleaseBackground();
  // Without the engine link nothing can be deleted: the display manager still lists the copy
  // and frees it with its other surfaces.
  m_pBackground = nullptr;
  CFenGuiSpriteButton::Reset();
}

bool CMsgButton::InitImage(int nId, int x, int y, int nCommand, CKilnGame* pEngine, CImageSet* pSet,
                           int nSoundIndex, DWORD dwFlags) {
  // Dropped before the base class takes the new engine, set and position: the copy belongs to the
  // old place and is deleted through the old engine.
  ReleaseBackground();
  return CFenGuiSpriteButton::InitImage(nId, x, y, nCommand, pEngine, pSet, nSoundIndex, dwFlags);
}

bool CMsgButton::InitByName(int nId, int x, int y, int nCommand, CKilnGame* pEngine, const char* pszSet,
                            int nSoundIndex, DWORD dwFlags) {
  ReleaseBackground();
  return CFenGuiSpriteButton::InitByName(nId, x, y, nCommand, pEngine, pszSet, nSoundIndex, dwFlags);
}

// Returns true even when nothing could be drawn. The last argument of FenGuiPickFrame lets the
// button have a hovered face.
bool CMsgButton::Draw() {
  DrawFace(m_pEngine, m_pSet, FenGuiPickFrame(*this, m_nPressed != 0, true), m_nCenterX, m_nCenterY,
           m_pBackground);
  return true;
}

void CMsgCheckBox::ReleaseBackground() { Release(m_pEngine, m_pBackground); }

void CMsgCheckBox::Reset() {
  if (m_pEngine) ReleaseBackground();
  m_pBackground = nullptr;
  CFenGuiSpriteCheckBox::Reset();
}

bool CMsgCheckBox::InitImage(int nId, int x, int y, int nUncheckedCommand, int nCheckedCommand,
                             CKilnGame* pEngine, CImageSet* pSet, int nSoundIndex, DWORD dwFlags) {
  // As for the button, the old copy goes while the old engine link still stands.
  ReleaseBackground();
  return CFenGuiSpriteCheckBox::InitImage(nId, x, y, nUncheckedCommand, nCheckedCommand, pEngine, pSet,
                                          nSoundIndex, dwFlags);
}

bool CMsgCheckBox::InitByName(int nId, int x, int y, int nUncheckedCommand, int nCheckedCommand,
                              CKilnGame* pEngine, const char* pszSet, int nSoundIndex, DWORD dwFlags) {
  ReleaseBackground();
  return CFenGuiSpriteCheckBox::InitByName(nId, x, y, nUncheckedCommand, nCheckedCommand, pEngine, pszSet,
                                           nSoundIndex, dwFlags);
}

// Being checked (state 1) takes the place of the button's pressed flag in choosing the frame.
bool CMsgCheckBox::Draw() {
  // The dialog check box has no hovered face.
  DrawFace(m_pEngine, m_pSet, FenGuiPickFrame(*this, m_nState == 1, false), m_nCenterX, m_nCenterY,
           m_pBackground);
  return true;
}

void CMsgSlider::ReleaseBackground() { Release(m_pEngine, m_pBackground); }

void CMsgSlider::Reset() {
  if (m_pEngine) ReleaseBackground();
  m_pBackground = nullptr;
  CFenGuiSpriteSlider::Reset();
}

bool CMsgSlider::InitImages(int nId, int nPressCommand, int nChangeCommand, int nReleaseCommand,
                            CKilnGame* pEngine, CImageSet* pThumbSet, int nStartX, int nStartY, int nEndX,
                            int nEndY, int nMin, int nMax, int nValue, int nTrackX, int nTrackY,
                            bool bDrawTrack, HWND hClip, int nSoundIndex, DWORD dwFlags) {
  ReleaseBackground();
  return CFenGuiSpriteSlider::InitImages(nId, nPressCommand, nChangeCommand, nReleaseCommand, pEngine,
                                         pThumbSet, nStartX, nStartY, nEndX, nEndY, nMin, nMax, nValue,
                                         nTrackX, nTrackY, bDrawTrack, hClip, nSoundIndex, dwFlags);
}

bool CMsgSlider::InitByName(int nId, int nPressCommand, int nChangeCommand, int nReleaseCommand,
                            CKilnGame* pEngine, const char* pszThumbSet, int nStartX, int nStartY, int nEndX,
                            int nEndY, int nMin, int nMax, int nValue, int nTrackX, int nTrackY,
                            bool bDrawTrack, HWND hClip, int nSoundIndex, DWORD dwFlags) {
  ReleaseBackground();
  return CFenGuiSpriteSlider::InitByName(nId, nPressCommand, nChangeCommand, nReleaseCommand, pEngine,
                                         pszThumbSet, nStartX, nStartY, nEndX, nEndY, nMin, nMax, nValue,
                                         nTrackX, nTrackY, bDrawTrack, hClip, nSoundIndex, dwFlags);
}

bool CMsgSlider::Draw() {
  if (!m_pEngine || !m_pThumbSet) return true;
  CDrawStatic local;
  CDrawStatic* pBox = OpenBoxDraw();
  if (!pBox && !local.Attach(m_pEngine->GetDisplay(), true, false, false)) return true;
  CDrawStatic& ds = pBox ? *pBox : local;
  // The thumb set holds both pictures, the thumb as frame 1 and the track as frame 2. The track
  // goes first so that the thumb lies on top; nothing else here covers the thumb's former place.
  if (m_bDrawTrack) ds.DrawFrameCentred(m_nTrackX, m_nTrackY, m_pThumbSet, 2);
  ds.DrawFrameCentred(m_nThumbX, m_nThumbY, m_pThumbSet, 1);
  return true;
}

CMsgCheckBox* AddDialogCheckBox(CFenGuiMgr& buttons, int x, int y, int nUnchecked, int nChecked, int nWiden) {
  CKilnGame* engine = g_KilnSeam.GetEngine();
  auto* p = new CMsgCheckBox;
  // The tests run in order: InitByName needs a valid engine, and only a finished check box is
  // offered to the manager. On any failure the box is deleted here, so AddElement must not keep an
  // element it refuses. Each box gets id 2, so callers tell them apart by command or pointer.
  if (!engine || !engine->IsValid() ||
      !p->InitByName(2, x, y, nUnchecked, nChecked, engine, "GAME_CHECKBOXES", 0, 128) ||
      !buttons.AddElement(p, true)) {
    delete p;
    return nullptr;
  }
  // Only the hit area grows: a right edge of 120 with nWiden 200 becomes 320, while Draw still
  // centres the face on m_nCenterX.
  p->m_rc.right += nWiden;
  p->SetState(0);
  return p;
}
