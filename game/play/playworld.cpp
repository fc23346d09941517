#include "game/play/playworld.h"

#include "game/play/playhooks.h"

namespace {
CPlayTutorialHook* g_pTutorialHook = nullptr;
}

CPlayTutorialHook* GetPlayTutorial() {
  static CPlayTutorialHook s_None;
  return g_pTutorialHook ? g_pTutorialHook : &s_None;
}
void SetPlayTutorial(CPlayTutorialHook* pHook) { g_pTutorialHook = pHook; }

namespace playworld {

void ResetEvents() {}
void UpdateEvents() {}
void TermEvents() {}
uint8_t* SaveEvents(uint8_t* p, const uint8_t*) { return p; }
const uint8_t* LoadEvents(const uint8_t* p, const uint8_t*) { return p; }
void ForceEvent(EForcedEvent) {}
void DelayEvents(int) {}

void StartSnow() {}
void StopSnow() {}
bool IsSnowActive() { return false; }
void StartRainDrops() {}
void SetRainStopping() {}
void StopRainDrops() {}
bool IsRainActive() { return false; }

void InitMusicChannel(int) {}
void TickMusicChannel() {}
void ResetMusicChannel() {}
void PlayAmbient(const char*, const char*, int) {}
void ToggleMusicChannelSound(int) {}
uint8_t* SaveMusicChannel(uint8_t* p, const uint8_t*) { return p; }
const uint8_t* LoadMusicChannel(const uint8_t* p, const uint8_t*) { return p; }

void LoadMail(int) {}
void TermMail() {}
uint8_t* SaveMail(uint8_t* p, const uint8_t*) { return p; }
const uint8_t* LoadMailState(const uint8_t* p, const uint8_t*) { return p; }
bool OpenMailDialog(int, int) { return false; }

}  // namespace playworld
