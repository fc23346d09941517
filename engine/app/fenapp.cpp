/*
 * Builds the window class, the main window and the game object from one start-up record, then
 * pumps messages and gives the idle time to the game. Create and CreateSimple only fill in a
 * record; Init does the work, through virtual makers and deleters that a derived class can
 * replace. Run handles waiting messages before it calls OnIdle, where m_bRunning and m_bActive
 * decide whether and how the game gets a frame. Quit only posts WM_CLOSE; the loop itself ends at
 * WM_QUIT.
 */
#include "engine/app/fenapp.h"

#include <cstdio>
#include <cstring>

#include "engine/app/fengame.h"
#include "engine/app/fenwnd.h"

namespace {
// Cuts a text that is too long and always terminates it; null becomes an empty text.
void CopyText(char* pDst, size_t nSize, const char* pSrc) {
  if (!pSrc) pSrc = "";
  std::snprintf(pDst, nSize, "%s", pSrc);
}
}  // namespace

CFenApp::CFenApp() { CFenApp::Clear(); }

// Virtual calls made from here reach only this class's DeleteGame and DeleteWindow, so a derived
// class with its own must call Destroy in its own destructor.
CFenApp::~CFenApp() { CFenApp::Destroy(); }

bool CFenApp::Init(const StartupRecord* pRecord, const WNDCLASSA* pWndClass, const CREATESTRUCTA* pCreate) {
  if (!pRecord || pRecord->dwSize != kStartupRecordSize) return false;
  if (pWndClass && (!pWndClass->lpszClassName || !pWndClass->lpszClassName[0])) return false;
  m_bRunning = true;
  m_bQuitting = false;
  m_nExitA = m_nExitB = 0;
  // The default class and create structures point at the names inside this copy, so the names must
  // be settled before those structures are built.
  m_Record = *pRecord;
  // Every text of the copy is terminated, whatever the caller filled in.
  m_Record.szStartString[sizeof(m_Record.szStartString) - 1] = 0;
  m_Record.szBaseName[sizeof(m_Record.szBaseName) - 1] = 0;
  m_Record.szTitle[sizeof(m_Record.szTitle) - 1] = 0;
  m_Record.szClassName[sizeof(m_Record.szClassName) - 1] = 0;

  // The first instance handle found wins: the record's, then the window class's, then the create
  // structure's.
  m_hInstance = m_Record.hInstance;
  if (!m_hInstance && pWndClass) m_hInstance = pWndClass->hInstance;
  if (!m_hInstance && pCreate) m_hInstance = pCreate->hInstance;
  if (!m_hInstance) return false;

  // At most 120 characters of the base name plus "Class" and the terminator make 126, which fits
  // the 128 of the field. "Town" becomes "TownClass".
  if (!m_Record.szClassName[0])
    std::snprintf(m_Record.szClassName, sizeof(m_Record.szClassName), "%.120sClass", m_Record.szBaseName);
  if (!m_Record.szTitle[0]) CopyText(m_Record.szTitle, sizeof(m_Record.szTitle), m_Record.szBaseName);

  if (pWndClass)
    m_WndClass = *pWndClass;
  else
    DefaultWndClass();
  if (pCreate)
    m_Create = *pCreate;
  else
    DefaultCreateStruct();

  if (!RegisterClassA(&m_WndClass)) return false;
  LoadAccelerators(m_Record.szBaseName);  // a program without accelerators is fine

  // The game object is made before the window is created, but its Init must wait until afterwards,
  // because it refuses a window without a handle.
  m_pWnd = NewWindow();
  if (!m_pWnd) return false;
  m_pGame = NewGame();
  if (!m_pGame) return false;

  // On failure the game object is kept; Destroy deletes it later.
  if (!m_pWnd->Create(&m_Create, this, (m_Record.dwFlags & FENAPP_HIDDEN) ? SW_HIDE : SW_SHOWNORMAL)) {
    DeleteWindow();
    m_pWnd = nullptr;
    return false;
  }
  if (!m_pGame->Init(m_pWnd, m_Record.szStartString)) {
    DeleteGame();
    m_pGame = nullptr;
    DeleteWindow();
    m_pWnd = nullptr;
    return false;
  }
  return true;
}

