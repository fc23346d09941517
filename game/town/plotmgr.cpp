// The town's life cycle: the lot and layout files, the sale order, the mouse on the map, the lot's
// bar menu, the frame step and the save record.
#include "game/town/plotmgr.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/rez/rezmgr.h"
#include "engine/util/feninfo.h"
#include "engine/util/fenutil.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "game/levels/levelmgr.h"
#include "game/town/saveword.h"
#include "game/town/sprites/townmap.h"
#include "game/player/timedjob.h"
#include "game/util/spritegroups.h"

// Holds the town as fixed arrays of lots and decor sprites, and refers to a lot by its index in
// the array. The lot file fills the array first; the layout file then puts buildings on those lots
// and shuffles the sale order, so it is refused while the town is empty. A click runs through the
// nearest-lot search to the selection, and the lot's category, job and state pick the menu.
// Sounds, menus and drawing of the lots are asked of the town host. Save and Load walk the same
// fields in the same order, so a change to one needs the same change in the other.
CPlotMgr g_PlotMgr;

namespace {

// Lies outside the lot indices, so GetPlot turns it into null and the selected and hovered getters
// need no test of their own.
constexpr int kNoPlot = -1;

// False when no play state is registered, so a town run on its own behaves like an ordinary level.
bool OnTutorial() {
  CPlayQueries* pPlay = GetPlayQueries();
  return pPlay && pPlay->IsTutorialLevel();
}

}  // namespace

CPlotMgr::CPlotMgr() {
  // The array has no initializer in the class, so it is filled here before anything can read the
  // sale order.
  for (int32_t& n : m_anSaleOrder) n = kNoPlot;
  SetHouseTown(&m_HouseSide);
  SetTownQueries(this);
}

CPlotMgr::~CPlotMgr() {
  // Each slot is cleared only while it still points at this manager; another one may have
  // registered since, and it must stay reachable.
  if (GetHouseTown() == &m_HouseSide) SetHouseTown(nullptr);
  if (GetTownQueries() == this) SetTownQueries(nullptr);
}

// ---- life cycle and files ----

bool CPlotMgr::Create(const char* pszStyle, const char* pszMap, const char* pszPlots, const char* pszLayout) {
  if (!pszStyle || !pszMap || !pszPlots || !pszLayout) return false;
  Term();
  // Registered again because another manager may have taken the two slots since this one was
  // constructed.
  SetHouseTown(&m_HouseSide);
  SetTownQueries(this);
  // The order matters: LoadLayout refuses a town without lots. The first failure skips the
  // remaining steps, and lots already read stay in place.
  return LoadPlots(pszPlots) && LoadLayout(pszLayout) && GetTownHost()->LoadTownMap(pszMap, pszStyle);
}

CTownLevel CPlotMgr::GetTownLevel(const CLevelMgr& level) {
  CTownLevel t;
  // Negative columns become 0, because a cast of -1 to unsigned would give an interval of
  // 4294967295 seconds.
  auto secs = [&level](int nColumn) { return static_cast<unsigned>(std::max(0, level.Column(nColumn))); };
  t.nLevel = level.GetLevel();
  t.dwDamageHouseIntervalSecs = secs(CLevelData::kDamageHouseInterval);
  t.dwHarvestIntervalSecs = secs(CLevelData::kHarvestInterval);
  t.nHarvestRewardMoney = level.Column(CLevelData::kHarvestRewardMoney);
  t.nHarvestRewardMaterials = level.Column(CLevelData::kHarvestRewardMaterials);
  t.dwTaxesCompoundIntervalSecs = secs(CLevelData::kTaxesCompoundInterval);
  t.dwParkDirtyFirstTimeSecs = secs(CLevelData::kParkDirtyFirst);
  t.dwParkDirtyIntervalSecs = secs(CLevelData::kParkDirtyInterval);
  return t;
}

bool CPlotMgr::CreateForLevel(const CLevelMgr& level) {
  // Set before Create because the developer branch of LoadLayout builds its file name from
  // m_Level.nLevel.
  m_Level = GetTownLevel(level);
  const CLevelData& d = level.GetData();
  bool bOk = Create(d.Text(CLevelData::kHouseStyle), d.Text(CLevelData::kMapName),
                    d.Text(CLevelData::kPlotFile), d.Text(CLevelData::kLayoutName));
  m_Level = GetTownLevel(level);
  return bOk;
}

