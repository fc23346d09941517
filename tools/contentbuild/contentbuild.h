// The content builder: turns the sources under data/archive/ into the files the archive writer
// packs. Plain files are copied; a file NAME.EXT.recipe is a text recipe (info-file syntax, one
// [recipe] section with a `kind`) from which the builder makes NAME.EXT.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/windef.h"

class CFenInfo;

struct CContentSettings {
  std::string sFontDir;  // where the system's TrueType faces are
};

// One kind of recipe: makes the bytes of an item from its [recipe] section.
struct CRecipeKind {
  const char* pszName;
  bool (*pfnBuild)(const CFenInfo& recipe, const CContentSettings& settings, std::vector<BYTE>& out,
                   std::string& sError);
};

// Every recipe kind the builder knows; later kinds (pictures, sounds, animations) go here.
const std::vector<CRecipeKind>& GetRecipeKinds();

// kind=sound (soundrecipe.cpp).
bool BuildSoundRecipe(const CFenInfo& recipe, const CContentSettings& settings, std::vector<BYTE>& out,
                      std::string& sError);

// kind=anim (anirecipe.cpp).
bool BuildAniRecipe(const CFenInfo& recipe, const CContentSettings& settings, std::vector<BYTE>& out,
                    std::string& sError);

// kind=housebar (housepicture.cpp).
bool BuildHouseBarPicture(const CFenInfo& recipe, const CContentSettings& settings, std::vector<BYTE>& out,
                          std::string& sError);

// 8-bit RGB or RGBA rows, top first, as a PNG (pngencode.cpp).
bool EncodePngRows(const uint8_t* pPixels, int nWidth, int nHeight, bool bAlpha, std::vector<BYTE>& out);
// The number of a [recipe] key, or the default when it is missing.
int RecipeNumber(const CFenInfo& recipe, const char* pszKey, int nDefault);

// kind=barpicture (barpicture.cpp).
bool BuildBarPicture(const CFenInfo& recipe, const CContentSettings& settings, std::vector<BYTE>& out,
                     std::string& sError);

class CContentBuilder {
 public:
  explicit CContentBuilder(CContentSettings settings) : m_Settings(std::move(settings)) {}

  // Rebuilds the output folder from the source folder. Outputs are written only when their
  // bytes change, so that unchanged items keep their file times.
  bool Build(const std::string& sSourceDir, const std::string& sOutputDir);
  // Makes the bytes of one recipe text.
  bool BuildRecipe(const std::string& sRecipeText, std::vector<BYTE>& out);

  const std::string& GetError() const { return m_sError; }

 private:
  bool BuildDir(const std::string& sSource, const std::string& sOutput, std::vector<std::string>& made);

  CContentSettings m_Settings;
  std::string m_sError;
};
