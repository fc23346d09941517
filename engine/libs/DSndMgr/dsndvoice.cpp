// Voices, duplicates and buffers of the sound manager.
#include <algorithm>
#include <cstring>

#include "engine/libs/DSndMgr/dsndmgr.h"
#include "platform/sys/wintime.h"

// Plays sounds on device buffers: a voice drives one device buffer, and a buffer keeps a list of
// voices so that a sound can overlap itself. PlayVoice takes a voice from GetFreeVoice, applies
// volume, pan, pitch and looping, then starts it. Device calls are refused while the manager is
// not initialised, and the volume, pan and frequency setters also need the capability bits that
// ReadDeviceSettings stored in m_dwCaps. Percent values go through the manager's table before they
// reach the device.
#define DSREPORT(hr) DSErrorReport(__FILE__, __LINE__, (hr))

// ---- CDSndVoice ----

CDSndVoice::CDSndVoice(CDSndMgr* pMgr, LPDIRECTSOUNDBUFFER pBuffer) : m_pBuffer(pBuffer), m_pMgr(pMgr) {}

// Gives back the device reference taken over by the constructor, which adds none of its own.
CDSndVoice::~CDSndVoice() {
  if (m_pBuffer) m_pBuffer->Release();
}

// A control the device buffer lacks reads as 0, which means centred pan or no attenuation. The
// base frequency is instead left as it was, so constructors set a fallback before they call this.
void CDSndVoice::ReadDeviceSettings() {
  if (!m_pBuffer) return;
  DSBCAPS caps{};
  caps.dwSize = sizeof(caps);
  m_dwCaps = SUCCEEDED(m_pBuffer->GetCaps(&caps)) ? caps.dwFlags : 0;
  LONG l = 0;
  m_lInitialPan = (m_dwCaps & DSBCAPS_CTRLPAN) && SUCCEEDED(m_pBuffer->GetPan(&l)) ? l : 0;
  l = 0;
  m_lInitialVolume = (m_dwCaps & DSBCAPS_CTRLVOLUME) && SUCCEEDED(m_pBuffer->GetVolume(&l)) ? l : 0;
  DWORD f = 0;
  if ((m_dwCaps & DSBCAPS_CTRLFREQUENCY) && SUCCEEDED(m_pBuffer->GetFrequency(&f))) m_dwBaseFrequency = f;
  m_dwFrequency = m_dwBaseFrequency;
}

void CDSndVoice::RecomputeDuration() {
  // The product is formed in 64 bits because size * 1000 passes 32 bits at about 4.3 MB. 88200
  // bytes at 44100 bytes per second give 2000 ms; a zero rate gives 0.
  m_dwDurationMs = m_dwBytesPerSec ? static_cast<DWORD>(static_cast<uint64_t>(m_dwSize) * 1000u / m_dwBytesPerSec) : 0;
}

// Starts the voice and, if the device has lost the buffer's memory, asks for a restore and tries
// once more. The parent buffer's callback is asked first and the manager's only if that one is
// absent or returns false.
bool CDSndVoice::Play() {
  if (!m_pMgr->IsInitialised() || !m_pBuffer) return false;
  HRESULT hr = m_pBuffer->Play(0, 0, m_dwPlayFlags);
  if (hr == DSERR_BUFFERLOST) {
    CDSndBuffer* pParent = nullptr;
    if (auto* pDup = dynamic_cast<CDSndDuplicate*>(this)) pParent = pDup->GetParent();
    bool bRestored = false;
    if (pParent && pParent->m_pfnRestore) bRestored = pParent->m_pfnRestore(pParent, pParent->m_dwRestoreUser);
    if (!bRestored && m_pMgr->GetRestoreCallback()) bRestored = m_pMgr->GetRestoreCallback()(m_pMgr);
    if (!bRestored) return false;
    hr = m_pBuffer->Play(0, 0, m_dwPlayFlags);
  }
  if (FAILED(hr)) {
    DSREPORT(hr);
    return false;
  }
  return true;
}

