/*
 * Edits a working copy of the volumes and the screen mode while the sliders drive the sound sets
 * directly. Init fills the copy, CreateButtons builds the controls from it, and OnCommand writes
 * each control's new value back into it. The exits go through a table of four functions, so
 * ApplyOptions and RestoreOptions depend only on the copy and the table. A slider is heard at
 * once, but a new screen mode waits for OK.
 */
#include "screens/options/optionsstate.h"

#include <algorithm>

#include "engine/kiln/kilngame.h"
#include "engine/sound/soundsets.h"
#include "game/core/gamecmds.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/core/gamestatemgr.h"
#include "game/core/kilnseam.h"
#include "game/core/startup.h"
#include "game/profile/options.h"
#include "game/util/soundcues.h"
#include "game/widgets/msgwidgets.h"
#include "platform/win/winmsg.h"
#include "game/util/weblink.h"

namespace {

enum : int {
  kCmdFullOff = 42055,
  kCmdFullOn = 42061,
  kCmdEffectsPress = 42112,
  kCmdEffectsRelease = 42113,
  kCmdEffectsDrag = 42114,
  kCmdMusicPress = 42115,
  kCmdMusicRelease = 42116,
  kCmdMusicDrag = 42117,
  kCmdClearRecords = 42162,
};

// Null stands for both a missing engine and one that is not valid, so callers need a single test.
// IsFullScreen then reports false.
CKilnGame* Engine() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p : nullptr;
}

bool IsFullScreen() { return Engine() && !Engine()->HasFlag(kKilnWindowed); }

// The live effects volume wins; the global value serves only when there are no sound sets to ask.
int EngineEffectsVolume() {
  CSoundSets* s = GetCueSoundSets();
  return s ? s->GetEffectsVolume() : g_nEffectsVolume;
}

void LiveEffects(int n) {
  if (CSoundSets* s = GetCueSoundSets()) s->SetEffectsVolume(n);
}
void LiveMusic(int n) {
  if (CSoundSets* s = GetCueSoundSets()) s->SetGroupVolume(2, n);
}
void SetVolumes(int e, int m) { g_GameMgr.SetVolumes(e, m); }
// The toggle is posted rather than sent, so the window handles it after the current command has
// returned instead of in the middle of the dialog's own handler.
void ToggleScreen() {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, kCmdToggleScreen, 0);
}

// Plays the tick at a volume of its own without changing the effects volume for good.
void Tick(int nPercent) {
  if (CSoundSets* s = GetCueSoundSets()) s->PlayEx("GAME_TICK", nPercent, 0, 100, false);
}

}  // namespace

// The opening values are limited along with the working ones, so limiting never counts as a
// change. A stored 130 opens as 100 in both, and OK without touching the slider stores nothing.
void COptionsChoices::Open(int e, int m, bool bFull) {
  nEffects = nEffectsAtOpen = std::clamp(e, 0, 100);
  nMusic = nMusicAtOpen = std::clamp(m, 0, 100);
  bFullScreen = bFullScreenAtOpen = bFull;
}

const COptionsActions& GameOptionsActions() {
  static const COptionsActions a = {LiveEffects, LiveMusic, SetVolumes, ToggleScreen};
  return a;
}

// SetVolumes takes both values, so changing one sends the other along unchanged: effects moved
// from 80 to 60 with music at 50 gives SetVolumes(60, 50). The screen action is a toggle with no
// target value, so it must run only when the choice differs.
void ApplyOptions(const COptionsChoices& c, const COptionsActions& a) {
  if (c.nEffects != c.nEffectsAtOpen || c.nMusic != c.nMusicAtOpen) a.pfnSetVolumes(c.nEffects, c.nMusic);
  if (c.bFullScreen != c.bFullScreenAtOpen) a.pfnToggleScreen();
}

// The screen mode needs no undoing here, because the check box alone never switches it.
void RestoreOptions(const COptionsChoices& c, const COptionsActions& a) {
  a.pfnLiveEffects(c.nEffectsAtOpen);
  a.pfnLiveMusic(c.nMusicAtOpen);
}

bool COptionsState::Init(int nId, int a, int b, int c) {
  m_pFullScreen = nullptr;
  // Taken before OpenBox so the values are ready whenever CreateButtons reads them for the check
  // box and the sliders. The null check box pointer above is set early for the same reason: Draw
  // tests it.
  m_Choices.Open(EngineEffectsVolume(), g_nMusicVolume, IsFullScreen());
  if (!OpenBox(nId, a, b, c, "GAME_MESSAGEBOXES", 4, "GAME_IMAGES_MESSAGEBOXES", -60)) return false;
  m_nDefaultId = kCmdOk;
  m_nCancelId = kCmdCancel;
  return true;
}