// Lets go of sprites, sounds and lots while their records are still filled, and only then has
// Reset empty the records. All 24 lots are visited, not just the first m_nCount.
void CPlotMgr::Term() {
  RemoveSpriteGroup(kDecorGroup, false);
  StopJobSounds();
  for (CPlot& lot : m_aPlots) lot.Term();
  if (m_pMap) m_pMap->Clear();
  Reset();
}

bool CPlotMgr::DrawMapTitle() { return m_pMap && m_pMap->DrawMapTitle(); }

// Leaves m_bDevReload alone, so a reload requested before Create outlives the Term inside it and
// is still seen by LoadLayout. The level values, resources, archives and backdrop pointer also
// stay.
void CPlotMgr::Reset() {
  m_nSelected = m_nHovered = kNoPlot;
  m_nCount = m_nDecor = m_nCursor = 0;
  m_bRebuild = m_bInputBlocked = false;
  for (CPlot& lot : m_aPlots) lot.Reset();
  for (CMapSprite& d : m_aDecor) d.Reset();
  for (int32_t& n : m_anSaleOrder) n = kNoPlot;
}

// A null name, a missing folder and a missing item all end as a null pItem, so one test covers the
// three.
bool CPlotMgr::LoadItem(const char* pszDir, const char* pszName, CFenInfo& info) const {
  CRezMgr* pRez = m_pRez ? m_pRez : &g_RezMgr;
  CRezDir* pDir = pszName ? pRez->GetDirByPath(pszDir) : nullptr;
  CRezItem* pItem = pDir ? pDir->FindItem(pszName, RezExtToType("FIF")) : nullptr;
  if (!pItem) return false;
  const BYTE* pData = pItem->Load();
  bool bRead =
      pData && info.Load(reinterpret_cast<const char*>(pData), static_cast<int>(pItem->GetSize()), nullptr);
  // Runs whether or not the parse succeeded. The callers query info only after this, so the parse
  // must be finished with the item's bytes by now.
  pItem->Unload();
  return bRead;
}

bool CPlotMgr::LoadPlots(const char* pszName) {
  CFenInfo info;
  return LoadItem("MAPS_PLOTS", pszName, info) && ReadPlots(info);
}

bool CPlotMgr::LoadPlotsText(const char* pText, int nLength) {
  CFenInfo info;
  return info.Load(pText, nLength, nullptr) && ReadPlots(info);
}

// Sections count from 1 and lots from 0, so "Plot 1" becomes lot 0. Lots are appended to those
// already present, which is why Create empties the town first. A missing NumPlots reads as 0 and
// still returns true; it is LoadLayout that then refuses the empty town.
bool CPlotMgr::ReadPlots(const CFenInfo& info) {
  char szType[32];
  int n = std::min(info.GetIntWhere("Plots", nullptr, nullptr, "NumPlots", 0, true), kMaxPlots);
  for (int k = 1; k <= n; ++k) {
    std::snprintf(szType, sizeof szType, "Plot %d", k);
    int x = info.GetIntWhere(szType, nullptr, nullptr, "xMap", 0, true);
    int y = info.GetIntWhere(szType, nullptr, nullptr, "yMap", 0, true);
    int nPrime = info.GetIntWhere(szType, nullptr, nullptr, "Prime", 0, true);
    CPlot* pLot = AddPlot(x, y, nPrime);
    // A section that AddPlot refuses takes no index, so the next accepted section gets the index
    // it would have had.
    if (!pLot) continue;
    for (int i = 1; i <= CPlot::kMaxPath; ++i) {
      char szX[16], szY[16];
      std::snprintf(szX, sizeof szX, "xPath%d", i);
      std::snprintf(szY, sizeof szY, "yPath%d", i);
      int px = info.GetIntWhere(szType, nullptr, nullptr, szX, 0, true);
      int py = info.GetIntWhere(szType, nullptr, nullptr, szY, 0, true);
      // A missing key reads as 0, so a point with 0 in either coordinate counts as not authored.
      if (px != 0 && py != 0) pLot->AddPathPoint(px, py);
    }
    // The trucks end at the lot itself; a full path keeps its last authored point instead.
    pLot->AddPathPoint(x, y + 40);
  }
  // Unlike the lots, the decor is replaced: the old sprites and records go before new ones are
  // read.
  RemoveSpriteGroup(kDecorGroup, false);
  for (CMapSprite& d : m_aDecor) d.Reset();
  m_nDecor = 0;
  int m = std::min(info.GetIntWhere("Sprites", nullptr, nullptr, "NumSprites", 0, true), kMaxDecor);
  for (int k = 1; k <= m; ++k) {
    std::snprintf(szType, sizeof szType, "Sprite %d", k);
    int x = info.GetIntWhere(szType, nullptr, nullptr, "x", -999, true);
    int y = info.GetIntWhere(szType, nullptr, nullptr, "y", -999, true);
    int z = info.GetIntWhere(szType, nullptr, nullptr, "z", 0, true);
    const char* pszImage = info.GetStringWhere(szType, nullptr, nullptr, "Image", "", true);
    const char* pszAni = info.GetStringWhere(szType, nullptr, nullptr, "Ani", "GAME_CYCLE100", true);
    // The count moves on only when Set succeeds, so a refused sprite leaves no gap and the next
    // one reuses its record. The test on pszAni covers a key that is present but empty, which the
    // query's default does not.
    if (m_aDecor[m_nDecor].Set(x, y, z, pszImage, *pszAni ? pszAni : "GAME_CYCLE100", -1)) ++m_nDecor;
  }
  return true;
}

