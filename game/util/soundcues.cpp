// The sound cue layer, the music by number and the release list of on-demand sounds.
#include "game/util/soundcues.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "engine/libs/DSndMgr/dsndmgr.h"
#include "engine/util/fenutil.h"
#include "game/core/gamestatics.h"
#include "game/util/gameutil.h"
#include "game/profile/options.h"
#include "engine/rez/rezmgr.h"
#include "engine/sound/soundsets.h"

// FadeOutMusic puts a key here, Load takes it off again, and ReleaseIdle frees the sound once its
// voices have stopped.
CSoundCache g_SoundCache;

namespace {

CSoundSets* g_pCueSets = nullptr;
CRezMgr* g_pCueArchives = nullptr;
// The place in the rotation, which SetMusicNumber and PickRandomMusicNumber move without starting
// anything. g_nPlayingMusic changes only when PlayMusic succeeds, and the fades go by that one.
int g_nMusicNumber = 1;
int g_nPlayingMusic = 0;

bool AllAudio() { return !g_bDisableAllAudio; }

CDSndBuffer* BufferOf(const char* pszKey) {
  CSoundEntry* p = g_pCueSets ? g_pCueSets->Find(pszKey) : nullptr;
  return p ? p->GetBuffer() : nullptr;
}

// A null buffer counts as not playing, so callers can pass the result of BufferOf unchecked.
bool IsPlaying(CDSndBuffer* pBuffer) {
  if (!pBuffer) return false;
  for (CDSndVoice* v : pBuffer->GetVoices())
    if (v->IsPlaying()) return true;
  return false;
}

// Fades every voice of the sound; a stop without fade time stops at once.
void FadeAll(CDSndBuffer* pBuffer, int nTarget, int nMs, bool bStop) {
  for (CDSndVoice* v : pBuffer->GetVoices()) {
    if (!v->IsPlaying()) continue;
    if (nMs <= 0 && bStop) {
      v->Stop();
    } else {
      v->FadeTo(nTarget, static_cast<DWORD>(nMs > 0 ? nMs : 0), bStop);
    }
  }
}

// The scale starts at 1, so a setting of 0 has to be caught first or it would still give a volume
// of 1.
int Scale(int nVolume, int nPercent) { return nVolume <= 0 ? 0 : Lerp(1, 100, 1, nVolume, nPercent); }

}  // namespace

// Only the pointers are kept, so the caller must replace them before either object is destroyed.
void SetCueSoundSets(CSoundSets* pSets, CRezMgr* pArchives) {
  g_pCueSets = pSets;
  g_pCueArchives = pArchives;
}
CSoundSets* GetCueSoundSets() { return g_pCueSets; }

bool PlaySoundKey(const char* pszKey) { return g_pCueSets && pszKey && g_pCueSets->Play(pszKey); }

bool PlaySoundKeyNumbered(const char* pszKey, int n) {
  if (!pszKey) return false;
  char sz[128];
  // GAME_STARRATING with 3 becomes GAME_STARRATING3. A result over 127 characters is cut and would
  // then name another key.
  std::snprintf(sz, sizeof sz, "%s%i", pszKey, n);
  return PlaySoundKey(sz);
}

// The range test comes first, so no random number is drawn when there are no variants.
bool PlaySoundKeyRandom(const char* pszKey, int n) { return n >= 1 && PlaySoundKeyNumbered(pszKey, RandomRange(1, n)); }

bool PlaySoundKeyEx(const char* pszKey, int nPan) {
  return g_pCueSets && pszKey && g_pCueSets->PlayEx(pszKey, ScaleEffectsVolume(100), nPan, 0, false);
}

int ScaleEffectsVolume(int nPercent) { return Scale(g_nEffectsVolume, nPercent); }
int ScaleMusicVolume(int nPercent) { return Scale(g_nMusicVolume, nPercent); }

void GetMusicKey(int nNumber, char* pszKey, int nSize) {
  if (!pszKey || nSize <= 0) return;
  if (nNumber == kMusicTitle) {
    std::snprintf(pszKey, static_cast<size_t>(nSize), "MUSIC_TITLE");
  } else if (nNumber == kMusicGlobe) {
    std::snprintf(pszKey, static_cast<size_t>(nSize), "MUSIC_GLOBE");
  } else if (nNumber == kMusicShire) {
    std::snprintf(pszKey, static_cast<size_t>(nSize), "MUSIC_SHIRE");
  } else {
    // content-keys: sound "MUSIC_PLAY%i" 1..30
    std::snprintf(pszKey, static_cast<size_t>(nSize), "MUSIC_PLAY%i", nNumber);
  }
}

int PickRandomMusicNumber() {
  // 5 can be drawn here, while PlayNextMusic only goes round 1 to 4.
  g_nMusicNumber = RandomRange(1, 5);
  return g_nMusicNumber;
}

