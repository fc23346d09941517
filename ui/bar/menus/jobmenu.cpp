/*
 * Runs the plate shown while the selected lot has a job under way. CreateMeters adds one animated
 * sprite and binds it to the lot's job meter, and Update watches the job type until it falls to
 * kJobNone and then asks for the lot's menu. DrawContent repaints the plate from the lot's current
 * state: the job type picks a row of a fixed table, and that row supplies the meter image, caption
 * and title. The job's argument means different things by type, a part slot for upgrades and a
 * model number for construction, so helpers look at the type before they use it.
 */
#include "ui/bar/menus/jobmenu.h"

#include <cstdio>

#include "game/text/gametext.h"
#include "game/town/house.h"
#include "game/town/housemodel.h"
#include "game/town/plotmgr.h"
#include "ui/bar/barenv.h"
#include "ui/bar/menus/barmeters.h"
#include "ui/bar/menus/menukit.h"

namespace {

// CreateMeters files its sprite under this group and DestroyMeters clears the group, so both must
// keep using the same number.
constexpr int kMeterGroup = 40005;

// content-keys: image "GAME_BAR_METERS_%s" REPAIRING,UPGRADING,CONSTRUCTING,DEMOLISHING,INSPECTING,PAINTING
// content-keys: image "GAME_BAR_METERS_%s" LANDSCAPING,CLEANING,ASSIGNING,RESTORING,WATER,UTILITYCO,MEDIC,HARVEST
const CJobMenuRow kRows[] = {
    {kJobRepair, "REPAIRING", "FIS_JOB_IN_PROGRESS_14", "FIS_JOB_IN_PROGRESS_2"},
    {kJobUpgrade, "UPGRADING", "FIS_JOB_IN_PROGRESS_13", "FIS_JOB_IN_PROGRESS_1"},
    {kJobUpgradeFarm, "UPGRADING", "FIS_JOB_IN_PROGRESS_13", "FIS_JOB_IN_PROGRESS_1"},
    {kJobConstruct, "CONSTRUCTING", "FIS_JOB_IN_PROGRESS_16", "FIS_JOB_IN_PROGRESS_3"},
    {kJobDemolish, "DEMOLISHING", "FIS_JOB_IN_PROGRESS_15", "FIS_JOB_IN_PROGRESS_6"},
    {kJobInspect, "INSPECTING", "FIS_JOB_IN_PROGRESS_17", "FIS_JOB_IN_PROGRESS_7"},
    {kJobPaint, "PAINTING", "FIS_JOB_IN_PROGRESS_18", nullptr},
    {kJobLandscape, "LANDSCAPING", "FIS_JOB_IN_PROGRESS_19", nullptr},
    {kJobCleanPark, "CLEANING", "FIS_JOB_IN_PROGRESS_20", nullptr},
    {kJobAssignWorker, "ASSIGNING", "FIS_JOB_IN_PROGRESS_21", nullptr},
    {kJobRestore, "RESTORING", "FIS_JOB_IN_PROGRESS_22", nullptr},
    {kJobWaterTruck, "WATER", "FIS_JOB_IN_PROGRESS_23", "FIS_JOB_IN_PROGRESS_26"},
    {kJobUtilityTruck, "UTILITYCO", "FIS_JOB_IN_PROGRESS_25", "FIS_JOB_IN_PROGRESS_27"},
    {kJobMedic, "MEDIC", "FIS_JOB_IN_PROGRESS_25", "FIS_JOB_IN_PROGRESS_28"},
    {kJobHarvest, "HARVEST", "FIS_JOB_IN_PROGRESS_30", "FIS_JOB_IN_PROGRESS_29"},
};

// Town houses and farms have separate upgrade jobs, but both keep a part slot in the job argument,
// so they share the title and picture branches.
bool IsUpgrade(int nJob) { return nJob == kJobUpgrade || nJob == kJobUpgradeFarm; }

// The part slot an upgrade job works on, null outside the five slots.
const CUpgradeOption* UpgradeSlot(const CPlot& lot) {
  // Meaningful for upgrade jobs only: for a construction the same field holds a model number,
  // which could fall inside the slot range by chance.
  const int n = lot.m_Job.m_nArgument;
  return n >= 0 && n < CHouse::kParts ? &lot.m_House.m_aParts[n] : nullptr;
}

}  // namespace

// The pointer leads into the constant table, so callers may keep it and must not free it. kJobNone
// has no row and gives null.
const CJobMenuRow* CBarMenuJobInProgress::FindRow(int nJob) {
  for (const CJobMenuRow& r : kRows)
    if (r.nJob == nJob) return &r;
  return nullptr;
}

