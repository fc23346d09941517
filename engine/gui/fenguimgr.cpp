// The GUI element manager: the table of a screen's elements, focus and hover, mouse routing and
// the update and draw passes.
#include <cstring>

#include "engine/gui/fengui.h"
#include "platform/win/winkeys.h"
#include "platform/win/winwnd.h"

// Elements sit in a packed table in the order they were added, and that order decides hit tests,
// updates and drawing. A press gives focus to the element under the cursor, and a release counts
// only if it lands on that same element. Update runs the elements, then takes out those flagged
// for removal, then polls the button to drop a focus whose release never arrived. Init must come
// before AddElement, since it empties the table and elements receive the window and sound bank
// when they are added.
int CFenGuiMgr::s_nPrimaryButton = VK_LBUTTON;
int CFenGuiMgr::s_nSecondaryButton = VK_RBUTTON;
int CFenGuiMgr::s_nUpCount = 0;

bool CFenGuiMgr::Init(HWND hWnd, CFenSoundBank* pBank) {
  // Must come first: it ends in Reset, which would null the window and bank stored below.
  Clear();
  m_hWnd = hWnd;
  m_pSoundBank = pBank;
  // GetAsyncKeyState reports physical buttons, so with swapped buttons the primary one is
  // VK_RBUTTON.
  const bool bSwapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  s_nPrimaryButton = bSwapped ? VK_RBUTTON : VK_LBUTTON;
  s_nSecondaryButton = bSwapped ? VK_LBUTTON : VK_RBUTTON;
  return true;
}

void CFenGuiMgr::Clear() {
  for (int i = 0; i < m_nCount; ++i) {
    CFenGuiElement* p = m_apElements[i];
    // Emptied before the delete, so a table lookup made during the destructor cannot return the
    // dying element.
    m_apElements[i] = nullptr;
    if (p && p->Has(FENGUI_OWNED)) delete p;
  }
  Reset();
}

void CFenGuiMgr::Reset() {
  std::memset(m_apElements, 0, sizeof(m_apElements));
  m_nCount = 0;
  m_pFocus = m_pHover = m_pUnder = nullptr;
  m_nIter = 0;
  m_nOriginX = m_nOriginY = 0;
  m_hWnd = nullptr;
  m_pSoundBank = nullptr;
  m_nSavedFocus = m_nSavedHover = m_nSavedUnder = 0;
}

bool CFenGuiMgr::AddElement(CFenGuiElement* pElement, bool bOwned) {
  if (!pElement || m_nCount >= kMaxElements || pElement->GetId() == -1) return false;
  if (bOwned) pElement->Set(FENGUI_OWNED);
  if (!pElement->m_hWnd) pElement->m_hWnd = m_hWnd;
  pElement->m_pSoundBank = m_pSoundBank;
  m_apElements[m_nCount++] = pElement;
  return true;
}

bool CFenGuiMgr::RemoveElement(CFenGuiElement* pElement) {
  int nAt = -1;
  for (int i = 0; i < m_nCount; ++i)
    if (m_apElements[i] == pElement) nAt = i;
  // The pointer has only been compared so far, so one that is not in the table is refused without
  // being read.
  if (!pElement || nAt < 0) return false;
  // The three pointers are dropped without an OnFocus(false) call.
  if (m_pFocus == pElement) m_pFocus = nullptr;
  if (m_pHover == pElement) m_pHover = nullptr;
  if (m_pUnder == pElement) m_pUnder = nullptr;
  // Closing the gap by shifting keeps the order of the rest.
  for (int i = nAt; i + 1 < m_nCount; ++i) m_apElements[i] = m_apElements[i + 1];
  m_apElements[--m_nCount] = nullptr;
  // Keeps a First/Next walk in step. If Next has just returned slot 2, the cursor is 3; removing
  // slot 2 makes it 2, where the following element now sits.
  if (m_nIter > nAt) --m_nIter;
  if (pElement->Has(FENGUI_OWNED)) delete pElement;
  return true;
}

