// The image loaders behind the surface makers and the reloading of a surface: BMP, PCX and PID
// decoded here, PNG, JPEG, JPEG 2000 and TGA through the image kit. Every header value is checked
// against the data before it is used.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/util/fenlog.h"
#include "platform/video/imagekit.h"
#include "engine/libs/DDrawMgr/imgload.h"
#include "platform/sys/winfile.h"
#include "platform/win/winres.h"

namespace {

// Loose image files larger than this are not images the game ships.
constexpr size_t kMaxImageFile = size_t(256) << 20;

// These are the smallest sizes at which the fixed header fields can be read; each parser compares
// the data length with its own before touching a byte. The BMP figure is a 14-byte file header
// plus a 40-byte information header.
constexpr size_t kBmpHeader = 54;
constexpr size_t kPcxHeader = 128;
constexpr size_t kPidHeader = 32;
constexpr size_t kPalBytes = 768;

// Bits of the flags word at offset 4 of a PID that this loader acts on; other bits are ignored.
constexpr DWORD kPidKey = 0x1;
constexpr DWORD kPidNoSysMem = 0x2;
constexpr DWORD kPidSysMem = 0x4;
constexpr DWORD kPidRunLength = 0x20;
constexpr DWORD kPidPalette = 0x80;

// Reading byte by byte works at any alignment. The top byte is made unsigned before its shift,
// since 128 or more shifted by 24 would not fit a signed int.
inline uint32_t Le32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
inline int Le16(const BYTE* p) { return p[0] | p[1] << 8; }

// Takes 64-bit values so that neither a negated height nor the product can overflow. Passing it
// also bounds the buffer sizes computed later from width and height.
bool SizeOk(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= fenkit::kKitMaxSide && h <= fenkit::kKitMaxSide && w * h <= fenkit::kKitMaxPixels;
}

// Reads 768 bytes, which the caller must have checked for.
void FromRgb(PALETTEENTRY* pOut, const BYTE* pRgb) {
  for (int i = 0; i < 256; ++i) pOut[i] = {pRgb[i * 3], pRgb[i * 3 + 1], pRgb[i * 3 + 2], 0};
}

bool ReadWholeFile(const char* pszName, std::vector<BYTE>* pOut) {
  FILE* f = fenplat::OpenFile(pszName, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long n = ok ? std::ftell(f) : -1;
  // An empty file, a failed ftell and an oversized file are all refused before the buffer grows.
  // The file is closed below on every one of these paths.
  ok = ok && n > 0 && size_t(n) <= kMaxImageFile && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    pOut->resize(size_t(n));
    // A short read is a failure, though the buffer has been resized by then, so its contents mean
    // nothing after false.
    ok = std::fread(pOut->data(), 1, pOut->size(), f) == pOut->size();
  }
  std::fclose(f);
  return ok;
}

// Looks at the text from the last dot, ignoring case, and returns 0 for a null name or an unknown
// extension. The two callers treat 0 differently: one tries a bitmap resource, the other leaves
// the surface alone.
int TypeFromName(const char* pszName) {
  const char* pszDot = pszName ? std::strrchr(pszName, '.') : nullptr;
  if (!pszDot) return 0;
  static const struct {
    const char* ext;
    int type;
  } kExts[] = {{".BMP", kImageBmp}, {".PCX", kImagePcx}, {".PID", kImagePid}, {".PNG", kImagePng},
               {".JPG", kImageJpg}, {".JP2", kImageJp2}, {".TGA", kImageTga}};
  for (const auto& e : kExts)
    if (strcasecmp(pszDot, e.ext) == 0) return e.type;
  const char* pszReg = GetRegisteredImageExt();
  // The comparison starts at the dot, so a registered extension has to include it. The built-in
  // ones are tried first and cannot be overridden.
  if (pszReg[0] && strcasecmp(pszDot, pszReg) == 0) return kImageRegistered;
  return 0;
}

// A bitmap resource is a packed 8-bit DIB (information header, 256-entry colour table, indices);
// with a file header in front it loads as a BMP file does, converted to the display's depth.
bool BitmapResourceAsFile(const char* pszName, std::vector<BYTE>* pOut) {
  if (!pszName || !*pszName) return false;
  HMODULE hModule = GetModuleHandleA(nullptr);
  HRSRC hRes = FindResourceA(hModule, pszName, RT_BITMAP);
  const BYTE* pDib = hRes ? static_cast<const BYTE*>(LockResource(LoadResource(hModule, hRes))) : nullptr;
  const size_t nSize = hRes ? SizeofResource(hModule, hRes) : 0;
  constexpr size_t kInfo = 40, kTable = 1024;
  // The lower bound makes the fixed header fields readable and keeps nSize - kTable from wrapping
  // below. The upper bound leaves room for the 14 bytes put in front, as the total is later passed
  // on as an int.
  if (!pDib || nSize < kInfo + kTable || nSize > size_t(INT32_MAX) - 14) return false;
  auto u32 = [](const BYTE* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; };
  const uint32_t nHeader = u32(pDib);
  const int nBits = pDib[14] | pDib[15] << 8;
  if (nHeader < kInfo || nHeader > nSize - kTable || nBits != 8) return false;
  // Both values count from the start of the new file. A 40-byte header puts the pixels at 14 + 40
  // + 1024 = 1078.
  const uint32_t nFile = uint32_t(14 + nSize), nPixels = uint32_t(14 + nHeader + kTable);
  // The bytes at offset 10 hold the pixel offset, stored low byte first, which is where Bmp reads
  // it back.
  const BYTE head[14] = {'B', 'M', BYTE(nFile), BYTE(nFile >> 8), BYTE(nFile >> 16), BYTE(nFile >> 24), 0, 0, 0, 0,
                         BYTE(nPixels), BYTE(nPixels >> 8), BYTE(nPixels >> 16), BYTE(nPixels >> 24)};
  pOut->assign(head, head + 14);
  pOut->insert(pOut->end(), pDib, pDib + nSize);
  return true;
}

// One load: the create form makes the surface at the image's size, the load form checks that the
// surface already has it.
class CImageLoad {
 public:
  // Serves a single load: Pid and FromKit may change m_dwCaps on the way. The surface is held by
  // reference and has to outlive this object.
  CImageLoad(CDirSurf& surf, CDDrawMgr* pMgr, bool bCreate, DWORD dwCaps, DWORD dwKey)
      : m_surf(surf), m_pMgr(pMgr), m_bCreate(bCreate), m_dwCaps(dwCaps), m_dwKey(dwKey) {}

