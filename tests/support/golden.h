// Golden files: what a test draws or writes, compared with the copy kept in tests/golden/<suite>/.
// A missing or different golden fails. FEN_UPDATE_GOLDENS=1 (scripts/update-goldens.sh) writes the
// goldens from the current output instead; look at the diff before committing it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/video/ddraw.h"

namespace fenkit {
class CKitImage;
}

namespace fentest {

// 8-bit RGB pixels, top row first.
struct RgbImage {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<uint8_t> rgb;
};

// False (and an empty image) when the view cannot be read.
bool ImageOfView(const ddstub::PixelView& view, RgbImage* pOut);
// The rectangle (left, top) of the given size out of an image, clipped to it.
RgbImage CropImage(const RgbImage& img, int nLeft, int nTop, int nWidth, int nHeight);
// What the primary surface shows now; an empty image when it cannot be read.
RgbImage ImageOfScreen();
// The kit keeps its rows bottom up; the image comes out top row first.
RgbImage ImageOfKit(const fenkit::CKitImage& img);

// Compares with tests/golden/<suite>/<name>.png; on a difference the drawing is written beside the
// build's other outputs (golden-out/) so it can be looked at.
::testing::AssertionResult MatchesGoldenImage(const std::string& sSuite, const std::string& sName, const RgbImage& img);
// Compares with tests/golden/<suite>/<name>.txt, byte for byte.
::testing::AssertionResult MatchesGoldenText(const std::string& sSuite, const std::string& sName, const std::string& sText);

bool UpdatingGoldens();

// The comparisons themselves, with a given golden file and a place for the output on a difference.
::testing::AssertionResult CompareWithGoldenImage(const std::filesystem::path& golden,
                                                  const std::filesystem::path& out, const RgbImage& img);
::testing::AssertionResult CompareWithGoldenText(const std::filesystem::path& golden,
                                                 const std::filesystem::path& out, const std::string& sText);

// Reads a PNG as 8-bit RGB without the program's own image code.
bool ReadPngRgb(const std::string& sPath, RgbImage* pOut);

}  // namespace fentest
