// The house record: upkeep, questions, the value, rent, offer and tax formulas, damage, park dirt
// and the save record.
#include "game/town/house.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/core/gameglobals.h"
#include "game/text/gametext.h"
#include "game/town/housetown.h"
#include "game/town/saveword.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"

namespace {

int ClampAppeal(int nAppeal) { return std::clamp(nAppeal, -CHouse::kAppealLimit, CHouse::kAppealLimit); }

// Decides both IsRentable and whether appeal affects GetValue. Rent itself is narrower: GetRent
// pays only for kCategoryHouse.
bool IsRentableCategory(int nCategory) {
  return nCategory == kCategoryHouse || nCategory == kCategoryHotel || nCategory == kCategoryFarm;
}

// The town pointer is used here without a null test; UpdateTaxes, the one caller, has tested it
// beforehand.
bool IsSelectedPlot(int nPlot) { return IsLivePlot(nPlot) && GetHouseTown()->GetSelectedPlot() == nPlot; }

}  // namespace

bool CHouse::Setup(int nPlot, int nModel, int nOwner) {
  // The arguments are checked before Clear, so a refused call leaves the record as it was.
  if (nPlot < 0 || !GetHouseModel(nModel) || (nOwner != kOwnerTown && nOwner != kOwnerPlayer)) return false;
  Clear();
  m_nDamage = kDamageNone;
  m_nSeverity = kSeverityMinor;
  m_nPlot = nPlot;
  m_nModel = nModel;
  m_nOwner = nOwner;
  // Must follow the assignment of m_nModel, because InitParts looks up the category through it.
  InitParts();
  return true;
}

void CHouse::Clear() {
  for (CUpgradeOption& part : m_aParts) part.Clear();
  Reset();
}

void CHouse::Reset() { *this = CHouse(); }

bool CHouse::InitParts() {
  int nCategory = GetCategory();
  if (nCategory != kCategoryLot && nCategory != kCategoryBusiness) {
    // No option id 0 exists, so the slots stay empty until a part is chosen.
    for (CUpgradeOption& part : m_aParts) part.Set(0);
  }
  return true;
}

void CHouse::SetOwner(int nOwner) {
  if (nOwner != kOwnerTown && nOwner != kOwnerPlayer) return;
  // Tax steps, owned time and the two flags belong to one ownership and start over only on a real
  // change; setting the same owner again keeps them. The comparison has to come before m_nOwner is
  // overwritten.
  if (nOwner != m_nOwner) {
    m_nTaxCompounds = 0;
    m_dwOwnedTime = 0;
    m_bSpare = false;
    m_bInspected = false;
  }
  m_nOwner = nOwner;
}

void CHouse::AddOwnedTime() { m_dwOwnedTime += g_dwFrameMs; }

uint8_t* CHouse::Save(uint8_t* p, const uint8_t* pEnd) const {
  // The space for the whole record is checked up front, so a failure returns null with nothing
  // written. On success the result points just past the record, ready for the next one.
  if (!p || !pEnd || pEnd - p < static_cast<ptrdiff_t>(kSaveSize)) return nullptr;
  // This order is the save layout and must match the reads in Load one for one.
  const int32_t aWords[] = {m_nPlot,        m_nModel,        m_nOwner,
                            m_nDamage,      m_nSeverity,     m_nPrevDamage,
                            m_nOfferPrice,  m_nOfferOwner,   static_cast<int32_t>(m_dwOwnedTime),
                            m_nDamageLevel, m_nTaxCompounds, m_bSpare,
                            m_bInspected,   m_bPermit,       m_bDonated,
                            m_nAppeal,      m_nLotAppeal,    m_nPaint,
                            m_bLandscaped,  m_bLightningRod, m_nDirtyCount,
                            m_nSpare2,      m_nShopWorkers,  m_bRundown};
  // Catches a word added or removed here without a change to kSaveWords, but not two words swapped
  // between Save and Load.
  static_assert(sizeof aWords / 4 + kParts * CUpgradeOption::kSaveWords == kSaveWords);
  for (int32_t n : aWords) p = PutSaveWord(p, static_cast<uint32_t>(n));
  for (const CUpgradeOption& part : m_aParts) p = part.Save(p, pEnd);
  return p;
}