  bool Run(const BYTE* p, size_t n, int nType) {
    // A stride left by an earlier load must not describe this image's rows.
    m_surf.SetSourceStride(0);
    if (!m_pMgr) return false;
    bool ok = false;
    switch (nType) {
      case kImageBmp: ok = Bmp(p, n); break;
      case kImagePcx: ok = Pcx(p, n); break;
      case kImagePid: ok = Pid(p, n); break;
      case kImageJpg: ok = Kit(p, n, fenkit::KIT_FORMAT_JPG, false); break;
      case kImagePng: ok = Kit(p, n, fenkit::KIT_FORMAT_PNG, g_bPngAlpha); break;
      case kImageJp2: ok = Kit(p, n, fenkit::KIT_FORMAT_JP2, g_bJp2Alpha); break;
      case kImageTga: ok = Kit(p, n, fenkit::KIT_FORMAT_TGA, false); break;
      case kImageRegistered: ok = Registered(p, n); break;
      // Here p is not file data but a pointer to a live CKitImage, and n is not used. The caller
      // must pass exactly that type.
      case kImageKit: ok = FromKit(*reinterpret_cast<const fenkit::CKitImage*>(p), g_bKitAlpha); break;
      default: DebugTrace("image type %d has no loader\n", nType);
    }
    // Failed loads come through here as well, so no stride outlives the image it described.
    m_surf.SetSourceStride(0);
    return ok;
  }

 private:
  // The depth is needed before the surface exists, to choose a palette. When creating, it is the
  // display's depth; when loading, that of the surface already there.
  int DisplayDepth() const { return m_bCreate ? m_pMgr->GetDisplayDepth() : m_surf.GetDepth(); }

  // The load form never resizes: any other image size fails and leaves the surface unchanged.
  // Parsers call this after their header and palette checks, so bad headers do not create
  // surfaces.
  bool Surface(int w, int h) {
    if (m_bCreate) return m_surf.CreateOfSize(m_pMgr, w, h, 0, m_dwCaps);
    return m_surf.IsValid() && m_surf.GetWidth() == w && m_surf.GetHeight() == h;
  }