bool CFenApp::Create(HINSTANCE hInstance, const char* pszTitle, const char* pszBaseName, const char* pszStartString,
                     DWORD dwFlags, int nWidth, int nHeight) {
  if (!hInstance) return false;
  StartupRecord rec{};
  rec.dwSize = kStartupRecordSize;
  rec.dwFlags = dwFlags;
  rec.hInstance = hInstance;
  CopyText(rec.szStartString, sizeof(rec.szStartString), pszStartString);
  CopyText(rec.szBaseName, sizeof(rec.szBaseName), pszBaseName);
  CopyText(rec.szTitle, sizeof(rec.szTitle), pszTitle);
  rec.nWidth = nWidth;
  rec.nHeight = nHeight;
  return Init(&rec, nullptr, nullptr);
}

bool CFenApp::CreateSimple(HINSTANCE hInstance, const char* pszName) {
  // Without FENAPP_FRAMED the default window covers the screen, so the two sizes passed here have
  // no effect.
  return Create(hInstance, pszName, pszName, "", 0, CW_USEDEFAULT, CW_USEDEFAULT);
}

// The game holds a pointer to the window and therefore goes first. Clearing each pointer makes a
// second call harmless.
void CFenApp::Destroy() {
  if (m_hAccel) DestroyAcceleratorTable(m_hAccel);
  m_hAccel = nullptr;
  if (m_pGame) DeleteGame();
  m_pGame = nullptr;
  if (m_pWnd) DeleteWindow();
  m_pWnd = nullptr;
}

// Forgets the pointers and handles without freeing them, so on a live object Destroy must come
// first.
void CFenApp::Clear() {
  m_pWnd = nullptr;
  m_pGame = nullptr;
  m_hInstance = nullptr;
  m_hAccel = nullptr;
  m_bActive = false;
  m_bQuitting = false;
  m_nExitA = m_nExitB = 0;
}

