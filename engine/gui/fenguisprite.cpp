// GUI elements drawn through the engine: image-set buttons and check boxes as image stamps,
// logic buttons as sprites with the fading behaviour, and sliders with an image-set thumb.
#include "engine/gui/fenguisprite.h"

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/sprite/logicreg.h"
#include "engine/kiln/objectlist.h"
#include "engine/kiln/ressets.h"
#include "engine/sound/soundsets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"

namespace {

// The first frame of a set, or null.
CImageFrame* FirstFrame(CImageSet* pSet) { return pSet && !pSet->IsEmpty() ? pSet->GetFrame(pSet->GetFirst()) : nullptr; }

// Null when the engine, its image sets or the name is missing, so callers need only test the
// result.
CImageSet* SetByName(CKilnGame* pEngine, const char* pszName) {
  return pEngine && pEngine->GetImageSets() && pszName ? pEngine->GetImageSets()->Find(pszName) : nullptr;
}

// A rectangle of the frame's size centred on (x, y).
RECT FrameRect(const CImageFrame* f, int x, int y) {
  // The right and bottom edges are inclusive. At x = 100 a width of 21 gives 90 to 110, and a
  // width of 20 gives 90 to 109, one pixel more on the left of the centre.
  const int w = f->GetWidth(), h = f->GetHeight();
  const int l = x - w / 2, t = y - h / 2;
  return {l, t, l + w - 1, t + h - 1};
}

// Adds one image to the engine's object list; without an engine or a list it does nothing and
// returns false.
bool Stamp(CKilnGame* pEngine, CImageSet* pSet, int nFrame, int x, int y) {
  CObjectList* pList = pEngine ? pEngine->GetObjectList() : nullptr;
  return pList && pList->AddImageFromSet(x, y, pSet, nFrame, 0);
}

// pEngine must not be null; the PlaySound methods test it before calling.
void PlayNamed(CKilnGame* pEngine, const char* pszName) {
  if (pEngine->GetSoundSets()) pEngine->GetSoundSets()->Play(pszName);
}

// The link from a fading sprite's behaviour record to its button; the record owns the link, the
// button clears it when it lets the sprite go.
struct CGuiOwnerLink : CKilnObject {
  // Null once the button has let the sprite go. The sprite can outlive the button until it is
  // removed, so readers must test this.
  CFenGuiLogicButton* pButton = nullptr;
};

}  // namespace

// Pressed wins over hover and hover over blinking. Disabled is applied last, so a pressed and
// disabled element shows frame 3 but has still had its blinking stopped.
int FenGuiPickFrame(CFenGuiElement& e, bool bPressed, bool bHoverCounts) {
  int n = 1;
  if (bPressed) {
    n = 2;
    e.StopBlink();
  } else if (bHoverCounts && e.Has(FENGUI_HOVERED)) {
    n = 4;
  } else if (e.m_dwBlinkLeft > 0) {
    n = e.Has(FENGUI_BLINKPHASE) ? 4 : 1;
  }
  return e.Has(FENGUI_DISABLED) ? 3 : n;
}

// ---- sprite button ------------------------------------------------------------------------

void CFenGuiSpriteButton::Reset() {
  CFenGuiButton::Reset();
  m_pEngine = nullptr;
  m_pSet = nullptr;
}

bool CFenGuiSpriteButton::InitImage(int nId, int x, int y, int nCommand, CKilnGame* pEngine, CImageSet* pSet,
                                    int nSoundIndex, DWORD dwFlags) {
  // An empty set gives no frame, and the button cannot be sized without one.
  CImageFrame* f = FirstFrame(pSet);
  if (!pEngine || !f) return false;
  if (!CFenGuiButton::Init(nId, FrameRect(f, x, y), nCommand, nSoundIndex, dwFlags)) return false;
  // Stored only after the base Init has succeeded.
  m_pEngine = pEngine;
  m_pSet = pSet;
  return true;
}

bool CFenGuiSpriteButton::InitByName(int nId, int x, int y, int nCommand, CKilnGame* pEngine, const char* pszSet,
                                     int nSoundIndex, DWORD dwFlags) {
  CImageSet* pSet = SetByName(pEngine, pszSet);
  return pSet && InitImage(nId, x, y, nCommand, pEngine, pSet, nSoundIndex, dwFlags);
}