bool CPlotMgr::LoadLayout(const char* pszName) {
  if (!pszName || m_nCount == 0) return false;
  if (g_bDevMode && m_bDevReload) {
    // The level designer's working copy in the data folder, read once after a reload request.
    m_bDevReload = false;
    char szPath[MAX_PATH];
    // This branch ignores pszName and names the file by track and level: track 2, level 3 gives
    // "maps/tracks/track2/layouts/level03.fif" straight after the data folder, which must
    // therefore end in its own separator.
    int n = std::snprintf(szPath, sizeof szPath, "%smaps/tracks/track%i/layouts/level%02i.fif",
                          g_szDataFolder, g_nCurrentTrack, m_Level.nLevel);
    // snprintf returns the length it needed, so a value at or past the buffer size means a cut-off
    // path, which is refused rather than opened.
    if (n < 0 || static_cast<size_t>(n) >= sizeof szPath) return false;
    std::ifstream in(szPath, std::ios::binary);
    std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened yields no characters, so the empty test covers a missing file
    // as well.
    return !text.empty() && LoadLayoutText(text.data(), static_cast<int>(text.size()));
  }
  CFenInfo info;
  char szDir[64];
  // content-keys: dir "MAPS_TRACKS_TRACK%i_LAYOUTS" 2..2
  // content-keys: dir "MAPS_TRACKS_TRACK%i_LAYOUTS" 5..5
  // content-keys: dir "MAPS_TRACKS_TRACK%i_LAYOUTS" 7..7
  std::snprintf(szDir, sizeof szDir, "MAPS_TRACKS_TRACK%i_LAYOUTS", g_nCurrentTrack);
  return LoadItem(szDir, pszName, info) && ReadLayout(info);
}

bool CPlotMgr::LoadLayoutText(const char* pText, int nLength) {
  if (m_nCount == 0) return false;
  CFenInfo info;
  return info.Load(pText, nLength, nullptr) && ReadLayout(info);
}

