/*
 * Builds, runs and takes down an engine object: display, sprites, drawn objects, world, resource
 * sets and sound. A main engine made by Init owns everything, while a secondary one made by
 * InitShared borrows display, sets and managers from it and owns just its sprites, objects and
 * world. The plain pointers are what the code works with, and the owning ones matter for lifetime.
 * A main engine therefore ends its secondaries before it frees what they borrow. Once set up,
 * RunFrame updates, draws and shows one frame, and it stands still while the busy flag is set by
 * Init or a mode switch.
 */
#include "engine/kiln/kilngame.h"

#include <algorithm>

#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DSndMgr/dsndmgr.h"
#include "engine/util/fenlog.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/sprite/logicreg.h"
#include "engine/kiln/objectlist.h"
#include "engine/kiln/ressets.h"
#include "platform/win/winwndpos.h"
#include "engine/sound/soundsets.h"
#include "engine/sprite/spritemgr.h"
#include "engine/world/world.h"

// One clock serves the whole process, shared by all engine objects.
CKilnClock& GetKilnClock() {
  static CKilnClock clock;
  return clock;
}

// Creating any engine object, even one meant to be secondary, puts the shared clock back to its
// starting values.
CKilnGame::CKilnGame() : CKilnBase(nullptr) { GetKilnClock() = CKilnClock(); }

CKilnGame::~CKilnGame() { Term(); }

// Sound, palette and animation sets are not asked about, so an engine without a sound manager is
// still valid and can run frames.
bool CKilnGame::IsValid() const {
  return m_pDisplay && m_pSpriteMgr && m_pObjectList && m_pImageSets && m_pLogicRegistry && m_pWorld &&
         m_pDisplay->IsValid();
}

int CKilnGame::GetScreenDepth() const {
  return m_pDisplay && m_pDisplay->GetScreenPage() ? m_pDisplay->GetScreenPage()->GetDepth() : 0;
}

void CKilnGame::SetRestoreHandler(KilnRestoreProc pfn) { CDDrawMgr::SetRestoreHandler(pfn); }