// Returns true even if nothing could be stamped, so the manager counts the button as drawn.
bool CFenGuiSpriteButton::Draw() {
  Stamp(m_pEngine, m_pSet, FenGuiPickFrame(*this, m_nPressed != 0, true), m_nCenterX, m_nCenterY);
  return true;
}

bool CFenGuiSpriteButton::PlaySound(bool bHover) {
  if (!m_pEngine) return false;
  if (!bHover) PlayNamed(m_pEngine, "GAME_BUTTONCLICK");
  else if (Has(FENGUI_GROW)) PlayNamed(m_pEngine, "GAME_BUTTONGROW");
  return true;
}

// ---- logic button -------------------------------------------------------------------------

void CFenGuiLogicButton::Reset() {
  CFenGuiButton::Reset();
  m_pEngine = nullptr;
  m_pSet = nullptr;
  m_nSpriteKey = -1;  // keys start at 0
}

// The sprite is looked up by key at each use instead of being held by pointer, because the sprite
// manager can remove it independently. Callers must accept null.
CSprite* CFenGuiLogicButton::GetSprite() const {
  if (!m_pEngine || m_nSpriteKey < 0 || !m_pEngine->GetSpriteMgr()) return nullptr;
  return m_pEngine->GetSpriteMgr()->FindByKey(m_nSpriteKey);
}

// The sprite is only flagged for removal, so its behaviour may still run once more; clearing the
// link makes FadeLogic return at once instead of using a dead button.
void CFenGuiLogicButton::Term() {
  if (CSprite* p = GetSprite()) {
    p->SetFlags(p->GetFlags() | kSprRemove);
    // The cast gives null if the record carries some other kind of attached object.
    if (auto* pLink = p->GetLogic() ? dynamic_cast<CGuiOwnerLink*>(p->GetLogic()->m_pAttached.get()) : nullptr)
      pLink->pButton = nullptr;
  }
  // Last, because it forgets the engine and key that GetSprite needs.
  Reset();
}

// Common path of the Init variants. bFade registers the fading behaviour on first use and allows
// the hidden start; InitWithLogic passes false, and the behaviour it names is not registered here.
bool CFenGuiLogicButton::MakeSprite(int nId, int x, int y, int nDepth, int nCommand, CKilnGame* pEngine,
                                    CImageSet* pSet, const char* pszLogic, DWORD dwFlags, bool bFade) {
  CImageFrame* f = FirstFrame(pSet);
  if (!pEngine || !f || !pEngine->GetSpriteMgr()) return false;
  if (!CFenGuiButton::Init(nId, FrameRect(f, x, y), nCommand, 0, dwFlags)) return false;
  CLogicRegistry* pReg = pEngine->GetLogicRegistry();
  // The Lookup test keeps later buttons from registering the same name again.
  if (bFade && pReg && !pReg->Lookup(kLogicName)) pReg->Register(FadeLogic, kLogicName, 0);
  CSprite* pSprite = pEngine->GetSpriteMgr()->AddSpriteByLogicName(nId, x, y, nDepth, pszLogic, 0);
  if (!pSprite || !pSprite->GetLogic()) return false;
  pSprite->SetImageSetPtr(pSet, pSet->GetFirst());
  m_pEngine = pEngine;
  m_pSet = pSet;
  m_nSpriteKey = pSprite->GetKey();
  auto pLink = std::make_unique<CGuiOwnerLink>();
  pLink->pButton = this;
  // The record takes ownership of the link, while the link's pointer back to the button owns
  // nothing. Term has to clear it.
  pSprite->GetLogic()->m_pAttached = std::move(pLink);
  // Hidden at once so the button does not appear at full strength before FadeLogic first runs.
  // Without bFade no code here would show it again, hence the test.
  if (bFade && Has(FENGUI_FADEIN)) pSprite->m_dwDrawFlags |= kDrawHidden;
  return true;
}

bool CFenGuiLogicButton::Init(int nId, int x, int y, int nDepth, int nCommand, CKilnGame* pEngine, CImageSet* pSet,
                              DWORD dwFlags) {
  return MakeSprite(nId, x, y, nDepth, nCommand, pEngine, pSet, kLogicName, dwFlags, true);
}

