/*
 * Checks the display manager with its surfaces and palettes, the pixel layout and blend tables,
 * and the DirectDraw error text, on an in-memory DirectDraw whose modes and failures are set
 * through ddstub. The first four tests call free functions over shared state (layout, blend
 * tables, report settings) and open no display. The others work through a manager, mostly the one
 * that Open makes and the fixture keeps, so a test hands surfaces and palettes back to the manager
 * and does not delete them itself.
 */
#include <string>

#include "tests/engine/ddraw/ddtestutil.h"
#include "engine/libs/DDrawMgr/dirpal.h"
#include "platform/win/winres.h"
#include "tests/support/tempdir.h"

namespace {

TEST(PixelLayoutTest, ShiftsAndLossesFromMasks) {
  struct Case {
    DWORD r, g, b;
    // The shift is the position of a mask's lowest set bit and the loss is 8 minus its number of
    // bits: green 0x07E0 starts at bit 5 and has six bits, so shift 5 and loss 2. An empty mask
    // gives shift -1 and loss 8.
    DDPixelLayout want;
    bool b555, b565;
  } cases[] = {
      {0xF800, 0x07E0, 0x001F, {11, 5, 0, 3, 2, 3}, false, true},
      {0x7C00, 0x03E0, 0x001F, {10, 5, 0, 3, 3, 3}, true, false},
      {0xFF0000, 0x00FF00, 0x0000FF, {16, 8, 0, 0, 0, 0}, false, false},
      {0, 0x00FF00, 0x0000FF, {-1, 8, 0, 8, 0, 0}, false, false},
  };
  for (const Case& c : cases) {
    SetPixelLayoutFromMasks(c.r, c.g, c.b);
    const DDPixelLayout& l = GetPixelLayout();
    EXPECT_EQ(l.nRedShift, c.want.nRedShift) << std::hex << c.r;
    EXPECT_EQ(l.nGreenShift, c.want.nGreenShift);
    EXPECT_EQ(l.nBlueShift, c.want.nBlueShift);
    EXPECT_EQ(l.nRedLoss, c.want.nRedLoss);
    EXPECT_EQ(l.nGreenLoss, c.want.nGreenLoss);
    EXPECT_EQ(l.nBlueLoss, c.want.nBlueLoss);
    EXPECT_EQ(IsLayout555(), c.b555);
    EXPECT_EQ(IsLayout565(), c.b565);
  }
}

TEST(BlendTablesTest, EntriesInChannelPlace) {
  // The masks come first because the table entries are already shifted to the layout's channel
  // positions. BlendIndex takes a level from 0 to 32 and two values a and b, and the entry is (a *
  // level + b * (32 - level)) / 32, so level 32 gives a alone and level 0 gives b alone.
  SetPixelLayoutFromMasks(0xF800, 0x07E0, 0x001F);
  // 565 green is blended on its upper five bits and written with its low bit 0.
  EXPECT_EQ(GetBlendTable(0)[BlendIndex(32, 31, 0)], 31 << 11);
  EXPECT_EQ(GetBlendTable(1)[BlendIndex(32, 31, 0)], 31 << 6);
  EXPECT_EQ(GetBlendTable(2)[BlendIndex(0, 0, 17)], 17);
  EXPECT_EQ(GetBlendTable(2)[BlendIndex(16, 31, 0)], 15);  // (31 * 16) / 32
  EXPECT_EQ(GetBlendTable(2)[BlendIndex(8, 10, 20)], (10 * 8 + 20 * 24) / 32);
  // New masks must change the tables too: red moves from bit 11 to bit 10, and green, now five
  // bits wide, starts at bit 5.
  SetPixelLayoutFromMasks(0x7C00, 0x03E0, 0x001F);
  EXPECT_EQ(GetBlendTable(0)[BlendIndex(32, 31, 0)], 31 << 10);
  EXPECT_EQ(GetBlendTable(1)[BlendIndex(32, 31, 0)], 31 << 5);
}

TEST(DDErrorReportTest, NamesTextsAndForms) {
  struct Case {
    HRESULT hr;
    const char* pszLine;
  } cases[] = {
      {DD_OK, "DD_OK (0) - No error\n"},
      {DDERR_SURFACELOST, "DDERR_SURFACELOST (450) - No message\n"},
      {DDERR_GENERIC, "DDERR_GENERIC (16389) - Generic failure\n"},
      {DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS (87) - No message\n"},
      {static_cast<HRESULT>(0x8876FFFFu), "Unknown Error Code (65535) - Unknown Error Message\n"},
  };
  char sz[512];
  for (const Case& c : cases) {
    // The number in brackets is the low 16 bits of the HRESULT: DDERR_GENERIC is 0x80004005, and
    // 0x4005 is 16389.
    FormatDDError(sz, sizeof(sz), nullptr, 0, c.hr);
    EXPECT_STREQ(sz, c.pszLine);
  }
  FormatDDError(sz, sizeof(sz), "libs\\DDrawMgr\\Dirsurf", 12, DDERR_WASSTILLDRAWING);
  EXPECT_STREQ(sz,
               "libs\\DDrawMgr\\Dirsurf, line 12: DDERR_WASTILLDRAWING (540) - The previous Blt which is transfering "
               "information to or from this Surface is incomplete\n");
  // A file without a line gives the short form.
  FormatDDError(sz, sizeof(sz), "x", 0, DD_OK);
  EXPECT_STREQ(sz, "DD_OK (0) - No error\n");
}

TEST(DDErrorReportTest, CallbackSeesEveryReport) {
  struct Seen {
    int n = 0;
    HRESULT hr = 0;
  } seen;
  auto& s = GetDDErrorReportSettings();
  s.pfnCallback = [](void* p, const char*, int, HRESULT hr) {
    static_cast<Seen*>(p)->n++;
    static_cast<Seen*>(p)->hr = hr;
  };
  s.pCallbackContext = &seen;
  DDErrorReport("f", 1, DDERR_INVALIDRECT);
  // Writes the defaults back into the shared settings through the reference. Without it later
  // reports would still call back with a pointer to seen, which dies with this test. The next
  // report must not be counted, so n stays 1.
  s = DDErrorReportSettings();
  DDErrorReport("f", 1, DDERR_INVALIDRECT);
  EXPECT_EQ(seen.n, 1);
  EXPECT_EQ(seen.hr, DDERR_INVALIDRECT);
}

class DDrawMgrTest : public DisplayTest {};

TEST_F(DDrawMgrTest, InitWindowedKeepsDesktopMode) {
  // Set before Open, because Init reads the desktop mode. Zero width, height and depth ask for no
  // mode change, so display and desktop depth are both 32.
  ddstub::SetDesktopMode(1024, 768, 32);
  CDDrawMgr* pMgr = Open(32);
  EXPECT_EQ(pMgr->GetDisplayDepth(), 32);
  EXPECT_EQ(pMgr->GetDesktopDepth(), 32);
  EXPECT_TRUE(pMgr->IsWindowed());
  EXPECT_EQ(CDDrawMgr::GetCurrent(), pMgr);
  const auto& modes = pMgr->GetModeList();
  ASSERT_FALSE(modes.empty());
  // Comparing neighbours is enough to prove the whole list sorted by width, then height, then bit
  // count. Equal entries pass, because the last comparison allows them.
  for (size_t i = 1; i < modes.size(); ++i) {
    const auto& a = modes[i - 1];
    const auto& b = modes[i];
    bool bOrdered = a.dwWidth < b.dwWidth || (a.dwWidth == b.dwWidth && a.dwHeight < b.dwHeight) ||
                    (a.dwWidth == b.dwWidth && a.dwHeight == b.dwHeight &&
                     a.ddpfPixelFormat.dwRGBBitCount <= b.ddpfPixelFormat.dwRGBBitCount);
    EXPECT_TRUE(bOrdered) << i;
  }
  pMgr->Free(true);
  EXPECT_EQ(CDDrawMgr::GetCurrent(), nullptr);
  EXPECT_EQ(pMgr->GetDesktopDepth(), 0);
}

TEST_F(DDrawMgrTest, FullScreenModeAndRestore) {
  CDDrawMgr* pMgr = Open(16, false);
  EXPECT_EQ(pMgr->GetDisplayDepth(), 16);
  EXPECT_EQ(pMgr->GetDesktopDepth(), 32);
  EXPECT_TRUE(IsLayout555());
  EXPECT_FALSE(pMgr->IsWindowed());
  pMgr->Free(false);
  // Free without restoring keeps the 16-bit mode; a new manager sees it.
  CDDrawMgr other;
  ASSERT_TRUE(other.Init(FakeWindow(), nullptr, 0, 0, 0, DDSCL_NORMAL));
  EXPECT_EQ(other.GetDisplayDepth(), 16);
  // This manager began in the 16-bit mode, yet freeing it with true brings the 32-bit desktop
  // back, as the third manager sees.
  other.Free(true);
  CDDrawMgr third;
  ASSERT_TRUE(third.Init(FakeWindow(), nullptr, 0, 0, 0, DDSCL_NORMAL));
  EXPECT_EQ(third.GetDisplayDepth(), 32);
}

TEST_F(DDrawMgrTest, LastErrorKeepsTheFirst) {
  struct Case {
    ddstub::Call call;
    int nCode;
    // A width of 0 opens a windowed display; another value asks for 1024 x 768 x 16 full screen,
    // which the mode-change failures need in order to be reached.
    int nWidth;
    int nSkip;
  } cases[] = {
      {ddstub::Call::Create, kDDMgrErrCreate, 0, 0},
      {ddstub::Call::QueryInterface, kDDMgrErrQuery, 0, 0},
      {ddstub::Call::SetCooperativeLevel, kDDMgrErrCoopLevel, 0, 0},
      {ddstub::Call::SetDisplayMode, kDDMgrErrSetMode, 1024, 0},
      // The first read is the desktop's; the second follows the mode change.
      {ddstub::Call::GetDisplayMode, kDDMgrErrReadMode, 1024, 1},
  };
  for (const Case& c : cases) {
    CDDrawMgr mgr;
    ddstub::FailNext(c.call, DDERR_GENERIC, c.nSkip);
    EXPECT_FALSE(mgr.Init(FakeWindow(), nullptr, c.nWidth, c.nWidth ? 768 : 0, c.nWidth ? 16 : 0,
                          c.nWidth ? DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN : DDSCL_NORMAL));
    EXPECT_EQ(mgr.GetLastError(), c.nCode);
    // A later failure leaves the first code.
    mgr.Free(true);
    // This failure would set kDDMgrErrCreate if the code were overwritten. In the first row the
    // two codes are the same, so it is the other rows that prove the rule.
    ddstub::FailNext(ddstub::Call::Create, DDERR_GENERIC);
    EXPECT_FALSE(mgr.Init(FakeWindow(), nullptr, 0, 0, 0, DDSCL_NORMAL));
    EXPECT_EQ(mgr.GetLastError(), c.nCode);
  }
}

TEST_F(DDrawMgrTest, ChangeModeNeedsDisplay) {
  CDDrawMgr mgr;
  EXPECT_FALSE(mgr.ChangeMode(1024, 768, 16, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
  EXPECT_EQ(mgr.CreateSurface(8, 8, 0, 0, kNoColorKey), nullptr);
  CDDrawMgr* pMgr = Open(32);
  EXPECT_TRUE(pMgr->ChangeMode(1024, 768, 16, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
  EXPECT_EQ(pMgr->GetDisplayDepth(), 16);
  EXPECT_FALSE(pMgr->IsWindowed());
  // Zeros leave the mode alone and change only the cooperative level, so the depth remains 16 and
  // does not return to the desktop's 32.
  EXPECT_TRUE(pMgr->ChangeMode(0, 0, 0, DDSCL_NORMAL));
  EXPECT_EQ(pMgr->GetDisplayDepth(), 16);
}

TEST_F(DDrawMgrTest, RestoreSurfacesRunsTheHandler) {
  EXPECT_EQ(CDDrawMgr::RestoreSurfaces(), 0);
  static int s_nCalls = 0;
  s_nCalls = 0;
  CDDrawMgr::SetRestoreHandler([] { return ++s_nCalls; });
  EXPECT_EQ(CDDrawMgr::RestoreSurfaces(), 1);
  CDDrawMgr::SetRestoreHandler(nullptr);
  EXPECT_EQ(CDDrawMgr::RestoreSurfaces(), 0);
  EXPECT_EQ(s_nCalls, 1);
}

TEST_F(DDrawMgrTest, FreeKeepsHeldSurfacesSafe) {
  CDDrawMgr* pMgr = Open(32);
  CDirSurf* pSurf = pMgr->CreateSurface(16, 8, 0, 0, kNoColorKey);
  ASSERT_NE(pSurf, nullptr);
  EXPECT_TRUE(pSurf->IsValid());
  pMgr->Free(true);
  // The holder's pointer still names a live object, now without display memory.
  EXPECT_FALSE(pSurf->IsValid());
  EXPECT_EQ(pSurf->Lock(nullptr), nullptr);
  EXPECT_FALSE(pSurf->Fill(0));
  EXPECT_EQ(ddstub::GetLiveSurfaceCount(), 0);
  // Free does not delete the wrapper object: DeleteSurface must still work afterwards and take the
  // entry off the list.
  pMgr->DeleteSurface(pSurf);
  EXPECT_TRUE(pMgr->GetSurfaces().empty());
}

TEST_F(DDrawMgrTest, SurfaceMakers) {
  CDDrawMgr* pMgr = Open(32);
  CDirSurf* a = pMgr->CreateSurface(10, 6, 0, 0, 0x123456);
  ASSERT_NE(a, nullptr);
  // The kinds seen in these tests are 2 for a surface made off screen, 1 for the screen and 0 for
  // a wrapper around an attached back buffer.
  EXPECT_EQ(a->GetKind(), 2);
  EXPECT_EQ(a->GetDepth(), 32);
  EXPECT_EQ(a->GetRowBytes(), 40);
  EXPECT_EQ(a->GetSizeBytes(), 240);
  EXPECT_TRUE(a->HasColorKey());
  EXPECT_EQ(a->GetColorKey(), 0x123456u);
  // Locked rows carry padding, so code must step from row to row by the lock pitch and not by the
  // row size.
  EXPECT_GT(a->GetLockPitch(), a->GetRowBytes());
  CDirSurf* b = pMgr->CreateSurfaceSys(4, 4, 16, 0, kNoColorKey);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetDepth(), 16);
  EXPECT_TRUE(b->IsSystemMemory());
  EXPECT_FALSE(b->HasColorKey());
  EXPECT_EQ(pMgr->CreateSurface(0, 4, 0, 0, kNoColorKey), nullptr);
  EXPECT_EQ(pMgr->CreateSurfaceFromMemory("x", kImageBmp, 0, 0, kNoColorKey), nullptr);
  CDirSurf* pScreen = pMgr->CreateScreenSurface(0, 0, 0);
  ASSERT_NE(pScreen, nullptr);
  EXPECT_EQ(pScreen->GetKind(), 1);
  EXPECT_EQ(pScreen->GetWidth(), 1024);
  EXPECT_EQ(pMgr->GetSurfaces().size(), 3u);
  pMgr->DeleteSurface(b);
  EXPECT_EQ(pMgr->GetSurfaces().size(), 2u);
}

TEST_F(DDrawMgrTest, FlipChainAndBackBuffer) {
  CDDrawMgr* pMgr = Open(16);
  CDirSurf* pFront = pMgr->CreateFlipChain(1);
  ASSERT_NE(pFront, nullptr);
  EXPECT_EQ(pMgr->GetDisplayDepth(), 16);
  EXPECT_TRUE(IsLayout565());
  CDirSurf* pBack = pMgr->GetAttachedSurface(pFront, DDSCAPS_BACKBUFFER);
  ASSERT_NE(pBack, nullptr);
  EXPECT_TRUE(pBack->IsAttached());
  EXPECT_EQ(pBack->GetKind(), 0);
  EXPECT_TRUE(pBack->Fill(0xF800));
  const int nBefore = fenplat::GetPresentCount();
  // A flip swaps the two contents: the front now has the 0xF800 filled into the back buffer, the
  // back buffer has the front's old 0, and one present is counted.
  EXPECT_EQ(pFront->Flip(nullptr), DD_OK);
  EXPECT_EQ(fenplat::GetPresentCount(), nBefore + 1);
  EXPECT_EQ(GetPx(pFront, 5, 5), 0xF800u);
  EXPECT_EQ(GetPx(pBack, 5, 5), 0u);
  // The back buffer wrapper goes first, then the chain with the front.
  pMgr->DeleteSurface(pBack);
  pMgr->DeleteSurface(pFront);
  EXPECT_EQ(ddstub::GetLiveSurfaceCount(), 0);
}

TEST_F(DDrawMgrTest, BackBufferWrapperOwnsOnlyItsCopy) {
  // A system-memory copy needs both switches: surfaces reported as video memory here, and copies
  // enabled on the manager below.
  ddstub::SetReportVideoMemory(true);
  CDDrawMgr* pMgr = Open(32);
  pMgr->SetSysMemCopies(true);
  ASSERT_TRUE(pMgr->ChangeMode(1024, 768, 32, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
  CDirSurf* pFront = pMgr->CreateFlipChain(1);
  ASSERT_NE(pFront, nullptr);
  EXPECT_EQ(pFront->GetSecondary(), nullptr);  // never for the screen itself
  CDirSurf* pBack = pMgr->GetAttachedSurface(pFront, DDSCAPS_BACKBUFFER);
  ASSERT_NE(pBack, nullptr);
  ASSERT_NE(pBack->GetSecondary(), nullptr);
  // Front, back buffer and the back buffer's system-memory copy. Deleting the wrapper releases
  // just the copy, so 2 are left; the back buffer belongs to the chain and goes with the front.
  EXPECT_EQ(ddstub::GetLiveSurfaceCount(), 3);
  pMgr->DeleteSurface(pBack);
  EXPECT_EQ(ddstub::GetLiveSurfaceCount(), 2);  // the chain stays whole
  pMgr->DeleteSurface(pFront);
  EXPECT_EQ(ddstub::GetLiveSurfaceCount(), 0);
}

TEST_F(DDrawMgrTest, Palettes) {
  CDDrawMgr* pMgr = Open(32);
  BYTE rgb[768];
  for (int i = 0; i < 768; ++i) rgb[i] = static_cast<BYTE>(i);
  CDirPal* p = pMgr->CreatePaletteFromRGB(rgb, kDirPalCaps);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetEntries()[1].peRed, 3);
  EXPECT_EQ(p->GetEntries()[1].peBlue, 5);
  std::vector<BYTE> block(800, 7);
  // The palette is the last 768 bytes of a block, so in 800 bytes it starts at 32. Exactly 768
  // bytes is the smallest block taken; 767 gives null.
  block[800 - 768] = 99;
  CDirPal* q = pMgr->CreatePaletteFromMemory(block.data(), 800, kDirPalCaps);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->GetEntries()[0].peRed, 99);
  EXPECT_NE(pMgr->CreatePaletteFromMemory(block.data(), 768, kDirPalCaps), nullptr);
  EXPECT_EQ(pMgr->CreatePaletteFromMemory(block.data(), 767, kDirPalCaps), nullptr);
  // Overwrites ten entries at each end, 0 to 9 and 246 to 255, with the colours Windows reserves;
  // entry 100 between them keeps its 7.
  EXPECT_TRUE(q->GetSystemPalette());
  EXPECT_EQ(q->GetEntries()[0].peRed, 0);
  EXPECT_EQ(q->GetEntries()[255].peRed, 255);
  EXPECT_EQ(q->GetEntries()[100].peRed, 7);  // own colours between the reserved ends
  EXPECT_EQ(q->GetEntries()[9].peRed, 166);
  EXPECT_EQ(q->GetEntries()[246].peRed, 255);
  EXPECT_EQ(pMgr->GetPaletteCount(), 3u);
  pMgr->DeletePalette(p);
  EXPECT_EQ(pMgr->GetPaletteCount(), 2u);
}

TEST_F(DDrawMgrTest, PaletteFilesByExtension) {
  CDDrawMgr* pMgr = Open(32);
  fentest::ScopedTempDir tmp("ddpal_test");
  ASSERT_TRUE(tmp.Ok());
  const std::string dir = tmp.File("");
  // The PCX keeps its palette in the last 768 of 900 bytes, the BMP after 54 header bytes as 256
  // four-byte entries. The headers stay zero, so the extension picks the reader; a loader that
  // checked the headers would need real ones here.
  std::vector<BYTE> pal(768), pcx(900, 0), bmp(54 + 1024, 0);
  for (int i = 0; i < 768; ++i) pal[i] = static_cast<BYTE>(i / 3);
  for (int i = 0; i < 768; ++i) pcx[900 - 768 + i] = static_cast<BYTE>(255 - i / 3);
  for (int i = 0; i < 256; ++i) bmp[54 + i * 4] = static_cast<BYTE>(i), bmp[54 + i * 4 + 2] = 200;  // blue, red
  struct Case {
    const char* pszName;
    std::vector<BYTE>* pData;
    int nIndex;
    BYTE bRed, bBlue;
  } cases[] = {
      {"a.pal", &pal, 10, 10, 10},
      {"a.PCX", &pcx, 10, 245, 245},
      {"a.Bmp", &bmp, 10, 200, 10},
  };
  for (const Case& c : cases) {
    const std::string path = dir + c.pszName;
    // Binary mode matters: on Windows, text mode would write the value 10 as two bytes and shift
    // the colours after it.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(c.pData->data(), 1, c.pData->size(), f);
    std::fclose(f);
    CDirPal* p = pMgr->CreatePaletteFromFile(path.c_str(), kDirPalCaps);
    ASSERT_NE(p, nullptr) << c.pszName;
    EXPECT_EQ(p->GetEntries()[c.nIndex].peRed, c.bRed) << c.pszName;
    EXPECT_EQ(p->GetEntries()[c.nIndex].peBlue, c.bBlue) << c.pszName;
  }
  // Too short, unknown extension, no such file.
  const std::string shortPal = dir + "short.pal";
  FILE* f = std::fopen(shortPal.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(pal.data(), 1, 767, f);
  std::fclose(f);
  EXPECT_EQ(pMgr->CreatePaletteFromFile(shortPal.c_str(), kDirPalCaps), nullptr);
  EXPECT_EQ(pMgr->CreatePaletteFromFile("PALNAME", kDirPalCaps), nullptr);
  EXPECT_EQ(pMgr->CreatePaletteFromFile((dir + "none.pal").c_str(), kDirPalCaps), nullptr);
}

TEST_F(DDrawMgrTest, PalettesAndBitmapsBuiltIntoTheProgram) {
  CDDrawMgr* pMgr = Open(32);
  // Any name that is not a palette file names a "PALETTE" resource: 256 x red, green, blue.
  std::vector<BYTE> rgb(768);
  for (int i = 0; i < 768; ++i) rgb[i] = static_cast<BYTE>(i % 3 == 0 ? i / 3 : 9);
  ASSERT_TRUE(fenplat::RegisterResource("PALETTE", "TESTPAL", rgb.data(), rgb.size()));
  ASSERT_TRUE(fenplat::RegisterResource("PALETTE", "SHORTPAL", rgb.data(), 767));
  // Lower case finds TESTPAL, so the lookup of resource names ignores case.
  CDirPal* p = pMgr->CreatePaletteFromFile("testpal", kDirPalCaps);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetEntries()[77].peRed, 77);
  EXPECT_EQ(p->GetEntries()[77].peGreen, 9);
  EXPECT_EQ(pMgr->CreatePaletteFromFile("SHORTPAL", kDirPalCaps), nullptr);

  // A bitmap resource: a packed 8-bit DIB, 3 x 2, rows bottom up and padded to four bytes.
  std::vector<BYTE> dib(40 + 1024 + 8, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  // Header size 40, width 3 and a positive height 2, which marks the rows as bottom up; then one
  // plane and 8 bits per pixel.
  put32(0, 40);
  put32(4, 3);
  put32(8, 2);
  dib[12] = 1;
  dib[14] = 8;
  const BYTE colours[3][3] = {{10, 20, 30}, {200, 0, 0}, {0, 0, 250}};  // red, green, blue
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) dib[40 + i * 4 + (2 - c)] = colours[i][c];
  const BYTE bottom[3] = {0, 1, 2}, top[3] = {2, 2, 1};
  // The bottom row comes first in memory; the top row starts four bytes on, since 3 pixels are
  // padded to 4 bytes.
  for (int x = 0; x < 3; ++x) dib[40 + 1024 + x] = bottom[x], dib[40 + 1024 + 4 + x] = top[x];
  ASSERT_TRUE(fenplat::RegisterResource(RT_BITMAP, "TESTBMP", dib.data(), dib.size()));
  CDirSurf* s = pMgr->CreateSurfaceFromFile("TESTBMP", 0, kNoColorKey);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetWidth(), 3);
  EXPECT_EQ(s->GetHeight(), 2);
  EXPECT_EQ(s->GetDepth(), 32);
  EXPECT_EQ(GetPx(s, 0, 0), 0x0000FAu);  // the top row, converted to the display's colours
  EXPECT_EQ(GetPx(s, 2, 0), 0xC80000u);
  EXPECT_EQ(GetPx(s, 0, 1), 0x0A141Eu);
  // Only 8-bit bitmaps are taken; a missing one is no surface.
  dib[14] = 24;
  ASSERT_TRUE(fenplat::RegisterResource(RT_BITMAP, "DEEPBMP", dib.data(), dib.size()));
  EXPECT_EQ(pMgr->CreateSurfaceFromFile("DEEPBMP", 0, kNoColorKey), nullptr);
  EXPECT_EQ(pMgr->CreateSurfaceFromFile("NOBMP", 0, kNoColorKey), nullptr);
  // Registration outlives the fixture, whose TearDown does not undo it, so the names are taken out
  // here.
  for (const char* name : {"TESTBMP", "DEEPBMP"}) fenplat::UnregisterResource(RT_BITMAP, name);
  for (const char* name : {"TESTPAL", "SHORTPAL"}) fenplat::UnregisterResource("PALETTE", name);
}

}  // namespace
