/*
 * Plays one looping background sound at a time by name, on top of the sound sets and the archives.
 * Play fades the old sound out through Stop, finds or loads the new entry and hands it to
 * StartVoice; m_szName holds the current sound and m_szFading the one on its way out. An entry
 * still sounding after Stop is left for Tick to remove, so Tick has to run regularly for faded
 * sounds to go. Save and Load carry the key, the name and the playing state, and Load starts the
 * sound again by way of LoadSound.
 */
#include "game/music/musicchannel.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "engine/libs/DSndMgr/dsndmgr.h"
#include "engine/rez/rezmgr.h"
#include "engine/sound/soundsets.h"
#include "game/core/gamestatics.h"
#include "game/town/saveword.h"
#include "game/util/soundcues.h"

CMusicChannel g_MusicChannel;

namespace {

constexpr int kCityZeroMusic = 20;
constexpr int kLoadFadeMs = 1000;

// Null becomes the empty string, and longer text is cut to 63 characters plus the terminator.
// Source and target must not overlap, which is why Load reads into local buffers first.
void CopyName(char* pszDst, const char* pszSrc) {
  std::snprintf(pszDst, CMusicChannel::kNameSize, "%s", pszSrc ? pszSrc : "");
}

// One playing voice is enough; a null entry or an entry without a buffer counts as silent.
bool BufferPlays(const CSoundEntry* pEntry) {
  CDSndBuffer* pBuffer = pEntry ? pEntry->GetBuffer() : nullptr;
  if (!pBuffer) return false;
  for (CDSndVoice* v : pBuffer->GetVoices())
    if (v->IsPlaying()) return true;
  return false;
}

// The voices of the entry that play, faded toward the target.
void FadeVoices(CSoundEntry* pEntry, int nTarget, int nMs, bool bStop) {
  CDSndBuffer* pBuffer = pEntry ? pEntry->GetBuffer() : nullptr;
  if (!pBuffer) return;
  for (CDSndVoice* v : pBuffer->GetVoices())
    if (v->IsPlaying()) v->FadeTo(nTarget, static_cast<DWORD>(nMs), bStop);
}

}  // namespace

int GetCityMusicNumber(int nCityId) { return nCityId == 0 ? kCityZeroMusic : nCityId; }

// May still be null, so FindSound checks it. A method that got an entry from FindSound can use the
// result unchecked, because the entry proves the sets exist.
CSoundSets* CMusicChannel::Sets() const { return m_pSets ? m_pSets : GetCueSoundSets(); }

bool CMusicChannel::Init(int nVolume) {
  Reset();
  m_nVolume = nVolume;
  return true;
}

void CMusicChannel::Reset() {
  // Must come before the names are cleared, since Stop finds its entry through m_szName.
  Stop(0);
  m_szKey[0] = m_szName[0] = m_szFading[0] = 0;
  m_nVolume = 100;
}

CSoundEntry* CMusicChannel::FindSound(const char* pszName) const {
  CSoundSets* pSets = Sets();
  if (!pSets || !pszName || !*pszName) return nullptr;
  // The direct lookup is tried first; the walk over the entries is only for names that differ in
  // letter case.
  if (CSoundEntry* p = pSets->Find(pszName)) return p;
  // Names compare without regard to case.
  for (CSoundEntry* p = pSets->FirstEntry(); p; p = pSets->NextEntry(p))
    if (strcasecmp(pSets->GetName(p), pszName) == 0) return p;
  return nullptr;
}

// A name already registered is returned as it is, without touching the archives or its group.
// Otherwise the same path is tried as WAV and then as OGG; null when neither exists.
CSoundEntry* CMusicChannel::LoadSound(const char* pszKey, const char* pszName) {
  if (!pszKey || !pszName) return nullptr;
  if (CSoundEntry* p = FindSound(pszName)) return p;
  CSoundSets* pSets = Sets();
  if (!pSets) return nullptr;
  CRezMgr* pRez = m_pArchives ? m_pArchives : &g_RezMgr;
  CRezItem* pItem = pRez->GetItemByPath(pszKey, RezExtToType("WAV"));
  if (!pItem) pItem = pRez->GetItemByPath(pszKey, RezExtToType("OGG"));
  CSoundEntry* pEntry = pItem ? pSets->CreateSound(pszName, pItem) : nullptr;
  if (pEntry) pEntry->SetGroup(kGroupMask);
  return pEntry;
}