bool CDSndVoice::Stop() {
  if (!m_pMgr->IsInitialised() || !m_pBuffer) return false;
  HRESULT hr = m_pBuffer->Stop();
  if (FAILED(hr)) {
    DSREPORT(hr);
    return false;
  }
  // The device keeps its position on Stop, so without this the next Play would go on from the
  // middle. A failed rewind is reported but still counts as stopped.
  hr = m_pBuffer->SetCurrentPosition(0);
  if (FAILED(hr)) DSREPORT(hr);
  return true;
}

bool CDSndVoice::IsPlaying() {
  if (!m_pMgr->IsInitialised() || !m_pBuffer) return false;
  DWORD dwStatus = 0;
  if (FAILED(m_pBuffer->GetStatus(&dwStatus))) return false;
  return (dwStatus & DSBSTATUS_PLAYING) != 0;
}

// Changes only the flags handed to the next Play; a sound already running keeps its mode.
void CDSndVoice::SetLoop(bool bLoop) {
  if (bLoop)
    m_dwPlayFlags |= DSBPLAY_LOOPING;
  else
    m_dwPlayFlags &= ~static_cast<DWORD>(DSBPLAY_LOOPING);
}

bool CDSndVoice::SetVolume(LONG lAttenuation) {
  if (!m_pMgr->IsInitialised() || !m_pBuffer || !(m_dwCaps & DSBCAPS_CTRLVOLUME)) return false;
  HRESULT hr = m_pBuffer->SetVolume(lAttenuation);
  if (FAILED(hr)) {
    DSREPORT(hr);
    return false;
  }
  return true;
}

bool CDSndVoice::SetVolumePercent(int nPercent) {
  // The clamp keeps the percent within the table's indices 0..100.
  return SetVolume(m_pMgr->PercentToAttenuation(std::clamp(nPercent, 0, 100)));
}

// Returns 0 on failure, which is also the device's value for no attenuation.
LONG CDSndVoice::GetVolume() {
  if (!m_pMgr->IsInitialised() || !m_pBuffer) return 0;
  LONG l = 0;
  HRESULT hr = m_pBuffer->GetVolume(&l);
  if (FAILED(hr)) {
    DSREPORT(hr);
    return 0;
  }
  return l;
}

int CDSndVoice::GetVolumePercent() { return CDSndMgr::AttenuationToPercent(GetVolume()); }

bool CDSndVoice::SetPan(LONG lPan) {
  if (!m_pMgr->IsInitialised() || !m_pBuffer || !(m_dwCaps & DSBCAPS_CTRLPAN)) return false;
  HRESULT hr = m_pBuffer->SetPan(lPan);
  if (FAILED(hr)) {
    DSREPORT(hr);
    return false;
  }
  return true;
}

// The device pans by attenuating the opposite channel: a positive value quietens the left, a
// negative one the right. Pan 30 looks up 70 percent and negates the attenuation; pan -30 looks up
// the same 70 and keeps its negative sign.
bool CDSndVoice::SetPanPercent(int nPan) {
  nPan = std::clamp(nPan, -100, 100);
  if (nPan >= 0) return SetPan(-m_pMgr->PercentToAttenuation(100 - nPan));
  return SetPan(m_pMgr->PercentToAttenuation(100 + nPan));
}

bool CDSndVoice::SetFrequency(DWORD dwHz) {
  if (!m_pMgr->IsInitialised() || !m_pBuffer || m_pMgr->IsFreqControlDisabled() ||
      !(m_dwCaps & DSBCAPS_CTRLFREQUENCY))
    return false;
  HRESULT hr = m_pBuffer->SetFrequency(dwHz);
  if (FAILED(hr)) {
    DSREPORT(hr);
    return false;
  }
  // Recorded only after the device accepted it, so m_dwFrequency keeps the last rate that took
  // effect.
  m_dwFrequency = dwHz;
  return true;
}