// A null window is refused before Term, so a running engine survives that call. After a later
// failure the parts built so far stay until the next Init or Term.
bool CKilnGame::Init(HWND hWnd, int nWidth, int nHeight, int nDepth, DWORD dwFlags) {
  if (!hWnd) return false;
  Term();
  m_nRequestedDepth = nDepth;
  // A window takes the desktop's depth, so 0 is passed on. The requested depth is remembered above
  // for a later switch to full screen.
  const int nDisplayDepth = (dwFlags & kKilnWindowed) ? 0 : nDepth;
  m_dwFlags = dwFlags;
  m_hWnd = hWnd;
  m_bBusy = true;
  // Comes before the style changes below, so it sees the window as the caller made it.
  m_WindowMode.Init(hWnd, nWidth, nHeight);
  if (!(dwFlags & kKilnWindowed)) {
    SetWindowLongPtrA(hWnd, GWL_STYLE, static_cast<LONG_PTR>(WS_VISIBLE | WS_SYSMENU));
    SetWindowLongPtrA(hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(WS_EX_TOPMOST));
    SetMenu(hWnd, nullptr);
  }

  m_pOwnDisplay = std::make_unique<CDisplay>(this);
  m_pSpriteMgr = std::make_unique<CSpriteMgr>(this);
  m_pObjectList = std::make_unique<CObjectList>(this);
  m_pOwnImageSets = std::make_unique<CResourceSets>(this);
  m_pOwnLogicRegistry = std::make_unique<CLogicRegistry>(this);
  m_pOwnPaletteSets = std::make_unique<CPaletteSets>(this);
  m_pWorld = std::make_unique<CWorld>(this);
  m_pOwnAniSets = std::make_unique<CAniSets>(this);
  m_pOwnSoundSets = std::make_unique<CSoundSets>();
  m_pOwnDDrawMgr = std::make_unique<CDDrawMgr>();
  m_pOwnDSndMgr = std::make_unique<CDSndMgr>();
  m_pDisplay = m_pOwnDisplay.get();
  m_pImageSets = m_pOwnImageSets.get();
  m_pLogicRegistry = m_pOwnLogicRegistry.get();
  m_pPaletteSets = m_pOwnPaletteSets.get();
  m_pAniSets = m_pOwnAniSets.get();
  m_pSoundSets = m_pOwnSoundSets.get();
  m_pDDrawMgr = m_pOwnDDrawMgr.get();
  m_pDSndMgr = m_pOwnDSndMgr.get();
  // Has to be set before the display is created, because that is when the page surfaces are made.
  m_pDDrawMgr->SetSysMemCopies((dwFlags & kKilnSysMemCopies) != 0);

  auto fail = [this](int nCode) {
    SetLastError(nCode);
    m_bBusy = false;
    return false;
  };
  if (!m_pSpriteMgr->IsReady()) return fail(kErrSpriteMgr);
  if (!m_pObjectList->IsReady()) return fail(kErrObjectList);
  if (!m_pImageSets->IsReady()) return fail(kErrImageSets);
  if (!m_pLogicRegistry->IsReady()) return fail(kErrLogicRegistry);
  if (!m_pPaletteSets->IsReady()) return fail(kErrPaletteSets);
  if (!m_pAniSets->IsReady()) return fail(kErrAniSets);
  if (!MakeWorld(nWidth, nHeight)) return fail(kErrWorld);
  if (!m_pDisplay->Create(nWidth, nHeight, nDisplayDepth, dwFlags)) return fail(kErrDisplay);

  const int nCoop = (dwFlags & kKilnPrioritySound) ? DSSCL_PRIORITY : DSSCL_NORMAL;
  // A failed start leaves the engine silent, and it is an error only with kKilnSoundRequired. This
  // is tested before kKilnNoSound, so with both flags a failed start still ends Init.
  if (!m_pDSndMgr->Init(hWnd, nCoop, 0)) {
    m_pOwnDSndMgr.reset();
    m_pDSndMgr = nullptr;
    if (dwFlags & kKilnSoundRequired) return fail(kErrSound);
  }
  if ((dwFlags & kKilnNoSound) && m_pDSndMgr) {
    m_pOwnDSndMgr.reset();
    m_pDSndMgr = nullptr;
  }
  // Sounds of a frame are throttled by the sprite clock's frame start.
  m_pSoundSets->SetFrameClockSource(&GetKilnClock().dwLastUpdate);
  m_pSoundSets->SetScreenWidth(nWidth);
  // Positional sounds are centred on the world's main plane when there is one.
  m_pSoundSets->SetCentreSource([this](int* pX) {
    // Returning false tells the caller that there is no centre, and the output is then left
    // untouched.
    CPlane* pMain = m_pWorld ? m_pWorld->GetMainPlane() : nullptr;
    if (!pMain) return false;
    *pX = pMain->GetCentreX();
    return true;
  });
  m_pSoundSets->SetProgressCallback([this](CRezItem* pItem) {
    // The item is stored first so that the progress function, which receives only the engine, can
    // find it there. The function pointer is read at each call and may be set after Init.
    m_pProgressItem = pItem;
    if (m_pfnProgress) m_pfnProgress(this);
  });
  if (!m_pSoundSets->Start(m_pDSndMgr, true)) return fail(kErrSoundSets);
  m_pSoundSets->SetEffectsVolume(100);
  m_bBusy = false;
  m_bInitialised = true;
  return true;
}

// Only forgets the pointers. A main engine has freed the objects by then, and for a secondary one
// they still belong to the main engine.
void CKilnGame::ClearHolders() {
  m_pDisplay = nullptr;
  m_pImageSets = nullptr;
  m_pLogicRegistry = nullptr;
  m_pPaletteSets = nullptr;
  m_pAniSets = nullptr;
  m_pSoundSets = nullptr;
  m_pDDrawMgr = nullptr;
  m_pDSndMgr = nullptr;
}

