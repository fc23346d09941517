// The engine object: start-up and its error codes, the display pages and the frame cycle, the
// mode switches and the one-shot stamps.
#include "tests/engine/kiln/kilnfixture.h"
#include "platform/video/ddpresent.h"
#include "engine/kiln/objectlist.h"
#include "platform/ui/winmenu.h"
#include "platform/win/winmsg.h"
#include "platform/win/winwndpos.h"

using namespace kilntest;

// The last error stays 0 after this failure, so a caller learns of it only from Init's return
// value.
TEST_F(KilnTest, InitWithoutWindowFailsWithoutCode) {
  EXPECT_FALSE(m_engine.Init(nullptr, 1024, 768, 32, kKilnWindowed));
  EXPECT_EQ(m_engine.GetLastError(), 0);
  EXPECT_FALSE(m_engine.IsInitialised());
}

TEST_F(KilnTest, InitMakesHoldersAndPages) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(m_engine.IsValid());
  EXPECT_EQ(m_engine.GetDSndMgr(), nullptr);  // no-sound flag
  EXPECT_EQ(m_engine.GetScreenDepth(), 32);
  CDisplay* d = m_engine.GetDisplay();
  EXPECT_EQ(d->GetWorkPage()->GetWidth(), 1024);
  EXPECT_NE(d->GetBackPage()->GetSurface(), nullptr);
  EXPECT_EQ(d->GetKind(), kKindDisplay);
  // Init can be repeated: it runs Term first.
  ASSERT_TRUE(Start(kKilnWindowed | kKilnNoBackPage));
  // kKilnNoBackPage leaves the page object in place and only its surface null, so code that wants
  // to know whether there is a back page must test GetSurface, not GetBackPage.
  EXPECT_EQ(m_engine.GetDisplay()->GetBackPage()->GetSurface(), nullptr);
  EXPECT_TRUE(m_engine.IsValid());
}

TEST_F(KilnTest, SoundStaysWithoutNoSoundFlag) {
  ASSERT_TRUE(Start(kKilnWindowed | kKilnSoundRequired));
  EXPECT_NE(m_engine.GetDSndMgr(), nullptr);
}

TEST_F(KilnTest, FailingDisplayKeepsTheFirstCode) {
  // The first two codes are sums, the DirectDraw manager's own error added to a base, while the
  // third is an engine code that stands by itself.
  const struct {
    ddstub::Call call;
    int nCode;
  } cases[] = {
      {ddstub::Call::Create, int(kErrDDMgrBase) + int(kDDMgrErrCreate)},
      {ddstub::Call::SetCooperativeLevel, int(kErrDDMgrBase) + int(kDDMgrErrCoopLevel)},
      {ddstub::Call::CreateSurface, kErrScreenSurface},
  };
  for (const auto& c : cases) {
    ddstub::Reset();
    // The failure has to be set before Start, because Start makes the calls that are to fail.
    ddstub::FailNext(c.call, DDERR_GENERIC);
    EXPECT_FALSE(Start());
    EXPECT_EQ(m_engine.GetLastError(), c.nCode);
    m_engine.Term();
  }
  // The work page's surface (the second surface made) fails: 4003.
  ddstub::Reset();
  // The last argument lets one CreateSurface call through. The first call makes the screen
  // surface, as the table's last row shows, so the failure lands on the second.
  ddstub::FailNext(ddstub::Call::CreateSurface, DDERR_OUTOFMEMORY, 1);
  EXPECT_FALSE(Start());
  EXPECT_EQ(m_engine.GetLastError(), kErrWorkSurface);
}

