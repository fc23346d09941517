/*
 * Turns screen surfaces, kit pictures and text into plain data and compares them exactly with
 * stored files. Pixels from any source become a tightly packed RgbImage, top row first. The
 * Matches functions only work out paths; the Compare functions read the golden, decide, and then
 * pass, rewrite the golden under the update switch, or save the output elsewhere and fail with the
 * first difference. Reading comes before writing, and only the update branch writes a golden. The
 * switch is read from the environment at each comparison and nothing is kept between calls.
 */
#include "tests/support/golden.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/video/ddpresent.h"
#include "platform/video/imagekit.h"

namespace fs = std::filesystem;

namespace fentest {

namespace {

// The root is a macro fixed at compile time, so goldens come from the source tree wherever the
// test is started. The extension brings its own dot.
fs::path GoldenPath(const std::string& sSuite, const std::string& sName, const char* pszExt) {
  return fs::path(FEN_SOURCE_DIR) / "tests" / "golden" / sSuite / (sName + pszExt);
}

// Same layout as the goldens but under the build folder, so output from a failed test does not
// land among them.
fs::path OutPath(const std::string& sSuite, const std::string& sName, const char* pszExt) {
  return fs::path(FEN_BINARY_DIR) / "golden-out" / sSuite / (sName + pszExt);
}

bool WritePngRgb(const fs::path& path, const RgbImage& img) {
  std::error_code ec;
  // The overload with an error code does not throw. If the folder cannot be made, writing the file
  // fails and the result reports it.
  fs::create_directories(path.parent_path(), ec);
  png_image image;
  // The libpng image calls need the struct zeroed and its version set before use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(img.nWidth);
  image.height = static_cast<png_uint_32>(img.nHeight);
  image.format = PNG_FORMAT_RGB;
  // The row stride is nWidth * 3, so the pixels must be packed without padding. The 0 says that no
  // conversion to 8 bits is wanted.
  const bool bOk = png_image_write_to_file(&image, path.c_str(), 0, img.rgb.data(), img.nWidth * 3, nullptr);
  png_image_free(&image);
  return bOk;
}

bool WriteText(const fs::path& path, const std::string& s) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream f(path, std::ios::binary);
  f << s;
  // Flushing here brings a late write error, such as a full disk, into the result; the destructor
  // would swallow it.
  return static_cast<bool>(f.flush());
}

bool ReadText(const fs::path& path, std::string* pOut) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  // Stream buffer iterators take every byte, white space included. An empty file gives true and an
  // empty string, so it is not confused with a missing one.
  pOut->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

::testing::AssertionResult Updated(const fs::path& golden, bool bWritten) {
  if (!bWritten) return ::testing::AssertionFailure() << "could not write " << golden;
  // Compare functions call this only for a golden that differed, so an update run lists just the
  // files it changed.
  std::printf("golden written: %s\n", golden.c_str());
  return ::testing::AssertionSuccess();
}

const char* kHowToUpdate = "; if the change is meant, run scripts/update-goldens.sh and look at the diff";

}  // namespace

bool UpdatingGoldens() {
  const char* p = std::getenv("FEN_UPDATE_GOLDENS");
  // Only the exact value "1" switches updating on; unset, empty or "true" leave it off.
  return p && std::strcmp(p, "1") == 0;
}

bool ReadPngRgb(const std::string& sPath, RgbImage* pOut) {
  *pOut = RgbImage();
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, sPath.c_str())) return false;
  // Set after the header is read and before the size is computed: it makes libpng convert whatever
  // the file holds to 8-bit RGB, and PNG_IMAGE_SIZE depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  // The result is filled only once decoding has succeeded, so a failure leaves the caller an empty
  // image.
  pOut->nWidth = static_cast<int>(image.width);
  pOut->nHeight = static_cast<int>(image.height);
  pOut->rgb = std::move(rgb);
  return true;
}

RgbImage ImageOfScreen() {
  ddstub::PixelView view;
  RgbImage img;
  if (!ddstub::GetPrimaryView(&view) || !ImageOfView(view, &img)) img = RgbImage();
  return img;
}

bool ImageOfView(const ddstub::PixelView& view, RgbImage* pOut) {
  *pOut = RgbImage();
  if (view.nWidth <= 0 || view.nHeight <= 0) return false;
  // The cast comes before the multiplication so that the product is formed in size_t and not in
  // int.
  std::vector<uint32_t> xrgb(static_cast<size_t>(view.nWidth) * view.nHeight);
  // Going through 32-bit pixels first keeps this function independent of the surface's own pixel
  // format.
  if (!fenplat::ConvertViewToXrgb(view, RECT{0, 0, view.nWidth, view.nHeight}, xrgb.data(), view.nWidth))
    return false;
  pOut->nWidth = view.nWidth;
  pOut->nHeight = view.nHeight;
  pOut->rgb.resize(xrgb.size() * 3);
  for (size_t i = 0; i < xrgb.size(); ++i) {
    // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00123456 is stored as 12,
    // 34, 56.
    pOut->rgb[i * 3] = static_cast<uint8_t>(xrgb[i] >> 16);
    pOut->rgb[i * 3 + 1] = static_cast<uint8_t>(xrgb[i] >> 8);
    pOut->rgb[i * 3 + 2] = static_cast<uint8_t>(xrgb[i]);
  }
  return true;
}