// Can be called on an engine that was never set up, as Init does. The loop over the secondaries
// ends because TermShared takes each one off the list.
void CKilnGame::Term() {
  if (IsSecondary()) {
    TermShared();
    return;
  }
  m_bInitialised = false;
  while (!m_secondaries.empty()) m_secondaries.back()->TermShared();
  // Tied to an owned manager so that a handler installed before the first Init is not lost when
  // Init calls Term.
  if (m_pOwnDDrawMgr) CDDrawMgr::SetRestoreHandler(nullptr);
  // Removal calls of the sprites may still use the sets, the sounds and the display: the
  // sprites go first, while everything they may touch is still there.
  if (m_pSpriteMgr) m_pSpriteMgr->RemoveAll();
  if (m_pObjectList) m_pObjectList->DeleteAll();
  m_pOwnSoundSets.reset();
  m_pOwnDSndMgr.reset();
  m_pDSndMgr = nullptr;
  // The pages delete their surfaces through m_pDDrawMgr, so they go while that pointer and its
  // manager are still there.
  m_pOwnDisplay.reset();
  m_pDisplay = nullptr;
  m_pSpriteMgr.reset();
  m_pObjectList.reset();
  m_pWorld.reset();
  m_pOwnImageSets.reset();
  m_pOwnLogicRegistry.reset();
  m_pOwnPaletteSets.reset();
  m_pOwnAniSets.reset();
  if (m_pOwnDDrawMgr) m_pOwnDDrawMgr->Free(true);
  m_pOwnDDrawMgr.reset();
  ClearHolders();
  if (m_WindowMode.IsInitialised()) m_WindowMode.Reset();
  m_nLastError = 0;
  m_pfnProgress = nullptr;
  m_pProgressItem = nullptr;
}

// The main engine is checked first, so a refused call leaves this object as it was.
bool CKilnGame::InitShared(CKilnGame* pMain) {
  if (!pMain || pMain == this || !pMain->IsValid()) return false;
  Term();
  m_pDisplay = pMain->m_pDisplay;
  m_pImageSets = pMain->m_pImageSets;
  m_pLogicRegistry = pMain->m_pLogicRegistry;
  m_pPaletteSets = pMain->m_pPaletteSets;
  m_pDDrawMgr = pMain->m_pDDrawMgr;
  m_pDSndMgr = pMain->m_pDSndMgr;
  m_pAniSets = pMain->m_pAniSets;
  m_pSoundSets = pMain->m_pSoundSets;
  m_hWnd = pMain->m_hWnd;
  m_WindowMode = pMain->m_WindowMode;
  m_dwFlags = pMain->m_dwFlags;
  m_nRequestedDepth = pMain->m_nRequestedDepth;
  m_pSpriteMgr = std::make_unique<CSpriteMgr>(this);
  if (!m_pSpriteMgr->IsReady()) {
    SetLastError(kErrSpriteMgr);
    return false;
  }
  m_pObjectList = std::make_unique<CObjectList>(this);
  if (!m_pObjectList->IsReady()) {
    SetLastError(kErrObjectList);
    return false;
  }
  CScreenPage* pScreen = m_pDisplay ? m_pDisplay->GetScreenPage() : nullptr;
  m_pWorld = std::make_unique<CWorld>(this);
  if (!pScreen || !MakeWorld(pScreen->GetWidth(), pScreen->GetHeight())) {
    SetLastError(kErrWorld);
    return false;
  }
  // The mark and the entry in the main engine's list are made only after every step has succeeded,
  // so the list holds no half-built engines.
  m_dwFlags |= kKilnSecondary;
  m_pMain = pMain;
  pMain->m_secondaries.push_back(this);
  m_bInitialised = true;
  return true;
}

// Sprites are removed while the borrowed sets can still be reached. Clearing the flags also drops
// the secondary mark, so the object can be set up anew.
void CKilnGame::TermShared() {
  if (m_pSpriteMgr) m_pSpriteMgr->RemoveAll();
  if (m_pMain) {
    auto& v = m_pMain->m_secondaries;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    m_pMain = nullptr;
  }
  m_pSpriteMgr.reset();
  m_pObjectList.reset();
  m_pWorld.reset();
  ClearHolders();
  m_hWnd = nullptr;
  m_WindowMode.Reset();
  m_dwFlags = 0;
  m_nLastError = 0;
  m_pfnProgress = nullptr;
  m_pProgressItem = nullptr;
  m_bInitialised = false;
}