// Works in two stages: buildings tied to a lot number are placed first, then the per-model counts
// are spread over the remaining lots in random order. Both callers make sure there is at least one
// lot, which the picker's range of 0 to m_nCount - 1 relies on.
bool CPlotMgr::ReadLayout(const CFenInfo& info) {
  bool abFixed[kMaxPlots] = {};
  int anFixed[kMaxPlots];
  int nFixed = 0;
  char szType[32];
  for (int i = 0; i < kMaxPlots; ++i) {
    std::snprintf(szType, sizeof szType, "Plot %d", i + 1);
    int nModel = info.GetIntWhere(szType, nullptr, nullptr, "Model", -1, true);
    // A lot without a Model key reads -1 and is left for the random stage.
    if (nModel < 0 || nModel >= kNumHouseModels) continue;
    int nOwner = info.GetIntWhere(szType, nullptr, nullptr, "Owner", 0, true);
    bool bRundown = info.GetIntWhere(szType, nullptr, nullptr, "Rundown", 0, true) != 0;
    bool bPrime = info.GetIntWhere(szType, nullptr, nullptr, "Prime", 0, true) != 0;
    // The loop runs over all 24 numbers, and PlaceBuilding turns down those past the lots in use.
    // A lot whose building is refused is not marked fixed and stays open to the random stage.
    if (!PlaceBuilding(i, nModel, nOwner, bRundown, bPrime)) continue;
    abFixed[i] = true;
    anFixed[nFixed++] = i;
  }
  // Counts per pass: player's houses, town's houses, player's rundown, town's rundown.
  int anCounts[4][kNumHouseModels];
  static const char* const kSections[4] = {"Player Plots", "Game Plots", "Player Plots", "Game Plots"};
  static const char* const kKeys[4] = {"HouseModel%d", "HouseModel%d", "RundownModel%d", "RundownModel%d"};
  for (int pass = 0; pass < 4; ++pass) {
    for (int m = 0; m < kNumHouseModels; ++m) {
      char szKey[32];
      std::snprintf(szKey, sizeof szKey, kKeys[pass], m);
      anCounts[pass][m] = std::max(0, info.GetIntWhere(kSections[pass], nullptr, nullptr, szKey, 0, true));
    }
  }
  for (int32_t& n : m_anSaleOrder) n = kNoPlot;
  int nOrder = 0;
  CFenRandomPicker picker;
  picker.Init(0, m_nCount - 1);
  for (int k = 0; k < m_nCount; ++k) {
    int i = picker.Next(kNoPlot, false);
    // Keeps the random stage from building over a fixed lot or filling a prime one. A prime lot
    // without a fixed building therefore ends up nowhere in the sale order.
    if (i < 0 || i >= m_nCount || abFixed[i] || m_aPlots[i].m_nPrime > 0) continue;
    m_anSaleOrder[nOrder++] = i;
  }
  // Remembers how many random lots there are before the fixed ones are added to the same array.
  // With 24 lots, 4 of them fixed and 2 more prime, nFree is 18.
  int nFree = nOrder, nNext = 0;
  for (int pass = 0; pass < 4; ++pass) {
    int nOwner = pass == 0 || pass == 2 ? kOwnerPlayer : kOwnerTown;
    bool bRundown = pass >= 2;
    for (int m = 0; m < kNumHouseModels; ++m) {
      // All four passes share nNext, so each lot in the order is used at most once. When the lots
      // run out, the rest is dropped: with 18 free lots and 20 buildings asked for, the last two
      // in pass and model order are not built.
      for (int c = 0; c < anCounts[pass][m] && nNext < nFree; ++c)
        PlaceBuilding(m_anSaleOrder[nNext++], m, nOwner, bRundown, false);
    }
  }
  // Fixed lots follow the random ones. With 18 random and 4 fixed lots, entries 0 to 17 are
  // random, 18 to 21 fixed, and 22 and 23 stay -1.
  for (int k = 0; k < nFixed && nOrder < kMaxPlots; ++k) m_anSaleOrder[nOrder++] = anFixed[k];
  return true;
}

CPlot* CPlotMgr::AddPlot(int x, int y, int nPrime) {
  // A missing coordinate reads as 0, so a lot must have both above 0.
  if (x <= 0 || y <= 0 || m_nCount >= kMaxPlots) return nullptr;
  CPlot& lot = m_aPlots[m_nCount];
  // m_nCount grows only after Init succeeds, so a refused lot's slot is used by the next. A lot's
  // own index always equals its place in the array, which Load checks.
  if (!lot.Init(m_nCount, x, y, nPrime)) return nullptr;
  ++m_nCount;
  return &lot;
}

bool CPlotMgr::PlaceBuilding(int nPlot, int nModel, int nOwner, bool bRundown, bool bPrime) {
  if (nPlot < 0 || nPlot >= m_nCount) return false;
  CPlot& lot = m_aPlots[nPlot];
  // Comes before the prime and rundown marks, so a building that is refused leaves both untouched.
  if (!lot.m_House.Setup(nPlot, nModel, nOwner)) return false;
  // The mark is the building's model, or 99 for a bare lot. Without bPrime, the mark from the lot
  // file stays as it was.
  if (bPrime) lot.m_nPrime = nModel == kModelLot ? 99 : nModel;
  if (bRundown) {
    lot.m_House.m_bRundown = true;
    lot.m_nState = kPlotRundown;
  }
  return true;
}

