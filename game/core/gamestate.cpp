/*
 * Ties a state's id to its archive folder and keeps that folder's resources loaded while the state
 * lives. Init turns the id into a key, opens the folder of that name and has the host add its
 * images, sounds and animations; Term asks the host to remove them again by prefix. The host is
 * one shared pointer that may be null, and then the loaders return 0 and nothing is drawn. Screen
 * changes and restores go back to the same folder, so they depend on Init having found it.
 */
#include "game/core/gamestate.h"

#include <cstdio>
#include <cstring>

#include "engine/util/fenlog.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "engine/rez/rezmgr.h"
#include "platform/win/winkeys.h"

namespace {

// Not owned: nothing here deletes it, so whoever sets it must clear it before the host dies.
CGameStateHost* g_pHost = nullptr;

struct StateName {
  int nId;
  const char* pszKey;
};

// The key serves both as the folder path and as the prefix of the set names, so changing one means
// renaming the folder in the archive too.
constexpr StateName kNames[] = {
    {1, "LOGO"},        {2, "LOGO2"},    {3, "TITLE"},     {4, "PLAY"},          {5, "MESSAGEBOX"},
    {6, "MENU"},        {7, "OPTIONS"},  {8, "SCORENAME"}, {9, "SCORES"},        {10, "EMAILCAPTURE"},
    {12, "NETCHECK"},   {13, "NONET"},   {16, "SELECT"},   {18, "LOADING"},      {19, "NOCOMM"},
    {21, "GAMEPLAY"},   {23, "DOWNLOAD"}, {25, "QUIT"},    {27, "MODE"},         {28, "POPUPTIP"},
    {29, "USERNAME"},   {30, "USERLIST"}, {34, "JOIN"},    {43, "TELLFRIEND"},   {44, "WORKINGTELLAFRIEND"},
    {46, "GLOBE"},      {47, "ENDLESS"}, {48, "MAIL"},     {49, "LEVEL"},        {51, "LOGO3"},
    {52, "LOGO4"},      {53, "LOGO5"},   {54, "MOREGAMES"}, {55, "SHIRE"},       {56, "STRATEGY"},
    {57, "MAKING"},     {58, "PREMIUM"},
};

}  // namespace

void SetGameStateHost(CGameStateHost* pHost) { g_pHost = pHost; }
CGameStateHost* GetGameStateHost() { return g_pHost; }

CGameState::CGameState() { CGameState::Reset(); }

CGameState::~CGameState() = default;

// Ids in the gaps, such as 11, give "Unknown" rather than null, so the result can go straight into
// a format string.
const char* CGameState::GetStateName(int nId) {
  for (const StateName& n : kNames) {
    if (n.nId == nId) return n.pszKey;
  }
  return "Unknown";
}

// Reset has to come first, as it clears the folder pointer that is filled in below. GetName works
// from m_nId, so it is used after the base Init has been given the id. A missing folder is traced
// but is no failure: the loaders then add nothing and Init still returns true.
bool CGameState::Init(int nId, int a, int b, int c) {
  CGameState::Reset();
  CFenState::Init(nId, a, b, c);
  m_pRezDir = g_RezMgr.IsOpen() ? g_RezMgr.GetDirByPath(GetName()) : nullptr;
  if (!m_pRezDir) DebugTrace("WARNING - Can't get rez dir for %s state!\n", GetName());
  if (!(m_nC & kStateNoLoad)) {
    LoadImages();
    LoadSounds();
    LoadAnis();
  }
  return true;
}

// Calls the host through a member pointer, so one body serves all three kinds. For state 6 and
// "IMAGES" it finds the sub-folder IMAGES of MENU and asks for sets named "MENU_" plus the item.
// pszTrace is used as a format and must hold exactly one %s, for the state's name.
int CGameState::LoadSubFolder(const char* pszSub, int (CGameStateHost::*pfnAdd)(CRezDir*, const char*, const char*),
                              const char* pszTrace) {
  if (!m_pRezDir) return 0;
  CRezDir* pSub = m_pRezDir->FindSubDir(pszSub);
  if (!pSub) {
    DebugTrace(pszTrace, GetName());
    return 0;
  }
  return g_pHost ? (g_pHost->*pfnAdd)(pSub, GetName(), "_") : 0;
}

