/*
 * Plays indexed sounds from reference-counted DirectSound buffers, using a duplicate when a buffer
 * is still playing. CFenSoundBank sends a play to its CDSoundBank when it has one, otherwise to
 * the player set at that index. Slots must be filled before anything sounds, and duplicates also
 * need a device.
 */
#include "engine/sound/soundbank.h"

#include <algorithm>

CDSoundBank::~CDSoundBank() {
  for (auto* p : m_voices)
    if (p) p->Release();
  for (auto* p : m_slots)
    if (p) p->Release();
}

bool CDSoundBank::SetSlot(int nIndex, LPDIRECTSOUNDBUFFER pBuffer) {
  if (nIndex < 0 || nIndex >= kSlots) return false;
  // The new reference is taken before the old one is released, so setting a slot to the buffer it
  // already holds cannot destroy it in between.
  if (pBuffer) pBuffer->AddRef();
  if (m_slots[static_cast<size_t>(nIndex)]) m_slots[static_cast<size_t>(nIndex)]->Release();
  m_slots[static_cast<size_t>(nIndex)] = pBuffer;
  return true;
}

bool CDSoundBank::Play(int nIndex, DWORD dwFlags) {
  if (nIndex < 0 || nIndex >= kSlots) return false;
  LPDIRECTSOUNDBUFFER pBuffer = m_slots[static_cast<size_t>(nIndex)];
  if (!pBuffer) return false;
  DWORD dwStatus = 0;
  if (SUCCEEDED(pBuffer->GetStatus(&dwStatus)) && (dwStatus & DSBSTATUS_PLAYING)) return PlayDuplicate(nIndex, dwFlags);
  pBuffer->SetCurrentPosition(0);
  pBuffer->Play(0, 0, dwFlags);
  return false;
}

bool CDSoundBank::PlayDuplicate(int nIndex, DWORD dwFlags) {
  if (nIndex < 0 || nIndex >= kSlots || !m_pDS || !m_slots[static_cast<size_t>(nIndex)]) return false;
  // Free voices have stamp 0, so they are picked first; otherwise the smallest stamp is the voice
  // started longest ago. With stamps 17, 2, 3 up to 16, index 1 is reused.
  size_t v = static_cast<size_t>(std::min_element(m_stamps.begin(), m_stamps.end()) - m_stamps.begin());
  if (m_voices[v]) {
    m_voices[v]->Release();
    m_voices[v] = nullptr;
    m_stamps[v] = 0;
  }
  if (FAILED(m_pDS->DuplicateSoundBuffer(m_slots[static_cast<size_t>(nIndex)], &m_voices[v])) || !m_voices[v]) {
    m_voices[v] = nullptr;
    return false;
  }
  m_stamps[v] = ++m_dwStamp;
  return SUCCEEDED(m_voices[v]->Play(0, 0, dwFlags));
}

void CFenSoundBank::SetPlayer(int nIndex, CFenSoundPlayer* pPlayer) {
  if (nIndex < 0 || nIndex >= CDSoundBank::kSlots) return;
  m_players[static_cast<size_t>(nIndex)] = pPlayer;
  m_bHavePlayers = std::any_of(m_players.begin(), m_players.end(), [](auto* p) { return p != nullptr; });
}

bool CFenSoundBank::Play(int nIndex, DWORD dwFlags) {
  if (!m_bEnabled) return false;
  if (m_pDSoundBank) return m_pDSoundBank->Play(nIndex, dwFlags);
  if (!m_bHavePlayers || nIndex < 0 || nIndex >= CDSoundBank::kSlots) return false;
  if (CFenSoundPlayer* p = m_players[static_cast<size_t>(nIndex)]) p->Play(dwFlags | 5);
  return false;
}
