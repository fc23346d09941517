// The bar pictures of the building models: one 120 by 90 PNG per model, owner and upgrade option.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/contentbuild/contentbuild.h"

namespace {

// The kind is fixed here; params supplies the model, owner and option lines.
bool Build(const std::string& params, std::vector<BYTE>& out, std::string* pError = nullptr) {
  CContentBuilder builder(CContentSettings{});
  bool b = builder.BuildRecipe("[recipe]\nkind=housebar\n" + params, out);
  if (pError) *pError = builder.GetError();
  return b;
}

// Big-endian read without a bounds check; the size assertion in the test covers the offsets used.
uint32_t Be32(const std::vector<BYTE>& v, size_t at) {
  return uint32_t{v[at]} << 24 | uint32_t{v[at + 1]} << 16 | uint32_t{v[at + 2]} << 8 | v[at + 3];
}

TEST(HousePicture, EveryModelOwnerAndOptionHasItsOwnPicture) {
  std::vector<std::string> recipes;
  // 45 models with 2 owners give 90 recipes without an option.
  for (int m = 0; m < 45; ++m) {
    for (int owner : {0, 1})
      recipes.push_back("model=" + std::to_string(m) + "\nowner=" + std::to_string(owner) + "\n");
  }
  for (int m = 1; m <= 6; ++m) {
    // Model m owns options 9(m - 1) + 1 to 9m, sampled at the first, middle and last. Model 2
    // gives 10, 14 and 18. Six models, three options and two owners add 36 recipes, 126 in all.
    for (int o = (m - 1) * 9 + 1; o <= m * 9; o += 4) {
      for (int owner : {0, 1}) {
        recipes.push_back("model=" + std::to_string(m) + "\nowner=" + std::to_string(owner) +
                          "\noption=" + std::to_string(o) + "\n");
      }
    }
  }
  std::set<std::vector<BYTE>> seen;
  for (const std::string& r : recipes) {
    std::vector<BYTE> png, again;
    ASSERT_TRUE(Build(r, png)) << r;
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_EQ(Be32(png, 16), 120u) << r;  // IHDR width and height
    EXPECT_EQ(Be32(png, 20), 90u) << r;
    ASSERT_TRUE(Build(r, again));
    EXPECT_EQ(png, again) << "not repeatable: " << r;
    // insert reports false when the same bytes are already in the set, so each picture is compared
    // with all earlier ones.
    EXPECT_TRUE(seen.insert(png).second) << "same picture as another: " << r;
  }
}

TEST(HousePicture, BadRecipesSayWhy) {
  // Models run from 0 to 44, so 45 and -1 fall just outside. Option 55 lies beyond model 1's range
  // of 1 to 9.
  const char* const kBad[] = {
      "", "model=45\n", "model=-1\n", "model=7\noption=3\n", "model=1\noption=55\n", "model=2\noption=-1\n"};
  for (const char* r : kBad) {
    std::vector<BYTE> out;
    std::string error;
    EXPECT_FALSE(Build(r, out, &error)) << r;
    EXPECT_FALSE(error.empty()) << r;
  }
}

}  // namespace
