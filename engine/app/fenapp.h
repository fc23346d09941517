// The application object: start-up record, window class, the one main window and game object,
// the accelerator table and the message loop.
#pragma once

#include "platform/win/windows_shim.h"

class CFenWnd;
class CFenGame;

// Start-up flags.
#define FENAPP_FRAMED 0x001
#define FENAPP_SIMPLEFRAME 0x002
#define FENAPP_CENTERED 0x004
#define FENAPP_DBLCLKS 0x008
#define FENAPP_OWNDC 0x010
#define FENAPP_NOMENU 0x020
#define FENAPP_POPUPBORDER 0x040
#define FENAPP_HIDDEN 0x080
#define FENAPP_NOSIZEBORDER 0x100

// The record's size field is a version check: it must hold this value (the size the record had
// where it was defined with 32-bit handles), whatever sizeof says here.
constexpr DWORD kStartupRecordSize = 788;

struct StartupRecord {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  char szStartString[256];
  char szBaseName[128];
  char szTitle[256];
  char szClassName[128];
  int nWidth;
  int nHeight;
};

class CFenApp {
 public:
  CFenApp();
  virtual ~CFenApp();
  CFenApp(const CFenApp&) = delete;
  CFenApp& operator=(const CFenApp&) = delete;

  // Either record may be null; the defaults are then built from the start-up record.
  virtual bool Init(const StartupRecord* pRecord, const WNDCLASSA* pWndClass, const CREATESTRUCTA* pCreate);
  virtual bool Create(HINSTANCE hInstance, const char* pszTitle, const char* pszBaseName, const char* pszStartString,
                      DWORD dwFlags, int nWidth, int nHeight);
  virtual bool CreateSimple(HINSTANCE hInstance, const char* pszName);
  virtual void Destroy();
  virtual void Clear();
  // 1 after WM_QUIT, 0 when there is no main window.
  virtual int Run();
  // One-way: the first call closes the main window and keeps the exit values.
  virtual void Quit(int a, int b);
  virtual void OnIdle();
  virtual void DestroyGame();
  virtual bool OnCommand(int nNotifyCode, int nId, LPARAM lParam);
  virtual bool LoadAccelerators(const char* pszName);
  virtual void OnQuitDestroy();
  virtual CFenWnd* NewWindow();
  virtual CFenGame* NewGame();
  virtual void DeleteWindow();
  virtual void DeleteGame();
  virtual void DefaultWndClass();
  virtual void DefaultCreateStruct();

  CFenWnd* GetWindow() const { return m_pWnd; }
  CFenGame* GetGame() const { return m_pGame; }
  HINSTANCE GetInstance() const { return m_hInstance; }
  HACCEL GetAccelerators() const { return m_hAccel; }
  const StartupRecord& GetStartupRecord() const { return m_Record; }
  const WNDCLASSA& GetWndClass() const { return m_WndClass; }
  const CREATESTRUCTA& GetCreateStruct() const { return m_Create; }
  bool IsActive() const { return m_bActive; }
  void SetActive(bool bActive) { m_bActive = bActive; }
  bool IsRunning() const { return m_bRunning; }
  // The window is gone: idle time must not reach the game object any more, even before WM_QUIT.
  void StopRunning() { m_bRunning = false; }
  bool IsQuitting() const { return m_bQuitting; }
  int GetExitValueA() const { return m_nExitA; }
  int GetExitValueB() const { return m_nExitB; }

 protected:
  CFenWnd* m_pWnd = nullptr;
  CFenGame* m_pGame = nullptr;
  HINSTANCE m_hInstance = nullptr;
  HACCEL m_hAccel = nullptr;
  StartupRecord m_Record{};
  WNDCLASSA m_WndClass{};
  CREATESTRUCTA m_Create{};
  bool m_bActive = false;
  bool m_bRunning = false;
  bool m_bQuitting = false;
  int m_nExitA = 0;
  int m_nExitB = 0;
};

// Shows the cursor until its display count is 0 or more; stops when the count stays at -1.
// The counting function can be replaced for tests.
void ShowCursorOn(int (*pfnShowCursor)(BOOL) = ShowCursor);
