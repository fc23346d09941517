// The main-window object: creates the one window and turns its messages into virtual handlers.
#pragma once

#include "platform/win/windows_shim.h"

class CFenApp;
class CFenGame;

class CFenWnd {
 public:
  CFenWnd();
  virtual ~CFenWnd();
  CFenWnd(const CFenWnd&) = delete;
  CFenWnd& operator=(const CFenWnd&) = delete;

  // False for a null record or application, or while another window object is registered.
  virtual bool Create(const CREATESTRUCTA* pCreate, CFenApp* pApp, int nShow);
  virtual void Destroy();
  virtual void Clear();

  virtual bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual bool OnCommand(int nNotifyCode, int nId, LPARAM lParam);
  virtual bool OnCreate(LPARAM lParam);
  virtual bool OnClose();
  virtual bool OnMove(int x, int y);
  virtual bool OnSize(WPARAM wType, int nWidth, int nHeight);
  virtual bool OnPaint();
  virtual bool OnChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeStartComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeEndComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnUniChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnKeyDown(WPARAM wParam, LPARAM lParam);
  virtual bool OnKeyUp(WPARAM wParam, LPARAM lParam);
  virtual bool OnSysKeyDown(WPARAM wParam, LPARAM lParam);
  virtual bool OnSysCommand(WPARAM wParam);
  virtual bool OnActivateApp(WPARAM wParam, LPARAM lParam);
  virtual bool OnDestroy();
  virtual bool OnLButtonDown(WPARAM keyFlags, int x, int y);
  virtual bool OnRButtonDown(WPARAM keyFlags, int x, int y);
  virtual bool OnLButtonUp(WPARAM keyFlags, int x, int y);
  virtual bool OnRButtonUp(WPARAM keyFlags, int x, int y);
  virtual bool OnMouseMove(WPARAM keyFlags, int x, int y);
  virtual bool OnLButtonDblClk(WPARAM keyFlags, int x, int y);
  virtual bool OnRButtonDblClk(WPARAM keyFlags, int x, int y);
  virtual bool OnCommandMsg(WPARAM wParam, LPARAM lParam);

  // Removes up to nMaxCount waiting messages of that kind for this window.
  void DiscardMessages(UINT msg, int nMaxCount);

  HWND GetHandle() const { return m_hWnd; }
  CFenApp* GetApp() const { return m_pApp; }
  CFenGame* GetGame() const { return m_pGame; }
  bool IsClosing() const { return m_bClosing; }

  // The window procedure of the class; reaches the registered object only.
  static LRESULT CALLBACK FenWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static CFenWnd* GetRegistered();

 protected:
  HWND m_hWnd = nullptr;
  CFenApp* m_pApp = nullptr;
  CFenGame* m_pGame = nullptr;
  bool m_bClosing = false;
};
