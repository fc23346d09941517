// The world objects of the level that live in modules of their own (town events, weather, the
// music channel and the mail), as the play screen calls them in its fixed order.
#pragma once

#include <cstdint>

namespace playworld {

// Town events.
void ResetEvents();
void UpdateEvents();
void TermEvents();
uint8_t* SaveEvents(uint8_t* p, const uint8_t* pEnd);
const uint8_t* LoadEvents(const uint8_t* p, const uint8_t* pEnd);
enum EForcedEvent { kForceDamage, kForceOffer, kForceSale, kForceRowdy, kForceSmoke, kForceIllness, kForceHarvest };
void ForceEvent(EForcedEvent e);
// Holds every event timer for at least this long (after a lot's or a purchase's event).
void DelayEvents(int nMs);

// Weather: the snow and the rain drops.
void StartSnow();
void StopSnow();
bool IsSnowActive();
void StartRainDrops();
void SetRainStopping();
void StopRainDrops();
bool IsRainActive();

// The music channel: the ambient loop of the town.
void InitMusicChannel(int nVolume);
void TickMusicChannel();
void ResetMusicChannel();
void PlayAmbient(const char* pszItem, const char* pszName, int nFadeMs);
void ToggleMusicChannelSound(int nFadeMs);
uint8_t* SaveMusicChannel(uint8_t* p, const uint8_t* pEnd);
const uint8_t* LoadMusicChannel(const uint8_t* p, const uint8_t* pEnd);

// Mail.
void LoadMail(int nMode);
void TermMail();
uint8_t* SaveMail(uint8_t* p, const uint8_t* pEnd);
const uint8_t* LoadMailState(const uint8_t* p, const uint8_t* pEnd);
// Chance mail (0), community chest (1) or a royalty check (2) for the lot.
bool OpenMailDialog(int nKind, int nPlot);

}  // namespace playworld