RgbImage CropImage(const RgbImage& img, int nLeft, int nTop, int nWidth, int nHeight) {
  RgbImage out;
  // The corner is clamped first, then the size to what remains beyond it. In an image 10 wide,
  // left 8 and width 5 give 2 columns; a left of 10 or more gives none.
  const int l = std::clamp(nLeft, 0, img.nWidth), t = std::clamp(nTop, 0, img.nHeight);
  out.nWidth = std::clamp(nWidth, 0, img.nWidth - l);
  out.nHeight = std::clamp(nHeight, 0, img.nHeight - t);
  for (int y = t; y < t + out.nHeight; ++y) {
    const auto row = img.rgb.begin() + (static_cast<size_t>(y) * img.nWidth + l) * 3;
    out.rgb.insert(out.rgb.end(), row, row + out.nWidth * 3);
  }
  return out;
}

RgbImage ImageOfKit(const fenkit::CKitImage& img) {
  RgbImage out;
  out.nWidth = img.GetWidth();
  out.nHeight = img.GetHeight();
  out.rgb.resize(static_cast<size_t>(out.nWidth) * out.nHeight * 3);
  for (int y = 0; y < out.nHeight; ++y)
    for (int x = 0; x < out.nWidth; ++x) {
      // The kit counts rows from the bottom, so with height 10 the output's row 0 reads its row 9.
      const fenkit::KITRGB c = img.GetPixel(x, out.nHeight - 1 - y);
      uint8_t* q = &out.rgb[(static_cast<size_t>(y) * out.nWidth + x) * 3];
      q[0] = c.r, q[1] = c.g, q[2] = c.b;
    }
  return out;
}

::testing::AssertionResult MatchesGoldenImage(const std::string& sSuite, const std::string& sName, const RgbImage& img) {
  return CompareWithGoldenImage(GoldenPath(sSuite, sName, ".png"), OutPath(sSuite, sName, ".png"), img);
}

::testing::AssertionResult MatchesGoldenText(const std::string& sSuite, const std::string& sName, const std::string& sText) {
  return CompareWithGoldenText(GoldenPath(sSuite, sName, ".txt"), OutPath(sSuite, sName, ".txt"), sText);
}

::testing::AssertionResult CompareWithGoldenImage(const fs::path& golden, const fs::path& out, const RgbImage& img) {
  // Checked before the update switch, so an empty drawing can never become a golden. The divisions
  // by the width and the pixel loop below also rely on it.
  if (img.nWidth <= 0 || img.nHeight <= 0 || img.rgb.size() != static_cast<size_t>(img.nWidth) * img.nHeight * 3)
    return ::testing::AssertionFailure() << golden << ": nothing was drawn to compare";
  RgbImage want;
  const bool bHave = ReadPngRgb(golden.string(), &want);
  const bool bSame = bHave && want.nWidth == img.nWidth && want.nHeight == img.nHeight && want.rgb == img.rgb;
  // A golden that already matches is not written again in update mode.
  if (UpdatingGoldens()) return bSame ? ::testing::AssertionSuccess() : Updated(golden, WritePngRgb(golden, img));
  if (bSame) return ::testing::AssertionSuccess();
  // The result is not checked because the comparison fails either way.
  WritePngRgb(out, img);
  auto fail = ::testing::AssertionFailure();
  if (!bHave) return fail << "golden " << golden << " is missing or unreadable (drawn: " << out << ")" << kHowToUpdate;
  // Sizes must agree before the loop, which uses one index for both buffers. Comparing byte counts
  // would not do: 5x4 and 4x5 have the same.
  if (want.nWidth != img.nWidth || want.nHeight != img.nHeight)
    return fail << golden << " is " << want.nWidth << "x" << want.nHeight << ", the drawing " << img.nWidth << "x"
                << img.nHeight << " (drawn: " << out << ")" << kHowToUpdate;
  size_t nDiff = 0, nFirst = 0;
  // Counts differing pixels, not bytes. The post-increment is 0 only at the first difference, so
  // nFirst keeps that pixel's index. At width 5, index 7 is x = 7 % 5 = 2 and y = 7 / 5 = 1.
  for (size_t i = 0; i < img.rgb.size(); i += 3)
    if (std::memcmp(&img.rgb[i], &want.rgb[i], 3) != 0 && nDiff++ == 0) nFirst = i / 3;
  const int x = static_cast<int>(nFirst % img.nWidth), y = static_cast<int>(nFirst / img.nWidth);
  const uint8_t* a = &img.rgb[nFirst * 3];
  const uint8_t* b = &want.rgb[nFirst * 3];
  char szFirst[96];
  std::snprintf(szFirst, sizeof szFirst, "first at (%d, %d): drawn %02X%02X%02X, golden %02X%02X%02X", x, y, a[0], a[1],
                a[2], b[0], b[1], b[2]);
  return fail << golden << ": " << nDiff << " pixels differ, " << szFirst << " (drawn: " << out << ")"
              << kHowToUpdate;
}

::testing::AssertionResult CompareWithGoldenText(const fs::path& golden, const fs::path& out, const std::string& sText) {
  std::string want;
  const bool bHave = ReadText(golden, &want);
  const bool bSame = bHave && want == sText;
  if (UpdatingGoldens()) return bSame ? ::testing::AssertionSuccess() : Updated(golden, WriteText(golden, sText));
  if (bSame) return ::testing::AssertionSuccess();
  WriteText(out, sText);
  auto fail = ::testing::AssertionFailure();
  if (!bHave) return fail << "golden " << golden << " is missing or unreadable (written: " << out << ")" << kHowToUpdate;
  size_t nAt = 0, nLine = 1;
  while (nAt < want.size() && nAt < sText.size() && want[nAt] == sText[nAt]) nLine += want[nAt++] == '\n';
  return fail << golden << " differs from line " << nLine << " on (written: " << out << ")" << kHowToUpdate;
}

}  // namespace fentest
