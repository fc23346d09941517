// Screen controls: the GUI element manager and its elements (push buttons, check boxes, sliders).
// A control's effect reaches the game as WM_COMMAND (command id, 0) posted to the owner window.
// The image-set and sprite kinds are in fenguisprite.h.
#pragma once

#include "platform/win/windef.h"

// Elements keep their rectangle, state flags and blink timing, and the manager keeps a table of
// pointers to them. A mouse event enters through the manager, which finds the element under the
// point, moves focus or hover to it and passes the event on in element-relative coordinates. Flags
// carry requests the other way: an element marks itself dirty to be drawn or marks itself for
// removal, and the manager's Draw and Update passes act on that later. An element must be given
// its id before it is added, because the manager refuses id -1.
class CFenSoundBank;

// Element flags.
enum : DWORD {
  // Set before OnFocus(true) and cleared after OnFocus(false), so it is on during both calls.
  FENGUI_FOCUSED = 0x0001,
  // The manager deletes the element when it is removed or the table is cleared.
  FENGUI_OWNED = 0x0002,
  // The draw pass skips elements without this flag unless it is told to draw all.
  FENGUI_DIRTY = 0x0004,
  // The element still swallows mouse events over it, but cannot take the focus.
  FENGUI_DISABLED = 0x0008,
  FENGUI_NOUNCHECK = 0x0010,
  FENGUI_BLINKPHASE = 0x0040,
  FENGUI_HOVERABLE = 0x0080,
  FENGUI_HOVERED = 0x0100,
  // Hover survives a click, and the image-set and sprite buttons play a sound when hover begins.
  FENGUI_GROW = 0x0200,
  // The manager swallows mouse events over the element without passing them on, and a move leaves
  // hover unchanged.
  FENGUI_LOCKED = 0x0400,
  // Acted on in the manager's next Update, so an element can ask for its own removal from inside a
  // callback.
  FENGUI_REMOVE = 0x0800,
  FENGUI_FADEIN = 0x1000,
  FENGUI_FADEOUT = 0x2000,
};

class CFenGuiElement {
 public:
  // A virtual call in a constructor does not reach derived overrides, so each class calls its own
  // Reset by qualified name.
  CFenGuiElement() { CFenGuiElement::Reset(); }
  virtual ~CFenGuiElement() { CFenGuiElement::Term(); }
  CFenGuiElement(const CFenGuiElement&) = delete;
  CFenGuiElement& operator=(const CFenGuiElement&) = delete;

  virtual bool Init(int nId, const RECT& rc, int nSoundIndex, DWORD dwFlags);
  // Reset is virtual, so on a live object this clears the derived fields too. Overrides must
  // release what they hold before Reset forgets it.
  virtual void Term() { Reset(); }
  virtual void Reset();
  // Coordinates relative to the element's top-left.
  virtual bool OnMouseMove(WPARAM keys, int x, int y);
  virtual bool OnLButtonDown(WPARAM keys, int x, int y);
  virtual bool OnRButtonDown(WPARAM keys, int x, int y);
  virtual bool OnButtonUp(WPARAM keys, int x, int y);
  virtual void OnFocus(bool bGained);
  // One blink step; true.
  virtual bool Update();
  virtual bool Draw() { return true; }
  // bHover: 1 for a hover, 0 for a click.
  virtual bool PlaySound(bool bHover);

  void SetRect(const RECT& rc, bool bRecentre);
  void MoveTo(int x, int y, bool bMoveRect);
  bool PostCommand(UINT msg, WPARAM wParam, LPARAM lParam);
  void StopBlink();

  // True when at least one of the given bits is set, so Has(FENGUI_DISABLED | FENGUI_LOCKED) means
  // either, not both.
  bool Has(DWORD dw) const { return (m_dwFlags & dw) != 0; }
  void Set(DWORD dw) { m_dwFlags |= dw; }
  void Clear(DWORD dw) { m_dwFlags &= ~dw; }
  int GetId() const { return m_nId; }
  DWORD GetFlags() const { return m_dwFlags; }
  const RECT& GetRect() const { return m_rc; }

  // The value at tA when t is at or before it, at tB when at or after it, linear between.
  static int InterpolateLinear(DWORD tA, DWORD tB, int vA, int vB, DWORD t);

  int m_nId;
  DWORD m_dwFlags;
  RECT m_rc;  // inclusive
  int m_nCenterX, m_nCenterY;
  // If still null when the element is added, it becomes the manager's window; one set earlier is
  // kept.
  HWND m_hWnd;
  CFenSoundBank* m_pSoundBank;
  int m_nSoundIndex;
  // Above 0 while the element blinks.
  DWORD m_dwBlinkLeft;
  int m_nBlinkPeriod;
  int m_nBlinkPhaseLeft;
  DWORD m_dwLastBlink;
};

class CFenGuiButton : public CFenGuiElement {
 public:
  CFenGuiButton() { CFenGuiButton::Reset(); }
  ~CFenGuiButton() override = default;
  using CFenGuiElement::Init;
  // The extra command makes this an overload, not an override; the using line keeps the base Init
  // from being hidden.
  virtual bool Init(int nId, const RECT& rc, int nCommand, int nSoundIndex, DWORD dwFlags);
  void Reset() override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  bool OnButtonUp(WPARAM keys, int x, int y) override;
  void OnFocus(bool bGained) override;

  int m_nCommand;
  int m_nPressed;
};