// ---- lots, selection and the mouse ----

CPlot* CPlotMgr::GetFirstPlot() {
  m_nCursor = 0;
  return GetNextPlot();
}

// There is one cursor for the whole manager, so only one walk can run at a time: a GetFirstPlot
// inside another walk restarts the outer one.
CPlot* CPlotMgr::GetNextPlot() { return m_nCursor < m_nCount ? &m_aPlots[m_nCursor++] : nullptr; }

CPlot* CPlotMgr::GetPlot(int nIndex) {
  return nIndex >= 0 && nIndex < m_nCount ? &m_aPlots[nIndex] : nullptr;
}
const CPlot* CPlotMgr::GetPlot(int nIndex) const {
  return nIndex >= 0 && nIndex < m_nCount ? &m_aPlots[nIndex] : nullptr;
}
CPlot* CPlotMgr::GetSelectedPlot() { return GetPlot(m_nSelected); }
const CPlot* CPlotMgr::GetSelectedPlot() const { return GetPlot(m_nSelected); }
CPlot* CPlotMgr::GetHoveredPlot() { return GetPlot(m_nHovered); }

// Accepts only addresses within the used part of this manager's array. Null, an unused slot and
// another manager's lot all fail, so callers can take m_nIndex from what passes.
bool CPlotMgr::IsOurs(const CPlot* pLot) const {
  return pLot && pLot >= m_aPlots && pLot < m_aPlots + m_nCount;
}

void CPlotMgr::Select(CPlot* pLot) {
  if (!IsOurs(pLot)) return;
  CTownHost* pHost = GetTownHost();
  const CPlot* pOld = GetSelectedPlot();
  // Read before m_nSelected changes, while the old lot can still be found through the selection.
  int nOldJob = pOld ? pOld->m_Job.m_nType : kJobNone;
  m_nSelected = pLot->m_nIndex;
  // Two lots with the same job type need no fade, so the sound carries on as it is. Otherwise the
  // old lot's sound drops to 40 percent and the new one's rises to 100 over half a second.
  if (nOldJob != pLot->m_Job.m_nType) {
    if (pOld) pHost->FadeJobSound(pOld->m_nIndex, 40, 500);
    pHost->FadeJobSound(pLot->m_nIndex, 100, 500);
  }
  pHost->PlaySound("GAME_HOUSE_PLOTSELECTED");
  static const int kMail[][2] = {
      {kPlotChanceMail, 45247}, {kPlotCommunityChest, 45264}, {kPlotRoyaltyCheck, 45254}};
  for (const auto& mail : kMail) {
    if (pLot->m_nState != mail[0]) continue;
    // The state is cleared before the command is posted, so each piece of mail is handed out once.
    // OnClick asks for the menu after Select, so it sees the lot in its normal state.
    pLot->SetState(kPlotNormal);
    pHost->PostCommand(mail[1]);
    break;
  }
}

void CPlotMgr::Deselect() {
  const CPlot* pOld = GetSelectedPlot();
  // The job goes on without the selection, so its sound is lowered rather than stopped.
  if (pOld && pOld->HasJob()) GetTownHost()->FadeJobSound(pOld->m_nIndex, 40, 500);
  m_nSelected = kNoPlot;
}

int CPlotMgr::SetHovered(const CPlot* pLot) {
  m_nHovered = IsOurs(pLot) ? pLot->m_nIndex : kNoPlot;
  return m_nHovered;
}

