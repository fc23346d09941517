// An engine object over the in-memory display, a virtual clock, and small builders of frames,
// behaviours and animation items for the engine object tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/sprite/animation.h"
#include "tests/engine/ddraw/ddtestutil.h"
#include "platform/video/ddraw.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "platform/audio/dsound.h"
#include "platform/sys/fenbackend.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/sprite/logicreg.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "platform/sys/wintime.h"

namespace kilntest {

using ::FakeWindow;

// The pixel at (x, y) of a surface's drawing memory.
inline DWORD Pixel(CDirSurf* p, int x, int y) { return GetPx(p, x, y); }

// Fills a rectangle (exclusive) of a surface with one value.
inline void FillRect(CDirSurf* p, RECT rc, DWORD v) { p->FillRect(&rc, v); }

// One step of an animation item as written (flags, action, continuation, move, value, wait,
// step value, x, y) and its sound list text.
struct Step {
  Step(int f = 0, int a = 0, int c = 0, int m = 0, int v = 0, int w = 0, int sv = 0, int x = 0, int y = 0)
      : nFlags(f), nAction(a), nContinue(c), nMove(m), nValue(v), nWait(w), nStepValue(sv), nX(x), nY(y) {}
  int nFlags, nAction, nContinue, nMove, nValue, nWait, nStepValue, nX, nY;
  std::string sSounds;
};

inline void Put16(std::vector<BYTE>& b, int v) {
  b.push_back(static_cast<BYTE>(v & 0xFF));
  b.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
}
inline void Put32(std::vector<BYTE>& b, DWORD v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}

inline std::vector<BYTE> AniBytes(const std::string& sName, const std::vector<Step>& steps, DWORD dwFlags = 0) {
  std::vector<BYTE> b(8, 0);
  Put32(b, dwFlags);
  Put32(b, static_cast<DWORD>(steps.size()));
  Put32(b, static_cast<DWORD>(sName.size()));
  b.resize(32, 0);
  b.insert(b.end(), sName.begin(), sName.end());
  for (const Step& s : steps) {
    for (int v : {s.nFlags, s.nAction, s.nContinue, s.nMove, s.nValue, s.nWait, s.nStepValue, s.nX, s.nY, 0}) Put16(b, v);
    if (s.nFlags & kStepHasSounds) {
      b.insert(b.end(), s.sSounds.begin(), s.sSounds.end());
      b.push_back(0);
    }
  }
  return b;
}

// Behaviour records of the tests: every call is appended with the sprite's key and state.
struct Call {
  int nKey;
  int nState;
};
inline std::vector<Call>& Calls() {
  static std::vector<Call> calls;
  return calls;
}
inline int RecordLogic(CSprite* p) {
  Calls().push_back({p->GetKey(), p->GetLogic()->m_nState});
  if (p->GetLogic()->m_nState == kStateFirst) p->GetLogic()->m_nState = kStateIdle;
  return 1;
}

class KilnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    ddstub::Reset();
    fenplat::UseVirtualClock(true);
    fenplat::SetVirtualClock(1000);
    Calls().clear();
    KilnRandomSeed(1);
  }
  void TearDown() override {
    m_engine.Term();
    ddstub::Reset();
    fenplat::DsSetNoDevice(false);
    fenplat::UseVirtualClock(false);
    SetKilnStepSoundProc(nullptr);
  }
  // Windowed at 1024 x 768, 32 bits, without sound unless other flags are given.
  bool Start(DWORD dwFlags = kKilnWindowed | kKilnNoSound, int w = 1024, int h = 768) {
    const bool bOk = m_engine.Init(FakeWindow(), w, h, 32, dwFlags);
    GetKilnClock().dwLastUpdate = timeGetTime();
    return bOk;
  }
  CSpriteMgr* Mgr() { return m_engine.GetSpriteMgr(); }
  CResourceSets* Sets() { return m_engine.GetImageSets(); }
  CBufferPage* Work() { return m_engine.GetDisplay()->GetWorkPage(); }
  // A set of solid frames of one size, frame i filled with colours[i - first].
  CImageSet* SolidSet(const char* pszName, int nFirst, const std::vector<DWORD>& colours, int w = 8, int h = 8,
                      bool bKeyed = false) {
    for (size_t i = 0; i < colours.size(); ++i) {
      CImageFrame* f = Sets()->CreateEmptyFrame(w, h, pszName, nFirst + static_cast<int>(i), bKeyed);
      EXPECT_NE(f, nullptr);
      if (f) f->GetSurface()->Fill(colours[i]);
    }
    return Sets()->Find(pszName);
  }
  CSpriteLogic* Register(const char* pszName, KilnLogicProc pfn = RecordLogic, DWORD dwFlags = 0) {
    return m_engine.GetLogicRegistry()->Register(pfn, pszName, dwFlags);
  }
  // One frame of the sprite clock.
  void Frame(DWORD dwMs) {
    fenplat::AdvanceVirtualClock(dwMs);
    Mgr()->Update(true);
  }
  CKilnGame m_engine;
};

}  // namespace kilntest
