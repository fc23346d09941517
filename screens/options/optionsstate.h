// The options dialog: full screen, the effects and music volumes (acting while they are moved),
// About and clearing the local records. OK applies what changed; Cancel puts the volumes back.
#pragma once

#include "screens/menus/frontdialog.h"

class CMsgCheckBox;
class CMsgSlider;

// What the dialog changes, with the values it had when it opened.
struct COptionsChoices {
  int nEffects = 100, nMusic = 100;
  int nEffectsAtOpen = 100, nMusicAtOpen = 100;
  bool bFullScreen = false, bFullScreenAtOpen = false;
  // Volumes outside 0..100 (a hand-edited settings file) are limited.
  void Open(int nEffects, int nMusic, bool bFullScreen);
};

// Where the choices go: the live volumes while a slider moves, and the stored settings.
struct COptionsActions {
  void (*pfnLiveEffects)(int nPercent);
  void (*pfnLiveMusic)(int nPercent);
  void (*pfnSetVolumes)(int nEffects, int nMusic);
  void (*pfnToggleScreen)();
};
const COptionsActions& GameOptionsActions();
// OK: the volumes only when one changed, the screen toggle only when the choice changed.
void ApplyOptions(const COptionsChoices& c, const COptionsActions& a);
// Cancel: both live volumes back to their values at opening.
void RestoreOptions(const COptionsChoices& c, const COptionsActions& a);

class COptionsState : public CFrontDialog {
 public:
  static void Show(bool bDim) { CFrontDialog::Show(kStateOptions, bDim); }
  bool Init(int nId, int a, int b, int c) override;
  bool CreateButtons() override;
  bool Draw(bool bFull) override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  const COptionsChoices& Choices() const { return m_Choices; }

 private:
  CMsgSlider* Slider(int nCommand);
  COptionsChoices m_Choices;
  CMsgCheckBox* m_pFullScreen = nullptr;
};

void InstallOptionsScreen();