const uint8_t* CHouse::Load(const uint8_t* p, const uint8_t* pEnd) {
  // A short buffer is refused before any field changes, so the house keeps its former contents.
  if (!p || !pEnd || pEnd - p < static_cast<ptrdiff_t>(kSaveSize)) return nullptr;
  auto Int = [&p]() {
    int n = static_cast<int>(GetSaveWord(p));
    p += 4;
    return n;
  };
  auto Flag = [&p]() {
    bool b = GetSaveWord(p) != 0;
    p += 4;
    return b;
  };
  m_nPlot = Int();
  m_nModel = Int();
  m_nOwner = Int();
  m_nDamage = Int();
  m_nSeverity = Int();
  m_nPrevDamage = Int();
  m_nOfferPrice = Int();
  m_nOfferOwner = Int();
  m_dwOwnedTime = GetSaveWord(p);
  p += 4;
  m_nDamageLevel = Int();
  m_nTaxCompounds = Int();
  m_bSpare = Flag();
  m_bInspected = Flag();
  m_bPermit = Flag();
  m_bDonated = Flag();
  m_nAppeal = Int();
  m_nLotAppeal = Int();
  m_nPaint = Int();
  m_bLandscaped = Flag();
  m_bLightningRod = Flag();
  m_nDirtyCount = Int();
  m_nSpare2 = Int();
  m_nShopWorkers = Int();
  m_bRundown = Flag();
  // The parts follow the house's own words, each one continuing where the one before it stopped.
  for (CUpgradeOption& part : m_aParts) p = part.Load(p, pEnd);
  return p;
}

int CHouse::GetCategory() const { return GetModelCategory(m_nModel); }

bool CHouse::IsRentable() const { return IsRentableCategory(GetCategory()); }

const char* CHouse::GetModelName() const {
  const char* psz = GetModelNameById(m_nModel);
  return psz ? psz : "";
}

int CHouse::GetNumUpgrades() const {
  return static_cast<int>(std::count_if(std::begin(m_aParts), std::end(m_aParts),
                                        [](const CUpgradeOption& part) { return part.m_bDone; }));
}

// Gives the lowest part not yet done, so with parts 0 and 1 done it is 2, and kParts once all are
// done. A house that is not a farm also gives 0, so the caller has to know the category to tell
// that from part 0.
int CHouse::GetNextFarmPart() const {
  if (GetCategory() != kCategoryFarm) return 0;
  for (int i = 0; i < kParts; ++i) {
    if (!m_aParts[i].m_bDone) return i;
  }
  return kParts;
}

bool CHouse::CanUpgrade() const {
  if (!IsRentable()) return false;
  return GetNumUpgrades() < (GetCategory() == kCategoryFarm ? 5 : 3);
}

bool CHouse::IsFullyUpgraded() const {
  // A farm counts as full at three parts until it is landscaped, then at five. CanUpgrade always
  // allows a farm five, so an unlandscaped farm with three parts answers true to both.
  bool bAllFive = GetCategory() == kCategoryFarm && m_bLandscaped;
  return GetNumUpgrades() >= (bAllFive ? 5 : 3);
}

// The result depends on the category: for a house it is the first option (0 to 2) open for nPart,
// for a farm the first open part index, with nPart ignored. It is -1 when nothing is open, the
// category is another one, or there is no town.
int CHouse::GetFirstUpgradeOption(int nPart) const {
  CHouseTown* pTown = GetHouseTown();
  if (!pTown) return -1;
  int nCategory = GetCategory();
  if (nCategory == kCategoryHouse) {
    for (int nOption = 0; nOption < 3; ++nOption) {
      if (pTown->CanUpgradePart(m_nPlot, nPart, nOption)) return nOption;
    }
  } else if (nCategory == kCategoryFarm) {
    for (int i = 0; i < kParts; ++i) {
      if (!m_aParts[i].m_bDone && pTown->CanUpgradePart(m_nPlot, i, 0)) return i;
    }
  }
  return -1;
}