  // The manager's conversion palette, or null when an 8-bit display has none.
  const PALETTEENTRY* ConvPalette() {
    return m_pMgr->HasConversionPalette() ? m_pMgr->GetConversionPalette() : nullptr;
  }

  bool Bmp(const BYTE* p, size_t n) {
    if (n < kBmpHeader) return false;
    int32_t w = int32_t(Le32(p + 18)), hRaw = int32_t(Le32(p + 22));
    int bits = Le16(p + 28);
    uint32_t off = Le32(p + 10), compression = Le32(p + 30);
    if ((bits != 8 && bits != 24) || compression != 0) return false;
    // A negative height is a top-down bitmap.
    bool topDown = hRaw < 0;
    // Widened before negating, because the most negative 32-bit height has no positive 32-bit
    // counterpart.
    int64_t h = topDown ? -int64_t(hRaw) : hRaw;
    if (!SizeOk(w, h)) return false;
    // Rows are padded to a multiple of four bytes. A 24-bit row 5 pixels wide needs 15 bytes and
    // takes (120 + 31) / 32 * 4 = 16.
    size_t stride = ((size_t(w) * bits + 31) / 32) * 4;
    // Dividing the remaining bytes by the stride avoids a product that could overflow. The offset
    // is tested first so that n - off cannot wrap.
    if (off > n || (n - off) / stride < size_t(h)) return false;
    int depth = DisplayDepth();
    PALETTEENTRY pal[256];
    const PALETTEENTRY* pPal = nullptr;
    // Equal depths copy rows untouched and need no palette. Going down to 8 bits uses the
    // manager's palette, while going up from 8 bits uses the file's own colours.
    if (bits != depth) {
      if (depth == 8) {
        if (!(pPal = ConvPalette())) return false;
      } else if (bits == 8) {
        if (n < kBmpHeader + 1024) return false;
        for (int i = 0; i < 256; ++i) {
          // Colour table entries are four bytes in the order blue, green, red, unused, so the
          // first and third are swapped for the palette entry.
          const BYTE* q = p + kBmpHeader + i * 4;
          pal[i] = {q[2], q[1], q[0], 0};
        }
        pPal = pal;
      }
    }
    if (!Surface(w, int(h))) return false;
    // Tells the row readers how far apart the file's rows are. Without it a padded row, such as 15
    // bytes stored in 16, would shift each following row.
    m_surf.SetSourceStride(int(stride));
    int orient = topDown ? kRowsTopDown : kRowsBottomUp;
    if (bits == m_surf.GetDepth()) return m_surf.CopyRows(p + off, orient);
    return ConvertPixels(m_surf, p + off, bits, pPal, orient, kBytesBgr);
  }

  bool Pcx(const BYTE* p, size_t n) {
    if (n < kPcxHeader) return false;
    int xmin = Le16(p + 4), ymin = Le16(p + 6), xmax = Le16(p + 8), ymax = Le16(p + 10), planes = p[65];
    if (planes != 1 && planes != 3) return false;
    // The header gives inclusive corners, hence the added one: 0 through 319 is 320 wide. Reversed
    // corners come out as zero or less and are refused by SizeOk.
    int w = xmax - xmin + 1, h = ymax - ymin + 1;
    if (!SizeOk(w, h)) return false;
    int bits = planes == 1 ? 8 : 24, depth = DisplayDepth();
    PALETTEENTRY pal[256];
    const PALETTEENTRY* pPal = nullptr;
    if (bits != depth) {
      if (depth == 8) {
        if (!(pPal = ConvPalette())) return false;
      } else if (bits == 8) {
        if (n < kPcxHeader + kPalBytes) return false;
        // The 8-bit palette sits in the last 768 bytes of the data, so it is found from the end
        // and not from the header.
        FromRgb(pal, p + n - kPalBytes);
        pPal = pal;
      }
    }
    if (!Surface(w, h)) return false;
    const BYTE* data = p + kPcxHeader;
    size_t size = n - kPcxHeader;
    // With equal depths the decoder writes straight into the surface. Otherwise the image is first
    // unpacked into a temporary buffer and then converted.
    if (bits == m_surf.GetDepth()) return bits == 8 ? DecodePcx8(m_surf, data, size) : DecodePcx24Direct(m_surf, data, size);
    // A failed allocation gives null here and so an ordinary false instead of an exception. The
    // width is widened first so the product is computed in size_t.
    std::unique_ptr<BYTE[]> buf(new (std::nothrow) BYTE[size_t(w) * h * (bits / 8)]);
    if (!buf) return false;
    if (!(bits == 8 ? DecodePcxRle(buf.get(), data, size, w, h) : DecodePcx24(buf.get(), data, size, w, h))) return false;
    return ConvertPixels(m_surf, buf.get(), bits, pPal, kRowsTopDown, kBytesRgb);
  }