bool PlayMusic(int nNumber, int nFadeMs) {
  // This must come before g_nPlayingMusic changes, since the fade finds the old track through it.
  // When the same number is started again, the fade lists its key and Load below takes it off, so
  // ReleaseIdle does not free the restarted track.
  FadeOutMusic(nFadeMs);
  char szKey[64];
  GetMusicKey(nNumber, szKey, sizeof szKey);
  CSoundEntry* pEntry = g_SoundCache.Load(szKey, szKey);
  // By now the old track is already fading, but both music numbers keep their values.
  if (!pEntry) return false;
  if (AllAudio() && pEntry->GetBuffer()) {
    CDSndBuffer* pBuffer = pEntry->GetBuffer();
    pBuffer->PlayEx(1, 0, 0, true);
    pBuffer->FadeTo(g_nMusicVolume, static_cast<DWORD>(nFadeMs > 0 ? nFadeMs : 0), false);
  }
  // With audio disabled nothing is started, yet the numbers move on and the call succeeds, so the
  // rotation does not depend on sound being heard.
  g_nMusicNumber = g_nPlayingMusic = nNumber;
  return true;
}

bool PlayNextMusic(int nFadeMs) {
  int n = g_nMusicNumber + 1;
  // 3 leads to 4 and 4 back to 1. The globe (99) and the home village (98) also lead to 1, as does
  // the title, by 0 + 1.
  if (n < 1 || n > 4) n = 1;
  return PlayMusic(n, nFadeMs);
}

void FadeOutMusic(int nFadeMs) {
  char szKey[64];
  GetMusicKey(g_nPlayingMusic, szKey, sizeof szKey);
  // Already on its way out.
  if (g_SoundCache.Contains(szKey)) return;
  CDSndBuffer* pBuffer = BufferOf(szKey);
  if (!pBuffer) return;
  if (AllAudio()) FadeAll(pBuffer, 0, nFadeMs, true);
  // The voices may still be fading, so the sound is only listed here and freed later. It is listed
  // with audio disabled too, or it would stay loaded.
  g_SoundCache.Add(szKey);
}

void FadeMusicTo(int nPercent, int nFadeMs) {
  char szKey[64];
  GetMusicKey(g_nPlayingMusic, szKey, sizeof szKey);
  CDSndBuffer* pBuffer = BufferOf(szKey);
  // The percentage is of the player's music setting, and the voices keep running even at a low
  // target, unlike in FadeOutMusic.
  if (pBuffer && AllAudio()) FadeAll(pBuffer, ScaleMusicVolume(nPercent), nFadeMs, false);
}

int GetMusicNumber() { return g_nMusicNumber; }
void SetMusicNumber(int nNumber) { g_nMusicNumber = nNumber; }
int GetPlayingMusicNumber() { return g_nPlayingMusic; }

// ---- CSoundCache ----

CSoundEntry* CSoundCache::Load(const char* pszPath, const char* pszKey) {
  if (!pszPath || !pszKey || !g_pCueSets) return nullptr;
  // Taken off the list before the lookup, so a sound that is still loaded can be reused without
  // the next ReleaseIdle freeing it.
  Remove(pszKey);
  if (CSoundEntry* p = g_pCueSets->Find(pszKey)) return p;
  CRezMgr* pArchives = g_pCueArchives ? g_pCueArchives : &g_RezMgr;
  CRezItem* pItem = pArchives->GetItemByPath(pszPath, RezExtToType("WAV"));
  if (!pItem) pItem = pArchives->GetItemByPath(pszPath, RezExtToType("OGG"));
  if (!pItem) return nullptr;
  return g_pCueSets->CreateSound(pszKey, pItem);
}

bool CSoundCache::Add(const char* pszKey) {
  // Only a key the sound sets know is listed. A key already on the list is not looked for here,
  // which is why FadeOutMusic asks Contains first.
  if (!pszKey || !*pszKey || m_nCount >= kSlots || !g_pCueSets || !g_pCueSets->Find(pszKey)) return false;
  for (auto& slot : m_aszKeys) {
    if (slot[0]) continue;
    std::snprintf(slot, kKeySize, "%s", pszKey);
    ++m_nCount;
    return true;
  }
  return false;
}

bool CSoundCache::Remove(const char* pszKey) {
  if (!pszKey) return false;
  for (auto& slot : m_aszKeys) {
    if (slot[0] && strcasecmp(slot, pszKey) == 0) {
      // An empty first character marks a free slot. Slots are not moved together, so Add searches
      // from the start for a gap.
      slot[0] = 0;
      --m_nCount;
      return true;
    }
  }
  return false;
}