int CFenApp::Run() {
  if (!m_pWnd || !m_pWnd->GetHandle()) return 0;
  MSG msg;
  for (;;) {
    // PeekMessageA does not wait, so an empty queue leads straight to one idle call and then
    // another look at the queue.
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      OnIdle();
      continue;
    }
    if (msg.message == WM_QUIT) return 1;
    // A translated accelerator has already been delivered as a command and must not be dispatched
    // as a key too. The window is tested again because a handler may have deleted it.
    if (m_hAccel && m_pWnd && msg.hwnd == m_pWnd->GetHandle() && TranslateAcceleratorA(msg.hwnd, m_hAccel, &msg))
      continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void CFenApp::Quit(int a, int b) {
  // Later calls return here, so the first pair of exit values stays. Clearing m_bRunning stops the
  // frames at once, before the posted WM_CLOSE is handled.
  if (m_bQuitting) return;
  m_bQuitting = true;
  if (m_pWnd && m_pWnd->GetHandle() && !m_pWnd->IsClosing()) PostMessageA(m_pWnd->GetHandle(), WM_CLOSE, 0, 0);
  m_bRunning = false;
  m_nExitA = a;
  m_nExitB = b;
}

void CFenApp::OnIdle() {
  if (!m_bRunning || !m_pGame) return;
  if (m_bActive)
    m_pGame->Frame();
  else
    m_pGame->InactiveFrame();
}

void CFenApp::DestroyGame() {
  if (m_pGame) DeleteGame();
  m_pGame = nullptr;
}

bool CFenApp::OnCommand(int, int, LPARAM) { return false; }

// An empty name leaves the current table in place; any other name drops it first, even if the new
// one then fails to load.
bool CFenApp::LoadAccelerators(const char* pszName) {
  if (!pszName || !pszName[0]) return false;
  if (m_hAccel) DestroyAcceleratorTable(m_hAccel);
  m_hAccel = LoadAcceleratorsA(m_hInstance, pszName);
  return m_hAccel != nullptr;
}

void CFenApp::OnQuitDestroy() {}

CFenWnd* CFenApp::NewWindow() {
  CFenWnd* p = new CFenWnd;
  p->Clear();
  return p;
}

CFenGame* CFenApp::NewGame() {
  CFenGame* p = new CFenGame;
  p->Reset();
  return p;
}

// Only deletes; the caller must clear m_pWnd, and likewise m_pGame after DeleteGame.
void CFenApp::DeleteWindow() { delete m_pWnd; }

void CFenApp::DeleteGame() { delete m_pGame; }

void CFenApp::DefaultWndClass() {
  const DWORD f = m_Record.dwFlags;
  m_WndClass = WNDCLASSA{};
  m_WndClass.style = ((f & FENAPP_DBLCLKS) ? CS_DBLCLKS : 0u) | ((f & FENAPP_OWNDC) ? CS_OWNDC : 0u);
  m_WndClass.lpfnWndProc = CFenWnd::FenWndProc;
  m_WndClass.hInstance = m_hInstance;
  m_WndClass.hIcon = LoadIconA(m_hInstance, m_Record.szBaseName);
  m_WndClass.hCursor =
      (f & FENAPP_FRAMED) ? LoadCursorA(nullptr, IDC_ARROW) : LoadCursorA(m_hInstance, m_Record.szBaseName);
  m_WndClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  m_WndClass.lpszClassName = m_Record.szClassName;
}

void CFenApp::DefaultCreateStruct() {
  const DWORD f = m_Record.dwFlags;
  const bool bFramed = (f & FENAPP_FRAMED) != 0;
  m_Create = CREATESTRUCTA{};
  m_Create.hInstance = m_hInstance;
  m_Create.hMenu = (bFramed && !(f & FENAPP_NOMENU)) ? LoadMenuA(m_hInstance, m_Record.szBaseName) : nullptr;
  m_Create.lpszName = m_Record.szTitle;
  m_Create.lpszClass = m_Record.szClassName;
  if (bFramed) {
    m_Create.cx = m_Record.nWidth;
    m_Create.cy = m_Record.nHeight;
    // Centres on the primary screen: a width of 800 on 1024 gives x = 512 - 400 = 112.
    if (f & FENAPP_CENTERED) {
      m_Create.x = GetSystemMetrics(SM_CXSCREEN) / 2 - m_Create.cx / 2;
      m_Create.y = GetSystemMetrics(SM_CYSCREEN) / 2 - m_Create.cy / 2;
    } else {
      m_Create.x = m_Create.y = CW_USEDEFAULT;
    }
    DWORD style = (f & FENAPP_SIMPLEFRAME) ? (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX) : WS_OVERLAPPEDWINDOW;
    m_Create.dwExStyle = WS_EX_APPWINDOW;
    // Replaces the style chosen above, so this flag wins over FENAPP_SIMPLEFRAME. The sizing
    // border is removed last, from whichever style was left.
    if (f & FENAPP_POPUPBORDER) {
      style = WS_POPUP | WS_BORDER;
      m_Create.dwExStyle = 0;
    }
    if (f & FENAPP_NOSIZEBORDER) style &= ~WS_THICKFRAME;
    m_Create.style = static_cast<LONG>(style);
  } else {
    m_Create.x = m_Create.y = 0;
    m_Create.cx = GetSystemMetrics(SM_CXSCREEN);
    m_Create.cy = GetSystemMetrics(SM_CYSCREEN);
    m_Create.style = static_cast<LONG>(WS_POPUP | WS_SYSMENU);
    m_Create.dwExStyle = WS_EX_TOPMOST | WS_EX_APPWINDOW;
  }
}

// ShowCursor returns the new count: from -3 the calls give -2, -1 and 0, and the third ends the
// loop. Reading -1 twice in a row means the count no longer rises.
void ShowCursorOn(int (*pfnShowCursor)(BOOL)) {
  if (!pfnShowCursor) return;
  int nPrev = 0;
  // Bounded as well, so a count that keeps falling cannot hold the program here.
  for (int i = 0; i < 1000; ++i) {
    int n = pfnShowCursor(TRUE);
    if (n >= 0) return;
    if (i > 0 && n == -1 && nPrev == -1) return;
    nPrev = n;
  }
}
