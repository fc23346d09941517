// kind=townicons: the small pictures over the town's lots.
#include "engine/util/feninfo.h"
#include "tools/contentbuild/contentbuild.h"
#include "tools/contentbuild/townpaint.h"

using namespace townpaint;

std::vector<BYTE> townpaint::CycleAnimation(const std::string& sName, int nWaitMs, bool bOnce) {
  std::string text = "[recipe]\nkind=anim\nname=" + sName + "\n[step]\naction=next\nwait=" + std::to_string(nWaitMs) +
                     "\ncontinue=" + (bOnce ? "untillast\n[step]\naction=none\ncontinue=finish\n" : "next\n");
  CFenInfo recipe;
  std::vector<BYTE> out;
  std::string sError;
  if (!recipe.Load(text.data(), static_cast<int>(text.size()), nullptr) ||
      !BuildAniRecipe(recipe, CContentSettings{}, out, sError))
    out.clear();
  return out;
}

bool BuildTownIcons(const CFenInfo&, std::vector<CContentFile>&, std::string&) { return true; }
