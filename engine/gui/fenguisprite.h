// GUI elements drawn by the engine: buttons and check boxes from image sets (frame 1 normal,
// 2 pressed or checked, 3 disabled, 4 hovered or blinking), buttons shown by a fading sprite and
// sliders with an image-set thumb.
#pragma once

#include "engine/gui/fengui.h"

class CKilnGame;
class CImageSet;
class CSprite;

// The face of an image-set control: frame 2 pressed (or checked, which stops its blinking),
// 4 hovered when hover counts, 4 or 1 by the blink phase while blinking, else 1; 3 when disabled.
int FenGuiPickFrame(CFenGuiElement& e, bool bPressed, bool bHoverCounts);

class CFenGuiSpriteButton : public CFenGuiButton {
 public:
  CFenGuiSpriteButton() { CFenGuiSpriteButton::Reset(); }
  ~CFenGuiSpriteButton() override = default;
  void Reset() override;
  bool Draw() override;
  bool PlaySound(bool bHover) override;
  // Centred on (x, y) with the size of the set's first frame.
  virtual bool InitImage(int nId, int x, int y, int nCommand, CKilnGame* pEngine, CImageSet* pSet, int nSoundIndex,
                         DWORD dwFlags);
  virtual bool InitByName(int nId, int x, int y, int nCommand, CKilnGame* pEngine, const char* pszSet,
                          int nSoundIndex, DWORD dwFlags);

  CKilnGame* m_pEngine;
  CImageSet* m_pSet;
};

class CFenGuiLogicButton : public CFenGuiButton {
 public:
  static constexpr const char* kLogicName = "FenGuiSpriteButtonLogic";
  static constexpr int kFadeMs = 650;
  static constexpr int kFadeOutDelayMs = 250;

  CFenGuiLogicButton() { CFenGuiLogicButton::Reset(); }
  ~CFenGuiLogicButton() override { CFenGuiLogicButton::Term(); }
  void Term() override;
  void Reset() override;
  bool Draw() override;
  bool PlaySound(bool bHover) override;
  using CFenGuiButton::Init;
  // A sprite of the fading behaviour at (x, y) and depth shows the button.
  virtual bool Init(int nId, int x, int y, int nDepth, int nCommand, CKilnGame* pEngine, CImageSet* pSet,
                    DWORD dwFlags);
  virtual bool InitByName(int nId, int x, int y, int nDepth, int nCommand, CKilnGame* pEngine, const char* pszSet,
                          DWORD dwFlags);
  // The same with a sprite of another behaviour (no fading).
  virtual bool InitWithLogic(int nId, int x, int y, int nDepth, int nCommand, CKilnGame* pEngine, const char* pszSet,
                             const char* pszLogic, DWORD dwFlags);
  CSprite* GetSprite() const;

  // The behaviour: fades in, fades out and removes the button.
  static int FadeLogic(CSprite* pSprite);
  // The button that owns a sprite of this kind (null when none).
  static CFenGuiLogicButton* OwnerOf(CSprite* pSprite);

  CKilnGame* m_pEngine;
  CImageSet* m_pSet;
  int m_nSpriteKey;  // -1: no sprite

 private:
  bool MakeSprite(int nId, int x, int y, int nDepth, int nCommand, CKilnGame* pEngine, CImageSet* pSet,
                  const char* pszLogic, DWORD dwFlags, bool bFade);
};

class CFenGuiSpriteCheckBox : public CFenGuiCheckBox {
 public:
  CFenGuiSpriteCheckBox() { CFenGuiSpriteCheckBox::Reset(); }
  ~CFenGuiSpriteCheckBox() override = default;
  void Reset() override;
  bool Draw() override;
  bool PlaySound(bool bHover) override;
  virtual bool InitImage(int nId, int x, int y, int nUncheckedCommand, int nCheckedCommand, CKilnGame* pEngine,
                         CImageSet* pSet, int nSoundIndex, DWORD dwFlags);
  virtual bool InitByName(int nId, int x, int y, int nUncheckedCommand, int nCheckedCommand, CKilnGame* pEngine,
                          const char* pszSet, int nSoundIndex, DWORD dwFlags);

  CKilnGame* m_pEngine;
  CImageSet* m_pSet;
};

class CFenGuiSpriteSlider : public CFenGuiSlider {
 public:
  CFenGuiSpriteSlider() { CFenGuiSpriteSlider::Reset(); }
  ~CFenGuiSpriteSlider() override { CFenGuiSpriteSlider::Term(); }
  void Term() override;
  void Reset() override;
  bool Draw() override;
  bool PlaySound(bool) override { return false; }
  virtual bool InitImages(int nId, int nPressCommand, int nChangeCommand, int nReleaseCommand, CKilnGame* pEngine,
                          CImageSet* pThumbSet, int nStartX, int nStartY, int nEndX, int nEndY, int nMin, int nMax,
                          int nValue, int nTrackX, int nTrackY, bool bDrawTrack, HWND hClip, int nSoundIndex,
                          DWORD dwFlags);
  virtual bool InitByName(int nId, int nPressCommand, int nChangeCommand, int nReleaseCommand, CKilnGame* pEngine,
                          const char* pszThumbSet, int nStartX, int nStartY, int nEndX, int nEndY, int nMin, int nMax,
                          int nValue, int nTrackX, int nTrackY, bool bDrawTrack, HWND hClip, int nSoundIndex,
                          DWORD dwFlags);

  CKilnGame* m_pEngine;
  CImageSet* m_pThumbSet;
  int m_nThumbKey;
  bool m_bThumbMade;
  int m_nTrackX, m_nTrackY;
  BYTE m_bDrawTrack;
};
