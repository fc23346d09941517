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

// kind=person and kind=bubble (personpicture.cpp).
bool BuildPersonPicture(const CFenInfo& recipe, const CContentSettings& settings, std::vector<BYTE>& out,
                        std::string& sError);
bool BuildBubblePicture(const CFenInfo& recipe, const CContentSettings& settings, std::vector<BYTE>& out,
                        std::string& sError);

// kind=portrait (portrait.cpp).
bool BuildPortrait(const CFenInfo& recipe, const CContentSettings& settings, std::vector<BYTE>& out,
                   std::string& sError);

// kind=ring (ringpicture.cpp).
bool BuildRingPicture(const CFenInfo& recipe, const CContentSettings& settings, std::vector<BYTE>& out,
                      std::string& sError);

// A generator: a file NAME.gen (an info file with one [generate] section and a `kind`) makes
// several files, named by paths relative to the folder of the .gen file; it may read further
// description files of that folder (dot-files, which are not packed themselves).
struct CGeneratedFile {
  std::string sPath;
  std::vector<BYTE> bytes;
};
struct CGeneratorKind {
  const char* pszName;
  bool (*pfnBuild)(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings& settings,
                   std::vector<CGeneratedFile>& out, std::string& sError);
};
const std::vector<CGeneratorKind>& GetGeneratorKinds();

// kind=towns (towngen.cpp): the lot files, layout files, level files and map pictures of the
// levels, from the map and level descriptions it names.
bool BuildTowns(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings& settings,
                std::vector<CGeneratedFile>& out, std::string& sError);

// kind=townhouses (townhouses.cpp): every picture of the town's buildings; kind=townicons
// (townicons.cpp): the small pictures, fonts and animations over the lots.
bool BuildTownHouses(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings& settings,
                     std::vector<CGeneratedFile>& out, std::string& sError);
bool BuildTownIcons(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings& settings,
                    std::vector<CGeneratedFile>& out, std::string& sError);
// kind=lotmenus: the buttons and plate pictures of the menus of a built lot.
bool BuildLotMenuPictures(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings& settings,
                          std::vector<CGeneratedFile>& out, std::string& sError);

// kind=barmenus (barmenupictures.cpp): the buttons, plate pictures, meters and goal boxes of the
// bar's menus.
bool BuildBarMenuPictures(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings& settings,
                          std::vector<CGeneratedFile>& out, std::string& sError);
// kind=playscreen (playscreen.cpp): the play screen's picture and its page buttons.
bool BuildPlayScreen(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings& settings,
                     std::vector<CGeneratedFile>& out, std::string& sError);
// kind=mailpictures (mailpictures.cpp): the mail dialog's envelopes and letters, and the rain and
// snow pictures.
bool BuildMailPictures(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings& settings,
                       std::vector<CGeneratedFile>& out, std::string& sError);
// kind=tippictures (tippictures.cpp): the arrows, tip boxes, tip sign, talk test panel and
// level-end pictures of the tutorial and the tips.
bool BuildTipPictures(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings& settings,
                      std::vector<CGeneratedFile>& out, std::string& sError);
// kind=frontend (frontendgen.cpp): the title screen, its lot files and the dialogs' pictures.
bool BuildFrontend(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings& settings,
                   std::vector<CGeneratedFile>& out, std::string& sError);

// kind=signart (signart.cpp): the pictures of the top bar, the level signs and their celebrations.
bool BuildSignArt(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings& settings,
                  std::vector<CGeneratedFile>& out, std::string& sError);

// kind=scoresart (scoresart.cpp): the scores screen's board, headers, buttons and logo.
bool BuildScoresArt(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings& settings,
                    std::vector<CGeneratedFile>& out, std::string& sError);
// The description file a generator names with `layout` (a file of its own folder), read into info.
bool ReadGeneratorLayout(const CFenInfo& gen, const std::string& sSourceDir, CFenInfo& info, std::string& sError);

// kind=campaign (campaigngen.cpp): the globe's maps, pins and layouts, the endless map and the
// level dialog's pictures.
bool BuildCampaign(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings& settings,
                   std::vector<CGeneratedFile>& out, std::string& sError);

// An RGB picture (3 bytes a pixel, rows top down) as a PNG.
bool EncodeRgbPng(const BYTE* pRgb, int nWidth, int nHeight, std::vector<BYTE>& out);
// An RGBA picture (4 bytes a pixel, rows top down) as a PNG.
bool EncodeRgbaPng(const BYTE* pRgba, int nWidth, int nHeight, std::vector<BYTE>& out);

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
  // Runs the generator of a .gen text whose description files lie in sSourceDir.
  bool BuildGenerated(const std::string& sGenText, const std::string& sSourceDir, std::vector<CGeneratedFile>& out);

  const std::string& GetError() const { return m_sError; }

 private:
  bool BuildDir(const std::string& sSource, const std::string& sOutput, std::vector<std::string>& made);
  bool Emit(const std::string& sOut, const std::vector<BYTE>& bytes, std::vector<std::string>& made);

  CContentSettings m_Settings;
  std::string m_sError;
};