bool CBarMenuJobInProgress::Update() {
  // The flag takes the result of ShowPlotMenu, so a request that fails is tried again on the next
  // Update, while one that succeeds is not repeated.
  CPlot* pLot = GetSelectedLot();
  // Posted once: the lot's own menu replaces this one when the command comes back.
  if (pLot && pLot->m_Job.m_nType == kJobNone && !m_bLotMenuPosted)
    m_bLotMenuPosted = g_PlotMgr.ShowPlotMenu(pLot, true);
  return true;
}

bool CBarMenuJobInProgress::CreateMeters() {
  CPlot* pLot = GetSelectedLot();
  if (!pLot) return false;
  CBarEnv* pEnv = GetBarEnv();
  // A key of 0 means the sprite could not be added, and there is then nothing to bind the meter
  // to.
  const int nKey = pEnv->AddSprite("BarMenuJobMeterLogic", kMeterGroup, 100, 635, 715);
  if (!nKey) return false;
  char szSet[64] = "";
  // A job type without a row leaves szSet empty, and BindMeter then receives null in place of a
  // set name.
  if (const CJobMenuRow* pRow = FindRow(pLot->m_Job.m_nType))
    std::snprintf(szSet, sizeof szSet, "GAME_BAR_METERS_%s", pRow->pszWord);
  return pEnv->BindMeter(nKey, *szSet ? szSet : nullptr, JobMeterOwner(pLot->m_nIndex));
}

void CBarMenuJobInProgress::DestroyMeters() { GetBarEnv()->RemoveSpriteGroup(kMeterGroup); }

// Fills pRows from the front and returns how many entries were written, 0 to 2; entries past that
// count are left untouched. pRows must have room for two. Where both are given, income comes
// before value.
int CBarMenuJobInProgress::GetValueRows(const CPlot& lot, CValueRow* pRows) {
  const CHouse& house = lot.m_House;
  // Returns its row count so that a case can return the call directly. The argument is the appeal
  // handed to both the rent and the value calculation.
  auto rentAndValue = [&](int nAppeal) {
    pRows[0] = {"FIS_GENERAL_RENTAL_INCOME", house.GetRent(nAppeal)};
    pRows[1] = {"FIS_GENERAL_HOUSE_VALUE", house.GetValue(nAppeal)};
    return 2;
  };
  switch (lot.m_Job.m_nType) {
    case kJobRepair:
    case kJobDemolish:
      // A business gets a single building value row, with no rental income.
      if (house.GetCategory() == kCategoryBusiness) {
        pRows[0] = {"FIS_GENERAL_BUILDING_VALUE", house.GetValue(0)};
        return 1;
      }
      return rentAndValue(0);
    case kJobUpgrade:
    case kJobUpgradeFarm: {
      const int nPart = lot.m_Job.m_nArgument;
      // A farm shows the value with the new part only; other houses also get the income the part
      // would bring.
      if (house.GetCategory() == kCategoryFarm) {
        pRows[0] = {"FIS_GENERAL_UPGRADED_VALUE", house.GetValueWithPart(nPart)};
        return 1;
      }
      pRows[0] = {"FIS_GENERAL_UPGRADED_INCOME", house.GetRentWithPart(nPart, 0)};
      pRows[1] = {"FIS_GENERAL_UPGRADED_VALUE", house.GetValueWithPart(nPart)};
      return 2;
    }
    case kJobConstruct: {
      const int nModel = lot.m_Job.m_nArgument;
      // Checked first because the category, rent and price lookups below all take this model
      // number; an unknown one gives no rows.
      if (!GetHouseModel(nModel)) return 0;
      const int nCategory = GetModelCategory(nModel);
      // The category is that of the model being built, not of what stands on the lot now.
      if (nCategory == kCategoryLot || nCategory == kCategoryHouse) {
        pRows[0] = {"FIS_GENERAL_RENTAL_INCOME", GetModelRent(lot.m_nIndex, nModel, 0)};
        pRows[1] = {"FIS_GENERAL_HOUSE_VALUE", GetBuildPrice(lot.m_nIndex, nModel)};
        return 2;
      }
      pRows[0] = {"FIS_GENERAL_BUILDING_VALUE", GetBuildPrice(lot.m_nIndex, nModel)};
      return 1;
    }
    case kJobInspect:
    case kJobMedic:
      return rentAndValue(0);
    case kJobWaterTruck:
      return rentAndValue(5);
    case kJobUtilityTruck:
      return rentAndValue(10);
    case kJobPaint:
      pRows[0] = {"FIS_GENERAL_PAINTED_INCOME", house.GetRent(5)};
      pRows[1] = {"FIS_GENERAL_PAINTED_VALUE", house.GetValue(5)};
      return 2;
    case kJobLandscape: {
      // A house that is already landscaped is calculated with 0, so its rows equal the plain rent
      // and value; one that is not yet landscaped gets 5 on both.
      const int nAppeal = house.m_bLandscaped ? 0 : 5;
      pRows[0] = {"FIS_GENERAL_LANDSCAPED_INCOME", house.GetRent(nAppeal)};
      pRows[1] = {"FIS_GENERAL_LANDSCAPED_VALUE", house.GetValue(nAppeal)};
      return 2;
    }
    case kJobCleanPark:
      pRows[0] = {"FIS_GENERAL_PARK_VALUE", house.GetValue(0)};
      return 1;
    case kJobAssignWorker:
      pRows[0] = {"FIS_GENERAL_SHOP_VALUE", house.GetValue(0)};
      return 1;
    case kJobRestore: {
      // Worked out on a copy that is no longer rundown; the lot's own flag stays as it is.
      CHouse restored = house;
      // Must come before the two calls below, which calculate from this copy.
      restored.m_bRundown = false;
      pRows[0] = {"FIS_GENERAL_RESTORED_INCOME", restored.GetRent(10)};
      pRows[1] = {"FIS_GENERAL_RESTORED_VALUE", restored.GetValue(10)};
      return 2;
    }
    default:
      return 0;
  }
}

