// A display manager over the in-memory stand-in, for the display tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "engine/libs/DDrawMgr/blitlevel.h"
#include "platform/video/ddpresent.h"
#include "platform/video/ddraw.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "platform/sys/fenbackend.h"

// A made-up value that is not null; no window stands behind it.
inline HWND FakeWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)); }

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    ddstub::Reset();
    CDDrawMgr::SetRestoreHandler(nullptr);
    SetProcessorLevelForTest(-1);
  }
  void TearDown() override {
    m_pMgr.reset();
    ddstub::Reset();
    CDDrawMgr::SetRestoreHandler(nullptr);
    SetProcessorLevelForTest(-1);
    ResetBlitLevel();
  }
  // Opens a display of the given depth (32 windowed; 16 as full screen, 565 or 555).
  CDDrawMgr* Open(int nDepth, bool b565 = true) {
    ddstub::Set16BitLayout565(b565);
    // Replaces the fixture's manager: a second Open in one test destroys the first, so pointers to
    // the first must not be used again.
    m_pMgr = std::make_unique<CDDrawMgr>();
    bool bOk = nDepth == 32 ? m_pMgr->Init(FakeWindow(), nullptr, 0, 0, 0, DDSCL_NORMAL)
                            : m_pMgr->Init(FakeWindow(), nullptr, 1024, 768, nDepth, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    EXPECT_TRUE(bOk);
    EXPECT_TRUE(m_pMgr->GetDisplayMode());
    return m_pMgr.get();
  }
  std::unique_ptr<CDDrawMgr> m_pMgr;
};

// Pixel access over a surface's drawing memory; a surface that cannot be locked fails the test
// (its 0 would pass for black).
inline DWORD GetPx(CDirSurf* p, int x, int y) {
  // Reads the copy that drawing uses: the secondary if there is one and it is not suspended, else
  // the main surface.
  BYTE* pBits = p ? p->LockSurface(p->GetDrawSurface(), nullptr) : nullptr;
  if (!pBits) {
    ADD_FAILURE() << "cannot lock the surface to read (" << x << ", " << y << ")";
    return 0;
  }
  DWORD v = 0;
  // Copies only the pixel's own bytes, so at 16 and 24 bits the upper bytes of v stay 0.
  std::memcpy(&v, pBits + y * p->GetLockPitch() + x * p->GetBytesPerPixel(), p->GetBytesPerPixel());
  p->GetDrawSurface()->Unlock(nullptr);
  return v;
}

inline void SetPx(CDirSurf* p, int x, int y, DWORD v) {
  // Writes to both copies, so a test sees the same pixel whichever one a blit or GetPx reads.
  for (IDirectDrawSurface3* s : {p->GetSurface(), p->GetSecondary()}) {
    if (!s) continue;
    BYTE* pBits = p->LockSurface(s, nullptr);
    if (!pBits) {
      ADD_FAILURE() << "cannot lock the surface to write (" << x << ", " << y << ")";
      continue;
    }
    std::memcpy(pBits + y * p->GetLockPitch() + x * p->GetBytesPerPixel(), &v, p->GetBytesPerPixel());
    s->Unlock(nullptr);
  }
}

inline void FillAll(CDirSurf* p, DWORD v) {
  for (int y = 0; y < p->GetHeight(); ++y)
    for (int x = 0; x < p->GetWidth(); ++x) SetPx(p, x, y, v);
}
