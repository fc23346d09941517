/*
 * Joins the game to the Kiln engine, the text renderer and the recolour tables. Set and display
 * pointers are fetched from the engine at each call rather than kept here, since they can change
 * when the engine is set up again. SetupSets hands them to the game modules once the engine runs,
 * and AddDecoders gives the engine the sound and picture decoders. Shutdown goes the other way:
 * TermEngine first takes the pointers back from the modules, then ends the engine, and
 * RemoveDecoders comes after it.
 */
#include "game/goals/goalenv.h"
#include "game/goals/goalmgr.h"
#include "ui/bar/bartabs.h"
#include "game/core/kilnseam.h"
#include "screens/scores/scorename.h"
#include "game/logics/gamelogics.h"

#include "game/core/gameframe.h"
#include "game/core/startup.h"
#include "game/core/gamestatics.h"
#include "game/town/sprites/houseart.h"
#include "game/town/housemodel.h"
#include "game/town/radiussel.h"
#include "game/util/soundcues.h"
#include "game/util/spriteset.h"
#include "game/play/playstate.h"
#include "screens/menus/frontend.h"
#include "screens/logos/logostates.h"
#include "screens/msgbox/msgbox.h"
#include "screens/mail/maildialog.h"
#include "screens/effects/screenfx.h"
#include "screens/globe/campaign.h"

#include <strings.h>

#include "engine/util/feninfo.h"
#include "engine/text/fenfim.h"
#include "engine/app/fengame.h"
#include "engine/text/fentext.h"
#include "engine/util/fenlog.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/libs/DDrawMgr/imgload.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/sprite/animation.h"
#include "engine/libs/DSndMgr/dsndmgr.h"
#include "engine/sound/oggdecode.h"
#include "engine/kiln/recolor.h"
#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"
#include "engine/sound/soundsets.h"
#include "engine/sprite/spritemgr.h"
#include "game/profile/options.h"
#include "game/text/textdraw.h"
#include "ui/talk/person.h"
#include "screens/popuptip/popuptip.h"
#include "game/tutorial/tutormgr.h"

CKilnEngineSeam g_KilnSeam;

// Held together because the engine and the image loader are given bare pointers to these objects,
// which must therefore outlive their registration.
struct CKilnEngineSeam::Decoders {
  COggVorbisDecoder ogg;
  std::unique_ptr<CFimDecoder> fim;
};

// Takes just the address of g_FenText. Both are globals, and the order in which globals of
// different source files are built is not fixed, so m_pText must not be used in this constructor.
CKilnEngineSeam::CKilnEngineSeam()
    : m_pEngine(std::make_unique<CKilnGame>()),
      m_pText(&g_FenText),
      m_pRecolor(std::make_unique<CRecolorTables>()) {}

// Defined here rather than in the class because destroying m_pDecoders needs the full Decoders
// type, which is known in this file.
CKilnEngineSeam::~CKilnEngineSeam() = default;

// Both switches are program-wide and not part of the engine object, so they outlast an engine
// restart.
void CKilnEngineSeam::KeepImageAlpha() {
  CFimScript::SetKeepAlpha(true);
  g_bPngAlpha = true;
}

// Can be called repeatedly: after a success it just returns true, and after a failure the next
// call tries again.
bool CKilnEngineSeam::InitFontLibrary() {
  if (!m_bFontLibrary) m_bFontLibrary = CFontFace::InitLibrary();
  return m_bFontLibrary;
}

// The flag pairs DoneLibrary with a successful InitLibrary, so a second call does nothing.
void CKilnEngineSeam::TermFontLibrary() {
  if (m_bFontLibrary) CFontFace::DoneLibrary();
  m_bFontLibrary = false;
}

bool CKilnEngineSeam::BuildRecolorTables(CFenInfo& info) { return m_pRecolor->LoadFromInfo(&info); }

void CKilnEngineSeam::FreeRecolorTables() { m_pRecolor->Free(); }

bool CKilnEngineSeam::InitText(CFenInfo& info, CFenRezFileLoader* pRez, const char* pszFontFolder) {
  m_pText->SetLog(&g_Log);
  return m_pText->Init(&info, pRez, pszFontFolder, true);
}

void CKilnEngineSeam::TermText() { m_pText->Term(); }

bool CKilnEngineSeam::InitEngine(HWND hWnd, int nWidth, int nHeight, int nDepth, DWORD dwFlags) {
  // A running engine is ended first, so this also serves to change size, depth or flags.
  if (m_pEngine->IsValid()) m_pEngine->Term();
  return m_pEngine->Init(hWnd, nWidth, nHeight, nDepth, dwFlags);
}