// The name put into the title depends on the job: the damage category for a repair, the part for
// an upgrade, the new model for a construction and the standing house's model for the rest.
// Upgrade jobs need a valid part slot, which DrawContent checks before calling.
bool CBarMenuJobInProgress::DrawTitleFor(const CPlot& lot, const CJobMenuRow& row) {
  if (!row.pszTitleKey) return true;
  char szName[128], szTitle[256];
  const int nJob = lot.m_Job.m_nType;
  if (nJob == kJobRepair) {
    CopyTitleName(szName, sizeof szName, GetDamageCategoryName(lot.m_House.m_nDamage));
  } else if (IsUpgrade(nJob)) {
    CopyTitleName(szName, sizeof szName, UpgradeSlot(lot)->GetName());
  } else if (nJob == kJobConstruct) {
    // The model comes from the job argument, since the house record is not consulted for what is
    // being built; an unknown model leaves the name empty.
    const char* psz = GetModelNameById(lot.m_Job.m_nArgument);
    CopyTitleName(szName, sizeof szName, psz ? psz : "");
  } else {
    CopyTitleName(szName, sizeof szName, lot.m_House.GetModelName());
  }
  FormatText(szTitle, row.pszTitleKey, static_cast<const char*>(szName));
  return DrawTitle(szTitle);
}

// Repairs and upgrades show a plate of the damage or the part and no house icons. Other jobs show
// the house, and its icons are drawn even if no image name is found. The upgrade branch relies on
// the same slot check as the title.
bool CBarMenuJobInProgress::DrawPictureFor(const CPlot& lot) {
  const int nJob = lot.m_Job.m_nType;
  if (nJob == kJobRepair) return DrawPlate("GAME_BAR_MENUS_PICTURES_DAMAGES", lot.m_House.m_nDamage);
  if (IsUpgrade(nJob)) return DrawPlate("GAME_BAR_MENUS_PICTURES_UPGRADES", UpgradeSlot(lot)->m_nType);
  char szSet[96];
  int nFrame = 0;
  if (lot.m_House.GetBarImageName(szSet, sizeof szSet, &nFrame)) DrawPlate(szSet, nFrame);
  return DrawHouseIcons();
}

bool CBarMenuJobInProgress::DrawContent() {
  // The background goes down before the lot is checked, so the plate is painted even when the
  // function then returns false.
  DrawTabPicture();
  DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  const CPlot* pLot = GetSelectedLot();
  if (!pLot || !GetSelectedHouse()) return false;
  const CJobMenuRow* pRow = FindRow(pLot->m_Job.m_nType);
  // With no row or no valid part slot only the background is shown, and that counts as success.
  // This is the normal picture between the end of the job and the arrival of the lot's menu. The
  // slot test also protects the title and picture helpers, which use the slot without checking it.
  if (!pRow || (IsUpgrade(pRow->nJob) && !UpgradeSlot(*pLot))) return true;
  DrawMeterImage(pRow->pszWord);
  DrawCaptionKey(pRow->pszCaptionKey);
  DrawPictureFor(*pLot);
  DrawTitleFor(*pLot, *pRow);
  CValueRow rows[2];
  const int n = GetValueRows(*pLot, rows);
  // Plate rows count from 1, so rows[0] is drawn on row 1 and rows[1] on row 2.
  for (int i = 0; i < n; ++i) DrawRowAmountKey(i + 1, rows[i].pszKey, rows[i].nAmount);
  return true;
}

// 16 is this menu's id in the menu table.
const char* CBarMenuJobInProgress::GetName() const { return GetBarMenuName(16); }

CBarMenu* MakeJobMenu() { return new CBarMenuJobInProgress; }