TEST_F(KilnTest, BufferPageSizeAndAttach) {
  ASSERT_TRUE(Start());
  CBufferPage page(&m_engine, kPageBack);
  EXPECT_FALSE(page.CreateSurface(0, 10, 32, 0));
  CKilnGame other;
  EXPECT_TRUE(page.CreateSurface(16, 8, 32, 0));
  EXPECT_TRUE(page.OwnsSurface());
  // Attach puts a surface that belongs to the work page in place of the page's own 16 by 8 one.
  // Ownership turns false and the width is taken from the attached surface, so 16 becomes 1024.
  EXPECT_TRUE(page.Attach(Work()->GetSurface()));
  EXPECT_FALSE(page.OwnsSurface());
  EXPECT_EQ(page.GetPageKind(), kPageForeign);
  EXPECT_EQ(page.GetWidth(), 1024);
  EXPECT_FALSE(page.SetSizeChecked(4, 4, 15));
}

TEST_F(KilnTest, WindowedFlipAndCaptureRoundTrip) {
  ASSERT_TRUE(Start());
  CDisplay* d = m_engine.GetDisplay();
  FillRect(Work()->GetSurface(), {0, 0, 1024, 768}, 0x102030);
  // The second colour covers x 10 to 30 and y 20 to 40 only, so one sample inside and one outside
  // can tell a true copy from a shifted or flat one.
  FillRect(Work()->GetSurface(), {10, 20, 30, 40}, 0xFF8800);
  ASSERT_TRUE(d->GetScreenPage()->Flip());
  ddstub::PixelView view;
  ASSERT_TRUE(ddstub::GetPrimaryView(&view));
  // The pitch counts bytes, so the row offset is added before the cast to DWORD. Row 25 and column
  // 15 lie inside the orange rectangle.
  const DWORD* row = reinterpret_cast<const DWORD*>(view.pBits + 25 * view.nPitch);
  // The mask drops the top byte, which holds no colour in a 32-bit RGB pixel.
  EXPECT_EQ(row[15] & 0xFFFFFF, 0xFF8800u);
  // What is on screen comes back into the back page.
  FillRect(d->GetBackPage()->GetSurface(), {0, 0, 1024, 768}, 0);
  // The back page was just cleared to 0, so the colours read from it below can only come from the
  // capture.
  ASSERT_TRUE(d->CaptureScreen());
  EXPECT_EQ(Pixel(d->GetBackPage()->GetSurface(), 15, 25) & 0xFFFFFF, 0xFF8800u);
  EXPECT_EQ(Pixel(d->GetBackPage()->GetSurface(), 500, 500) & 0xFFFFFF, 0x102030u);
}

TEST_F(KilnTest, FrameCycleRestoresTheKeptBackground) {
  ASSERT_TRUE(Start());
  CDisplay* d = m_engine.GetDisplay();
  FillRect(d->GetBackPage()->GetSurface(), {0, 0, 1024, 768}, 0x0000FF);
  FillRect(Work()->GetSurface(), {0, 0, 1024, 768}, 0xFF0000);
  // The work page goes in red and comes out in the back page's blue, so anything drawn straight
  // onto it lasts no longer than the frame.
  m_engine.RunFrame();
  EXPECT_EQ(Pixel(Work()->GetSurface(), 3, 3) & 0xFFFFFF, 0x0000FFu);
  // Busy: nothing happens.
  FillRect(Work()->GetSurface(), {0, 0, 1024, 768}, 0xFF0000);
  m_engine.SetBusy(true);
  m_engine.RunFrame();
  EXPECT_EQ(Pixel(Work()->GetSurface(), 3, 3) & 0xFFFFFF, 0xFF0000u);
}

// Each surface in the flip chain must be cleared in its turn: two flips cover the front and one
// back buffer, three cover the front and two.
TEST_F(KilnTest, ClearScreenFlipsTwiceOrThrice) {
  for (DWORD dwExtra : {0u, static_cast<DWORD>(kKilnTwoBackBuffers)}) {
    ASSERT_TRUE(Start(kKilnNoSound | dwExtra));  // full screen
    // The present count runs on across the rounds and includes any presents made by Start, so only
    // the difference counts.
    const int nBefore = fenplat::GetPresentCount();
    m_engine.GetDisplay()->ClearScreen(0);
    EXPECT_EQ(fenplat::GetPresentCount() - nBefore, dwExtra ? 3 : 2);
    m_engine.Term();
  }
}

