// The building models: one fixed record per model id 0..44 with every number the building rules
// use (prices, rents, the value, rent and appeal each upgrade part adds, the permit price, the
// costs of every job), the look-ups by id, the upgrade option ids and the picture boxes.
#pragma once

// Categories of the building models.
enum : int {
  kCategoryLot = 0,
  kCategoryHouse = 1,  // rental house
  kCategoryBusiness = 2,
  kCategoryShop = 3,
  kCategoryPark = 4,
  kCategoryService = 5,
  kCategoryHotel = 6,
  kCategoryFarm = 7,
};

// Model ids.
enum : int {
  kModelLot = 0,
  kModelBungalow = 1,
  kModelFarmhouse = 2,
  kModelTownhome = 3,
  kModelModern = 4,
  kModelMansion = 5,
  kModelPalace = 6,
  kModelBank = 7,
  kModelWorkshop = 8,
  kModelQuarry = 9,
  kModelChanceOffice = 10,
  kModelLibrary = 11,
  kModelWindmill = 12,
  kModelMuseum = 13,
  kModelIceRink = 14,
  kModelSurfShop = 15,
  kModelPub = 16,
  kModelMarina = 17,
  kModelMarketplace = 18,
  kModelRecycling = 19,
  kModelStoneMason = 20,
  kModelRefinery = 21,
  kModelBusinessCenter = 22,
  kModelPlayPark = 23,
  kModelPicnicPark = 24,
  kModelZenPark = 25,
  kModelFormalPark = 26,
  kModelCoffeeShop = 27,
  kModelFlorist = 28,
  kModelBookstore = 29,
  kModelCafe = 30,
  kModelWell = 31,
  kModelApothecary = 32,
  kModelParkPub = 33,  // the pub of the parks, distinct from model 16
  kModelGarden = 34,
  kModelTheatre = 35,
  kModelAbbey = 36,
  kModelInn = 37,
  kModelChalet = 38,
  kModelGrandHotel = 39,
  kModelTaxOffice = 40,
  kModelBlacksmith = 41,
  kModelCropFarm = 42,
  kModelLivestockFarm = 43,
  kModelCarpenter = 44,
  kNumHouseModels = 45,
};

// The jobs of a model's cost table, in table order. For parks the major repair is the cleaning.
enum : int {
  kJobCostRepairMinor = 0,
  kJobCostRepairMajor = 1,
  kJobCostParkClean = 1,
  kJobCostDemolish = 2,
  kJobCostConstruct = 3,
  kJobCostInspect = 4,
  kJobCostPaint = 5,
  kJobCostLandscape = 6,
  kJobCostRestore = 7,
  kJobCostHarvest = 8,
  kNumJobCosts = 9,
};

struct CJobCost {
  int m_nWorkers;
  int m_nSeconds;
  int m_nMaterials;
};

struct CHouseModel {
  static constexpr int kParts = 5;
  static constexpr int kTextSize = 64;

  int m_nCategory;
  char m_szNameKey[kTextSize];    // "FIS_HOUSE_NAME_" + key
  char m_szPluralKey[kTextSize];  // "FIS_HOUSE_NAME_PLURAL_" + key
  char m_szName[kTextSize];
  char m_szPlural[kTextSize];
  int m_nPrice;
  int m_aPartValue[kParts];
  int m_nRent;
  int m_aPartRent[kParts];
  int m_nAppeal;
  int m_aPartAppeal[kParts];
  int m_nPermitPrice;
  CJobCost m_aPartCost[kParts];
  // Applied per part by the upgrade-cost rule to a part's alternative options.
  int m_aWorkerAdjust[kParts];
  int m_aMaterialAdjust[kParts];
  CJobCost m_aJobCost[kNumJobCosts];

  // The name and plural from the text table where it has them (cut to 63 characters).
  bool Localise();
};

// The record of ids 0..44; null for any other id.
const CHouseModel* GetHouseModel(int nModel);
// 0 for an unknown model.
int GetModelCategory(int nModel);
// The display name and plural; null for an unknown id.
const char* GetModelNameById(int nModel);
const char* GetModelPluralById(int nModel);
// The price, and the base rent with the appeal (clamped to -95..95) applied, each raised by a
// fifth on a prime lot (nPlot -1 for none); 0 for an unknown model.
int GetBuildPrice(int nPlot, int nModel);
int GetModelRent(int nPlot, int nModel, int nAppeal);
// Rental models 1..6 own nine option ids each (three levels of three options): 1..9, 10..18 ...
// 46..54. 0 when level or option is above 2.
int GetUpgradeOptionId(int nModel, int nLevel, int nOption);
// A farm's part: 55 + index for the mark '*', 60 + index for '+', index 0..4; else 0.
int GetSpecialUpgradeOption(char cFarmMark, int nIndex);
// The picture box in pixels and the vertical offset of the picture. Every id has one: models
// without a box of their own, and unknown ids, get 132 by 112 at 15, so callers need no default.
bool GetModelBox(int nModel, int* pWidth, int* pHeight, int* pOffset);
// Once at start-up: the models with texts take their localised names.
bool LocaliseHouseModels();
