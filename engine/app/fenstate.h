// Game states and the manager that holds the current one and at most one suspended beneath it.
#pragma once

#include "platform/win/windows_shim.h"

class CFenState {
 public:
  CFenState();
  virtual ~CFenState();
  CFenState(const CFenState&) = delete;
  CFenState& operator=(const CFenState&) = delete;

  virtual bool Init(int nId, int a, int b, int c);
  virtual void Term();
  virtual void Reset();
  virtual bool OnEnter(int nPreviousId);
  virtual bool OnLeave(int nNextId);
  virtual bool Update();
  virtual bool Reserved1();
  virtual bool Reserved2();
  virtual bool OnSuspend(int nOverlayId);
  virtual bool OnResume(int nPoppedId);
  virtual bool OnCommand(int nNotifyCode, int nId, LPARAM lParam);
  virtual bool OnPaint();
  virtual bool OnChar(WPARAM wParam, LPARAM lParam);
  virtual bool Reserved3();
  virtual bool OnImeChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnUniChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeStartComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeEndComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnKeyDown(WPARAM wParam, LPARAM lParam);
  virtual bool Reserved4();
  virtual bool Reserved5(int, int);
  virtual bool Reserved6();
  virtual bool OnMouseMove(WPARAM keyFlags, int x, int y);
  virtual bool OnLButtonDown(WPARAM keyFlags, int x, int y);
  virtual bool OnRButtonDown(WPARAM keyFlags, int x, int y);
  virtual bool OnLButtonUp(WPARAM keyFlags, int x, int y);
  virtual bool OnRButtonUp(WPARAM keyFlags, int x, int y);
  virtual bool Reserved7(int, int, int);

  int GetId() const { return m_nId; }
  int GetA() const { return m_nA; }
  int GetB() const { return m_nB; }
  int GetC() const { return m_nC; }

 protected:
  int m_nId = -1;
  int m_nA = 0;
  int m_nB = 0;
  int m_nC = 0;
};

// Makes a new state for (id, 0, 0, 0), or null.
using FenStateFactory = CFenState* (*)(int nId, int a, int b, int c);

class CFenStateMgr {
 public:
  CFenStateMgr();
  virtual ~CFenStateMgr();
  CFenStateMgr(const CFenStateMgr&) = delete;
  CFenStateMgr& operator=(const CFenStateMgr&) = delete;

  virtual bool Init(FenStateFactory pfnFactory);
  virtual void Term();
  virtual void Reset();
  // Replaces the current state; a suspended state is left alone. A new state whose Init fails is
  // deleted and leaves no current state.
  virtual bool ChangeState(int nId, int a, int b, int c);
  // Suspends the current state under a new one (one level). When the new state's Init fails it is
  // deleted and the suspended state becomes current again (OnResume with the failed id).
  virtual bool PushState(int nId, int a, int b, int c);
  virtual bool PopState();
  virtual CFenState* CreateState(int nId);
  virtual void DeleteState(CFenState* pState);

  CFenState* GetCurrentState() const { return m_pCurrent; }
  CFenState* GetSuspendedState() const { return m_pSuspended; }
  int GetPreviousId() const { return m_nPreviousId; }

 protected:
  FenStateFactory m_pfnFactory = nullptr;
  CFenState* m_pCurrent = nullptr;    // owned
  CFenState* m_pSuspended = nullptr;  // owned
  int m_nPreviousId = -1;
};