void CKilnEngineSeam::TermEngine() {
  // Has to come before Term, or the sound cues, house pictures and effects would keep pointers to
  // sets that are gone.
  WireGameModules(false);
  // The display's surfaces go with the engine.
  FreeMessageBoxStatics(m_pEngine->GetDisplay());
  if (m_pEngine->IsInitialised()) m_pEngine->Term();
}

bool CKilnEngineSeam::IsValid() { return m_pEngine->IsValid(); }

bool CKilnEngineSeam::IsWindowed() { return m_pEngine->HasFlag(kKilnWindowed); }

// The game's sound cues, house pictures, screen effects and the restore handler use the engine's
// sets and display while it runs.
void CKilnEngineSeam::WireGameModules(bool bOn) {
  // Switching off runs through the same lines with a null engine, so a module added here is wired
  // and unwired by one call.
  CKilnGame* p = bOn ? m_pEngine.get() : nullptr;
  SetCueSoundSets(p ? p->GetSoundSets() : nullptr);
  CHouseArt::SetImageManager(p ? p->GetImageSets() : nullptr);
  SetScreenEffectsEngine(p);
  g_GoalEnv.pImages = p ? p->GetImageSets() : nullptr;
  g_GoalEnv.pText = p ? m_pText : nullptr;
  CKilnGame::SetRestoreHandler(p ? RestorationHandler : nullptr);
  // The sets are wired again after a display change; the behaviours stay registered.
  if (p && !AreGameLogicsRegistered(p->GetLogicRegistry())) RegisterGameLogics(p);
  // Runs at each wiring, including the one after a display change, so an installer added here must
  // bear being repeated. Switching off clears the pointers above but leaves the installed states
  // in place.
  if (p) {
    InstallFirstScreens();
    InstallMessageBoxState();
    InstallPlayState();
    InstallMailDialogState();
    InstallFrontEndScreens(p->GetLogicRegistry());
    InstallPopupTipState();
    InstallTutorialHook();
    InstallScoreStates();
    InstallCampaignScreens();
  }
}

// The sets get the game's transparent colour and the effects volume of the options.
void CKilnEngineSeam::SetupSets(int nEffectsVolume) {
  WireGameModules(true);
  // Pure magenta is the colour treated as transparent.
  if (CResourceSets* images = m_pEngine->GetImageSets()) images->SetTransparentColor(255, 0, 255);
  if (CSoundSets* sounds = m_pEngine->GetSoundSets()) sounds->SetEffectsVolume(nEffectsVolume);
}

int CKilnEngineSeam::GetEffectsVolume() {
  CSoundSets* sounds = m_pEngine->GetSoundSets();
  // Without sound sets the volume held in the options is returned, so callers get a usable value
  // even with no sound.
  return sounds ? sounds->GetEffectsVolume() : g_nEffectsVolume;
}

void CKilnEngineSeam::SwitchSoundsOff() {
  if (CSoundSets* sounds = m_pEngine->GetSoundSets()) sounds->SetSoundsEnabled(false);
}

bool CKilnEngineSeam::AreSoundsOff() {
  CSoundSets* sounds = m_pEngine->GetSoundSets();
  // True means that sound sets exist and are disabled. With no sound sets at all the answer is
  // false, so use HasSoundManager to detect missing sound.
  return sounds && !sounds->AreSoundsEnabled();
}

bool CKilnEngineSeam::HasSoundManager() { return m_pEngine->GetDSndMgr() != nullptr; }

const char* CKilnEngineSeam::GetSoundDeviceName() {
  CDSndMgr* mgr = m_pEngine->GetDSndMgr();
  return mgr ? mgr->GetDeviceDescription() : nullptr;
}

void CKilnEngineSeam::DisableFrequencyControl() {
  if (CDSndMgr* mgr = m_pEngine->GetDSndMgr()) mgr->SetFreqControlDisabled(true);
}

// May be called again for a new engine. The Ogg decoder keeps its address, while the FIM decoder
// is made anew with the text renderer's archive loader as it is at that moment.
void CKilnEngineSeam::AddDecoders() {
  if (!m_pDecoders) m_pDecoders = std::make_unique<Decoders>();
  m_pDecoders->ogg.Set8Bit(g_bConvertSoundsTo8Bit);
  if (CSoundSets* sounds = m_pEngine->GetSoundSets()) sounds->RegisterSoundDecoder(&m_pDecoders->ogg);
  m_pDecoders->fim = std::make_unique<CFimDecoder>(m_pText->GetRez(), m_pText);
  // Must follow the line above directly: that assignment destroys the previous FIM decoder, so no
  // picture may be decoded until the new one is registered.
  SetRegisteredImageDecoder(m_pDecoders->fim.get(), ".FIM");
  if (CResourceSets* images = m_pEngine->GetImageSets()) images->RegisterImageDecoderType(RezExtToType("FIM"));
}