TEST_F(KilnTest, ModeSwitches) {
  ASSERT_TRUE(Start());
  // The surface pointer is kept to show that a switch to the current mode does not make the pages
  // again.
  CDirSurf* pOldWork = Work()->GetSurface();
  EXPECT_TRUE(m_engine.SetWindowed());  // already windowed: nothing changes
  EXPECT_EQ(Work()->GetSurface(), pOldWork);
  // The switches run as a chain, each starting from the mode the one before it left: full screen,
  // windowed, full screen, windowed.
  ASSERT_TRUE(m_engine.SetFullScreen());
  EXPECT_FALSE(m_engine.HasFlag(kKilnWindowed));
  EXPECT_TRUE(m_engine.IsValid());
  ASSERT_TRUE(m_engine.SetWindowedKeepDD());
  EXPECT_TRUE(m_engine.HasFlag(kKilnWindowed));
  ASSERT_TRUE(m_engine.SetFullScreenKeepDD());
  ASSERT_TRUE(m_engine.SetWindowed());
  EXPECT_TRUE(m_engine.IsValid());
  // A switch must leave the busy flag clear, because RunFrame does nothing while it is set.
  EXPECT_FALSE(m_engine.IsBusy());
  // A secondary object refuses every switch.
  CKilnGame secondary;
  // InitShared borrows the main object's display but makes a separate sprite manager, so the two
  // objects keep their sprites apart while drawing to the same pages.
  ASSERT_TRUE(secondary.InitShared(&m_engine));
  EXPECT_TRUE(secondary.IsSecondary());
  EXPECT_EQ(secondary.GetDisplay(), m_engine.GetDisplay());
  EXPECT_NE(secondary.GetSpriteMgr(), m_engine.GetSpriteMgr());
  EXPECT_FALSE(secondary.SetFullScreen());
  EXPECT_FALSE(secondary.SetWindowed());
  // Ending the secondary only drops its pointer to the shared display; the main object goes on
  // owning it and stays valid.
  secondary.Term();
  EXPECT_EQ(secondary.GetDisplay(), nullptr);
  EXPECT_TRUE(m_engine.IsValid());
}

TEST_F(KilnTest, StampsLiveOneFrameWithBackPageTwoWithout) {
  for (bool bBack : {true, false}) {
    ASSERT_TRUE(Start(kKilnWindowed | kKilnNoSound | (bBack ? 0u : DWORD{kKilnNoBackPage})));
    CImageFrame* f = Sets()->CreateEmptyFrame(4, 4, "DOT", 0, false);
    ASSERT_NE(f, nullptr);
    f->GetSurface()->Fill(0x00FF00);
    CObjectList* list = m_engine.GetObjectList();
    ASSERT_NE(list->AddImageByName(10, 10, "DOT", 0, 0), nullptr);
    // Neither a frame number the set lacks nor an unknown set name adds a stamp, so the list holds
    // just the image and the pixel: the 2 counted below.
    EXPECT_EQ(list->AddImageByName(10, 10, "DOT", 7, 0), nullptr);
    EXPECT_EQ(list->AddImageByName(10, 10, "NOPE", 0, 0), nullptr);
    list->AddPixel(0, 0, 0x123456);
    m_engine.DrawObjects();
    EXPECT_EQ(Pixel(Work()->GetSurface(), 10, 10) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(Pixel(Work()->GetSurface(), 0, 0), 0x123456u);  // the whole pixel, not a byte
    // With a back page the first draw empties the list. Without one both stamps stay for a second
    // draw and go after it.
    EXPECT_EQ(list->GetCount(), bBack ? 0u : 2u);
    m_engine.DrawObjects();
    EXPECT_EQ(list->GetCount(), 0u);
    m_engine.Term();
  }
}

namespace {
// Everything goes to the default procedure, so the changes of style, menu and position seen below
// come from the engine's mode switches.
LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }
}  // namespace

