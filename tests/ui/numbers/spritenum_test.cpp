/*
 * Checks how numbers and times are laid out as rows of digit sprites around an anchor point. A
 * table gives each value with its flags and the glyph frames, centres and visibility expected of
 * it; Make builds the matching sprite and ExpectShows compares its children with the row. The
 * pictures are empty frames of known widths, created in SetUp before any number asks for them, so
 * positions follow from widths alone. The remaining tests cover changes after creation,
 * translucency and a missing image set.
 */
#include "ui/numbers/spritenum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/kilnseam.h"
#include "platform/sys/fenbackend.h"
#include "tests/support/seamengine.h"

namespace {

enum Kind { k32, k64, kTime };

// The three expectation lists run in parallel and need equal lengths, because ExpectShows indexes
// them all by the size of frames.
struct Case {
  const char* name;
  Kind kind;
  int64_t value;
  DWORD flags;
  int width;
  int spacing;
  // Frames 0 to 9 are the digits, 10 the suffix, 11 the thousands separator and 12 the prefix; 13
  // serves both as the minus sign and between the parts of a time.
  std::vector<int> frames;  // glyph frames of the shown characters, in order
  // Neighbouring centres differ by half of each width plus the spacing: a digit at 100 puts the
  // separator at 100 + 10 + 5 = 115 and the next digit at 115 + 5 + 10 = 130. Centring two digits
  // puts them at 90 and 110, while right alignment centres the last digit on the anchor.
  std::vector<int> xs;      // their centres
  // A hidden character still takes its room: 65000 ms reads 01:05, and with the leading zero
  // hidden the 1 stays at 120.
  const char* shown;        // '1' visible, '0' hidden, per character
};

// Glyphs are 20 pixels wide, the separator 10; the anchor is at x = 100.
const Case kCases[] = {
    {"thousands", k32, 1234567, kNumThousands, 0, 0, {1, 11, 2, 3, 4, 11, 5, 6, 7},
     {100, 115, 130, 150, 170, 185, 200, 220, 240}, "111111111"},
    {"negative stays plain", k32, -1234, kNumThousands, 0, 0, {13, 1, 2, 3, 4}, {100, 120, 140, 160, 180}, "11111"},
    {"fixed width keeps zeros", k32, 7, kNumFixedWidth, 3, 0, {0, 0, 7}, {100, 120, 140}, "111"},
    {"absolute with prefix", k32, -5, kNumAbsolute | kNumPrefix, 0, 0, {12, 5}, {100, 120}, "11"},
    {"suffix", k32, 3, kNumSuffix, 0, 0, {3, 10}, {100, 120}, "11"},
    {"centred", k32, 10, kNumCentred, 0, 0, {1, 0}, {90, 110}, "11"},
    {"right aligned", k32, 123, kNumRight, 0, 0, {1, 2, 3}, {60, 80, 100}, "111"},
    {"spacing", k32, 12, 0, 0, 4, {1, 2}, {100, 124}, "11"},
    {"zero shows", k32, 0, 0, 0, 0, {0}, {100}, "1"},
    {"all hidden", k32, 42, kNumHidden, 0, 0, {4, 2}, {100, 120}, "00"},
    {"time hides its leading zero", kTime, 65000, 0, 0, 0, {0, 1, 13, 0, 5}, {100, 120, 140, 160, 180}, "01111"},
    {"time keeps it with fixed width", kTime, 65000, kNumFixedWidth, 0, 0, {0, 1, 13, 0, 5},
     {100, 120, 140, 160, 180}, "11111"},
    {"time from an hour", kTime, 3725000, 0, 0, 0, {1, 13, 0, 2, 13, 0, 5}, {100, 120, 140, 160, 180, 200, 220},
     "1111111"},
    {"64-bit thousands", k64, 5000000000LL, kNumThousands, 0, 0, {5, 11, 0, 0, 0, 11, 0, 0, 0, 11, 0, 0, 0},
     {100, 115, 130, 150, 170, 185, 200, 220, 240, 255, 270, 290, 310}, "1111111111111"},
    {"64-bit negative has its sign", k64, -5, 0, 0, 0, {13, 5}, {100, 120}, "11"},
    {"only 18 characters", k64, -1234567890123456789LL, 0, 0, 0, {13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7},
     {100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300, 320, 340, 360, 380, 400, 420, 440},
     "111111111111111111"},
};

class SpriteNumTest : public SeamEngineTest {
 protected:
  void SetUp() override {
    SeamEngineTest::SetUp();
    CResourceSets* sets = g_KilnSeam.GetEngine()->GetImageSets();
    // Frame 11 is the narrow separator; the expected centres in the table depend on these widths.
    for (int i = 0; i <= 14; ++i) ASSERT_NE(sets->CreateEmptyFrame(i == 11 ? 10 : 20, 24, "TEST_DIGITS", i, true), nullptr);
  }
  CSpriteMgr* Mgr() { return g_KilnSeam.GetEngine()->GetSpriteMgr(); }
  static CSpriteNumBase* Make(const Case& c) {
    switch (c.kind) {
      case k64: return CSpriteNum64::Create(7, c.value, "TEST_DIGITS", 100, 50, 30, c.width, c.spacing, c.flags);
      case kTime:
        return CSpriteTimeNum::Create(7, static_cast<int>(c.value), "TEST_DIGITS", 100, 50, 30, c.width, c.spacing,
                                      c.flags);
      default:
        return CSpriteNum::Create(7, static_cast<int>(c.value), "TEST_DIGITS", 100, 50, 30, c.width, c.spacing,
                                  c.flags);
    }
  }
  // A failed ASSERT in here leaves only this helper, and the calling test carries on.
  static void ExpectShows(const CSpriteNumBase* num, const std::vector<int>& frames, const std::vector<int>& xs,
                          const char* shown, const char* name) {
    const auto& d = num->GetChildren();
    ASSERT_EQ(d.size(), static_cast<size_t>(kNumDigitSprites)) << name;
    for (size_t i = 0; i < d.size(); ++i) {
      const bool visible = !(d[i]->m_dwDrawFlags & kDrawHidden);
      // Children beyond the expected characters must exist but stay hidden.
      if (i >= frames.size()) {
        EXPECT_FALSE(visible) << name << " digit " << i;
        continue;
      }
      EXPECT_EQ(d[i]->GetFrameIndex(), frames[i]) << name << " digit " << i;
      EXPECT_EQ(d[i]->m_nX, xs[i]) << name << " digit " << i;
      EXPECT_EQ(d[i]->m_nY, 50) << name;
      EXPECT_EQ(d[i]->GetDepth(), 30) << name;
      EXPECT_EQ(visible, shown[i] == '1') << name << " digit " << i;
      EXPECT_EQ(d[i]->GetId(), kNumDigitGroup) << name;
    }
  }
};

TEST_F(SpriteNumTest, LaysOutGlyphsOnTheAnchor) {
  for (const Case& c : kCases) {
    CSpriteNumBase* num = Make(c);
    ASSERT_NE(num, nullptr) << c.name;
    EXPECT_EQ(num->GetId(), 7);
    ExpectShows(num, c.frames, c.xs, c.shown, c.name);
    // Marking and deleting clears this number away before the next case creates another with the
    // same id.
    num->AddFlags(kSprRemove);
    Mgr()->DeleteMarked();
  }
}

TEST_F(SpriteNumTest, OwnerPrefixFrameAndNewValuesShowFromTheNextFrame) {
  CSpriteNum* num = CSpriteNum::Create(7, -5, "TEST_DIGITS", 100, 50, 30, 0, 0, kNumAbsolute | kNumPrefix);
  ASSERT_NE(num, nullptr);
  num->m_nPrefixFrame = 14;
  num->SetValue(-42);
  // The setters alone change nothing on show: the old prefix and the 5 remain until the manager
  // updates.
  ExpectShows(num, {12, 5}, {100, 120}, "11", "before the frame");
  fenplat::AdvanceVirtualClock(20);
  Mgr()->Update(true);
  ExpectShows(num, {14, 4, 2}, {100, 120, 140}, "111", "after the frame");
}

TEST_F(SpriteNumTest, TranslucentDigits) {
  CSpriteNum* num = CSpriteNum::Create(7, 5, "TEST_DIGITS", 100, 50, 30, 0, 0, 0);
  ASSERT_NE(num, nullptr);
  num->SetDigitsTranslucent(true, 168);
  // This covers every child, including those hidden because the value 5 needs just one digit.
  for (const auto& d : num->GetChildren()) {
    EXPECT_TRUE(d->m_dwDrawFlags & kDrawTranslucent);
    EXPECT_EQ(d->m_bTransparency, 168);
  }
  num->SetDigitsTranslucent(false, 0);
  for (const auto& d : num->GetChildren()) EXPECT_FALSE(d->m_dwDrawFlags & kDrawTranslucent);
}

TEST_F(SpriteNumTest, MissingImageSetLeavesNothing) {
  const size_t before = Mgr()->GetCount();
  EXPECT_EQ(CSpriteNum::Create(7, 5, "NO_SUCH_DIGITS", 100, 50, 30, 0, 0, 0), nullptr);
  EXPECT_EQ(CSpriteNum64::Create(7, 5, "NO_SUCH_DIGITS", 100, 50, 30, 0, 0, 0), nullptr);
  EXPECT_EQ(CSpriteTimeNum::Create(7, 5, "NO_SUCH_DIGITS", 100, 50, 30, 0, 0, 0), nullptr);
  // A failed Create must also leave no sprite behind in the manager, so the count is compared as
  // well as the null results.
  EXPECT_EQ(Mgr()->GetCount(), before);
}

}  // namespace