// Reads m_dwFlags, so the flags must be stored before it is called.
bool CKilnGame::MakeWorld(int nWidth, int nHeight) {
  if (!m_pWorld || !m_pWorld->InitSize(nWidth, nHeight)) return false;
  if (m_dwFlags & kKilnWorldFlag) m_pWorld->AddFlags(kWorldEngineFlag);
  return true;
}

// Refused for a secondary engine, which does not own the display. Asking for the mode already in
// use succeeds and changes nothing.
bool CKilnGame::SwitchMode(bool bWindowed, bool bKeepDD) {
  if (IsSecondary() || !m_pDisplay || !m_pDisplay->GetScreenPage()) return false;
  if (bWindowed == ((m_dwFlags & kKilnWindowed) != 0)) return true;
  const bool bWasBusy = m_bBusy;
  m_bBusy = true;
  KeptPages kept;
  m_pDisplay->KeepPages(&kept);
  bool bOk;
  if (bWindowed) {
    m_WindowMode.SaveRectIfFramed();
    // The flag changes before the pages are rebuilt, since they read it to choose between a window
    // surface and a flip chain.
    m_dwFlags |= kKilnWindowed;
    ShowWindow(m_hWnd, SW_HIDE);
    bOk = bKeepDD ? m_pDisplay->RecreateSameMode() : m_pDisplay->Rebuild();
    m_WindowMode.LeaveFullScreen();
    if (bOk) m_pDisplay->ClearOnce(0);
  } else {
    m_WindowMode.SaveRect();
    m_dwFlags &= ~kKilnWindowed;
    ShowWindow(m_hWnd, SW_HIDE);
    if (bKeepDD) {
      bOk = m_pDisplay->RecreateSameMode();
    } else {
      CScreenPage* pScreen = m_pDisplay->GetScreenPage();
      const int w = pScreen->GetWidth(), h = pScreen->GetHeight();
      m_pDisplay->Reset();
      m_pDDrawMgr->Free(true);
      // The current depth is the desktop's, so the remembered one is used. If 16 was requested on
      // a 32-bit desktop, the new pages have 16 bits and the kept 32-bit pixels are not put back.
      bOk = m_pDisplay->Create(w, h, m_nRequestedDepth, 0);
    }
    m_WindowMode.EnterFullScreen();
  }
  if (bOk) {
    // The new pages start black: the old picture goes back on them and is shown at once.
    m_pDisplay->PutBackPages(kept);
    if (CScreenPage* pScreen = m_pDisplay->GetScreenPage()) {
      if (m_pDisplay->GetWorkPage() && m_pDisplay->GetWorkPage()->GetSurface()) pScreen->Flip();
      if (!bWindowed) m_pDisplay->PutBackPages(kept);  // the flip swapped the old front in
    }
  }
  // Restores the earlier value, so a switch made while the engine was already busy does not
  // release it.
  m_bBusy = bWasBusy;
  return bOk;
}

bool CKilnGame::SetWindowed() { return SwitchMode(true, false); }
bool CKilnGame::SetWindowedKeepDD() { return SwitchMode(true, true); }
bool CKilnGame::SetFullScreen() { return SwitchMode(false, false); }
bool CKilnGame::SetFullScreenKeepDD() { return SwitchMode(false, true); }

void CKilnGame::DrawObjects() {
  if (m_pObjectList && m_pDisplay) m_pObjectList->DrawAll(m_pDisplay->GetWorkPage(), m_pDisplay->GetBackPage());
}

void CKilnGame::DrawSprites() {
  if (m_pSpriteMgr && m_pDisplay) m_pSpriteMgr->Draw(m_pDisplay->GetWorkPage());
}

// Sprites are drawn after the objects and so lie over them. The flip comes last, and its copy of
// the back page readies the work page for the next call.
void CKilnGame::RunFrame() {
  if (!IsValid() || m_bBusy) return;
  m_pSpriteMgr->Update(true);
  DrawObjects();
  DrawSprites();
  m_pDisplay->FlipAndRestore();
}