int CGameState::LoadImages() {
  return LoadSubFolder("IMAGES", &CGameStateHost::AddImageSets,
                       "Images sub-folder not found for %s state. 0 image sets added\n");
}

int CGameState::LoadSounds() {
  return LoadSubFolder("SOUNDS", &CGameStateHost::AddSounds, "Sounds sub-folder not found for %s state. 0 sounds added\n");
}

int CGameState::LoadAnis() {
  return LoadSubFolder("ANIS", &CGameStateHost::AddAnis, "Anis sub-folder not found for %s state. 0 anis added\n");
}

void CGameState::Term() {
  if (g_pHost && g_pHost->IsEngineReady() && !(m_nC & kStateKeepSets)) {
    char prefix[64];
    // The underscore belongs to the prefix: "LOGO_" leaves the sets of LOGO2 alone, where "LOGO"
    // would remove them as well.
    std::snprintf(prefix, sizeof prefix, "%s_", GetName());
    g_pHost->RemoveSetsWithPrefix(prefix);
  }
  CFenState::Term();
}

void CGameState::Reset() {
  m_pRezDir = nullptr;
  m_szScreen[0] = 0;
  CFenState::Reset();
}

bool CGameState::Update() {
  // The high bit means Shift is down at this moment. The text is drawn before PresentFrame so that
  // it appears in the same frame.
  if (g_bDevMode && (GetAsyncKeyState(VK_SHIFT) & 0x8000)) DrawFps("");
  PresentFrame();
  return true;
}

bool CGameState::OnScreenChange() {
  // A call that arrives while the sets are being re-created returns at once instead of starting
  // the work again.
  if (m_bInScreenChange) return true;
  if (!m_pRezDir || (m_nC & kStateNoLoad)) return true;
  m_bInScreenChange = true;
  bool ok = true;
  if (CRezDir* pSub = m_pRezDir->FindSubDir("IMAGES")) {
    int n = g_pHost ? g_pHost->RecreateImageSets(pSub, GetName(), "_") : 0;
    // A negative count alone is a failure; 0, from an empty folder or a missing host, still counts
    // as success.
    if (n < 0) {
      DebugTrace("Unable to recreate %s image sets after screen change\n", GetName());
      ok = false;
    } else {
      DebugTrace("%i %s image sets recreated due to screen change\n", n, GetName());
    }
  } else {
    DebugTrace("Image folder does not exist for %s state\n", GetName());
  }
  m_bInScreenChange = false;
  return ok;
}

bool CGameState::OnRestore() {
  if (m_pRezDir && g_pHost) {
    if (CRezDir* pSub = m_pRezDir->FindSubDir("IMAGES")) g_pHost->RestoreImageSets(pSub, GetName(), "_");
  }
  return true;
}

bool CGameState::PreRedraw() { return true; }

bool CGameState::Draw(bool) { return true; }

bool CGameState::LoadScreen(const char* pszName, int nPage, bool bFlip) {
  if (!m_pRezDir || !pszName || !*pszName) return false;
  char path[160];
  int n = std::snprintf(path, sizeof path, "SCREENS\\%s", pszName);
  // snprintf returns the length it wanted, so 160 or more means the path was cut. "SCREENS\" takes
  // 8 characters, so a name of 151 still fits and one of 152 is refused.
  if (n < 0 || n >= static_cast<int>(sizeof path)) return false;
  CRezItem* pItem = nullptr;
  for (const char* ext : {"PCX", "JPG", "PNG", "JP2", "FIM"}) {
    pItem = m_pRezDir->GetItemByPath(path, RezExtToType(ext));
    if (pItem) break;
  }
  if (!pItem || !g_pHost || !g_pHost->LoadPageItem(pItem, nPage)) return false;
  if (bFlip) g_pHost->FlipScreen();
  // Recorded after a successful load, so a failed call leaves the previous screen name in place.
  std::snprintf(m_szScreen, sizeof m_szScreen, "%s", pszName);
  return true;
}

bool CGameState::DrawFps(const char* pszExtra) {
  if (!g_pHost) return false;
  char text[256];
  std::snprintf(text, sizeof text, "Fps = %i%s      ", g_pHost->GetFps(), pszExtra ? pszExtra : "");
  return g_pHost->DrawFpsText(text);
}

void PresentFrame() {
  if (g_pHost && g_pHost->IsEngineReady() && !g_pHost->IsEngineBusy()) g_pHost->PresentFrame();
}
