// Sprites: a position, a depth, an image set and frame, an animation player, a transparency and a
// behaviour. CSpriteBase holds what drawing needs (also used by the one-shot stamps), CAnimSprite
// adds the behaviour and collision data, CSprite the picture, sound and animation, CParentSprite
// a list of child sprites it owns.
//
// Ownership: the sprite manager owns the sprites in its list (a parent owns its children). A
// sprite owns its logic and handler logics. Its image set, frame, last hitter, last toucher and
// linked sprite are weak links that become null when their target goes first; its sound is kept
// by name and looked up when used.
#pragma once

#include <vector>
#include <memory>
#include <string>

#include "engine/sprite/animation.h"
#include "platform/video/ddraw.h"
#include "engine/util/fenlist.h"
#include "engine/kiln/kilnbase.h"
#include "engine/sprite/logicreg.h"
#include "engine/libs/DDrawMgr/recolortable.h"

class CImageSet;
class CImageFrame;
class CDisplayPage;
class CSpriteMgr;
class CSoundEntry;
class CKilnStream;

// Sprite flags (the root word).
enum : DWORD {
  kSprNoCollide = 0x1,
  kSprNotHurt = 0x4,
  kSprHitPoints = 0x8,
  kSprNoAct = 0x80,
  kSprChild = 0x800,
  kSprRemove = 0x10000,
  kSprResort = 0x20000,
  kSprWorld = 0x40000,
  kSprRemoveCall = 0x80000,
  kSprCallAtOnce = 0x200000,
  kSprWorldList2 = 0x800000,
  kSprWorldList3 = 0x1000000,
  kSprSoundIfDrawn = 0x2000000,
  kSprPageAlpha = 0x8000000,
};

// Draw flags.
enum : DWORD {
  kDrawHidden = 0x1,
  kDrawMirrorX = 0x2,
  kDrawMirrorY = 0x4,
  kDrawBlink = 0x8,
  kDrawTranslucent = 0x10,
  kDrawCustom = 0x20,
  kDrawRecolor = 0x40,
  kDrawAdditive = 0x100,
  kDrawBlinkVisible = 0x10000000,
  kDrawBlinkHalfHidden = 0x20000000,
};

constexpr int kUnset = static_cast<int>(0x80000000u);

// Where a sprite was drawn last (rectangle inclusive); nDrawn 0 = drawn, -1 = not drawn.
struct CDrawnRecord {
  int nLeft = 0;
  int nTop = 0;
  RECT rc = {0, 0, 0, 0};
  int nWidth = 0;
  int nHeight = 0;
  int nDrawn = -1;
};

class CSpriteBase : public CKilnBase, public CKilnTracked {
 public:
  CSpriteBase(CKilnGame* pEngine, int nId, DWORD dwFlags);
  void Reset() override;
  virtual void SetPosition(int x, int y);

  DWORD GetFlags() const { return m_dwWord; }
  void SetFlags(DWORD dw) { m_dwWord = dw; }
  void AddFlags(DWORD dw) { m_dwWord |= dw; }
  void ClearFlags(DWORD dw) { m_dwWord &= ~dw; }
  bool HasFlags(DWORD dw) const { return (m_dwWord & dw) == dw; }
  // A changed depth is sorted into the manager's list at the end of its update.
  void SetDepth(int nDepth) {
    m_nDepth = nDepth;
    m_dwWord |= kSprResort;
  }
  int GetDepth() const { return m_nDepth; }
  bool IsDrawn() const { return m_drawn.nDrawn == 0; }

  int m_nOffsetX = 0;
  int m_nOffsetY = 0;
  CDrawnRecord m_drawn;
  DWORD m_dwDrawFlags = 0;
  int m_nBlinkCountdown = 0;
  int m_nBlinkPeriod = 50;
  const void* m_pRleTable = nullptr;
  int m_nRleMode = 1;
  int m_nRleLevel = 0;
  int m_nRleUse = 0;
  DDBLTFX m_fx = {};
  DWORD m_dwCustomBlt = 0;
  BYTE m_bTransparency = 128;
  const CRecolorTable* m_pRecolor = nullptr;
  int m_nX = kUnset;
  int m_nY = kUnset;
  RECT m_rcClip = {kUnset, 0, 0, 0};
  int m_nDepth = 0;
};

class CAnimSprite : public CSpriteBase {
 public:
  CAnimSprite(CKilnGame* pEngine, int nId, DWORD dwFlags);
  ~CAnimSprite() override;
  bool IsValid() const override { return m_pLogic && m_pEngine && m_nId != -1; }
  void Reset() override;
  virtual bool Setup(int x, int y, int nDepth, const CSpriteLogic* pPrototype);

  virtual void DrawFrame(CDisplayPage* pPage) = 0;
  virtual void EraseDrawn(CDisplayPage* pPage, CDisplayPage* pSource) = 0;
  virtual void RestoreDirty(CDisplayPage* pPage, CDisplayPage* pSource, CDisplayPage* pExtra) = 0;
  virtual void PresentDirty(CDisplayPage* pPage, CDisplayPage* pSource, CDisplayPage* pExtra) = 0;

  CSpriteLogic* GetLogic() const { return m_pLogic.get(); }
  int GetKey() const { return m_nKey; }
  bool SetHitLogic(const char* pszName) { return SetHandler(m_pHitLogic, pszName); }
  bool SetTouchLogic(const char* pszName) { return SetHandler(m_pTouchLogic, pszName); }
  bool SetSpareLogic(const char* pszName) { return SetHandler(m_pSpareLogic, pszName); }
  CSpriteLogic* GetHitLogic() const { return m_pHitLogic.get(); }
  CSpriteLogic* GetTouchLogic() const { return m_pTouchLogic.get(); }