int CHouse::GetValue(int nAppealAdd) const {
  const CHouseModel* pModel = GetHouseModel(m_nModel);
  if (!pModel) return 0;
  int v = pModel->m_nPrice;
  for (int i = 0; i < kParts; ++i) {
    if (m_aParts[i].m_bDone) v += pModel->m_aPartValue[i];
  }
  // The scalings run in sequence, each on the result of the one before: run-down, prime plot, then
  // appeal. Part values are added first, so they are scaled along with the base price.
  if (m_bRundown) v = ScalePercent(v, 50, 50);
  if (IsPrimePlot(m_nPlot)) v = ScalePercent(v, 120, 100);
  // The sum is clamped, not its two terms, so a large addition can be offset by a negative stored
  // appeal. Within the limit, a stored 10 plus an addition of 5 passes 115 to the scaling below.
  // Categories that can't be rented ignore appeal.
  int a = IsRentableCategory(pModel->m_nCategory) ? ClampAppeal(nAppealAdd + m_nAppeal) : 0;
  if (a != 0) v = ScalePercent(v, 100 + a, 50);
  return v;
}

// Both offers start from the value with the stored appeal and no addition, so they move with
// upgrades, the run-down state and the plot.
int CHouse::GetOfferHigh() const { return ScalePercent(GetValue(0), 85, 50); }

int CHouse::GetOfferLow() const { return ScalePercent(GetValue(0), 70, 50); }

int CHouse::GetRent(int nAppealAdd) const {
  const CHouseModel* pModel = GetHouseModel(m_nModel);
  if (!pModel || pModel->m_nCategory != kCategoryHouse) return 0;
  int r = pModel->m_nRent;
  for (int i = 0; i < kParts; ++i) {
    if (m_aParts[i].m_bDone) r += pModel->m_aPartRent[i];
  }
  // A run-down house earns nothing, whatever its parts or appeal.
  if (m_bRundown) return 0;
  if (IsPrimePlot(m_nPlot)) r = ScalePercent(r, 120, 100);
  int a = ClampAppeal(nAppealAdd + m_nAppeal);
  // Rents pass 25 as the last argument where values pass 50; GetRentWithPart uses the same 25 for
  // the part's share.
  if (a != 0) r = ScalePercent(r, 100 + a, 25);
  return r;
}

int CHouse::GetValueWithPart(int nPart) const {
  int v = GetValue(0);
  const CHouseModel* pModel = GetHouseModel(m_nModel);
  // The range tests must come before m_aParts is indexed. A part that is done, out of range or
  // beyond a full house adds nothing, so the current value is returned.
  if (!pModel || IsFullyUpgraded() || nPart < 0 || nPart >= kParts || m_aParts[nPart].m_bDone) return v;
  // Only the new part is scaled here, by the plot and appeal steps, because v has already been
  // through them in GetValue.
  int p = pModel->m_aPartValue[nPart];
  if (IsPrimePlot(m_nPlot)) p = ScalePercent(p, 120, 100);
  int c = ClampAppeal(m_nAppeal);
  if (c != 0) p = ScalePercent(p, 100 + c, 50);
  return v + p;
}

int CHouse::GetRentWithPart(int nPart, int nAppealAdd) const {
  const CHouseModel* pModel = GetHouseModel(m_nModel);
  if (!pModel || pModel->m_nCategory != kCategoryHouse) return 0;
  int r = GetRent(nAppealAdd);
  if (IsFullyUpgraded() || nPart < 0 || nPart >= kParts || m_aParts[nPart].m_bDone) return r;
  int q = pModel->m_aPartRent[nPart];
  if (IsPrimePlot(m_nPlot)) q = ScalePercent(q, 120, 100);
  // The same clamped appeal as in GetRent has to be used, or the part's share would be scaled
  // differently from the rent it is added to.
  int a = ClampAppeal(nAppealAdd + m_nAppeal);
  if (a != 0) q = ScalePercent(q, 100 + a, 25);
  return r + q;
}