// Among the lots whose box holds the point, picks the one with the nearest box centre; on a tie
// the lower index wins. Returns null when no box is hit.
CPlot* CPlotMgr::FindNearestPlot(int x, int y) {
  CPlot* pBest = nullptr;
  int64_t nBest = 9999999;
  for (int i = 0; i < m_nCount; ++i) {
    CPlot& lot = m_aPlots[i];
    int w = 140, h = 140, off = 0;
    GetModelBox(lot.GetPictureModel(), &w, &h, &off);
    switch (lot.m_nState) {
      case kPlotDamaged:
      case kPlotForSale:
      case kPlotOffer:
      case kPlotTaxesDue:
      case kPlotChanceMail:
      case kPlotCommunityChest:
      case kPlotRoyaltyCheck:
      case kPlotHarvestReady:
        // The icon over the house is part of what the player clicks.
        if (h < 100) {
          // Raises the centre by half of the added height, so the box grows upward only. A height
          // of 60 with offset 0 spans -30 to +30 around the lot; it becomes 100 with offset -20
          // and spans -70 to +30, keeping its bottom edge.
          off -= (100 - h) / 2;
          h = 100;
        }
        break;
      default:
        break;
    }
    int dx = x - lot.m_nX, dy = y - (lot.m_nY + off);
    // The box is widened by 2 pixels on each side.
    if (std::abs(dx) > w / 2 + 2 || std::abs(dy) > h / 2 + 2) continue;
    // Squared distances order the lots the same way as real ones, and the 64-bit product cannot
    // overflow.
    int64_t d = int64_t{dx} * dx + int64_t{dy} * dy;
    if (d < nBest) {
      nBest = d;
      pBest = &lot;
    }
  }
  return pBest;
}

// Returns true when the click landed on a lot, even a locked one, which swallows the click without
// changing selection or menu. A click on open ground returns false although it may deselect and
// open menu 1; in the tutorial it leaves the selection alone.
bool CPlotMgr::OnClick(int x, int y) {
  if (m_bInputBlocked || y > 599) return false;
  if (CPlot* pLot = FindNearestPlot(x, y)) {
    if (!pLot->m_bLocked) {
      Select(pLot);
      ShowPlotMenu(pLot, false);
    }
    return true;
  }
  if (!OnTutorial()) {
    Deselect();
    GetTownHost()->OpenMenu(1, false);
  }
  return false;
}

// Leaving all lots clears the hover even while input is blocked. Over a locked lot, or over any
// lot during a block, the previous hover stays.
void CPlotMgr::OnMouseMove(int x, int y) {
  CPlot* pLot = FindNearestPlot(x, y);
  if (!pLot) {
    m_nHovered = kNoPlot;
  } else if (!m_bInputBlocked && !pLot->m_bLocked) {
    m_nHovered = pLot->m_nIndex;
  }
}

// The tests run in order of priority: a running job hides an offer, an offer hides due taxes, and
// those hide an emergency. A house that has an offer while a job runs thus gets 16, and 18 only
// once the job is over.
int CPlotMgr::GetPlotMenuId(const CPlot* pLot) {
  if (!pLot) return 0;
  int nCategory = pLot->GetCategory();
  int nJob = pLot->m_Job.m_nType;
  int nState = pLot->m_nState;
  // Payout and shop income do not count as busy for businesses, shops, parks and services, so
  // their own menus stay within reach. A shop with an income job gets 28, while a house with any
  // job gets 16.
  bool bIncomeJob = nJob == kJobPayout || nJob == kJobShopIncome;
  bool bEmergency = nState == kPlotFlooded || nState == kPlotMedical || nState == kPlotOutage;
  switch (nCategory) {
    case kCategoryLot:
      return nJob ? 16 : nState == kPlotOffer ? 18 : 9;
    case kCategoryHouse:
    case kCategoryHotel:
      if (nJob) return 16;
      if (nState == kPlotOffer) return 18;
      if (nState == kPlotTaxesDue) return 19;
      if (bEmergency) return 30;
      // An idle hotel is sold or demolished from the house menu; the bar has no menu of its own for it.
      return 13;
    case kCategoryBusiness:
      return nJob && !bIncomeJob ? 16 : 15;
    case kCategoryShop:
      return nJob && !bIncomeJob ? 16 : 28;
    case kCategoryPark:
      return nJob && !bIncomeJob ? 16 : 27;
    case kCategoryService:
      return nJob && !bIncomeJob ? 16 : 29;
    case kCategoryFarm:
      // A farm with an offer gets the offer menu too, else the offer could not be answered while it is
      // selected (and it lapses only while it is not).
      if (nJob) return 16;
      if (nState == kPlotOffer) return 18;
      return bEmergency ? 30 : 39;
    default:
      return 0;
  }
}