bool CFenGuiLogicButton::InitByName(int nId, int x, int y, int nDepth, int nCommand, CKilnGame* pEngine,
                                    const char* pszSet, DWORD dwFlags) {
  CImageSet* pSet = SetByName(pEngine, pszSet);
  return pSet && Init(nId, x, y, nDepth, nCommand, pEngine, pSet, dwFlags);
}

bool CFenGuiLogicButton::InitWithLogic(int nId, int x, int y, int nDepth, int nCommand, CKilnGame* pEngine,
                                       const char* pszSet, const char* pszLogic, DWORD dwFlags) {
  CImageSet* pSet = SetByName(pEngine, pszSet);
  // Tests pszLogic as well, so a null behaviour name fails before anything is created.
  return pSet && pszLogic && MakeSprite(nId, x, y, nDepth, nCommand, pEngine, pSet, pszLogic, dwFlags, false);
}

bool CFenGuiLogicButton::Draw() {
  // Picked even when there is no sprite, so a press still stops the blinking.
  const int nFrame = FenGuiPickFrame(*this, m_nPressed != 0, true);
  if (m_pEngine && m_pEngine->IsValid())
    if (CSprite* p = GetSprite()) p->SetFrame(nFrame);
  return true;
}

bool CFenGuiLogicButton::PlaySound(bool bHover) {
  if (!m_pEngine) return false;
  if (!bHover) PlayNamed(m_pEngine, "GAME_BUTTONCLICK");
  else if (Has(FENGUI_GROW)) PlayNamed(m_pEngine, "GAME_BUTTONGROW");
  return true;
}

// Null for a null sprite, for one without a behaviour record, for one with another kind of
// attachment, and after the button's Term.
CFenGuiLogicButton* CFenGuiLogicButton::OwnerOf(CSprite* pSprite) {
  CSpriteLogic* pLogic = pSprite ? pSprite->GetLogic() : nullptr;
  auto* pLink = pLogic ? dynamic_cast<CGuiOwnerLink*>(pLogic->m_pAttached.get()) : nullptr;
  return pLink ? pLink->pButton : nullptr;
}

// Runs as a small state machine: idle waits for a fade flag, 10 fades in and returns to idle, 11
// fades out and ends in 5. The button only sets flags; this function takes them up and drives the
// sprite.
int CFenGuiLogicButton::FadeLogic(CSprite* pSprite) {
  CFenGuiLogicButton* pButton = OwnerOf(pSprite);
  if (!pButton || pSprite->HasFlags(kSprRemove)) return 1;
  CSpriteLogic* pLogic = pSprite->GetLogic();
  const DWORD dwNow = GetKilnClock().dwLastUpdate;
  // The first two words of the record hold the start and end times of the running fade, so they
  // must keep their values between calls.
  DWORD& dwStart = reinterpret_cast<DWORD&>(pLogic->m_anWords[0]);
  DWORD& dwEnd = reinterpret_cast<DWORD&>(pLogic->m_anWords[1]);
  if (pLogic->m_nState == kStateFirst) pLogic->m_nState = kStateIdle;
  switch (pLogic->m_nState) {
    case kStateIdle:
      // The sprite follows the button only while idle; a move made during a fade-in shows once the
      // fade is over.
      pSprite->SetPosition(pButton->m_nCenterX, pButton->m_nCenterY);
      if (pButton->Has(FENGUI_FADEIN)) {
        // Cleared as it is taken up, so the fade runs once. If both flags are set, the fade-in
        // runs first and the fade-out starts on return to idle.
        pButton->Clear(FENGUI_FADEIN);
        pSprite->m_dwDrawFlags |= kDrawHidden;
        pLogic->m_nState = 10;
        dwStart = dwNow;
        dwEnd = dwNow + kFadeMs;
      } else if (pButton->Has(FENGUI_FADEOUT)) {
        pButton->Clear(FENGUI_FADEOUT);
        pLogic->m_nState = 11;
        // At time 1000 the fade-out starts at 1250 and ends at 1900. A call before 1250 would
        // still get transparency 0, since InterpolateLinear holds the first value until the start.
        dwStart = dwNow + kFadeOutDelayMs;
        dwEnd = dwStart + kFadeMs;
        pLogic->m_nSleep = kFadeOutDelayMs;
      }
      break;
    case 10:
      // The signed difference survives the clock wrapping round. With dwNow 0xFFFFFFF0 and an end
      // 650 ms later at 0x0000027A, it is -650, so the fade goes on; a plain comparison would end
      // it at once.
      if (static_cast<int32_t>(dwNow - dwEnd) >= 0) {
        pSprite->m_dwDrawFlags &= ~(kDrawHidden | kDrawTranslucent);
        pLogic->m_nState = kStateIdle;
      } else {
        // 255 is fully transparent and 0 opaque; halfway, 325 ms in, the value is about 127.
        pSprite->m_bTransparency = static_cast<BYTE>(InterpolateLinear(dwStart, dwEnd, 255, 0, dwNow));
        pSprite->m_dwDrawFlags = (pSprite->m_dwDrawFlags & ~kDrawHidden) | kDrawTranslucent;
      }
      break;
    case 11:
      if (static_cast<int32_t>(dwNow - dwEnd) >= 0) {
        // Only flagged, because this code is running on the button's own sprite. The manager's
        // Update removes the button later, and the sprite stays hidden until then.
        pButton->Set(FENGUI_REMOVE);
        pSprite->m_dwDrawFlags |= kDrawHidden;
        // No case handles 5, so later calls do nothing and the fade cannot start again.
        pLogic->m_nState = 5;
      } else {
        pSprite->m_bTransparency = static_cast<BYTE>(InterpolateLinear(dwStart, dwEnd, 0, 255, dwNow));
        pSprite->m_dwDrawFlags = (pSprite->m_dwDrawFlags & ~kDrawHidden) | kDrawTranslucent;
      }
      break;
    default:
      break;
  }
  return 1;
}

