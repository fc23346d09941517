// The dialogs' own buttons, check boxes and sliders: they act as the engine's image-set controls
// but draw through the static drawing object, and the button and check box put back a copy of
// the background under their face before each redraw, so translucent parts of a face never show
// the face drawn before it.
#pragma once

#include "engine/gui/fenguisprite.h"

class CFenGuiMgr;

class CDirSurf;

// What the dialog layer tells its widgets; the message-box screens write it, the widgets read it.
struct CDialogBackdrop {
  // The screen behind the dialog was redrawn: every widget captures its background anew.
  bool bRedrawn = false;
  // The captured screen behind an open dialog, read in place of the back page while in use.
  bool bInUse = false;
  CDirSurf* pSurface = nullptr;
};
extern CDialogBackdrop g_DialogBackdrop;
// The drawing object of the box opened last. While it is attached the widgets draw through it onto
// the box's own layer, so they fade and cross-fade with the box.
class CDrawStatic;
extern CDrawStatic* g_pMessageBoxDraw;

class CMsgButton : public CFenGuiSpriteButton {
 public:
  ~CMsgButton() override { ReleaseBackground(); }
  void Reset() override;
  bool Draw() override;
  bool InitImage(int nId, int x, int y, int nCommand, CKilnGame* pEngine, CImageSet* pSet, int nSoundIndex,
                 DWORD dwFlags) override;
  bool InitByName(int nId, int x, int y, int nCommand, CKilnGame* pEngine, const char* pszSet,
                  int nSoundIndex, DWORD dwFlags) override;
  virtual void ReleaseBackground();

  CDirSurf* m_pBackground = nullptr;
};

class CMsgCheckBox : public CFenGuiSpriteCheckBox {
 public:
  ~CMsgCheckBox() override { ReleaseBackground(); }
  void Reset() override;
  bool Draw() override;
  bool InitImage(int nId, int x, int y, int nUncheckedCommand, int nCheckedCommand, CKilnGame* pEngine,
                 CImageSet* pSet, int nSoundIndex, DWORD dwFlags) override;
  bool InitByName(int nId, int x, int y, int nUncheckedCommand, int nCheckedCommand, CKilnGame* pEngine,
                  const char* pszSet, int nSoundIndex, DWORD dwFlags) override;
  virtual void ReleaseBackground();

  CDirSurf* m_pBackground = nullptr;
};

// A dialog's check box from "GAME_CHECKBOXES", cleared, its hit area widened to the right over its
// label; clearing posts nUnchecked and checking nChecked. Null when it could not be made.
CMsgCheckBox* AddDialogCheckBox(CFenGuiMgr& buttons, int x, int y, int nUnchecked, int nChecked, int nWiden);

// Draws its track and thumb from the thumb set; it makes no thumb sprite and keeps no background.
class CMsgSlider : public CFenGuiSpriteSlider {
 public:
  ~CMsgSlider() override { ReleaseBackground(); }
  void Reset() override;
  bool Draw() override;
  bool InitImages(int nId, int nPressCommand, int nChangeCommand, int nReleaseCommand, CKilnGame* pEngine,
                  CImageSet* pThumbSet, int nStartX, int nStartY, int nEndX, int nEndY, int nMin, int nMax,
                  int nValue, int nTrackX, int nTrackY, bool bDrawTrack, HWND hClip, int nSoundIndex,
                  DWORD dwFlags) override;
  bool InitByName(int nId, int nPressCommand, int nChangeCommand, int nReleaseCommand, CKilnGame* pEngine,
                  const char* pszThumbSet, int nStartX, int nStartY, int nEndX, int nEndY, int nMin, int nMax,
                  int nValue, int nTrackX, int nTrackY, bool bDrawTrack, HWND hClip, int nSoundIndex,
                  DWORD dwFlags) override;
  virtual void ReleaseBackground();

  CDirSurf* m_pBackground = nullptr;  // never filled
};
