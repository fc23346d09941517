/*
 * Checks what a surface does when its display memory is lost, how it keeps a main surface and an
 * optional system-memory secondary in step, and how fills, colour keys, masks and row copies
 * behave. Losses are caused through ddstub; recovery then runs through the restore handler shared
 * by the whole program or through a hook set on one surface. The handlers are plain functions
 * without arguments, so they share their state with the tests through file-level variables, which
 * a test must set before it causes a loss.
 */
#include "tests/engine/ddraw/ddtestutil.h"

namespace {

class SurfaceTest : public DisplayTest {};

int g_nRestoreCalls = 0;
// Reports success but restores nothing, so the test sees what a call does when the surface is
// still lost after the handler.
int CountRestore() {
  ++g_nRestoreCalls;
  return 1;
}

TEST_F(SurfaceTest, LostSurfaceRunsTheHandlerOnceAndGivesUp) {
  CDDrawMgr* pMgr = Open(32);
  CDirSurf* pDst = pMgr->CreateSurface(4, 4, 0, 0, kNoColorKey);
  CDirSurf* pSrc = pMgr->CreateSurface(4, 4, 0, 0, kNoColorKey);
  FillAll(pSrc, 0x123456);
  g_nRestoreCalls = 0;
  CDDrawMgr::SetRestoreHandler(CountRestore);
  ddstub::LoseSurface(pDst->GetSurface());
  // Each failing call runs the handler once and returns; nothing loops until the surface comes
  // back.
  EXPECT_EQ(pDst->BltFast(0, 0, pSrc, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
  EXPECT_EQ(g_nRestoreCalls, 1);
  EXPECT_EQ(pDst->Flip(nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(g_nRestoreCalls, 2);
  EXPECT_FALSE(pDst->Fill(0));
  EXPECT_EQ(g_nRestoreCalls, 3);
  // A lock tries once more after the handler; still lost, it gives null.
  EXPECT_EQ(pDst->Lock(nullptr), nullptr);
  EXPECT_EQ(g_nRestoreCalls, 4);
  EXPECT_TRUE(pDst->IsLost());
  // Restoring by hand does not run the handler, so the count stays at 4. The source was never lost
  // and still has its pixels.
  EXPECT_EQ(pDst->Restore(), DD_OK);
  EXPECT_FALSE(pDst->IsLost());
  EXPECT_EQ(pDst->BltFast(0, 0, pSrc, nullptr, DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(GetPx(pDst, 3, 3), 0x123456u);
  EXPECT_EQ(g_nRestoreCalls, 4);
}

TEST_F(SurfaceTest, OwnRestoreHookRetriesOnce) {
  CDDrawMgr* pMgr = Open(32);
  CDirSurf* pDst = pMgr->CreateSurface(4, 4, 0, 0, kNoColorKey);
  CDirSurf* pSrc = pMgr->CreateSurface(4, 4, 0, 0, kNoColorKey);
  FillAll(pSrc, 0x42);
  // A nonzero result makes the blit try again. The copied 0x42 proves the second attempt, as
  // restoring alone would not put it there.
  pDst->SetRestoreHook([](CDirSurf* p) { return SUCCEEDED(p->Restore()) ? 1 : 0; });
  ddstub::LoseSurface(pDst->GetSurface());
  EXPECT_EQ(pDst->BltFast(0, 0, pSrc, nullptr, DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(GetPx(pDst, 0, 0), 0x42u);
}

TEST_F(SurfaceTest, RestoreInAnotherModeKeepsTheScratch) {
  CDDrawMgr* pMgr = Open(32);
  CDirSurf* p = pMgr->CreateSurface(2, 2, 0, 0, kNoColorKey);
  ASSERT_TRUE(p->EnsureScratch());
  ASSERT_NE(p->GetScratch(), nullptr);
  ddstub::LoseAllSurfaces();
  ASSERT_TRUE(pMgr->ChangeMode(1024, 768, 16, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
  // The surface was made at 32 bits and the display is now at 16. The refused Restore neither
  // frees the scratch surface nor restores it; a surface made in the new mode restores normally.
  EXPECT_EQ(p->Restore(), DDERR_WRONGMODE);
  EXPECT_TRUE(p->GetScratch()->IsLost());
  EXPECT_EQ(pMgr->CreateSurface(1, 1, 0, 0, kNoColorKey)->Restore(), DD_OK);
}

TEST_F(SurfaceTest, SecondaryCopies) {
  struct Case {
    bool bVideo, bCopies;
    bool bWant;
  } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
  for (const Case& c : cases) {
    ddstub::SetReportVideoMemory(c.bVideo);
    CDDrawMgr* pMgr = Open(32);
    pMgr->SetSysMemCopies(c.bCopies);
    CDirSurf* p = pMgr->CreateSurface(4, 2, 0, 0, kNoColorKey);
    EXPECT_EQ(p->GetSecondary() != nullptr, c.bWant) << c.bVideo << c.bCopies;
    EXPECT_EQ(p->IsVideoMemory(), c.bVideo);
    EXPECT_EQ(p->IsSystemMemory(), !c.bVideo);
    // System memory asked for explicitly never gets a copy.
    EXPECT_EQ(pMgr->CreateSurfaceSys(4, 2, 0, 0, kNoColorKey)->GetSecondary(), nullptr);
  }
}

TEST_F(SurfaceTest, BlitsOntoBothCopiesAndChooseTheirSources) {
  ddstub::SetReportVideoMemory(true);
  CDDrawMgr* pMgr = Open(32);
  pMgr->SetSysMemCopies(true);
  CDirSurf* pVid = pMgr->CreateSurface(2, 2, 0, 0, kNoColorKey);
  CDirSurf* pSys = pMgr->CreateSurfaceSys(2, 2, 0, 0, kNoColorKey);
  ASSERT_NE(pVid->GetSecondary(), nullptr);
  // Different content in the two copies shows which one a blit read.
  BYTE* b = pVid->Lock(nullptr);
  ASSERT_NE(b, nullptr);
  std::memset(b, 0x11, 4);
  pVid->GetSurface()->Unlock(nullptr);
  b = pVid->LockSecondary(nullptr);
  ASSERT_NE(b, nullptr);
  std::memset(b, 0x22, 4);
  pVid->GetSecondary()->Unlock(nullptr);
  // A system-memory destination reads the source's secondary, hence 0x22 and not 0x11.
  ASSERT_EQ(pSys->BltFast(0, 0, pVid, nullptr, DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(GetPx(pSys, 0, 0), 0x22222222u);
  CDirSurf* pVid2 = pMgr->CreateSurface(2, 2, 0, 0, kNoColorKey);
  ASSERT_EQ(pVid2->BltFast(0, 0, pVid, nullptr, DDBLTFAST_WAIT), DD_OK);
  ASSERT_EQ(pVid2->BltFastSecondary(0, 0, pVid, nullptr, DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(GetPx(pVid2, 0, 0), 0x22222222u);  // the secondary from the source's secondary
  b = pVid2->Lock(nullptr);
  ASSERT_NE(b, nullptr);
  DWORD v;
  std::memcpy(&v, b, 4);
  pVid2->GetSurface()->Unlock(nullptr);
  EXPECT_EQ(v, 0x11111111u);  // the main surface from the source's main surface
  // Fills go to both; drawing into the secondary reaches the main surface through the update.
  ASSERT_TRUE(pVid2->Fill(0x33));
  EXPECT_EQ(GetPx(pVid2, 1, 1), 0x33u);
  // While suspended, drawing and GetPx use the main surface and the secondary is left as it was.
  // The fill with 0x44 therefore misses the secondary, and its old 0x33 shows again on resuming.
  pVid2->SetSuspendSecondary(1);
  EXPECT_EQ(GetPx(pVid2, 1, 1), 0x33u);
  ASSERT_TRUE(pVid2->Fill(0x44));
  EXPECT_EQ(GetPx(pVid2, 1, 1), 0x44u);
  pVid2->SetSuspendSecondary(0);
  EXPECT_EQ(GetPx(pVid2, 1, 1), 0x33u);
  EXPECT_EQ(pVid2->BltSecondary(nullptr, pVid, nullptr, DDBLT_WAIT, nullptr), DD_OK);
}

TEST_F(SurfaceTest, FillsKeysAndMasks) {
  CDDrawMgr* pMgr = Open(16);
  CDirSurf* p = pMgr->CreateSurface(4, 3, 0, 0, 0x1F);
  EXPECT_FALSE(p->FillRect(nullptr, 0xFFFF));
  // Right and bottom are outside the rectangle: it covers (1, 1) and (2, 1).
  RECT r = {1, 1, 3, 2};
  EXPECT_TRUE(p->FillRect(&r, 0xF800));
  EXPECT_EQ(GetPx(p, 1, 1), 0xF800u);
  EXPECT_EQ(GetPx(p, 0, 1), 0u);
  EXPECT_TRUE(p->HasColorKey());
  EXPECT_EQ(p->SetColorKey(kNoColorKey), DD_OK);
  EXPECT_FALSE(p->HasColorKey());
  // Without a key, white is copied like any colour.
  CDirSurf* pWhite = pMgr->CreateSurface(1, 1, 0, 0, kNoColorKey);
  pWhite->SetColorKey(kNoColorKey);
  FillAll(pWhite, 0xFFFF);
  EXPECT_EQ(p->BltFast(0, 0, pWhite, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(GetPx(p, 0, 0), 0xFFFFu);
  // One byte per pixel, so index 11 is the last of 4 x 3. A second CreateAlphaMask is refused and
  // keeps the contents; FillAlphaMask needs a mask to exist.
  EXPECT_TRUE(p->CreateAlphaMask(7));
  p->GetAlphaMask()[0] = 9;
  EXPECT_FALSE(p->CreateAlphaMask(1));
  EXPECT_EQ(p->GetAlphaMask()[0], 9);
  EXPECT_TRUE(p->FillAlphaMask(3));
  EXPECT_EQ(p->GetAlphaMask()[11], 3);
  EXPECT_FALSE(pWhite->FillAlphaMask(3));
}

TEST_F(SurfaceTest, FlipVerticalAndCopyRows) {
  CDDrawMgr* pMgr = Open(32);
  CDirSurf* p = pMgr->CreateSurface(2, 3, 0, 0, kNoColorKey);
  // Rows of 2 pixels given with a stride of 12 bytes (one pixel of padding).
  const DWORD rows[3][3] = {{1, 2, 0xEE}, {3, 4, 0xEE}, {5, 6, 0xEE}};
  // 12 bytes are three DWORDs, so the padding 0xEE is stepped over. Bottom up puts the last source
  // row at the top: 5 at (0, 0) and 2 at (1, 2). A stride of 0 means packed rows.
  p->SetSourceStride(12);
  ASSERT_TRUE(p->CopyRows(reinterpret_cast<const BYTE*>(rows), kRowsBottomUp));
  EXPECT_EQ(GetPx(p, 0, 0), 5u);
  EXPECT_EQ(GetPx(p, 1, 2), 2u);
  p->SetSourceStride(0);
  const DWORD packed[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(p->CopyRows(reinterpret_cast<const BYTE*>(packed), kRowsTopDown));
  EXPECT_EQ(GetPx(p, 1, 1), 4u);
  // Swaps rows 0 and 2 and leaves the middle one; a single row stays as it is.
  p->FlipVertical();
  EXPECT_EQ(GetPx(p, 0, 0), 5u);
  EXPECT_EQ(GetPx(p, 0, 1), 3u);
  EXPECT_EQ(GetPx(p, 1, 2), 2u);
  CDirSurf* q = pMgr->CreateSurface(2, 1, 0, 0, kNoColorKey);
  SetPx(q, 0, 0, 9);
  q->FlipVertical();
  EXPECT_EQ(GetPx(q, 0, 0), 9u);
}

TEST_F(SurfaceTest, RecreateKeepsTheSize) {
  CDDrawMgr* pMgr = Open(32);
  CDirSurf* p = pMgr->CreateSurface(5, 3, 0, 0, 0x10);
  ASSERT_TRUE(p->Recreate(false));
  EXPECT_EQ(p->GetWidth(), 5);
  EXPECT_EQ(p->GetHeight(), 3);
  EXPECT_TRUE(p->IsValid());
}

TEST_F(SurfaceTest, FreeForgetsTheForcedLevel) {
  SetProcessorLevelForTest(4);
  CDDrawMgr* pMgr = Open(32);
  SetBlitLevel(1);
  pMgr->Free(true);
  // Free drops the forced 1. The level is chosen again, from the processor level 4, by the time
  // the next display has made a surface.
  EXPECT_EQ(GetBlitLevel(), -3);
  Open(32)->CreateSurface(1, 1, 0, 0, kNoColorKey);
  EXPECT_EQ(GetBlitLevel(), 4);
}

}  // namespace

namespace {

// The game's handler reloads images: the surface that met the loss may be gone when it returns.
CDDrawMgr* g_pHandlerMgr = nullptr;
CDirSurf* g_pDoomed = nullptr;
int DeleteDoomed() {
  g_pHandlerMgr->DeleteSurface(g_pDoomed);
  g_pDoomed = nullptr;
  return 1;
}

TEST_F(SurfaceTest, HandlerThatDeletesTheLostSurface) {
  CDDrawMgr* pMgr = Open(32);
  g_pHandlerMgr = pMgr;
  CDDrawMgr::SetRestoreHandler(DeleteDoomed);
  CDirSurf* pSrc = pMgr->CreateSurface(2, 2, 0, 0, kNoColorKey);
  g_pDoomed = pMgr->CreateSurface(2, 2, 0, 0, kNoColorKey);
  ddstub::LoseSurface(g_pDoomed->GetSurface());
  // The handler deletes the surface whose method is still running, so once it returns, Lock here
  // and BltFast below must not touch their own members again, not even to retry.
  EXPECT_EQ(g_pDoomed->Lock(nullptr), nullptr);
  EXPECT_EQ(g_pDoomed, nullptr);
  g_pDoomed = pMgr->CreateSurface(2, 2, 0, 0, kNoColorKey);
  ddstub::LoseSurface(g_pDoomed->GetSurface());
  EXPECT_EQ(g_pDoomed->BltFast(0, 0, pSrc, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
  EXPECT_EQ(g_pDoomed, nullptr);
  EXPECT_EQ(pMgr->GetSurfaces().size(), 1u);
}

}  // namespace