bool CPlotMgr::ShowPlotMenu(const CPlot* pLot, bool bPost) {
  int nMenu = GetPlotMenuId(pLot);
  // A lot without a menu leaves the one on screen open, since the host is not called.
  if (nMenu == 0) return false;
  GetTownHost()->OpenMenu(nMenu, bPost);
  return true;
}

// ---- frame step and backdrop ----

void CPlotMgr::Update() {
  // The lots go first, so a rebuild requested during their update happens in the same frame.
  // Several requests in one frame cost a single rebuild.
  for (int i = 0; i < m_nCount; ++i) m_aPlots[i].Update();
  if (m_bRebuild) {
    RebuildBackdrop(true);
    // Cleared whatever the rebuild returned, so a town without a backdrop does not try again every
    // frame.
    m_bRebuild = false;
  }
}

bool CPlotMgr::RebuildBackdrop(bool bWithHouses) {
  if (m_nCount == 0) return false;
  return bWithHouses ? GetTownHost()->RebuildBackdrop() : false;
}

bool CPlotMgr::RedrawPlot(const CPlot* pLot) { return pLot && GetTownHost()->DrawPlot(pLot->m_nIndex); }

void CPlotMgr::LockAllPlots() {
  for (int i = 0; i < m_nCount; ++i) m_aPlots[i].m_bLocked = true;
}

void CPlotMgr::UnlockAllPlots() {
  for (int i = 0; i < m_nCount; ++i) m_aPlots[i].m_bLocked = false;
}

void CPlotMgr::StopJobSounds() { GetTownHost()->StopJobSounds(); }

// Returns how many lots were animated. The mayor speaks even when the player owns none, but not
// when the early return is taken.
int CPlotMgr::LaunchEarningsFlyUps() {
  if (g_nGameMode == 1 || OnTutorial()) return 0;
  int n = 0;
  for (int i = 0; i < m_nCount; ++i) {
    if (!m_aPlots[i].IsPlayers()) continue;
    GetTownHost()->Animate(i, CTownHost::kAnimEarningsFlyUp);
    ++n;
  }
  GetTownHost()->MayorSay("EarningsAdd");
  return n;
}

// ---- save record ----

uint8_t* CPlotMgr::Save(uint8_t* p, const uint8_t* pEnd) const {
  // The space for the whole record is checked once, so the single words below are written without
  // a check.
  if (!p || !pEnd || pEnd - p < static_cast<ptrdiff_t>(kSaveSize)) return nullptr;
  p = PutSaveWord(p, static_cast<uint32_t>(m_nCount));
  // Unused slots are written too, which keeps the record at a fixed size whatever the count. A new
  // field needs room in kSaveWords as well.
  for (const CPlot& lot : m_aPlots) {
    p = lot.Save(p, pEnd);
    if (!p) return nullptr;
  }
  p = PutSaveWord(p, static_cast<uint32_t>(m_nDecor));
  for (const CMapSprite& d : m_aDecor) {
    p = d.Save(p, pEnd);
    if (!p) return nullptr;
  }
  for (int v : {m_nCursor, m_nSelected, m_nHovered}) p = PutSaveWord(p, static_cast<uint32_t>(v));
  for (int32_t n : m_anSaleOrder) p = PutSaveWord(p, static_cast<uint32_t>(n));
  p = PutSaveWord(p, m_bRebuild ? 1u : 0u);
  return PutSaveWord(p, m_bInputBlocked ? 1u : 0u);
}