bool CSoundCache::Contains(const char* pszKey) const {
  if (!pszKey) return false;
  for (const auto& slot : m_aszKeys)
    if (slot[0] && strcasecmp(slot, pszKey) == 0) return true;
  return false;
}

// Frees the sound but leaves its slot in the list, which ReleaseIdle empties itself.
bool CSoundCache::ReleaseIfIdle(const char* pszKey) {
  CSoundEntry* p = g_pCueSets && pszKey ? g_pCueSets->Find(pszKey) : nullptr;
  if (!p || IsPlaying(p->GetBuffer())) return false;
  g_pCueSets->Remove(pszKey);
  return true;
}

void CSoundCache::ReleaseIdle() {
  for (auto& slot : m_aszKeys) {
    if (!slot[0]) continue;
    // A slot whose sound is gone altogether is freed too, so the list cannot fill with dead keys.
    const bool bGone = !g_pCueSets || !g_pCueSets->Find(slot);
    if (bGone || ReleaseIfIdle(slot)) {
      // The slot is emptied only after the release because its text is the key being released.
      slot[0] = 0;
      --m_nCount;
    }
  }
}

// Forgets the keys without releasing their sounds, which stay in the sound sets.
void CSoundCache::Clear() {
  std::memset(m_aszKeys, 0, sizeof m_aszKeys);
  m_nCount = 0;
}

// ---- cues ----

// content-keys: sound "GAME_HOUSE_FIREWORKEXPLODE%i" 1..3
void PlayHouseSoundFireworkExplode() { PlaySoundKeyRandom("GAME_HOUSE_FIREWORKEXPLODE", 3); }

void PlayLevelEndSignDismiss(bool bWithStars) {
  PlaySoundKey(bWithStars ? "GAME_LEVELENDSIGNDISMISSWITHSTARS" : "GAME_LEVELENDSIGNDISMISS");
}

void PlayGoalsCompleted(bool bFadeIn) {
  if (!bFadeIn) {
    PlaySoundKey("GAME_GOALSCOMPLETED");
    return;
  }
  CDSndBuffer* pBuffer = BufferOf("GAME_GOALSCOMPLETED");
  // The fade-in variant leaves a sound that is already playing alone, so repeated calls do not
  // restart the two-second rise.
  if (!pBuffer || !AllAudio() || IsPlaying(pBuffer)) return;
  pBuffer->PlayEx(0, 0, 0, true);
  pBuffer->FadeTo(ScaleEffectsVolume(100), 2000, false);
}

void PlayBubbleAppear() { PlaySoundKeyEx("GAME_BUBBLEAPPEAR", 80); }
void PlayBubbleLeave() { PlaySoundKeyEx("GAME_BUBBLELEAVE", 80); }
void PlayBubbleDismiss() { PlaySoundKeyEx("GAME_BUBBLEDISMISS", 80); }
void PlayPersonAppear() { PlaySoundKeyEx("GAME_PERSONAPPEAR", 80); }
void PlayPersonLeave() { PlaySoundKeyEx("GAME_PERSONLEAVE", 80); }
void PlayMoneyAdd() { PlaySoundKeyEx("GAME_MONEYADD", -80); }

void PlaySignRatingsAppear() {
  CDSndBuffer* pConfetti = BufferOf("GAME_SIGNCONFETTIAPPEAR");
  // The confetti sound fades out over 333 ms while the ratings sound starts over it.
  if (pConfetti && AllAudio()) FadeAll(pConfetti, 0, 333, true);
  PlaySoundKey("GAME_SIGNRATINGSAPPEAR");
}

void FadeOutSignConfetti() {
  CDSndBuffer* p = BufferOf("GAME_SIGNCONFETTIAPPEAR");
  // IsPlaying is false for null, so FadeAll, which does not test its buffer, gets a real one.
  if (IsPlaying(p)) FadeAll(p, 0, 750, true);
}

void FadeOutSignRatings() {
  CDSndBuffer* p = BufferOf("GAME_SIGNRATINGSAPPEAR");
  if (IsPlaying(p)) FadeAll(p, 0, 750, true);
}

// content-keys: sound "GAME_STARRATING%i" 0..4
void PlayStarRating(int n) { PlaySoundKeyNumbered("GAME_STARRATING", n); }

void PlayAppealFlow(int nChange) {
  if (nChange > 0) PlaySoundKey("GAME_APPEALFLOWPOS");
  if (nChange < 0) PlaySoundKey("GAME_APPEALFLOWNEG");
}

#define FEN_DEFINE_CUE(name, key) \
  void name() { PlaySoundKey(key); }
// Defines one function for each row of the list that also declares them in the header, so a new
// plain cue needs only a new row there.
FEN_SOUND_CUES(FEN_DEFINE_CUE)
#undef FEN_DEFINE_CUE