int CHouse::GetTaxes() const {
  // The rate starts at 10 and grows by 5 for each compounding, so three of them give 25. A count
  // of zero or below gives the plain 10.
  int n = m_nTaxCompounds <= 0 ? 10 : 10 + 5 * m_nTaxCompounds;
  return ScalePercent(GetValue(0), n, 500);
}

// Sums the model's own appeal and that of the finished parts. It neither reads the stored
// m_nAppeal nor clamps the result.
int CHouse::GetBaseAppeal() const {
  const CHouseModel* pModel = GetHouseModel(m_nModel);
  if (!pModel) return 0;
  int n = pModel->m_nAppeal;
  for (int i = 0; i < kParts; ++i) {
    if (m_aParts[i].m_bDone) n += pModel->m_aPartAppeal[i];
  }
  return n;
}

bool CHouse::GetBarImageName(char* pszBuffer, size_t nSize, int* pFrame) const {
  if (!pszBuffer || nSize == 0) return false;
  int nFrame = m_nOwner;
  const CUpgradeOption& third = m_aParts[2];
  bool bUpgraded = GetCategory() == kCategoryHouse && third.m_bDone;
  // The third part's type replaces the owner as the frame number, for a town-owned house too;
  // there the owner only selects the "_NONE" image.
  if (bUpgraded) nFrame = third.m_nType;
  // content-keys: image "GAME_BAR_HOUSES_MODELS_HOUSE%i" 0..44
  // content-keys: image "GAME_BAR_HOUSES_MODELS_HOUSE%i_UPGRADES" 1..6
  // content-keys: image "GAME_BAR_HOUSES_MODELS_HOUSE%i_UPGRADES_NONE" 1..6
  if (!bUpgraded)
    std::snprintf(pszBuffer, nSize, "GAME_BAR_HOUSES_MODELS_HOUSE%i", m_nModel);
  else if (m_nOwner == kOwnerTown)
    std::snprintf(pszBuffer, nSize, "GAME_BAR_HOUSES_MODELS_HOUSE%i_UPGRADES_NONE", m_nModel);
  else
    std::snprintf(pszBuffer, nSize, "GAME_BAR_HOUSES_MODELS_HOUSE%i_UPGRADES", m_nModel);
  if (pFrame) *pFrame = nFrame;
  return true;
}

bool CHouse::PickDamage(int (*pfnRandomRange)(int, int)) {
  if (GetCategory() != kCategoryHouse || m_nDamage != kDamageNone) return false;
  int c = pfnRandomRange(kDamagePlumbing, kDamagePest);
  // Redraws up to five times to avoid repeating the last damage. If all of them match, the repeat
  // is accepted, so the loop always ends.
  for (int nRetry = 0; nRetry < 5 && c == m_nPrevDamage; ++nRetry)
    c = pfnRandomRange(kDamagePlumbing, kDamagePest);
  m_nPrevDamage = c;
  m_nDamage = c;
  m_nSeverity = pfnRandomRange(kSeverityMinor, kSeverityMajor);
  return true;
}