bool CMusicChannel::RemoveSound(const char* pszName) {
  CSoundEntry* pEntry = FindSound(pszName);
  if (!pEntry) return false;
  if (CDSndBuffer* pBuffer = pEntry->GetBuffer()) pBuffer->StopVoices();
  CSoundSets* pSets = Sets();
  // Removes by the registered name, because the lookup may have matched pszName in another letter
  // case.
  return pSets->Remove(pSets->GetName(pEntry));
}

// False both for an unknown name and for an entry that still plays, so Tick can keep asking until
// the sound is quiet.
bool CMusicChannel::RemoveIfIdle(const char* pszName) {
  CSoundEntry* pEntry = FindSound(pszName);
  if (!pEntry || BufferPlays(pEntry)) return false;
  CSoundSets* pSets = Sets();
  return pSets->Remove(pSets->GetName(pEntry));
}

bool CMusicChannel::StartVoice(CSoundEntry* pEntry, int nFadeMs) {
  CSoundSets* pSets = Sets();
  CDSndBuffer* pBuffer = pEntry ? pEntry->GetBuffer() : nullptr;
  if (!pSets || !pBuffer || !pSets->AreSoundsEnabled()) return false;
  const DWORD dwNow = pSets->GetFrameClock();
  // The unsigned difference survives a wrap of the clock: last play 4294967290 and now 10 give 16
  // elapsed.
  if (dwNow - pEntry->GetLastPlay() < pEntry->GetMinInterval()) return false;
  pEntry->SetLastPlay(dwNow);
  // With a fade the voice starts at volume 0 and is raised afterwards. FadeVoices touches playing
  // voices only, so the voice has to be started first.
  if (!pBuffer->PlayVoice(nFadeMs ? 0 : m_nVolume, 0, 0, true)) return false;
  if (nFadeMs) FadeVoices(pEntry, m_nVolume, nFadeMs, false);
  return true;
}

bool CMusicChannel::Play(const char* pszKey, const char* pszName, int nFadeMs) {
  if (!pszName) return false;
  if (strcasecmp(pszName, m_szName) == 0 && *pszName) return Resume(nFadeMs);
  Stop(nFadeMs);
  CopyName(m_szName, pszName);
  CopyName(m_szKey, pszKey);
  CSoundEntry* pEntry = FindSound(m_szName);
  if (!pEntry) pEntry = LoadSound(pszKey, pszName);
  if (!pEntry) {
    // Without an entry the names are dropped again. If only StartVoice fails they stay, so a later
    // Resume can try again.
    m_szName[0] = m_szKey[0] = 0;
    return false;
  }
  return StartVoice(pEntry, nFadeMs);
}

bool CMusicChannel::Resume(int nFadeMs) {
  CSoundEntry* pEntry = FindSound(m_szName);
  if (!pEntry) return false;
  if (BufferPlays(pEntry)) return true;
  return StartVoice(pEntry, nFadeMs);
}

// With no fade the voices stop at once and the entry can be removed here; with a fade it usually
// passes to m_szFading. False when there is no current sound.
bool CMusicChannel::Stop(int nFadeMs) {
  CSoundEntry* pEntry = FindSound(m_szName);
  if (!pEntry) return false;
  CSoundSets* pSets = Sets();
  if (nFadeMs == 0) {
    if (CDSndBuffer* pBuffer = pEntry->GetBuffer()) pBuffer->StopVoices();
  } else if (pSets->AreSoundsEnabled()) {
    FadeVoices(pEntry, 0, nFadeMs, true);
  }
  if (!BufferPlays(pEntry) && RemoveIfIdle(m_szName)) {
    m_szName[0] = m_szKey[0] = 0;
    return true;
  }
  // Still fading out: a sound that was fading before is cut off, so two entries at most remain.
  if (m_szFading[0]) RemoveSound(m_szFading);
  CopyName(m_szFading, m_szName);
  m_szName[0] = m_szKey[0] = 0;
  return true;
}