bool CKilnEngineSeam::HasDecoders() { return m_pDecoders != nullptr; }

// The engine is down by now, so nothing still points at the decoders.
void CKilnEngineSeam::RemoveDecoders() {
  // The registered pointer is cleared before the decoder it refers to is destroyed.
  SetRegisteredImageDecoder(nullptr, nullptr);
  m_pDecoders.reset();
}

// Kind 0 is images, 1 is sounds and any other value animations. The sets are named with "GAME_" in
// front, so they stay when a state removes its own prefix.
int CKilnEngineSeam::AddGlobalSets(int nKind, CRezDir* pDir) {
  switch (nKind) {
    case 0: return AddImageSets(pDir, "GAME", "_");
    case 1: return AddSounds(pDir, "GAME", "_");
    default: return AddAnis(pDir, "GAME", "_");
  }
}

// Uses the same kinds as AddGlobalSets, so a progress total can be known before loading starts.
// Missing sets or a null folder count as 0.
int CKilnEngineSeam::CountGlobalItems(int nKind, CRezDir* pDir) {
  CResourceSets* images = m_pEngine->GetImageSets();
  CSoundSets* sounds = m_pEngine->GetSoundSets();
  switch (nKind) {
    case 0: return images && pDir ? images->CountDirectoryItems(pDir, "GAME") : 0;
    case 1: return sounds && pDir ? sounds->CountDirectoryItems(pDir, "GAME", "_") : 0;
    default: return 0;  // animations report no progress
  }
}

bool CKilnEngineSeam::SetPrimarySoundFormat() {
  CSoundSets* sounds = m_pEngine->GetSoundSets();
  return sounds && sounds->MatchPrimaryFormat(false, false);
}

void CKilnEngineSeam::SetSoundGap(const char* pszSound, DWORD dwMs) {
  CSoundSets* sounds = m_pEngine->GetSoundSets();
  // An unknown sound name, or no sound at all, is quietly ignored.
  if (CSoundEntry* entry = sounds ? sounds->Find(pszSound) : nullptr) entry->SetMinInterval(dwMs);
}

bool CKilnEngineSeam::CreateMessageBoxStatics() { return ::CreateMessageBoxStatics(m_pEngine->GetDisplay()); }

bool CKilnEngineSeam::RecreateMessageBoxStatics() { return ::RecreateMessageBoxStatics(m_pEngine->GetDisplay()); }

bool CKilnEngineSeam::AddImageSetFolder(const char* pszFolder, const char* pszSet) {
  CResourceSets* images = m_pEngine->GetImageSets();
  CRezDir* pDir = g_RezMgr.IsOpen() ? g_RezMgr.GetDirByPath(pszFolder) : nullptr;
  // The folder is checked before the set is looked up, so a missing folder gives false even if a
  // set of that name is already loaded.
  if (!images || !pDir || !pszSet) return false;
  // A set that is already present counts as success and is not added twice.
  return images->Find(pszSet) || images->AddSet(pDir, pszSet) > 0;
}

// The leading :: is essential: without it the name would find this method, which would call itself
// without end.
bool CKilnEngineSeam::RestoreMessageBoxStatics() { return ::RestoreMessageBoxStatics(); }

bool CKilnEngineSeam::IsEngineReady() { return m_pEngine->IsValid(); }

bool CKilnEngineSeam::IsEngineBusy() { return m_pEngine->IsBusy(); }

int CKilnEngineSeam::AddImageSets(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) {
  CResourceSets* images = m_pEngine->GetImageSets();
  // Returns 0 when the engine has no image sets or the folder is null, which
  // CGameState::LoadImages passes on as nothing added.
  return images && pDir ? images->AddDirectory(pDir, pszPrefix, pszSeparator) : 0;
}

int CKilnEngineSeam::AddSounds(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) {
  CSoundSets* sounds = m_pEngine->GetSoundSets();
  return sounds && pDir ? sounds->AddDirectory(pDir, pszPrefix, pszSeparator) : 0;
}