  bool Pid(const BYTE* p, size_t n) {
    if (n < kPidHeader) return false;
    DWORD flags = Le32(p + 4);
    int32_t w = int32_t(Le32(p + 8)), h = int32_t(Le32(p + 12));
    // Run-length PIDs are held by their frames as run-length images, never as surfaces.
    if (flags & kPidRunLength) return false;
    if (w % 4 != 0 || !SizeOk(w, h)) return false;
    // This has to happen before Surface, since the flags are only read when the surface is
    // created. If both bits are set, system memory wins.
    if (flags & kPidSysMem) m_dwCaps = (m_dwCaps & ~DDSCAPS_VIDEOMEMORY) | DDSCAPS_SYSTEMMEMORY;
    else if (flags & kPidNoSysMem) m_dwCaps &= ~DDSCAPS_SYSTEMMEMORY;
    // Lowered by 768 when a palette is appended, so its bytes are not decoded as pixels. The
    // length check made there also keeps dataEnd - kPidHeader from wrapping.
    size_t dataEnd = n;
    PALETTEENTRY pal[256];
    const PALETTEENTRY* pPal = nullptr;
    if (flags & kPidPalette) {
      // The palette is the last 768 bytes; the pixel data ends before it.
      if (n < kPidHeader + kPalBytes) return false;
      FromRgb(pal, p + n - kPalBytes);
      pPal = pal;
      dataEnd = n - kPalBytes;
    } else if (DisplayDepth() != 8) {
      // Without a palette of its own, the image can only be shown at higher depths through the
      // manager's palette. On an 8-bit surface the indices are stored as they are.
      if (!(pPal = ConvPalette())) return false;
    }
    if (!Surface(w, h)) return false;
    const BYTE* data = p + kPidHeader;
    size_t size = dataEnd - kPidHeader;
    bool ok;
    if (m_surf.GetDepth() == 8) {
      ok = DecodePcx8(m_surf, data, size);
    } else {
      std::unique_ptr<BYTE[]> buf(new (std::nothrow) BYTE[size_t(w) * h]);
      ok = buf && DecodePcxRle(buf.get(), data, size, w, h) &&
           ConvertPixels(m_surf, buf.get(), 8, pPal, kRowsTopDown, kBytesRgb);
    }
    // The key is set only after the pixels have been decoded, and only when the file asks for it.
    // The other formats never use m_dwKey.
    if (ok && (flags & kPidKey)) m_surf.SetColorKey(m_dwKey);
    return ok;
  }

  bool Kit(const BYTE* p, size_t n, int nFormat, bool bAlpha) {
    fenkit::CKitImage img;
    if (!img.Decode(p, n, nFormat)) {
      DebugTrace("image decoding failed: %s\n", img.GetLastError());
      return false;
    }
    return FromKit(img, bAlpha);
  }

  // The decoder takes its length as an int, so larger data is refused. Alpha is always wanted
  // here, whereas the PNG and JPEG 2000 paths follow their global switches.
  bool Registered(const BYTE* p, size_t n) {
    CKilnImageDecoder* pDecoder = GetRegisteredImageDecoder();
    if (!pDecoder || n > size_t(INT32_MAX)) return false;
    fenkit::CKitImage img;
    if (!pDecoder->Decode(&img, p, int(n))) return false;
    return FromKit(img, true);
  }