// Unlike Stop, keeps the name and the entry, so Resume or Toggle can start the sound again without
// loading it.
bool CMusicChannel::Pause(int nFadeMs) {
  CSoundEntry* pEntry = FindSound(m_szName);
  if (!pEntry) return false;
  if (nFadeMs == 0) {
    if (CDSndBuffer* pBuffer = pEntry->GetBuffer()) pBuffer->StopVoices();
  } else if (Sets()->AreSoundsEnabled()) {
    FadeVoices(pEntry, 0, nFadeMs, true);
  }
  return true;
}

bool CMusicChannel::Toggle(int nFadeMs) {
  CSoundEntry* pEntry = FindSound(m_szName);
  if (!pEntry) return false;
  if (BufferPlays(pEntry)) return Pause(nFadeMs);
  return StartVoice(pEntry, nFadeMs);
}

bool CMusicChannel::IsPlaying() const { return BufferPlays(FindSound(m_szName)); }

void CMusicChannel::SetVolume(int nPercent) {
  if (nPercent == m_nVolume) return;
  // Stored even when nothing plays, so the next StartVoice uses it.
  m_nVolume = nPercent;
  CSoundEntry* pEntry = FindSound(m_szName);
  // Also guards the loop below: a playing buffer proves that entry and buffer are not null.
  if (!BufferPlays(pEntry)) return;
  for (CDSndVoice* v : pEntry->GetBuffer()->GetVoices())
    if (v->IsPlaying()) v->SetVolumePercent(nPercent);
}

void CMusicChannel::Tick() {
  if (m_szFading[0] && RemoveIfIdle(m_szFading)) m_szFading[0] = 0;
}

uint8_t* CMusicChannel::Save(uint8_t* p, const uint8_t* pEnd) const {
  // The block is 33 words of 4 bytes, 132 in all: 64 for the key, 64 for the name and 4 for the
  // playing flag.
  if (!p || !pEnd || pEnd - p < static_cast<ptrdiff_t>(kSaveSize)) return nullptr;
  std::memcpy(p, m_szKey, kNameSize);
  p[kNameSize - 1] = 0;
  std::memcpy(p + kNameSize, m_szName, kNameSize);
  p[2 * kNameSize - 1] = 0;
  return PutSaveWord(p + 2 * kNameSize, IsPlaying() ? 1 : 0);
}

const uint8_t* CMusicChannel::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || !pEnd || pEnd - p < static_cast<ptrdiff_t>(kSaveSize)) return nullptr;
  char szKey[kNameSize], szName[kNameSize];
  std::memcpy(szKey, p, kNameSize);
  std::memcpy(szName, p + kNameSize, kNameSize);
  // The saved bytes may lack a terminator, so both strings are closed before anything reads them.
  szKey[kNameSize - 1] = szName[kNameSize - 1] = 0;
  const bool bPlaying = GetSaveWord(p + 2 * kNameSize) != 0;
  // The entry of a saved sound is gone after a restart, so it is loaded and started afresh
  // rather than only resumed.
  if (strcasecmp(szName, m_szName) != 0) Stop(0);
  CopyName(m_szKey, szKey);
  CopyName(m_szName, szName);
  if (bPlaying && szName[0]) {
    CSoundEntry* pEntry = LoadSound(m_szKey, m_szName);
    // A sound of the same name that already plays is left running instead of getting a second
    // voice.
    if (pEntry && !BufferPlays(pEntry)) StartVoice(pEntry, kLoadFadeMs);
  }
  return p + kSaveSize;
}
