#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/video/ddpresent.h"
#include "platform/video/ddraw.h"
#include "platform/sys/fenbackend.h"
#include "tests/support/tempdir.h"

namespace {

class DDStandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend and the ddstub state are process-wide, so they are put in place before the
    // object is created.
    fenplat::SetBackend(fenplat::Backend::Null);
    ddstub::Reset();
    ASSERT_EQ(DirectDrawCreate(nullptr, &m_pDD, nullptr), DD_OK);
    ASSERT_EQ(m_pDD->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  }
  void TearDown() override {
    // Surfaces go first, then the object, and only then is the live count meaningful: a reference
    // that a test forgot to give back shows up here as a nonzero count.
    for (IDirectDrawSurface* p : m_surfaces) p->Release();
    m_pDD->Release();
    EXPECT_EQ(ddstub::GetLiveSurfaceCount(), 0);
    ddstub::Reset();
  }
  // Creates a surface that the fixture owns, so tests must not release it. With nBpp 0 the pixel
  // format flag is left out and the surface takes its depth from the display mode. A failed
  // creation is recorded without stopping the test and gives null.
  IDirectDrawSurface* Make(int w, int h, int nBpp, DWORD dwCaps = DDSCAPS_OFFSCREENPLAIN) {
    DDSURFACEDESC d = {};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (nBpp ? DDSD_PIXELFORMAT : 0);
    d.dwWidth = static_cast<DWORD>(w);
    d.dwHeight = static_cast<DWORD>(h);
    d.ddsCaps.dwCaps = dwCaps;
    d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    d.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(nBpp);
    IDirectDrawSurface* p = nullptr;
    EXPECT_EQ(m_pDD->CreateSurface(&d, &p, nullptr), DD_OK);
    if (p) m_surfaces.push_back(p);
    return p;
  }
  // Reads one pixel as a raw value: its bytes land in the low end of v and the rest stays 0. At 32
  // bits the fourth byte is included. The coordinates are not checked, so they must lie inside the
  // surface.
  static DWORD Px(IDirectDrawSurface* p, int x, int y) {
    DDSURFACEDESC d = {};
    d.dwSize = sizeof(d);
    if (p->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) {
      ADD_FAILURE() << "cannot lock the surface to read (" << x << ", " << y << ")";
      return 0;
    }
    const int nBytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
    DWORD v = 0;
    std::memcpy(&v, static_cast<BYTE*>(d.lpSurface) + y * d.lPitch + x * nBytes, static_cast<size_t>(nBytes));
    p->Unlock(nullptr);
    return v;
  }
  // Writes just the low bytes that fit the depth, so 0x00123456 is stored as 0x3456 on a 16-bit
  // surface. A failed lock ends this helper but not the calling test.
  static void SetPx(IDirectDrawSurface* p, int x, int y, DWORD v) {
    DDSURFACEDESC d = {};
    d.dwSize = sizeof(d);
    ASSERT_EQ(p->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    const int nBytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
    std::memcpy(static_cast<BYTE*>(d.lpSurface) + y * d.lPitch + x * nBytes, &v, static_cast<size_t>(nBytes));
    p->Unlock(nullptr);
  }
  // A null pRect fills the whole surface. The colour is a raw pixel value in the surface's own
  // layout, not RGB.
  static void Fill(IDirectDrawSurface* p, RECT* pRect, DWORD dwColor) {
    DDBLTFX fx = {};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = dwColor;
    ASSERT_EQ(p->Blt(pRect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }
  IDirectDraw* m_pDD = nullptr;
  // One reference per entry, given back in TearDown. A test that creates a surface without Make
  // has to add it here.
  std::vector<IDirectDrawSurface*> m_surfaces;
};

TEST_F(DDStandInTest, FormatsAndPaddedPitch) {
  struct Case {
    int nBpp;
    bool b565;
    DWORD r, g, b;
  } cases[] = {
      {16, true, 0xF800, 0x07E0, 0x001F},
      {16, false, 0x7C00, 0x03E0, 0x001F},
      {24, true, 0xFF0000, 0xFF00, 0xFF},
      {32, true, 0xFF0000, 0xFF00, 0xFF},
  };
  for (const Case& c : cases) {
    // Set before the surface is made, since the masks checked below belong to a surface created
    // under this layout.
    ddstub::Set16BitLayout565(c.b565);
    IDirectDrawSurface* p = Make(3, 2, c.nBpp);
    DDSURFACEDESC d = {};
    d.dwSize = sizeof(d);
    ASSERT_EQ(p->GetSurfaceDesc(&d), DD_OK);
    EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, static_cast<DWORD>(c.nBpp));
    EXPECT_EQ(d.ddpfPixelFormat.dwRBitMask, c.r);
    EXPECT_EQ(d.ddpfPixelFormat.dwGBitMask, c.g);
    EXPECT_EQ(d.ddpfPixelFormat.dwBBitMask, c.b);
    // Three pixels take 6, 9 or 12 bytes, and the pitch has to be larger than that as well as a
    // multiple of 4. Code that steps rows by width times pixel size therefore goes wrong visibly.
    EXPECT_GT(d.lPitch, 3 * c.nBpp / 8);
    EXPECT_EQ(d.lPitch % 4, 0);
  }
}

TEST_F(DDStandInTest, LockWithAndWithoutRect) {
  IDirectDrawSurface* p = Make(8, 4, 32);
  DDSURFACEDESC whole = {}, part = {};
  whole.dwSize = part.dwSize = sizeof(DDSURFACEDESC);
  ASSERT_EQ(p->Lock(nullptr, &whole, DDLOCK_WAIT, nullptr), DD_OK);
  ASSERT_EQ(p->Unlock(nullptr), DD_OK);
  RECT r = {2, 1, 5, 3};
  ASSERT_EQ(p->Lock(&r, &part, DDLOCK_WAIT, nullptr), DD_OK);
  // The rectangle starts at column 2 of row 1, so its pointer is one pitch plus 2 * 4 bytes
  // further on. The address from the first lock is compared, not read.
  EXPECT_EQ(static_cast<BYTE*>(part.lpSurface), static_cast<BYTE*>(whole.lpSurface) + whole.lPitch + 8);
  // Blits wait for the lock to go.
  RECT all = {0, 0, 8, 4};
  DDBLTFX fx = {};
  fx.dwSize = sizeof(fx);
  EXPECT_EQ(p->Blt(&all, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACEBUSY);
  ASSERT_EQ(p->Unlock(nullptr), DD_OK);
  EXPECT_EQ(p->Unlock(nullptr), DDERR_NOTLOCKED);
  // The right edge 9 passes the width 8. The rectangle is refused as a whole, not clipped.
  RECT outside = {6, 0, 9, 2};
  EXPECT_EQ(p->Lock(&outside, &part, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
}

TEST_F(DDStandInTest, ColourFillAtEveryDepth) {
  for (int nBpp : {16, 24, 32}) {
    IDirectDrawSurface* p = Make(4, 3, nBpp);
    // Right and bottom edges are exclusive: this covers pixels (1,1) and (2,1). The neighbours
    // must still hold the 0 that a new surface starts with.
    RECT r = {1, 1, 3, 2};
    Fill(p, &r, 0x00ABCDEF);
    // The fill value is cut to the pixel size, so 16 bits keep CDEF.
    const DWORD want = nBpp == 16 ? 0xCDEF : 0xABCDEF;
    EXPECT_EQ(Px(p, 1, 1), want) << nBpp;
    EXPECT_EQ(Px(p, 2, 1), want) << nBpp;
    EXPECT_EQ(Px(p, 0, 1), 0u) << nBpp;
    EXPECT_EQ(Px(p, 3, 1), 0u) << nBpp;
    EXPECT_EQ(Px(p, 1, 2), 0u) << nBpp;
    RECT bad = {3, 0, 5, 1};
    DDBLTFX fx = {};
    fx.dwSize = sizeof(fx);
    EXPECT_EQ(p->Blt(&bad, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_INVALIDRECT);
  }
}

TEST_F(DDStandInTest, SourceColourKey) {
  for (int nBpp : {16, 24, 32}) {
    IDirectDrawSurface* src = Make(2, 1, nBpp);
    IDirectDrawSurface* dst = Make(2, 1, nBpp);
    // At 16 bits this is stored as 0x00FF, and the wider key value must still match it.
    SetPx(src, 0, 0, 0x00FF00FF);
    SetPx(src, 1, 0, 0x00123456);
    Fill(dst, nullptr, 0x00000077);
    // On 32 bits the fourth byte is not part of the colour: the key still matches.
    DDCOLORKEY key = {nBpp == 32 ? 0xAAFF00FFu : 0x00FF00FFu, 0};
    // Low and high ends are equal, so the key is a single colour and not a range.
    key.dwColorSpaceHighValue = key.dwColorSpaceLowValue;
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(Px(dst, 0, 0), 0x77u) << nBpp;
    EXPECT_EQ(Px(dst, 1, 0), nBpp == 16 ? 0x3456u : 0x123456u) << nBpp;
    // Without the key flag the key pixel is copied; Blt keys only with DDBLT_KEYSRC.
    ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(Px(dst, 0, 0), nBpp == 16 ? 0xFFu : 0xFF00FFu) << nBpp;
    // Puts the background back, since the unkeyed copy has just overwritten the pixel that must
    // now be skipped.
    Fill(dst, nullptr, 0x77);
    ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Px(dst, 0, 0), 0x77u) << nBpp;
  }
}

TEST_F(DDStandInTest, WideKeyedCopy) {
  for (int nBpp : {16, 32}) {
    // 29 is 16 + 8 + 4 + 1, so the copy cannot be done in equal wide steps and leaves a tail.
    const int w = 29;
    IDirectDrawSurface* src = Make(w, 1, nBpp);
    IDirectDrawSurface* dst = Make(w, 1, nBpp);
    Fill(dst, nullptr, 0x55);
    // Keyed pixels scattered, in a whole block of them, and in the tail: every step width meets them.
    auto keyed = [](int x) { return x % 5 == 0 || (x >= 16 && x < 24) || x == 28; };
    // Unkeyed values run up to 0x100 + 28 = 0x11C, so none can equal the key 0x7E0 by chance, and
    // each tells which column it came from.
    for (int x = 0; x < w; ++x) SetPx(src, x, 0, keyed(x) ? 0x7E0u : static_cast<DWORD>(0x100 + x));
    DDCOLORKEY key = {0x7E0, 0x7E0};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    for (int x = 0; x < w; ++x) EXPECT_EQ(Px(dst, x, 0), keyed(x) ? 0x55u : static_cast<DWORD>(0x100 + x)) << nBpp << " " << x;
  }
}

TEST_F(DDStandInTest, MirrorAndStretch) {
  IDirectDrawSurface* src = Make(3, 2, 32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) SetPx(src, x, y, static_cast<DWORD>(10 * y + x));
  IDirectDrawSurface* dst = Make(6, 4, 32);
  DDBLTFX fx = {};
  fx.dwSize = sizeof(fx);
  struct Case {
    DWORD dwFx;
    DWORD want[2][3];
  } cases[] = {
      {0, {{0, 1, 2}, {10, 11, 12}}},
      {DDBLTFX_MIRRORLEFTRIGHT, {{2, 1, 0}, {12, 11, 10}}},
      {DDBLTFX_MIRRORUPDOWN, {{10, 11, 12}, {0, 1, 2}}},
      {DDBLTFX_MIRRORLEFTRIGHT | DDBLTFX_MIRRORUPDOWN, {{12, 11, 10}, {2, 1, 0}}},
  };
  for (const Case& c : cases) {
    fx.dwDDFX = c.dwFx;
    // The same 3 by 2 size as the source, so this part mirrors without stretching. Each case
    // rewrites the whole rectangle, which is why dst needs no clearing in between.
    RECT rd = {1, 1, 4, 3};
    ASSERT_EQ(dst->Blt(&rd, src, nullptr, DDBLT_DDFX | DDBLT_WAIT, &fx), DD_OK);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(Px(dst, 1 + x, 1 + y), c.want[y][x]) << c.dwFx << " " << x << "," << y;
  }
  // Twice the size: every source pixel becomes a 2x2 block.
  ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Px(dst, 0, 0), 0u);
  EXPECT_EQ(Px(dst, 1, 1), 0u);
  EXPECT_EQ(Px(dst, 2, 0), 1u);
  // The last pixel (5,3) maps back to (5 / 2, 3 / 2) = (2,1), whose value is 12.
  EXPECT_EQ(Px(dst, 5, 3), 12u);
}

TEST_F(DDStandInTest, BlitChecks) {
  IDirectDrawSurface* a = Make(4, 4, 32);
  IDirectDrawSurface* b = Make(4, 4, 16);
  // Blits do not convert between depths: a 16-bit source onto a 32-bit target is refused.
  EXPECT_EQ(a->BltFast(0, 0, b, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDPIXELFORMAT);
  IDirectDrawSurface* c = Make(2, 2, 32);
  // A null source rectangle means all of a, 4 by 4, which does not fit into c.
  EXPECT_EQ(c->BltFast(1, 0, a, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
  RECT rs = {3, 3, 5, 5};
  EXPECT_EQ(c->BltFast(0, 0, a, &rs, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
  // An overlapping copy inside one surface reads the old pixels.
  for (int x = 0; x < 4; ++x) SetPx(a, x, 0, static_cast<DWORD>(x + 1));
  // Columns 0 to 2 move one to the right, so 1 2 3 4 becomes 1 1 2 3. Copying pixel by pixel from
  // the left in place would smear it to 1 1 1 1.
  RECT row = {0, 0, 3, 1};
  ASSERT_EQ(a->BltFast(1, 0, a, &row, DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(Px(a, 0, 0), 1u);
  EXPECT_EQ(Px(a, 1, 0), 1u);
  EXPECT_EQ(Px(a, 2, 0), 2u);
  EXPECT_EQ(Px(a, 3, 0), 3u);
  DDSURFACEDESC bad = {};
  bad.dwSize = sizeof(bad);
  bad.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  // 100000 * 100000 is 10^10 pixels, already beyond 32 bits. A size computed in a DWORD would wrap
  // to something smaller and the creation might succeed.
  bad.dwWidth = 100000;
  bad.dwHeight = 100000;
  IDirectDrawSurface* p = nullptr;
  EXPECT_NE(m_pDD->CreateSurface(&bad, &p, nullptr), DD_OK);
  EXPECT_EQ(p, nullptr);
  bad.dwWidth = bad.dwHeight = 4;
  // System and video memory exclude each other, so asking for both is an error even at a harmless
  // size.
  bad.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY;
  EXPECT_EQ(m_pDD->CreateSurface(&bad, &p, nullptr), DDERR_INVALIDCAPS);
}

TEST_F(DDStandInTest, MemoryClassSwitch) {
  IDirectDrawSurface* a = Make(2, 2, 32);
  // The switch affects surfaces created afterwards: a keeps reporting system memory, b reports
  // video memory, and c gets the system memory it names explicitly.
  ddstub::SetReportVideoMemory(true);
  IDirectDrawSurface* b = Make(2, 2, 32);
  IDirectDrawSurface* c = Make(2, 2, 32, DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN);
  DDSCAPS caps;
  a->GetCaps(&caps);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_SYSTEMMEMORY);
  b->GetCaps(&caps);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_VIDEOMEMORY);
  EXPECT_FALSE(caps.dwCaps & DDSCAPS_SYSTEMMEMORY);
  c->GetCaps(&caps);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_SYSTEMMEMORY);
}

TEST_F(DDStandInTest, SurfaceLossAndRestore) {
  IDirectDrawSurface* a = Make(2, 2, 32);
  IDirectDrawSurface* b = Make(2, 2, 32);
  SetPx(a, 0, 0, 5);
  ddstub::LoseSurface(a);
  DDSURFACEDESC d = {};
  d.dwSize = sizeof(d);
  EXPECT_EQ(a->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(a->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
  // A lost surface fails a blit from either side, as the source here and as the target below,
  // while b itself stays usable.
  EXPECT_EQ(b->BltFast(0, 0, a, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
  EXPECT_EQ(a->BltFast(0, 0, b, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
  EXPECT_EQ(b->IsLost(), DD_OK);
  EXPECT_EQ(a->Restore(), DD_OK);
  EXPECT_EQ(a->IsLost(), DD_OK);
  // The memory is back, the content is not.
  EXPECT_EQ(Px(a, 0, 0), 0u);
  ddstub::LoseAllSurfaces();
  EXPECT_EQ(b->IsLost(), DDERR_SURFACELOST);
  // A surface made in another display depth cannot come back.
  ASSERT_EQ(m_pDD->SetDisplayMode(1024, 768, 16, 0, 0), DD_OK);
  // Depth 0 takes the 16 bits of the current mode. After the switch to 32 bits this surface cannot
  // be restored, while b, made with 32 bits, can.
  IDirectDrawSurface* c = Make(2, 2, 0);
  ASSERT_EQ(m_pDD->SetDisplayMode(1024, 768, 32, 0, 0), DD_OK);
  EXPECT_EQ(c->Restore(), DDERR_WRONGMODE);
  EXPECT_EQ(b->Restore(), DD_OK);
}

TEST_F(DDStandInTest, FlipChainSwapsBuffersAndPresents) {
  ASSERT_EQ(m_pDD->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  EXPECT_TRUE(fenplat::IsPresentFullScreen());
  DDSURFACEDESC d = {};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  d.dwBackBufferCount = 2;
  IDirectDrawSurface* pFront = nullptr;
  ASSERT_EQ(m_pDD->CreateSurface(&d, &pFront, nullptr), DD_OK);
  // Handed to the fixture at once, so that a later fatal failure in this test still releases the
  // front.
  m_surfaces.push_back(pFront);
  IDirectDrawSurface* pSecond = nullptr;
  EXPECT_EQ(m_pDD->CreateSurface(&d, &pSecond, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
  DDSCAPS caps = {DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* b1 = nullptr;
  ASSERT_EQ(pFront->GetAttachedSurface(&caps, &b1), DD_OK);
  // Starting from the first back buffer with no caps asked for, the call returns the next surface
  // in the chain.
  caps.dwCaps = 0;
  IDirectDrawSurface* b2 = nullptr;
  ASSERT_EQ(b1->GetAttachedSurface(&caps, &b2), DD_OK);
  EXPECT_NE(b1, b2);
  SetPx(pFront, 0, 0, 1);
  SetPx(b1, 0, 0, 2);
  SetPx(b2, 0, 0, 3);
  // Taken after the pixel writes, so whatever those did to the count plays no part in the
  // differences below.
  const int n = fenplat::GetPresentCount();
  ASSERT_EQ(pFront->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(fenplat::GetPresentCount(), n + 1);
  // The contents move forward through the chain while the pointers keep their roles: 1 2 3 in
  // front, b1, b2 becomes 2 3 1.
  EXPECT_EQ(Px(pFront, 0, 0), 2u);
  EXPECT_EQ(Px(b1, 0, 0), 3u);
  EXPECT_EQ(Px(b2, 0, 0), 1u);
  // A flip has to start at the front of the chain.
  EXPECT_EQ(b1->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
  // Every blit onto the front presents; blits elsewhere do not.
  ASSERT_EQ(b1->BltFast(0, 0, b2, nullptr, DDBLTFAST_WAIT), DD_OK);
  // The front was also locked by Px since the flip, so an unchanged count shows that reading it
  // does not present either.
  EXPECT_EQ(fenplat::GetPresentCount(), n + 1);
  ASSERT_EQ(pFront->BltFast(0, 0, b2, nullptr, DDBLTFAST_WAIT), DD_OK);
  Fill(pFront, nullptr, 0);
  EXPECT_EQ(fenplat::GetPresentCount(), n + 3);
  // GetAttachedSurface handed out references of its own, separate from the front's, and TearDown
  // knows nothing of them.
  b1->Release();
  b2->Release();
}

TEST(DDConvertTest, ViewToXrgb) {
  // Index 0 is black, so a converter reading the wrong index or row cannot produce the expected
  // 10, 20, 30.
  const PALETTEENTRY pal[2] = {{0, 0, 0, 0}, {10, 20, 30, 0}};
  struct Case {
    int nBpp;
    DWORD r, g, b;
    DWORD dwPixel;
    uint32_t want;
  } cases[] = {
      {16, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0xFFFFFFFF},
      {16, 0xF800, 0x07E0, 0x001F, 0x0821, 0xFF080408},  // one step of each channel
      {16, 0xF800, 0x07E0, 0x001F, 0xF800, 0xFFFF0000},
      {16, 0x7C00, 0x03E0, 0x001F, 0x7FFF, 0xFFFFFFFF},
      {16, 0x7C00, 0x03E0, 0x001F, 0x03E0, 0xFF00FF00},
      {16, 0x7C00, 0x03E0, 0x001F, 0x4210, 0xFF848484},
      {24, 0xFF0000, 0xFF00, 0xFF, 0x123456, 0xFF123456},
      {32, 0xFF0000, 0xFF00, 0xFF, 0x00123456, 0xFF123456},
      {32, 0xFF0000, 0xFF00, 0xFF, 0xAA123456, 0xFF123456},
      {8, 0, 0, 0, 1, 0xFF0A141E},
  };
  for (const Case& c : cases) {
    // Two rows of 8 bytes, with the pixel in the second. The rectangle below begins at row 1, so
    // ignoring either the pitch or the top edge would read the zeros of the first row.
    BYTE bits[2 * 8] = {};
    std::memcpy(bits + 8, &c.dwPixel, static_cast<size_t>(c.nBpp / 8));  // second row
    ddstub::PixelView v;
    v.pBits = bits;
    v.nWidth = 1;
    v.nHeight = 2;
    v.nPitch = 8;
    v.nBpp = c.nBpp;
    v.dwRMask = c.r;
    v.dwGMask = c.g;
    v.dwBMask = c.b;
    v.pPalette = c.nBpp == 8 ? pal : nullptr;
    uint32_t out = 0;
    ASSERT_TRUE(fenplat::ConvertViewToXrgb(v, RECT{0, 1, 1, 2}, &out, 1));
    EXPECT_EQ(out, c.want) << c.nBpp << " " << std::hex << c.dwPixel;
  }
  ddstub::PixelView v;
  uint32_t out;
  // A view left at its defaults, with no pixels behind it, is refused.
  EXPECT_FALSE(fenplat::ConvertViewToXrgb(v, RECT{0, 0, 1, 1}, &out, 1));
}

TEST_F(DDStandInTest, PrimaryPngDump) {
  // The primary is created without a width or height, so this mode decides its size, and the PNG
  // is expected to be 64 by 32.
  ASSERT_EQ(m_pDD->SetDisplayMode(64, 32, 16, 0, 0), DD_OK);
  DDSURFACEDESC d = {};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface* pPrimary = nullptr;
  ASSERT_EQ(m_pDD->CreateSurface(&d, &pPrimary, nullptr), DD_OK);
  m_surfaces.push_back(pPrimary);
  RECT r = {0, 0, 32, 32};
  // Red in the 5-6-5 layout, over the left half only. The right half stays black, so the file also
  // shows where the pixels ended up.
  Fill(pPrimary, &r, 0xF800);
  fentest::ScopedTempDir tmp("ddraw_test");
  ASSERT_TRUE(tmp.Ok());
  const std::string path = tmp.File("primary.png");
  ASSERT_TRUE(fenplat::SavePrimaryAsPng(path.c_str()));
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  // Chosen before PNG_IMAGE_SIZE, which works out the buffer from the format: three bytes per
  // pixel here.
  image.format = PNG_FORMAT_RGB;
  EXPECT_EQ(image.width, 64u);
  EXPECT_EQ(image.height, 32u);
  std::vector<BYTE> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
  // Red byte of column 40 in the last row, which lies in the unfilled right half.
  EXPECT_EQ(rgb[(31 * 64 + 40) * 3], 0);
  EXPECT_FALSE(fenplat::SavePrimaryAsPng(tmp.File("no/such/dir/x.png").c_str()));
}

// Same-size copies at every depth: plain, keyed and mirrored each way, for widths that end in every
// step of the vector paths, from a sub-rectangle of the source.
TEST_F(DDStandInTest, CopiesAtEveryDepthWidthMirrorAndKey) {
  // Indexed by 1 to 4; entry 0 is a filler.
  const DWORD kKeys[] = {0, 0x5A, 0x7E0, 0xFF00FF, 0xFF00FF};  // by bytes per pixel
  for (int nBpp : {8, 16, 24, 32}) {
    const int nBytes = nBpp / 8;
    // The bits that count as colour. A 32-bit pixel is compared on its low 24 bits.
    const DWORD dwMask = nBytes == 4 ? 0xFFFFFF : (nBytes == 3 ? 0xFFFFFF : (1u << nBpp) - 1);
    const DWORD dwKey = kKeys[nBytes];
    // The bits that are stored. The 4-byte case is separate because shifting a 32-bit value by 32
    // is undefined.
    const DWORD dwBytes = nBytes == 4 ? 0xFFFFFFFFu : (1u << (8 * nBytes)) - 1;
    for (int w : {1, 7, 8, 15, 29, 64, 67}) {
      const int h = 3, sw = w + 5;  // the copy takes columns 2 .. w + 1 of a wider source
      IDirectDrawSurface* src = Make(sw, h + 1, nBpp);
      IDirectDrawSurface* dst = Make(w + 4, h + 2, nBpp);
      // Keyed pixels alone, in runs and at the ends; the fourth byte of 32-bit pixels varies too.
      auto keyed = [](int x, int y) { return (x + y) % 5 == 0 || (x >= 10 && x < 27) || x == 2; };
      auto value = [&](int x, int y) {
        const DWORD v =
            keyed(x, y) ? dwKey : (0x10203u * static_cast<DWORD>(x + 1) + 0x9F1u * static_cast<DWORD>(y));
        // An unkeyed pixel that happens to equal the key gets its lowest bit flipped, so keyed()
        // alone decides what is transparent. At 32 bits odd columns also set bit 24, in keyed
        // pixels too, and the key comparison must ignore it.
        return ((v & dwMask) == dwKey && !keyed(x, y) ? v ^ 1 : v) | (nBytes == 4 ? (x & 1u) << 24 : 0);
      };
      std::vector<DWORD> s(static_cast<size_t>(sw) * (h + 1));
      for (int y = 0; y < h + 1; ++y)
        for (int x = 0; x < sw; ++x)
          SetPx(src, x, y, s[static_cast<size_t>(y) * sw + x] = value(x, y) & dwBytes);
      for (DWORD dwFx : {0u, DWORD{DDBLTFX_MIRRORLEFTRIGHT}, DWORD{DDBLTFX_MIRRORUPDOWN},
                         DWORD{DDBLTFX_MIRRORLEFTRIGHT | DDBLTFX_MIRRORUPDOWN}})
        for (bool bKey : {false, true}) {
          Fill(dst, nullptr, 0x33);
          DDCOLORKEY ck = {dwKey, dwKey};
          // Set in the unkeyed passes too, which shows that a key on the surface does nothing
          // until the blit asks for it.
          ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);
          DDBLTFX fx = {};
          fx.dwSize = sizeof(fx);
          fx.dwDDFX = dwFx;
          // The target keeps a border of two columns and one row on each side, where any write
          // past the rectangle would replace the 0x33.
          RECT rd = {2, 1, 2 + w, 1 + h}, rs = {2, 1, 2 + w, 1 + h};
          ASSERT_EQ(dst->Blt(&rd, src, &rs, DDBLT_WAIT | DDBLT_DDFX | (bKey ? DDBLT_KEYSRC : 0), &fx), DD_OK);
          for (int y = 0; y < h + 2; ++y)
            for (int x = 0; x < w + 4; ++x) {
              DWORD want = 0x33;
              if (x >= 2 && x < 2 + w && y >= 1 && y < 1 + h) {
                // Mirroring stays inside the source rectangle: with w = 7, target column 2 takes
                // source column 8 and column 8 takes column 2.
                const int sx = (dwFx & DDBLTFX_MIRRORLEFTRIGHT) ? 2 + w - 1 - (x - 2) : x;
                const int sy = (dwFx & DDBLTFX_MIRRORUPDOWN) ? 1 + h - 1 - (y - 1) : y;
                const DWORD v = s[static_cast<size_t>(sy) * sw + sx];
                // Copied pixels are expected whole, fourth byte included; skipped ones keep the
                // fill value.
                if (!bKey || (v & dwMask) != dwKey) want = v;
              }
              ASSERT_EQ(Px(dst, x, y), want) << nBpp << " bits, width " << w << ", fx " << dwFx << ", key "
                                             << bKey << " at " << x << "," << y;
            }
        }
    }
  }
}

}  // namespace