bool CDSndVoice::SetPitchPercent(int nChange) {
  if (!m_pMgr->IsInitialised() || m_pMgr->IsFreqControlDisabled() || !(m_dwCaps & DSBCAPS_CTRLFREQUENCY))
    return false;
  // The change applies to the base rate, not the current one, so calls do not add up: at 22050 Hz,
  // +50 gives 33075 and a following -50 gives 11025.
  const int64_t nBase = m_dwBaseFrequency;
  int64_t nHz = nBase + nBase * nChange / 100;
  // A change of -100 computes 0 Hz, which the device would take as "original rate"; the clamp
  // makes it 101.
  nHz = std::clamp<int64_t>(nHz, 101, 99999);
  if (!SetFrequency(static_cast<DWORD>(nHz))) return false;
  // The byte rate follows the same percentage so that the duration matches the new pitch: +100
  // doubles the rate and halves the duration. This is skipped when the device refused the
  // frequency.
  const int64_t nBps = m_dwBaseBytesPerSec;
  m_dwBytesPerSec = static_cast<DWORD>(std::max<int64_t>(0, nBps + nBps * nChange / 100));
  RecomputeDuration();
  return true;
}

bool CDSndVoice::GetFormat(LPWAVEFORMATEX pFormat, DWORD dwSize, DWORD* pdwWritten) {
  if (!m_pMgr->IsInitialised() || !m_pBuffer) return false;
  HRESULT hr = m_pBuffer->GetFormat(pFormat, dwSize, pdwWritten);
  if (FAILED(hr)) {
    DSREPORT(hr);
    return false;
  }
  return true;
}

bool CDSndVoice::FadeTo(int nTargetPercent, DWORD dwDurationMs, bool bStopAtEnd) {
  if (!m_pMgr->IsInitialised()) return false;
  // An earlier fade must go before the new one is added, or both would drive the volume of the
  // same voice.
  m_pMgr->CancelEvents(this, CDSndFadeEvent::kKind);
  if (dwDurationMs == 0) return SetVolumePercent(nTargetPercent);
  auto pEvent = std::make_unique<CDSndFadeEvent>(this, bStopAtEnd, nTargetPercent, GetVolumePercent(), dwDurationMs,
                                                 timeGetTime());
  return m_pMgr->AddEvent(std::move(pEvent));
}

// Locks the whole buffer, which the device may return as two regions. dwSize counts output bytes:
// device bytes beyond it stay untouched, and source beyond the buffer's end is not copied.
bool CDSndVoice::Fill(const BYTE* pData, DWORD dwSize, bool bConvert16To8) {
  if (!m_pMgr->IsInitialised() || !m_pBuffer || !pData) return false;
  LPVOID p1 = nullptr, p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  HRESULT hr = m_pBuffer->Lock(0, m_dwSize, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER);
  if (FAILED(hr)) {
    DSREPORT(hr);
    return false;
  }
  DWORD dwLeft = dwSize;
  // Shares pData and dwLeft by reference, so the second call continues where the first stopped.
  auto write = [&](LPVOID pDst, DWORD n) {
    n = std::min(n, dwLeft);
    if (!pDst || n == 0) return;
    auto* d = static_cast<BYTE*>(pDst);
    if (!bConvert16To8) {
      std::memcpy(d, pData, n);
      pData += n;
    } else {
      for (DWORD i = 0; i < n; ++i, pData += 2) {
        // The sample is copied out because pData need not be aligned for 16-bit access.
        int16_t s;
        std::memcpy(&s, pData, 2);
        // Device samples of 8 bits are unsigned, so the signed range is shifted first: -32768
        // gives 0, 0 gives 128 and 32767 gives 255.
        d[i] = static_cast<BYTE>((static_cast<int>(s) + 32768) >> 8);
      }
    }
    dwLeft -= n;
  };
  write(p1, n1);
  write(p2, n2);
  hr = m_pBuffer->Unlock(p1, n1, p2, n2);
  if (FAILED(hr)) {
    DSREPORT(hr);
    return false;
  }
  return true;
}

// ---- CDSndDuplicate ----

CDSndDuplicate::CDSndDuplicate(CDSndBuffer* pParent, LPDIRECTSOUNDBUFFER pBuffer)
    : CDSndVoice(pParent->GetMgr(), pBuffer), m_pParent(pParent) {
  m_dwSize = pParent->GetSize();
  m_dwBaseBytesPerSec = pParent->m_dwBaseBytesPerSec;
  m_dwBytesPerSec = pParent->m_dwBytesPerSec;
  m_pfnRestore = pParent->m_pfnRestore;
  m_dwRestoreUser = pParent->m_dwRestoreUser;
  // Set before the device is read, as the fallback for a device buffer without frequency control.
  m_dwBaseFrequency = pParent->GetBaseFrequency();
  RecomputeDuration();
  // The parent's settings at this moment.
  ReadDeviceSettings();
}