  // Common end of all kit formats. Only 24-bit images are accepted, with any alpha held apart from
  // the colours.
  bool FromKit(const fenkit::CKitImage& img, bool bAlpha) {
    if (!img.IsValid() || img.GetBpp() != 24) return false;
    int w = img.GetWidth(), h = img.GetHeight(), depth = DisplayDepth();
    const PALETTEENTRY* pPal = nullptr;
    if (depth == 8 && !(pPal = ConvPalette())) return false;
    bool mask = bAlpha && img.HasAlpha();
    // A masked image is drawn in software, so it lives in system memory.
    if (mask) m_dwCaps = (m_dwCaps & ~DDSCAPS_VIDEOMEMORY) | DDSCAPS_SYSTEMMEMORY;
    if (!Surface(w, h)) return false;
    m_surf.SetSourceStride(int(img.GetEffWidth()));
    bool ok = m_surf.GetDepth() == 24 ? m_surf.CopyRows(img.GetBits(0), kRowsBottomUp)
                                      : ConvertPixels(m_surf, img.GetBits(0), 24, pPal, kRowsBottomUp, kBytesBgr);
    if (!ok || !mask) return ok;
    // A reloaded surface may already have a mask, which is then reused. Every byte is overwritten
    // below, so the fill value does not show.
    if (!m_surf.GetAlphaMask() && !m_surf.CreateAlphaMask(0)) return false;
    BYTE* pMask = m_surf.GetAlphaMask();
    // The alpha rows are stored bottom row first and the mask top row first, so they are turned
    // over: with 4 rows, mask row 0 comes from alpha row 3.
    for (int y = 0; y < h; ++y) std::memcpy(pMask + size_t(y) * w, img.GetAlphaBits() + size_t(h - 1 - y) * w, size_t(w));
    return true;
  }

  CDirSurf& m_surf;
  CDDrawMgr* m_pMgr;
  bool m_bCreate;
  DWORD m_dwCaps;
  DWORD m_dwKey;
};

}  // namespace

// For kImageKit the pointer is the image object, and nSize must still be positive although the
// loader ignores it.
bool CDirSurf::CreateFromImage(CDDrawMgr* pMgr, const void* pData, int nType, int nSize, DWORD dwCaps,
                               DWORD dwColorKey) {
  if (!pData || nSize <= 0) return false;
  return CImageLoad(*this, pMgr, true, dwCaps, dwColorKey).Run(static_cast<const BYTE*>(pData), size_t(nSize), nType);
}

// Reloads into the existing surface. The capability flags are passed as zero because they only
// matter when a surface is created.
bool CDirSurf::LoadMemory(CDDrawMgr* pMgr, const void* pData, int nType, int nSize, DWORD dwColorKey) {
  if (!pData || nSize <= 0) return false;
  return CImageLoad(*this, pMgr, false, 0, dwColorKey).Run(static_cast<const BYTE*>(pData), size_t(nSize), nType);
}

bool CDirSurf::CreateFromImageFile(CDDrawMgr* pMgr, const char* pszName, DWORD dwCaps, DWORD dwColorKey) {
  int nType = TypeFromName(pszName);
  std::vector<BYTE> data;
  if (nType == 0) {
    // Names without a known extension are bitmap resources of the program.
    if (!BitmapResourceAsFile(pszName, &data)) {
      DebugTrace("no bitmap resource named %s\n", pszName ? pszName : "");
      return false;
    }
    nType = kImageBmp;
  } else if (!ReadWholeFile(pszName, &data) || data.size() > size_t(INT32_MAX)) {
    return false;
  }
  // The cast cannot lose bits: both ways of filling the buffer have limited its size to what an
  // int holds.
  return CreateFromImage(pMgr, data.data(), nType, int(data.size()), dwCaps, dwColorKey);
}

// Unlike CreateFromImageFile it never looks for a bitmap resource. A known extension whose file
// cannot be read is a failure, and the surface is then not touched.
bool CDirSurf::LoadFile(CDDrawMgr* pMgr, const char* pszName, DWORD dwColorKey) {
  int nType = TypeFromName(pszName);
  if (nType == 0) return true;  // nothing of a known kind to load: the surface stays as it is
  std::vector<BYTE> data;
  if (!ReadWholeFile(pszName, &data) || data.size() > size_t(INT32_MAX)) return false;
  return LoadMemory(pMgr, data.data(), nType, int(data.size()), dwColorKey);
}
