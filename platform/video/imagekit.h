// The image kit: decodes PNG, JPEG, JPEG 2000, TGA and PCX data into 24-bit images and offers the
// few whole-image operations the image-meta scripts use.
//
// A kit image stores its rows bottom-up (row 0 is the bottom row), each row blue, green, red with a
// stride of (width * 3 + 3) & ~3 bytes, and an optional alpha plane of width bytes per row, also
// bottom-up. Coordinates given to the pixel accessors use the same bottom-up rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fenkit {

// Decoder choices for CKitImage::Decode.
enum : int {
  KIT_FORMAT_UNKNOWN = 0,
  KIT_FORMAT_PNG = 1,
  KIT_FORMAT_JPG = 2,
  KIT_FORMAT_JP2 = 3,  // JP2 file or raw code stream, told apart by the data
  KIT_FORMAT_TGA = 4,
  KIT_FORMAT_PCX = 5,
};

// Resample and rotate methods, by the numbers scripts use.
enum : int {
  KIT_IM_NEAREST_NEIGHBOUR = 1,
  KIT_IM_BILINEAR = 2,  // every other method number is sampled as bilinear
};

// What rotate and resample put where no source pixel lies.
enum : int {
  KIT_OM_COLOR = 1,
  KIT_OM_BACKGROUND = 2,
  KIT_OM_TRANSPARENT = 3,
  KIT_OM_WRAP = 4,
  KIT_OM_REPEAT = 5,
  KIT_OM_MIRROR = 6,
};

// Largest image the kit makes: keeps a lying header from asking for gigabytes.
constexpr int kKitMaxSide = 16384;
constexpr int64_t kKitMaxPixels = int64_t(1) << 25;

struct KITRGB {
  uint8_t r, g, b;
};

class CKitImage {
 public:
  CKitImage() = default;
  CKitImage(const CKitImage& other) { Copy(other); }
  CKitImage& operator=(const CKitImage& other) {
    if (this != &other) Copy(other);
    return *this;
  }
  CKitImage(CKitImage&&) noexcept = default;
  CKitImage& operator=(CKitImage&&) noexcept = default;

  // A black 24-bit image without alpha; false for sizes below 1 or beyond the limits.
  bool Create(int nWidth, int nHeight);
  void Destroy();
  bool Copy(const CKitImage& other);
  // Decodes a whole file held in memory; on failure the image is empty and GetLastError says why.
  bool Decode(const void* pData, size_t nSize, int nFormat);

  bool IsValid() const { return m_pBits != nullptr; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetBpp() const { return IsValid() ? 24 : 0; }
  size_t GetEffWidth() const { return m_nStride; }
  // Row nRow counted from the bottom; null when out of range.
  uint8_t* GetBits(int nRow = 0);
  const uint8_t* GetBits(int nRow = 0) const;
  const char* GetLastError() const { return m_sError.c_str(); }

  bool HasAlpha() const { return m_pAlpha != nullptr; }
  // Gives the image an alpha plane filled with nValue (replacing any it had).
  bool AlphaCreate(uint8_t nValue = 255);
  void AlphaDelete() { m_pAlpha.reset(); }
  uint8_t* GetAlphaBits() { return m_pAlpha.get(); }
  const uint8_t* GetAlphaBits() const { return m_pAlpha.get(); }

  bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }
  // Outside the image: black, alpha 0, and the setters do nothing.
  KITRGB GetPixel(int x, int y) const;
  void SetPixel(int x, int y, KITRGB c);
  uint8_t GetAlpha(int x, int y) const;
  void SetAlpha(int x, int y, uint8_t a);

  // Whole-image operations; each keeps the alpha plane in step with the colours.
  bool Flip();    // top to bottom
  bool Mirror();  // left to right
  bool RotateLeft();
  bool RotateRight();
  bool Rotate180();
  // bNoAveraging: when shrinking, sample instead of averaging the covered source pixels.
  bool Resample(int nWidth, int nHeight, int nMethod, int nOverflow, bool bNoAveraging);
  // Turns by fDegrees clockwise as seen on screen. bExact90: multiples of 90 degrees are turned
  // exactly; bKeepSize: the image keeps its size (corners are cut), else it grows to hold the turn.
  bool Rotate(double fDegrees, int nMethod, int nOverflow, KITRGB fill, bool bExact90, bool bKeepSize);
  // Brightness -255..255 is added; contrast -100..100 scales around 128.
  bool Light(int nBrightness, int nContrast);
  // fGamma 0.1..5.0; 1.0 leaves the image as it is.
  bool Gamma(double fGamma);

 private:
  bool Fail(const char* pszWhy);

  int m_nWidth = 0;
  int m_nHeight = 0;
  size_t m_nStride = 0;
  std::unique_ptr<uint8_t[]> m_pBits;
  std::unique_ptr<uint8_t[]> m_pAlpha;
  std::string m_sError;
};

// Unpacks PCX run-length data (a byte of 192 or more repeats the next byte (byte & 63) times)
// until nOutSize bytes are written. False when the data ends first or a run reaches past the end
// of the output; pnUsed receives the count of input bytes consumed.
bool PcxRleUnpack(const uint8_t* pSrc, size_t nSrcSize, uint8_t* pOut, size_t nOutSize, size_t* pnUsed = nullptr);

}  // namespace fenkit