int CKilnEngineSeam::AddAnis(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) {
  CAniSets* anis = m_pEngine->GetAniSets();
  return anis && pDir ? anis->AddDirectory(pDir, pszPrefix, pszSeparator) : 0;
}

void CKilnEngineSeam::RemoveSetsWithPrefix(const char* pszPrefix) {
  if (CResourceSets* images = m_pEngine->GetImageSets()) images->RemoveByPrefix(pszPrefix, nullptr);
  if (CSoundSets* sounds = m_pEngine->GetSoundSets()) sounds->RemoveByPrefix(pszPrefix, nullptr);
  if (CAniSets* anis = m_pEngine->GetAniSets()) anis->RemoveByPrefix(pszPrefix, nullptr);
}

int CKilnEngineSeam::RecreateImageSets(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) {
  CResourceSets* images = m_pEngine->GetImageSets();
  // Missing image sets give -1 and not 0, because CGameState::OnScreenChange takes 0 as success
  // and a negative count as failure.
  return images ? images->RecreateDirectory(pDir, pszPrefix, pszSeparator) : -1;
}

bool CKilnEngineSeam::RestoreImageSets(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) {
  CResourceSets* images = m_pEngine->GetImageSets();
  // Zero pictures reloaded is still success; a negative count is not.
  return images && images->ReloadDirectory(pDir, pszPrefix, pszSeparator) >= 0;
}

bool CKilnEngineSeam::LoadPageItem(CRezItem* pItem, int nPage) {
  CDisplay* display = m_pEngine->GetDisplay();
  return display && display->LoadPageItem(pItem, nPage);
}

bool CKilnEngineSeam::FlipScreen() {
  CDisplay* display = m_pEngine->GetDisplay();
  return display && display->GetScreenPage() && display->GetScreenPage()->Flip();
}

bool CKilnEngineSeam::DrawFpsText(const char* pszText) {
  CDisplay* display = m_pEngine->GetDisplay();
  CBufferPage* work = display ? display->GetWorkPage() : nullptr;
  CDirSurf* surface = work ? work->GetSurface() : nullptr;
  CTextDraw text;
  // Also fails when the display, its work page or the page's surface is missing, as each lookup
  // above passes null along.
  if (!surface || !pszText || !text.Attach(surface, m_pText)) return false;
  // One line along the bottom from x 21, plain (no effect), so it reads over any screen.
  text.SetFont("Primary");
  text.SetSize(16);
  // The rectangle ends on the last pixel: 639 and 479 for a page of 640 by 480.
  text.SetRect(21, 0, surface->GetWidth() - 1, surface->GetHeight() - 1);
  text.SetVertCenter(0);
  text.SetAlign(8 | 0x20);
  text.SetEffectAlpha(0);
  // Black goes first so that the white copy, one pixel up and left, lies over it and leaves a dark
  // edge.
  const bool bShadow = text.DrawShifted(pszText, 0, 0, 0x000000);
  // The white text is drawn before bShadow is tested, so it appears even if the black copy failed.
  return text.DrawShifted(pszText, -1, -1, 0xFFFFFF) && bShadow;
}

// The cast drops the fraction, so 59.9 is reported as 59; without a timer the rate is 0.
int CKilnEngineSeam::GetFps() { return m_pFrameTimer ? static_cast<int>(m_pFrameTimer->GetFps()) : 0; }

// Sprites are updated before anything is drawn, and the flip comes last so that it shows the
// finished page. The ready and busy tests are made by the free PresentFrame in gamestate.cpp, not
// here, so a direct caller must make them itself.
void CKilnEngineSeam::PresentFrame() {
  if (CSpriteMgr* sprites = m_pEngine->GetSpriteMgr()) sprites->Update(true);
  m_pEngine->DrawObjects();
  m_pEngine->DrawSprites();
  if (CDisplay* display = m_pEngine->GetDisplay()) display->FlipAndRestore();
}

// The map cover sprites belong to the game manager; they go before the engine does.
void CKilnEngineSeam::CreateCoverSpriteHolder() { g_GameMgr.SetCoverSpriteEngine(m_pEngine.get()); }

void CKilnEngineSeam::DeleteCoverSpriteHolder() { g_GameMgr.SetCoverSpriteEngine(nullptr); }

void CKilnEngineSeam::ClearSoundCache() { g_SoundCache.Clear(); }

void CKilnEngineSeam::ClearHouseStyle() { g_HouseArt.SetStyle(""); }

void CKilnEngineSeam::LocaliseHouseData() {
  LocaliseHouseModels();
  g_HouseArt.Init();
}