// ---- CDSndBuffer ----

CDSndBuffer::CDSndBuffer(CDSndMgr* pMgr, LPDIRECTSOUNDBUFFER pBuffer, const WAVEFORMATEX& format, DWORD dwSize)
    : CDSndDuplicate(pMgr, pBuffer) {
  // Being its own parent lets Play find the restore callback in the same way for a buffer and for
  // its duplicates.
  m_pParent = this;
  m_dwSize = dwSize;
  m_dwBaseFrequency = format.nSamplesPerSec;
  m_dwBaseBytesPerSec = m_dwBytesPerSec = format.nAvgBytesPerSec;
  RecomputeDuration();
  ReadDeviceSettings();
  // Set again because ReadDeviceSettings may have replaced it with the device's figure; the
  // format's rate is the reference for pitch.
  m_dwBaseFrequency = format.nSamplesPerSec;
  m_dwFrequency = m_dwBaseFrequency;
  m_voices.push_back(this);
}

CDSndBuffer::~CDSndBuffer() {
  // The list holds plain pointers, so it is emptied before the duplicates they point to are
  // destroyed. The base destructor releases this buffer's own device buffer last.
  m_voices.clear();
  m_duplicates.clear();  // each releases its device buffer
}

// Plays this buffer itself rather than a free voice. Each setting is tried even if one before it
// failed, so false can also mean that the sound plays without, say, its pan.
bool CDSndBuffer::PlayEx(int nVolumePercent, int nPan, int nPitchPercent, bool bLoop) {
  bool bVolume = SetVolumePercent(nVolumePercent);
  bool bPan = SetPanPercent(nPan);
  bool bPitch = SetPitchPercent(nPitchPercent);
  SetLoop(bLoop);
  bool bPlay = Play();
  return bVolume && bPan && bPitch && bPlay;
}

bool CDSndBuffer::PlayVoice(int nVolumePercent, int nPan, int nPitchPercent, bool bLoop) {
  CDSndVoice* pVoice = GetFreeVoice();
  if (!pVoice) return false;
  bool bVolume = pVoice->SetVolumePercent(nVolumePercent);
  bool bPan = pVoice->SetPanPercent(nPan);
  bool bPitch = pVoice->SetPitchPercent(nPitchPercent);
  pVoice->SetLoop(bLoop);
  bool bPlay = pVoice->Play();
  return bVolume && bPan && bPitch && bPlay;
}

CDSndVoice* CDSndBuffer::GetFreeVoice() {
  if (!m_pMgr->IsInitialised()) return nullptr;
  auto it = std::find_if(m_voices.begin(), m_voices.end(), [](CDSndVoice* v) { return !v->IsPlaying(); });
  CDSndVoice* pVoice = nullptr;
  if (it != m_voices.end()) {
    pVoice = *it;
    m_voices.erase(it);
    // A fade left over from the voice's last play must not act on the new one.
    m_pMgr->CancelEvents(pVoice, CDSndFadeEvent::kKind);
    // The last play may have changed these, so a reused voice returns to the buffer's initial
    // settings. Results are ignored, as a voice without a control has nothing to reset.
    pVoice->SetVolume(m_lInitialVolume);
    pVoice->SetPan(m_lInitialPan);
    pVoice->SetFrequency(m_dwBaseFrequency);
  } else {
    // All voices are busy, so another is made. It stays in m_duplicates for reuse until the buffer
    // is destroyed.
    LPDIRECTSOUNDBUFFER pDup = nullptr;
    HRESULT hr = m_pMgr->GetDevice()->DuplicateSoundBuffer(m_pBuffer, &pDup);
    if (FAILED(hr) || !pDup) {
      DSREPORT(hr);
      return nullptr;
    }
    auto pNew = std::make_unique<CDSndDuplicate>(this, pDup);
    pVoice = pNew.get();
    m_duplicates.push_back(std::move(pNew));
  }
  m_voices.push_back(pVoice);
  return pVoice;
}

// The buffer is in its own list, so it stops too.
void CDSndBuffer::StopVoices() {
  for (CDSndVoice* v : m_voices) v->Stop();
}