bool COptionsState::CreateButtons() {
  ResetButtons();
  const int l = m_nBoxLeft, t = m_nBoxTop, cx = l + m_nBoxW / 2;
  int xs[4] = {};
  ButtonCentres(2, l, m_nBoxW, 120, 120, xs);
  AddButton(1, xs[0], t + m_nBoxH - 55, kCmdOk, "GAME_BUTTONS_OK", 640);
  AddButton(1, xs[1], t + m_nBoxH - 55, kCmdCancel, "GAME_BUTTONS_CANCEL", 640);
  auto* pBox = new CMsgCheckBox;
  // The check box is deleted here only when its set-up or adding fails. Once added it belongs with
  // m_Buttons, and m_pFullScreen is just a pointer to it for Draw, so it must not be deleted
  // through that pointer.
  if (pBox->InitByName(2, l + 160, t + 117, kCmdFullOff, kCmdFullOn, Engine(), "GAME_CHECKBOXES", 0, 640) &&
      m_Buttons.AddElement(pBox, true)) {
    pBox->m_rc.right += 100;
    pBox->SetState(m_Choices.bFullScreen ? 1 : 0);
    m_pFullScreen = pBox;
  } else {
    delete pBox;
  }
  AddButton(99, cx + 1, t + 163, kCmdAbout, "GAME_BUTTONS_ABOUT");
  AddButton(99, cx + 1, t + 208, kCmdClearRecords, "GAME_BUTTONS_CLEARRECORDS");
  struct Track {
    int nPress, nDrag, nRelease, y, nValue;
  };
  const Track tracks[] = {{kCmdEffectsPress, kCmdEffectsDrag, kCmdEffectsRelease, 282, m_Choices.nEffects},
                          {kCmdMusicPress, kCmdMusicDrag, kCmdMusicRelease, 352, m_Choices.nMusic}};
  // Both sliders share one geometry and differ in height, commands and value. The knob travels 252
  // pixels, from l + 71 to l + 323, for 0 to 100, and l + 197 is the middle of that track.
  for (const Track& k : tracks) {
    auto* p = new CMsgSlider;
    if (p->InitByName(3, k.nPress, k.nDrag, k.nRelease, Engine(), "GAME_SLIDERKNOB", l + 71, t + k.y, l + 323, t + k.y,
                      0, 100, k.nValue, l + 197, t + k.y, true, nullptr, 0, 128) &&
        m_Buttons.AddElement(p, true))
      continue;
    delete p;
  }
  return true;
}

// Walks the manager's own First/Next cursor, so it must not be called from inside another walk
// over m_Buttons. The cast skips buttons and the check box; the result is null when no slider uses
// the command.
CMsgSlider* COptionsState::Slider(int nCommand) {
  for (CFenGuiElement* e = m_Buttons.First(); e; e = m_Buttons.Next()) {
    auto* s = dynamic_cast<CMsgSlider*>(e);
    if (s && (s->m_nPressCommand == nCommand || s->m_nChangeCommand == nCommand)) return s;
  }
  return nullptr;
}

bool COptionsState::Draw(bool bFull) {
  // A screen toggle made while the dialog is open shows in the check box.
  m_Choices.bFullScreen = IsFullScreen();
  if (m_pFullScreen) m_pFullScreen->SetState(m_Choices.bFullScreen ? 1 : 0);
  return CMessageBoxState::Draw(bFull);
}

bool COptionsState::OnCommand(int, int nId, LPARAM) {
  const COptionsActions& act = GameOptionsActions();
  switch (nId) {
    case kCmdEffectsPress:
    case kCmdEffectsDrag:
      // If the slider is not found, the last value stays in the copy and is sent again. The tick
      // plays only on a drag, at the value just chosen, so each step is heard at its new level.
      if (CMsgSlider* s = Slider(nId)) m_Choices.nEffects = s->GetValue();
      act.pfnLiveEffects(m_Choices.nEffects);
      if (nId == kCmdEffectsDrag) Tick(m_Choices.nEffects);
      return true;
    case kCmdEffectsRelease: PlaySoundKey("GAME_CHEAT"); return true;
    case kCmdMusicPress:
    case kCmdMusicDrag:
      if (CMsgSlider* s = Slider(nId)) m_Choices.nMusic = s->GetValue();
      act.pfnLiveMusic(m_Choices.nMusic);
      if (nId == kCmdMusicDrag) Tick(m_Choices.nMusic);
      return true;
    case kCmdMusicRelease: return true;
    // Only the choice changes here; ApplyOptions compares it with the opening value on OK.
    case kCmdFullOff: m_Choices.bFullScreen = false; return true;
    case kCmdFullOn: m_Choices.bFullScreen = true; return true;
    case kCmdOk:
      // The choices are members of this dialog, so they are applied before Close ends it.
      ApplyOptions(m_Choices, act);
      Close(kCmdOk, kCmdResetRecords, false);
      return true;
    case kCmdCancel:
      RestoreOptions(m_Choices, act);
      Close(kCmdCancel, kCmdResetRecords, false);
      return true;
    case kCmdAbout:
      // Only one box can be up at a time, so this dialog closes before the About box is shown.
      Close(kCmdAbout, 0, true);
      ShowAboutBox();
      return true;
    case kCmdClearRecords:
      Close(kCmdClearRecords, kCmdResetRecords, true);
      return true;
    default: return false;
  }
}

// Must run before COptionsState::Show is first used, since the state manager makes the dialog
// through this creator. Each call yields a new object.
void InstallOptionsScreen() {
  CGameStateMgr::SetCreator(kStateOptions, [] { return static_cast<CGameState*>(new COptionsState); });
}