// ---- sprite check box ---------------------------------------------------------------------

void CFenGuiSpriteCheckBox::Reset() {
  CFenGuiCheckBox::Reset();
  m_pEngine = nullptr;
  m_pSet = nullptr;
}

bool CFenGuiSpriteCheckBox::InitImage(int nId, int x, int y, int nUncheckedCommand, int nCheckedCommand,
                                      CKilnGame* pEngine, CImageSet* pSet, int nSoundIndex, DWORD dwFlags) {
  CImageFrame* f = FirstFrame(pSet);
  if (!pEngine || !f) return false;
  // The frame size fixes the clickable rectangle here, so later frames of another size do not
  // change it.
  if (!CFenGuiCheckBox::Init(nId, FrameRect(f, x, y), nUncheckedCommand, nCheckedCommand, nSoundIndex, dwFlags))
    return false;
  m_pEngine = pEngine;
  m_pSet = pSet;
  return true;
}

bool CFenGuiSpriteCheckBox::InitByName(int nId, int x, int y, int nUncheckedCommand, int nCheckedCommand,
                                       CKilnGame* pEngine, const char* pszSet, int nSoundIndex, DWORD dwFlags) {
  CImageSet* pSet = SetByName(pEngine, pszSet);
  return pSet && InitImage(nId, x, y, nUncheckedCommand, nCheckedCommand, pEngine, pSet, nSoundIndex, dwFlags);
}

bool CFenGuiSpriteCheckBox::Draw() {
  // The checked state is passed as pressed, so a checked box shows frame 2 even when hovered, and
  // drawing it stops its blinking.
  Stamp(m_pEngine, m_pSet, FenGuiPickFrame(*this, m_nState == 1, true), m_nCenterX, m_nCenterY);
  return true;
}

bool CFenGuiSpriteCheckBox::PlaySound(bool bHover) {
  // Hovering is silent but counts as handled, even without an engine.
  if (bHover) return true;
  if (!m_pEngine) return false;
  PlayNamed(m_pEngine, "GAME_BUTTONCLICK");
  return true;
}

// ---- sprite slider ------------------------------------------------------------------------

void CFenGuiSpriteSlider::Reset() {
  CFenGuiSlider::Reset();
  m_pEngine = nullptr;
  m_pThumbSet = nullptr;
  m_nThumbKey = 0;
  // Needed beside the key, because 0 is a valid sprite key and cannot mean that there is no thumb.
  m_bThumbMade = false;
  m_nTrackX = m_nTrackY = 0;
  m_bDrawTrack = 0;
}