bool CFenGuiMgr::RemoveElementById(int nId) { return RemoveElement(FindElement(nId)); }

CFenGuiElement* CFenGuiMgr::FindElement(int nId) const {
  for (int i = 0; i < m_nCount; ++i)
    if (m_apElements[i] && m_apElements[i]->GetId() == nId) return m_apElements[i];
  return nullptr;
}

CFenGuiElement* CFenGuiMgr::First() {
  m_nIter = 0;
  return Next();
}

CFenGuiElement* CFenGuiMgr::Next() { return m_nIter < m_nCount ? m_apElements[m_nIter++] : nullptr; }

// Edges count as inside. Where elements overlap, the one added first wins.
CFenGuiElement* CFenGuiMgr::HitTest(int x, int y) const {
  for (int i = 0; i < m_nCount; ++i) {
    CFenGuiElement* p = m_apElements[i];
    if (p && x >= p->m_rc.left && x <= p->m_rc.right && y >= p->m_rc.top && y <= p->m_rc.bottom) return p;
  }
  return nullptr;
}

void CFenGuiMgr::SetFocus(CFenGuiElement* pElement) {
  // Asking for a disabled element leaves the present focus where it is.
  if (pElement == m_pFocus || (pElement && pElement->Has(FENGUI_DISABLED))) return;
  if (m_pFocus) {
    m_pFocus->OnFocus(false);
    m_pFocus->Clear(FENGUI_FOCUSED);
  }
  m_pFocus = pElement;
  if (pElement) {
    pElement->Set(FENGUI_FOCUSED);
    pElement->OnFocus(true);
  }
}

int CFenGuiMgr::Update() {
  int nTrue = 0;
  for (int i = 0; i < m_nCount; ++i)
    if (m_apElements[i] && m_apElements[i]->Update()) ++nTrue;

  // Collected first, because RemoveElement shifts the table and a removal inside the scan would
  // skip the next element.
  CFenGuiElement* apRemove[kMaxRemovalsPerUpdate];
  int nRemove = 0;
  for (int i = 0; i < m_nCount && nRemove < kMaxRemovalsPerUpdate; ++i)
    if (m_apElements[i] && m_apElements[i]->Has(FENGUI_REMOVE)) apRemove[nRemove++] = m_apElements[i];
  for (int i = 0; i < nRemove; ++i) RemoveElement(apRemove[i]);

  if (m_pFocus) {
    if ((GetAsyncKeyState(s_nPrimaryButton) & 0x8000) == 0) {
      // The focus goes on the fourth Update in a row that finds the button up (counts 1, 2, 3,
      // then 4 > 3), which leaves time for the button-up message to arrive first.
      if (++s_nUpCount > 3) SetFocus(nullptr);
    } else {
      s_nUpCount = 0;
    }
  } else {
    s_nUpCount = 0;
  }
  return nTrue;
}

int CFenGuiMgr::Draw(bool bAll) {
  int nDrawn = 0;
  for (int i = 0; i < m_nCount; ++i) {
    CFenGuiElement* p = m_apElements[i];
    if (!p) continue;
    if (bAll) p->Set(FENGUI_DIRTY);
    if (!p->Has(FENGUI_DIRTY)) continue;
    if (p->Draw()) ++nDrawn;
    // Cleared whatever Draw returned, and also if Draw itself set the flag again.
    p->Clear(FENGUI_DIRTY);
  }
  return nDrawn;
}