// Reads and checks everything into the scratch copy, then commits it in one run at the end. The
// developer reload flag and the level values are not in the record and keep their current values.
const uint8_t* CPlotMgr::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || !pEnd || pEnd - p < static_cast<ptrdiff_t>(kSaveSize)) return nullptr;
  // Read into scratch records so that a bad record leaves the town as it was.
  struct Scratch {
    CPlot aPlots[kMaxPlots];
    CMapSprite aDecor[kMaxDecor];
    int32_t anOrder[kMaxPlots];
  };
  auto pScratch = std::make_unique<Scratch>();
  Scratch& t = *pScratch;
  // Steps through the record one 4-byte word at a time, relying on the size check above for its
  // bounds.
  auto word = [&p]() {
    int32_t v = static_cast<int32_t>(GetSaveWord(p));
    p += 4;
    return v;
  };
  int nCount = word();
  if (nCount < 0 || nCount > kMaxPlots) return nullptr;
  for (int i = 0; i < kMaxPlots; ++i) {
    p = t.aPlots[i].Load(p, pEnd);
    if (!p) return nullptr;
    int nIndex = t.aPlots[i].m_nIndex;
    // A lot in use sits at its own index; the others are free records.
    if (i < nCount ? nIndex != i : nIndex != -1) return nullptr;
  }
  int nDecor = word();
  if (nDecor < 0 || nDecor > kMaxDecor) return nullptr;
  // Their sprites are made once the whole record has been read.
  for (CMapSprite& d : t.aDecor) p = d.Load(p, pEnd, false);
  int nCursor = word();
  int nSelected = word();
  int nHovered = word();
  // With 20 lots this accepts -1 to 19, where -1 stands for no lot.
  auto inTown = [nCount](int n) { return n >= -1 && n < nCount; };
  // The cursor may equal the count, as it does after a finished walk, but unlike the other two it
  // is never -1.
  if (nCursor < 0 || nCursor > nCount || !inTown(nSelected) || !inTown(nHovered)) return nullptr;
  for (int32_t& n : t.anOrder) {
    n = word();
    if (!inTown(n)) return nullptr;
  }
  bool bRebuild = word() != 0;
  bool bBlocked = word() != 0;

  // Nothing from here on can fail, so the town is never left half loaded.
  std::copy(std::begin(t.aPlots), std::end(t.aPlots), m_aPlots);
  std::copy(std::begin(t.aDecor), std::end(t.aDecor), m_aDecor);
  std::copy(std::begin(t.anOrder), std::end(t.anOrder), m_anSaleOrder);
  m_nCount = nCount;
  m_nDecor = nDecor;
  // The old sprites are removed by group, so this has to come before the new ones are made or it
  // would take those away too.
  RemoveSpriteGroup(kDecorGroup, false);
  for (CMapSprite& d : m_aDecor) d.CreateSprite(-1);
  m_nCursor = nCursor;
  m_nSelected = nSelected;
  m_nHovered = nHovered;
  m_bRebuild = bRebuild;
  m_bInputBlocked = bBlocked;
  // The selection was restored without going through Select, so the lot's job sound is brought to
  // full volume here, with no fade time.
  if (const CPlot* pSel = GetSelectedPlot()) GetTownHost()->FadeJobSound(pSel->m_nIndex, 100, 0);
  return p;
}

// ---- what the house records ask ----

const CHouse* CPlotMgr::CHouseSide::GetPlotHouse(int nPlot) const {
  // House records know their lot only by index. In this and the following answers an index outside
  // the town gives null, 0 or false, or does nothing.
  const CPlot* pLot = m.GetPlot(nPlot);
  return pLot ? &pLot->m_House : nullptr;
}

int CPlotMgr::CHouseSide::GetPrimeMark(int nPlot) const {
  const CPlot* pLot = m.GetPlot(nPlot);
  return pLot ? pLot->m_nPrime : 0;
}

int CPlotMgr::CHouseSide::GetPlotState(int nPlot) const {
  const CPlot* pLot = m.GetPlot(nPlot);
  return pLot ? pLot->m_nState : 0;
}

void CPlotMgr::CHouseSide::SetState(int nPlot, int nState) {
  if (CPlot* pLot = m.GetPlot(nPlot)) pLot->SetState(nState);
}

bool CPlotMgr::CHouseSide::CanUpgradePart(int nPlot, int nPart, int nOption) const {
  const CPlot* pLot = m.GetPlot(nPlot);
  return pLot && pLot->CanUpgradePart(nPart, nOption);
}

void CPlotMgr::CHouseSide::AnimateCompound(int nPlot) {
  // The index is checked here, so the host is never asked to animate a lot that does not exist.
  if (m.GetPlot(nPlot)) GetTownHost()->Animate(nPlot, CTownHost::kAnimCompound);
}

int CPlotMgr::CHouseSide::GetPlaySubState() const { return PlaySubState(); }

void CPlotMgr::CHouseSide::SetBottomBarRedraw() {
  // Does nothing when no play state is registered, as in a town run without a screen.
  if (CPlayQueries* pPlay = GetPlayQueries()) pPlay->SetRedraw();
}
