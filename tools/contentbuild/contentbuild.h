// The content builder: turns the sources under data/archive/ into the files the archive writer
// packs. Plain files are copied; a file NAME.EXT.recipe is a text recipe (info-file syntax, one
// [recipe] section with a `kind`) from which the builder makes NAME.EXT.
#pragma once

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

// One file of a picture set: its path from the recipe's folder ("maps/houses/normal/house3/frame0.png").
struct CContentFile {
  std::string sPath;
  std::vector<BYTE> bytes;
};

// A set recipe NAME.recipe (no extension before ".recipe") makes many files below its own folder;
// its pictures come in so many variants that one recipe per picture would hide the design.
struct CSetRecipeKind {
  const char* pszName;
  bool (*pfnBuild)(const CFenInfo& recipe, std::vector<CContentFile>& files, std::string& sError);
};
const std::vector<CSetRecipeKind>& GetSetRecipeKinds();

// kind=townhouses (townhouses.cpp); kind=townicons (townicons.cpp).
bool BuildTownHouses(const CFenInfo& recipe, std::vector<CContentFile>& files, std::string& sError);
bool BuildTownIcons(const CFenInfo& recipe, std::vector<CContentFile>& files, std::string& sError);

// kind=sound (soundrecipe.cpp).
bool BuildSoundRecipe(const CFenInfo& recipe, const CContentSettings& settings, std::vector<BYTE>& out,
                      std::string& sError);

// kind=anim (anirecipe.cpp).
bool BuildAniRecipe(const CFenInfo& recipe, const CContentSettings& settings, std::vector<BYTE>& out,
                    std::string& sError);

// kind=housebar (housepicture.cpp).
bool BuildHouseBarPicture(const CFenInfo& recipe, const CContentSettings& settings, std::vector<BYTE>& out,
                          std::string& sError);

class CContentBuilder {
 public:
  explicit CContentBuilder(CContentSettings settings) : m_Settings(std::move(settings)) {}

  // Rebuilds the output folder from the source folder. Outputs are written only when their
  // bytes change, so that unchanged items keep their file times.
  bool Build(const std::string& sSourceDir, const std::string& sOutputDir);
  // Makes the bytes of one recipe text.
  bool BuildRecipe(const std::string& sRecipeText, std::vector<BYTE>& out);
  // Makes the files of one set recipe text.
  bool BuildSetRecipe(const std::string& sRecipeText, std::vector<CContentFile>& files);

  const std::string& GetError() const { return m_sError; }

 private:
  bool BuildDir(const std::string& sSource, const std::string& sOutput, std::vector<std::string>& made);
  bool WriteSet(const std::string& sDir, const std::vector<CContentFile>& files, std::vector<std::string>& made);

  CContentSettings m_Settings;
  std::string m_sError;
};