bool CFenGuiMgr::OnMouseMove(WPARAM keys, int x, int y) {
  x -= m_nOriginX, y -= m_nOriginY;
  CFenGuiElement* pHit = HitTest(x, y);
  if (pHit && pHit->Has(FENGUI_LOCKED)) return true;
  m_pUnder = pHit;
  if (m_pHover && m_pHover->Has(FENGUI_HOVERABLE) && m_pHover != pHit) {
    m_pHover->Clear(FENGUI_HOVERED);
    m_pHover->Set(FENGUI_DIRTY);
    m_pHover = nullptr;
  }
  if (!pHit) return false;
  if (pHit->Has(FENGUI_DISABLED)) return true;
  // The element accepts the hover by having FENGUI_HOVERED set after its own handler. The sound
  // plays only on entry, while m_pHover still differs.
  if (pHit->OnMouseMove(keys, x - pHit->m_rc.left, y - pHit->m_rc.top) && pHit->Has(FENGUI_HOVERED)) {
    if (m_pHover != pHit) pHit->PlaySound(true);
    m_pHover = pHit;
  }
  return true;
}

bool CFenGuiMgr::OnButtonDown(WPARAM keys, int x, int y, bool bRight) {
  x -= m_nOriginX, y -= m_nOriginY;
  // Dropping the focus first makes a press on empty space release it, and lets a second press on
  // the same element go through OnFocus again, which SetFocus would otherwise ignore.
  SetFocus(nullptr);
  CFenGuiElement* pHit = HitTest(x, y);
  if (!pHit) return false;
  if (pHit->Has(FENGUI_DISABLED | FENGUI_LOCKED)) return true;
  SetFocus(pHit);
  const int rx = x - pHit->m_rc.left, ry = y - pHit->m_rc.top;
  return bRight ? pHit->OnRButtonDown(keys, rx, ry) : pHit->OnLButtonDown(keys, rx, ry);
}

bool CFenGuiMgr::OnLButtonDown(WPARAM keys, int x, int y) { return OnButtonDown(keys, x, y, false); }
bool CFenGuiMgr::OnRButtonDown(WPARAM keys, int x, int y) { return OnButtonDown(keys, x, y, true); }

bool CFenGuiMgr::OnButtonUp(WPARAM keys, int x, int y) {
  if (!m_pFocus) return false;
  x -= m_nOriginX, y -= m_nOriginY;
  CFenGuiElement* pHit = HitTest(x, y);
  if (pHit != m_pFocus) {
    // Released elsewhere: the element gets OnFocus(false) instead of OnButtonUp.
    SetFocus(nullptr);
    return false;
  }
  CFenGuiElement* p = m_pFocus;
  if (p->Has(FENGUI_DISABLED | FENGUI_LOCKED)) return true;
  // p is used again after this call, so a handler must not delete its own element; FENGUI_REMOVE
  // defers that to Update.
  const bool bResult = p->OnButtonUp(keys, x - p->m_rc.left, y - p->m_rc.top);
  if (m_pHover == p && !p->Has(FENGUI_GROW)) {
    if (p->Has(FENGUI_HOVERED)) {
      p->Clear(FENGUI_HOVERED);
      p->Set(FENGUI_DIRTY);
    }
    m_pHover = nullptr;
  }
  return bResult;
}

void CFenGuiMgr::SaveFocusIds() {
  m_nSavedFocus = m_pFocus ? m_pFocus->GetId() : 0;
  m_nSavedHover = m_pHover ? m_pHover->GetId() : 0;
  m_nSavedUnder = m_pUnder ? m_pUnder->GetId() : 0;
}

// Sets the pointers directly, without OnFocus calls; a saved id that no longer exists gives null.
// Clear and Init zero the saved ids, so neither may come between saving and restoring.
void CFenGuiMgr::RestoreFocusIds() {
  if (m_nSavedFocus > 0) m_pFocus = FindElement(m_nSavedFocus);
  if (m_nSavedHover > 0) m_pHover = FindElement(m_nSavedHover);
  if (m_nSavedUnder > 0) m_pUnder = FindElement(m_nSavedUnder);
  m_nSavedFocus = m_nSavedHover = m_nSavedUnder = 0;
}
