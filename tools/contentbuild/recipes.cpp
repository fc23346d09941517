// The recipe kinds of the content builder.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "tools/contentbuild/contentbuild.h"
#include "engine/util/feninfo.h"

namespace {

// kind=font, file=NAME.ttf: a TrueType face of the system's font folder, packed as it is.
bool BuildFont(const CFenInfo& recipe, const CContentSettings& settings, std::vector<BYTE>& out,
               std::string& sError) {
  std::string sFile = recipe.GetStringWhere("recipe", nullptr, nullptr, "file", "", true);
  // Only a bare name is accepted, because it is joined to sFontDir below; a name with a slash
  // could lead to another folder.
  if (sFile.empty() || sFile.find('/') != std::string::npos) {
    sError = "a font recipe names one file of the font folder";
    return false;
  }
  std::string sPath = settings.sFontDir + "/" + sFile;
  std::ifstream in(sPath, std::ios::binary);
  if (!in) {
    sError = "cannot read " + sPath;
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  static const BYTE kTrueType[4] = {0, 1, 0, 0};
  // The length is tested first, so the comparison does not read past the end of a short file. On a
  // mismatch out still holds the bytes that were read.
  if (out.size() < 12 || !std::equal(kTrueType, kTrueType + 4, out.begin())) {
    sError = sPath + " is not a TrueType face";
    return false;
  }
  return true;
}

}  // namespace

// Maps the name of each recipe kind to the function that builds its single output. The table is
// made on the first call and lives until the program ends, so the returned reference stays valid.
const std::vector<CRecipeKind>& GetRecipeKinds() {
  static const std::vector<CRecipeKind> kinds = {
      {"font", BuildFont},
      {"sound", BuildSoundRecipe},
      {"anim", BuildAniRecipe},
      {"housebar", BuildHouseBarPicture},
      {"person", BuildPersonPicture},
      {"bubble", BuildBubblePicture},
      {"barpicture", BuildBarPicture},
      {"portrait", BuildPortrait},
      {"ring", BuildRingPicture},
  };
  return kinds;
}

// The same kind of table for generators. These have a different signature: as BuildPlayScreen
// shows, one call can add many files, each with its own path.
const std::vector<CGeneratorKind>& GetGeneratorKinds() {
  static const std::vector<CGeneratorKind> kinds = {
      {"towns", BuildTowns},
      {"townhouses", BuildTownHouses},
      {"townicons", BuildTownIcons},
      {"barmenus", BuildBarMenuPictures},
      {"playscreen", BuildPlayScreen},
      {"mailpictures", BuildMailPictures},
      {"tippictures", BuildTipPictures},
      {"frontend", BuildFrontend},
      {"lotmenus", BuildLotMenuPictures},
      {"signart", BuildSignArt},
      {"scoresart", BuildScoresArt},
  };
  return kinds;
}