// The engine is asked whether it is still valid before its sprite manager is used. The thumb is
// flagged for removal before Reset forgets its key.
void CFenGuiSpriteSlider::Term() {
  if (m_bThumbMade && m_pEngine && m_pEngine->IsValid() && m_pEngine->GetSpriteMgr())
    if (CSprite* p = m_pEngine->GetSpriteMgr()->FindByKey(m_nThumbKey)) p->SetFlags(p->GetFlags() | kSprRemove);
  Reset();
}

bool CFenGuiSpriteSlider::InitImages(int nId, int nPressCommand, int nChangeCommand, int nReleaseCommand,
                                     CKilnGame* pEngine, CImageSet* pThumbSet, int nStartX, int nStartY, int nEndX,
                                     int nEndY, int nMin, int nMax, int nValue, int nTrackX, int nTrackY,
                                     bool bDrawTrack, HWND hClip, int nSoundIndex, DWORD dwFlags) {
  CImageFrame* f = FirstFrame(pThumbSet);
  if (!pEngine || !f) return false;
  const int w = f->GetWidth(), h = f->GetHeight();
  // The rectangle covers the track plus half a thumb at both ends. A 10 by 10 thumb running from
  // (100, 50) to (200, 50) gives 95 to 205 across and 45 to 55 down. The start must not lie right
  // of or below the end, or the edges can come out reversed.
  const RECT rc{nStartX - w / 2, nStartY - h / 2, nEndX + w / 2, nEndY + h / 2};
  if (!CFenGuiSlider::Init(nId, rc, nPressCommand, nChangeCommand, nReleaseCommand, nStartX, nStartY, nEndX, nEndY,
                           nMin, nMax, nValue, w, h, hClip, nSoundIndex, dwFlags))
    return false;
  m_pEngine = pEngine;
  m_pThumbSet = pThumbSet;
  m_nTrackX = nTrackX, m_nTrackY = nTrackY;
  m_bDrawTrack = bDrawTrack ? 1 : 0;
  // The thumb sprite is not made here but on the first Draw that needs it.
  m_bThumbMade = false;
  return true;
}

bool CFenGuiSpriteSlider::InitByName(int nId, int nPressCommand, int nChangeCommand, int nReleaseCommand,
                                     CKilnGame* pEngine, const char* pszThumbSet, int nStartX, int nStartY, int nEndX,
                                     int nEndY, int nMin, int nMax, int nValue, int nTrackX, int nTrackY,
                                     bool bDrawTrack, HWND hClip, int nSoundIndex, DWORD dwFlags) {
  CImageSet* pSet = SetByName(pEngine, pszThumbSet);
  return pSet && InitImages(nId, nPressCommand, nChangeCommand, nReleaseCommand, pEngine, pSet, nStartX, nStartY,
                            nEndX, nEndY, nMin, nMax, nValue, nTrackX, nTrackY, bDrawTrack, hClip, nSoundIndex,
                            dwFlags);
}

bool CFenGuiSpriteSlider::Draw() {
  if (!m_pEngine) return true;
  // With a track, both parts are stamped from the one set, frame 2 for the track and then frame 1
  // for the thumb, and no sprite is used.
  if (m_bDrawTrack) {
    Stamp(m_pEngine, m_pThumbSet, 2, m_nTrackX, m_nTrackY);
    Stamp(m_pEngine, m_pThumbSet, 1, m_nThumbX, m_nThumbY);
    return true;
  }
  CSpriteMgr* pMgr = m_pEngine->GetSpriteMgr();
  if (!pMgr) return true;
  // Null if the sprite has since gone; it is not made again, because m_bThumbMade stays true.
  CSprite* p = m_bThumbMade ? pMgr->FindByKey(m_nThumbKey) : nullptr;
  if (!m_bThumbMade) {
    p = pMgr->AddSpriteByLogicName(0, m_nThumbX, m_nThumbY, 0, "DoNothing", 0);
    // The flag is still false here, so the next Draw tries again.
    if (!p) return true;
    p->SetImageSetPtr(m_pThumbSet, 1);
    m_nThumbKey = p->GetKey();
    m_bThumbMade = true;
  }
  // The sprite is moved only here, so a new thumb position shows after the slider is next drawn,
  // which takes FENGUI_DIRTY or a full draw.
  if (p) p->SetPosition(m_nThumbX, m_nThumbY);
  return true;
}