void CHouse::UpdateTaxes(uint32_t dwMs) {
  CHouseTown* pTown = GetHouseTown();
  if (m_nTaxCompounds >= kMaxTaxCompounds || !pTown) return;
  // A level without an interval never compounds; the count stops at its top rate even when one
  // call spans several intervals.
  uint64_t nInterval = uint64_t{pTown->GetTaxesCompoundIntervalSecs()} * 1000u;
  if (nInterval == 0) return;
  // The count is worked out anew from the elapsed total, so dwMs must be a running time and not a
  // frame's share. With a 60-second interval, 150000 ms gives 2. The cap is applied in 64 bits,
  // before the cast to int.
  int nCount = static_cast<int>(std::min<uint64_t>(dwMs / nInterval, kMaxTaxCompounds));
  // Leaving on an equal count keeps the sound and animation to the calls where the count changes,
  // though the method may run far more often.
  if (nCount == m_nTaxCompounds) return;
  m_nTaxCompounds = nCount;
  PlaySoundKey("GAME_HOUSE_TAXESCOMPOUND");
  if (IsLivePlot(m_nPlot)) pTown->AnimateCompound(m_nPlot);
  if (IsSelectedPlot(m_nPlot)) pTown->SetBottomBarRedraw();
}

void CHouse::UpdatePark(int nPlot, uint32_t dwMs) {
  CHouseTown* t = GetHouseTown();
  if (!t || GetCategory() != kCategoryPark || t->GetPlotHouse(nPlot) != this ||
      t->GetPlotState(nPlot) != kPlotStateIdle || t->GetPlaySubState() != kSubStatePlaying) {
    return;
  }
  // The first soiling has its own waiting time; once the park has been dirty, the other interval
  // applies.
  unsigned nSecs = m_nDirtyCount > 0 ? t->GetParkDirtyIntervalSecs() : t->GetParkDirtyFirstTimeSecs();
  uint64_t nThreshold = uint64_t{nSecs} * 1000u;
  // A single stone mason owned by the player stops parks from getting dirty. The time must exceed
  // the threshold; reaching it exactly is not enough.
  if (t->CountPlayerModel(kModelStoneMason) > 0 || dwMs <= nThreshold) return;
  // Once the plot has left the idle state, the test at the top turns further calls away, so one
  // soiling is counted once.
  t->SetState(nPlot, kPlotStateDirtyPark);
  ++m_nDirtyCount;
  if (t->GetSelectedPlot() == nPlot) t->SetBottomBarRedraw();
}

const char* GetDamageCategoryName(int nCategory) {
  static const char* const kKeys[] = {"FIS_DAMAGE_CATEGORY_PLUMBING", "FIS_DAMAGE_CATEGORY_ELECTRICAL",
                                      "FIS_DAMAGE_CATEGORY_STRUCTURAL", "FIS_DAMAGE_CATEGORY_PEST"};
  static const char* const kDefaults[] = {"plumbing", "electrical", "structural", "pest"};
  // Each category has its own buffer, so the names of two categories can be held at once. The text
  // is fetched again on every call.
  static char s_aszNames[4][64];
  if (nCategory < kDamagePlumbing || nCategory > kDamagePest) return "";
  // The tables start at index 0 while the damage numbers start at 1, so a new damage kind needs an
  // entry in both tables and a larger buffer array.
  int i = nCategory - 1;
  GetText(kKeys[i], s_aszNames[i], sizeof s_aszNames[i], kDefaults[i]);
  return s_aszNames[i];
}

// These words are fixed in the code and, unlike the category names, do not go through GetText.
const char* GetDamageSeverityName(int nSeverity) {
  if (nSeverity == kSeverityMinor) return "minor";
  if (nSeverity == kSeverityMajor) return "major";
  return "";
}

const char* GetColorName(int nColor) {
  static const char* const kKeys[] = {"FIS_COLOR_BROWN",  "FIS_COLOR_LIGHTBLUE", "FIS_COLOR_PINK",
                                      "FIS_COLOR_ORANGE", "FIS_COLOR_RED",       "FIS_COLOR_YELLOW",
                                      "FIS_COLOR_GREEN",  "FIS_COLOR_BLUE"};
  // One buffer serves all colours, so the next call overwrites the name returned before; copy it
  // if two are needed together.
  static char s_szName[60];
  if (nColor < 1 || nColor > 8) return "";
  CopyText(s_szName, sizeof s_szName, kKeys[nColor - 1]);
  return s_szName;
}