class CFenGuiCheckBox : public CFenGuiElement {
 public:
  CFenGuiCheckBox() { CFenGuiCheckBox::Reset(); }
  ~CFenGuiCheckBox() override = default;
  using CFenGuiElement::Init;
  // Commands of 0 post nothing.
  virtual bool Init(int nId, const RECT& rc, int nUncheckedCommand, int nCheckedCommand, int nSoundIndex,
                    DWORD dwFlags);
  void Reset() override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  bool OnButtonUp(WPARAM keys, int x, int y) override;
  void OnFocus(bool bGained) override;
  // 0 or 1; true also when it already was.
  bool SetState(int nState);
  int GetState() const { return m_nState; }

  int m_nUncheckedCommand;
  int m_nCheckedCommand;
  int m_nState;
  int m_nStateBefore;
  BYTE m_bPressed;
};

class CFenGuiSlider : public CFenGuiElement {
 public:
  CFenGuiSlider() { CFenGuiSlider::Reset(); }
  // A slider deleted while dragging lets the cursor go.
  ~CFenGuiSlider() override {
    if (m_nDragging) CFenGuiSlider::ReleaseClip();
  }
  using CFenGuiElement::Init;
  // Commands of -1 post nothing; hClip null: the cursor is never clipped.
  virtual bool Init(int nId, const RECT& rc, int nPressCommand, int nChangeCommand, int nReleaseCommand, int nStartX,
                    int nStartY, int nEndX, int nEndY, int nMin, int nMax, int nValue, int nThumbW, int nThumbH,
                    HWND hClip, int nSoundIndex, DWORD dwFlags);
  void Reset() override;
  bool OnMouseMove(WPARAM keys, int x, int y) override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  bool OnButtonUp(WPARAM keys, int x, int y) override;
  void OnFocus(bool bGained) override;
  virtual void ClipCursorToTrack();
  virtual void ReleaseClip();

  void SetValue(int nValue);
  void SetPosition(int x, int y);
  int GetValue() const { return m_nValue; }

  int m_nPressCommand, m_nChangeCommand, m_nReleaseCommand;
  int m_nStartX, m_nStartY, m_nEndX, m_nEndY;
  int m_nMin, m_nMax;
  int m_nThumbX, m_nThumbY;
  int m_nThumbW, m_nThumbH, m_nThumbHalfW, m_nThumbHalfH;
  int m_nDragging;
  int m_nGrabX, m_nGrabY;
  HWND m_hClip;
  int m_nValue;
};

class CFenGuiMgr {
 public:
  static constexpr int kMaxElements = 64;
  // Further flagged elements wait for the next pass: with 40 flagged, one Update removes 31 and
  // the next removes 9.
  static constexpr int kMaxRemovalsPerUpdate = 31;

  // Not Clear, which would walk the table by a count that is not yet set.
  CFenGuiMgr() { Reset(); }
  ~CFenGuiMgr() { Clear(); }
  CFenGuiMgr(const CFenGuiMgr&) = delete;
  CFenGuiMgr& operator=(const CFenGuiMgr&) = delete;

  bool Init(HWND hWnd, CFenSoundBank* pBank);
  void Clear();
  void Reset();
  bool AddElement(CFenGuiElement* pElement, bool bOwned);
  bool RemoveElement(CFenGuiElement* pElement);
  bool RemoveElementById(int nId);
  CFenGuiElement* FindElement(int nId) const;
  // First and Next share one cursor in the manager, so two walks cannot be nested.
  CFenGuiElement* First();
  CFenGuiElement* Next();
  CFenGuiElement* HitTest(int x, int y) const;
  void SetFocus(CFenGuiElement* pElement);
  int Update();
  int Draw(bool bAll);
  // Client-area coordinates; true when an element took the event.
  bool OnMouseMove(WPARAM keys, int x, int y);
  bool OnLButtonDown(WPARAM keys, int x, int y);
  bool OnRButtonDown(WPARAM keys, int x, int y);
  bool OnButtonUp(WPARAM keys, int x, int y);
  void SaveFocusIds();
  void RestoreFocusIds();

  // The mouse handlers subtract this from client coordinates. Init and Clear put it back to (0,
  // 0), so set it after Init.
  void SetOrigin(int x, int y) { m_nOriginX = x, m_nOriginY = y; }
  int GetCount() const { return m_nCount; }
  CFenGuiElement* GetFocus() const { return m_pFocus; }
  CFenGuiElement* GetHover() const { return m_pHover; }
  CFenGuiElement* GetUnderCursor() const { return m_pUnder; }
  static int GetPrimaryButton() { return s_nPrimaryButton; }

 private:
  bool OnButtonDown(WPARAM keys, int x, int y, bool bRight);

  HWND m_hWnd;
  int m_nCount;
  CFenGuiElement* m_apElements[kMaxElements];
  CFenGuiElement* m_pFocus;
  CFenGuiElement* m_pHover;
  CFenGuiElement* m_pUnder;
  int m_nIter;
  int m_nOriginX, m_nOriginY;
  CFenSoundBank* m_pSoundBank;
  // 0 stands for none, so an element with id 0 is not restored.
  int m_nSavedFocus, m_nSavedHover, m_nSavedUnder;

  // Static, so the Init of one manager sets the button codes for all of them.
  static int s_nPrimaryButton;
  static int s_nSecondaryButton;
  static int s_nUpCount;
};
