/*
 * Keeps one running game state and at most one suspended beneath it, and moves control between
 * them. ChangeState replaces the running state, while PushState and PopState lay an overlay over
 * it and take it off again. A new state comes from the factory without its arguments, receives
 * them in Init, and gets OnEnter only once it is current. The manager owns both states, and
 * DeleteState disposes of an installed one. The base state accepts life-cycle calls and declines
 * input, so a derived state overrides just what it needs.
 */
#include "engine/app/fenstate.h"

CFenState::CFenState() { CFenState::Reset(); }
CFenState::~CFenState() = default;

bool CFenState::Init(int nId, int a, int b, int c) {
  m_nId = nId;
  m_nA = a;
  m_nB = b;
  m_nC = c;
  return true;
}

void CFenState::Term() { Reset(); }

void CFenState::Reset() {
  m_nId = -1;
  m_nA = m_nB = m_nC = 0;
}

bool CFenState::OnEnter(int) { return true; }
bool CFenState::OnLeave(int) { return true; }
bool CFenState::Update() { return true; }
bool CFenState::Reserved1() { return false; }
bool CFenState::Reserved2() { return false; }
bool CFenState::OnSuspend(int) { return true; }
bool CFenState::OnResume(int) { return true; }
bool CFenState::OnCommand(int, int, LPARAM) { return false; }
bool CFenState::OnPaint() { return false; }
bool CFenState::OnChar(WPARAM, LPARAM) { return false; }
bool CFenState::Reserved3() { return false; }
bool CFenState::OnImeChar(WPARAM, LPARAM) { return false; }
bool CFenState::OnUniChar(WPARAM, LPARAM) { return false; }
bool CFenState::OnImeComposition(HWND, WPARAM, LPARAM) { return false; }
bool CFenState::OnImeStartComposition(HWND, WPARAM, LPARAM) { return false; }
bool CFenState::OnImeEndComposition(HWND, WPARAM, LPARAM) { return false; }
bool CFenState::OnKeyDown(WPARAM, LPARAM) { return false; }
bool CFenState::Reserved4() { return false; }
bool CFenState::Reserved5(int, int) { return false; }
bool CFenState::Reserved6() { return false; }
bool CFenState::OnMouseMove(WPARAM, int, int) { return false; }
bool CFenState::OnLButtonDown(WPARAM, int, int) { return false; }
bool CFenState::OnRButtonDown(WPARAM, int, int) { return false; }
bool CFenState::OnLButtonUp(WPARAM, int, int) { return false; }
bool CFenState::OnRButtonUp(WPARAM, int, int) { return false; }
bool CFenState::Reserved7(int, int, int) { return false; }

CFenStateMgr::CFenStateMgr() = default;

// A derived part is already gone here, so Term and the DeleteState and Reset it calls are this
// class's own versions.
CFenStateMgr::~CFenStateMgr() { CFenStateMgr::Term(); }

bool CFenStateMgr::Init(FenStateFactory pfnFactory) {
  Reset();
  m_pfnFactory = pfnFactory;
  return true;
}

void CFenStateMgr::Term() {
  DeleteState(m_pCurrent);
  DeleteState(m_pSuspended);
  Reset();
}

// Forgets the states without deleting them, which is why Term deletes both first.
void CFenStateMgr::Reset() {
  m_nPreviousId = -1;
  m_pfnFactory = nullptr;
  m_pCurrent = nullptr;
  m_pSuspended = nullptr;
}

bool CFenStateMgr::ChangeState(int nId, int a, int b, int c) {
  if (nId == -1) return false;
  // Created before the old state is touched, so an id the factory refuses leaves the current state
  // running.
  CFenState* pNew = CreateState(nId);
  if (!pNew) return false;
  int nOldId = -1;
  if (m_pCurrent) {
    nOldId = m_pCurrent->GetId();
    m_pCurrent->OnLeave(nId);
    DeleteState(m_pCurrent);
  }
  m_nPreviousId = nOldId;
  if (!pNew->Init(nId, a, b, c)) {
    pNew->Term();
    delete pNew;
    return false;
  }
  m_pCurrent = pNew;
  pNew->OnEnter(nOldId);
  return true;
}

bool CFenStateMgr::PushState(int nId, int a, int b, int c) {
  if (nId == -1 || m_pSuspended) return false;
  CFenState* pNew = CreateState(nId);
  if (!pNew) return false;
  if (m_pCurrent) {
    m_pSuspended = m_pCurrent;
    m_pCurrent = nullptr;
    m_pSuspended->OnSuspend(nId);
  }
  if (!pNew->Init(nId, a, b, c)) {
    // One owner for every state: the failed overlay goes, the suspended state is current again.
    pNew->Term();
    delete pNew;
    if (m_pSuspended) {
      m_pCurrent = m_pSuspended;
      m_pSuspended = nullptr;
      m_pCurrent->OnResume(nId);
    }
    return false;
  }
  m_pCurrent = pNew;
  // Unlike ChangeState, a push passes -1 rather than the id of the state below, and m_nPreviousId
  // stays as it was.
  pNew->OnEnter(-1);
  return true;
}

bool CFenStateMgr::PopState() {
  if (!m_pSuspended) return false;
  int nPoppedId = -1;
  if (m_pCurrent) {
    nPoppedId = m_pCurrent->GetId();
    m_pCurrent->OnLeave(m_pSuspended->GetId());
    DeleteState(m_pCurrent);
  }
  m_pCurrent = m_pSuspended;
  m_pSuspended = nullptr;
  // The popped id is -1 when no overlay is left, as after a ChangeState whose Init failed.
  m_pCurrent->OnResume(nPoppedId);
  m_pCurrent->OnEnter(nPoppedId);
  return true;
}

CFenState* CFenStateMgr::CreateState(int nId) { return m_pfnFactory ? m_pfnFactory(nId, 0, 0, 0) : nullptr; }

void CFenStateMgr::DeleteState(CFenState* pState) {
  if (!pState) return;
  // Unhooked before Term, so the manager no longer points at a state that is being torn down.
  if (m_pCurrent == pState) m_pCurrent = nullptr;
  if (m_pSuspended == pState) m_pSuspended = nullptr;
  pState->Term();
  delete pState;
}