  static bool RectNone(const RECT& rc) { return rc.left == kUnset; }

  CDrawnRecord m_prevDrawn;
  std::string m_sName;
  DWORD m_dwTypeBits = 0;
  DWORD m_dwHurtBy = 0;
  DWORD m_dwTouchMask = 0;
  int m_nDamage = 0;
  int m_nHitPoints = 0;
  RECT m_rcCollide[3] = {{kUnset, 0, 0, 0}, {kUnset, 0, 0, 0}, {kUnset, 0, 0, 0}};
  int m_nSetupX = 0;
  int m_nSetupY = 0;
  int m_nSetupDepth = 0;
  int m_anWords[32] = {};
  TKilnLink<CSprite> m_lastHitter;
  TKilnLink<CSprite> m_lastToucher;
  TKilnLink<CSprite> m_linked;
  int m_nLinkedKey = 0;  // the save form of m_linked

 protected:
  bool SetHandler(std::unique_ptr<CSpriteLogic>& pSlot, const char* pszName);
  std::unique_ptr<CSpriteLogic> m_pLogic;
  std::unique_ptr<CSpriteLogic> m_pHitLogic;
  std::unique_ptr<CSpriteLogic> m_pTouchLogic;
  std::unique_ptr<CSpriteLogic> m_pSpareLogic;
  int m_nKey;
};

class CSprite : public CAnimSprite, public CFenListLink<CSprite> {
 public:
  CSprite(CKilnGame* pEngine, int nId, DWORD dwFlags);
  int GetKind() const override { return kKindSprite; }
  void Reset() override;
  bool Setup(int x, int y, int nDepth, const CSpriteLogic* pPrototype) override;

  void DrawFrame(CDisplayPage* pPage) override;
  void EraseDrawn(CDisplayPage* pPage, CDisplayPage* pSource) override;
  void RestoreDirty(CDisplayPage* pPage, CDisplayPage* pSource, CDisplayPage* pExtra) override;
  void PresentDirty(CDisplayPage* pPage, CDisplayPage* pSource, CDisplayPage* pExtra) override;

  // Runs the behaviour's callback once (no sleep or skip check).
  int CallLogic();
  // One save or load pass (spritesave.h); the behaviour sees states 80 to 83 during them.
  bool SaveLoad(CKilnStream* pStream, int nPass) override;

  CImageFrame* SetImageSet(const char* pszName, int nIndex);
  CImageFrame* SetImageSetFirst(const char* pszName);
  CImageFrame* SetImageSetPtr(CImageSet* pSet, int nIndex);
  void SetFrame(int nIndex);
  void NextFrame();
  void PrevFrame();
  void FirstFrame();
  void SetLastFrame();
  void ForwardFrames(int n);
  void BackFrames(int n);
  bool SetAnimation(const char* pszName, bool bAdvanceNow);
  // Binds a sound of the sound sets by name (false when it is not loaded); it is looked up by
  // that name whenever it is used.
  bool SetSound(const char* pszName);
  CSoundEntry* GetSound() const;

  CImageSet* GetImageSet() const { return m_set.Get(); }
  CImageFrame* GetFrame() const { return m_frame.Get(); }
  int GetFrameIndex() const { return m_nFrame; }
  const std::string& GetSoundName() const { return m_sSound; }
  CAniPlayer& GetPlayer() { return m_player; }

 protected:
  // The frame at an index of the image set, null when there is none.
  CImageFrame* FrameAt(int nIndex) const;
  void SelectFrame(int nIndex);
  bool SaveLoadPlayer(CKilnStream* pStream, int nPass);
  bool SaveLoadPicture(CKilnStream* pStream, int nPass);
  bool SaveLoadAnimSprite(CKilnStream* pStream, int nPass);
  bool SaveLoadLogic(CKilnStream* pStream, int nPass);
  bool SaveLoadLogicRecord(CKilnStream* pStream, int nPass);

  int m_nFrame = -1;
  int m_nFrame2 = -1;
  TKilnLink<CImageSet> m_set;
  TKilnLink<CImageFrame> m_frame;
  std::string m_sSound;
  CAniPlayer m_player;
};

class CParentSprite : public CSprite {
 public:
  CParentSprite(CKilnGame* pEngine, int nId, DWORD dwFlags) : CSprite(pEngine, nId, dwFlags) {}
  ~CParentSprite() override;
  int GetKind() const override { return kKindParentSprite; }
  bool IsValid() const override { return m_pLogic != nullptr; }
  void Reset() override;
  bool Setup(int x, int y, int nDepth, const CSpriteLogic* pPrototype) override;
  bool Reinit(int x, int y, int nDepth, const CSpriteLogic* pPrototype);

  void DrawFrame(CDisplayPage* pPage) override;
  void EraseDrawn(CDisplayPage* pPage, CDisplayPage* pSource) override;
  void RestoreDirty(CDisplayPage* pPage, CDisplayPage* pSource, CDisplayPage* pExtra) override;
  void PresentDirty(CDisplayPage* pPage, CDisplayPage* pSource, CDisplayPage* pExtra) override;

  CSprite* AddChild(int nId, int x, int y, int nDepth, const CSpriteLogic* pPrototype, DWORD dwFlags);
  CSprite* AddChildByLogicName(int nId, int x, int y, int nDepth, const char* pszLogic, DWORD dwFlags);
  // Called from a child's behaviour, the deletion waits until RunChildLogics has finished.
  void DeleteChildren();
  int RunChildLogics();
  const std::vector<std::unique_ptr<CSprite>>& GetChildren() const { return m_children; }

 private:
  std::vector<std::unique_ptr<CSprite>> m_children;
  bool m_bRunning = false;
  bool m_bDeletePending = false;
};