TEST_F(KilnTest, FullScreenAndBackRestoreTheWindow) {
  fenplat::ResetMessageQueue();
  WNDCLASSA wc{};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "KilnModeTestClass";
  RegisterClassA(&wc);
  HMENU hMenu = CreateMenu();
  // The window starts at 40, 30 so that its restored place can be told from the full-screen one at
  // the origin.
  HWND h = CreateWindowExA(0, "KilnModeTestClass", "k", WS_OVERLAPPEDWINDOW, 40, 30, 1030, 796, nullptr, hMenu,
                           nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  ShowWindow(h, SW_SHOW);
  RECT rcBefore;
  GetWindowRect(h, &rcBefore);
  // Init is called directly because this test needs the engine to work on its own real window.
  ASSERT_TRUE(m_engine.Init(h, 1024, 768, 32, kKilnWindowed | kKilnNoSound));
  ASSERT_TRUE(m_engine.SetFullScreen());
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE)), WS_VISIBLE | WS_SYSMENU);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(h, GWL_EXSTYLE)), static_cast<DWORD>(WS_EX_TOPMOST));
  // The menu is detached, not destroyed: the same handle must be back on the window after
  // SetWindowed.
  EXPECT_EQ(GetMenu(h), nullptr);
  RECT rc;
  GetWindowRect(h, &rc);
  EXPECT_EQ(rc.left, 0);
  EXPECT_EQ(rc.right, 1024);
  EXPECT_TRUE(m_engine.GetWindowMode().IsFullScreen());
  ASSERT_TRUE(m_engine.SetWindowed());
  // WS_CAPTION is made of two style bits, so the masked value is compared with the whole constant;
  // a non-zero test would pass with just one of them.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE)) & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_EQ(GetMenu(h), hMenu);
  GetWindowRect(h, &rc);
  EXPECT_EQ(rc.left, rcBefore.left);
  EXPECT_EQ(rc.bottom, rcBefore.bottom);
  EXPECT_TRUE(IsWindowVisible(h));
  // The order matters: the engine lets go of the window before it is destroyed, and a class can be
  // unregistered only once its windows are gone.
  m_engine.Term();
  DestroyWindow(h);
  UnregisterClassA("KilnModeTestClass", nullptr);
}

TEST_F(KilnTest, MissingSoundDeviceFailsOnlyWhenSoundIsRequired) {
  // This setting lives outside the engine object, so the last line puts it back. The checks in
  // between are EXPECT, which does not leave the test early.
  fenplat::DsSetNoDevice(true);
  EXPECT_FALSE(Start(kKilnWindowed | kKilnSoundRequired));
  EXPECT_EQ(m_engine.GetLastError(), kErrSound);
  // A failed start can leave the engine uninitialised and still holding a display, so Term is
  // needed even when IsInitialised is false.
  EXPECT_FALSE(m_engine.IsInitialised());
  // The sound manager that failed is gone; the rest stays until Term.
  EXPECT_EQ(m_engine.GetDSndMgr(), nullptr);
  EXPECT_NE(m_engine.GetDisplay(), nullptr);
  m_engine.Term();
  EXPECT_EQ(m_engine.GetDisplay(), nullptr);
  EXPECT_EQ(ddstub::GetLiveSurfaceCount(), 0);

  // Without the flag the game starts silent.
  EXPECT_TRUE(Start(kKilnWindowed));
  EXPECT_EQ(m_engine.GetDSndMgr(), nullptr);
  // The sound sets exist even when there is no sound manager, so the two pointers have to be
  // tested separately.
  EXPECT_NE(m_engine.GetSoundSets(), nullptr);
  fenplat::DsSetNoDevice(false);
}
