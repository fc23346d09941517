/*
 * Plays DirectSound-style buffers through a software mixer. A device owns the mixer and, unless
 * the run is headless or SDL fails, an SDL output whose callback pulls frames from it; DsRender
 * pulls the same mixer by hand. Each secondary buffer registers a voice with the mixer, so Play,
 * Stop and the volume, pan and frequency setters just change fields under the mixer's mutex, and
 * the next mix picks them up. Buffers hold a reference on their device, which therefore outlives
 * them. A cooperative level must be set before a buffer can be created.
 */
#include "platform/audio/dsound.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "platform/sys/fenbackend.h"
#include "platform/audio/mixer.h"

namespace {

using fenplat::CMixer;
using fenplat::CMixSound;
using fenplat::CMixVoice;

constexpr int kDeviceRate = 44100;
std::atomic<bool> g_bNoDevice{false};
std::mutex g_noteMutex;
// Guarded by g_noteMutex. There is one note per process, so each new device overwrites the last
// one's.
std::string g_strDeviceNote;

void SetNote(const std::string& s) {
  std::lock_guard<std::mutex> lock(g_noteMutex);
  g_strDeviceNote = s;
}

// The block align must agree with channels and bits (stereo 16-bit: 2 * 16 / 8 = 4), because the
// mixer steps through frames with it and SetCurrentPosition divides by it. This check also keeps a
// zero align out of those divisions.
bool IsPlayablePcm(const WAVEFORMATEX& f) {
  return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
         f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
         f.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

class CDsDevice;

class CDsBuffer final : public IDirectSoundBuffer {
 public:
  CDsBuffer(CDsDevice* pDevice, std::shared_ptr<CMixer> pMixer, DWORD dwFlags, const WAVEFORMATEX& fmt);
  ULONG AddRef() override { return ++m_nRef; }
  ULONG Release() override;
  HRESULT GetCaps(LPDSBCAPS pCaps) override;
  HRESULT GetFormat(LPWAVEFORMATEX pFormat, DWORD dwSizeAllocated, DWORD* pdwSizeWritten) override;
  HRESULT GetVolume(LONG* plVolume) override;
  HRESULT GetPan(LONG* plPan) override;
  HRESULT GetFrequency(DWORD* pdwFrequency) override;
  HRESULT GetStatus(DWORD* pdwStatus) override;
  HRESULT Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppvPart1, DWORD* pdwBytes1, LPVOID* ppvPart2, DWORD* pdwBytes2,
               DWORD dwFlags) override;
  HRESULT Unlock(LPVOID pvPart1, DWORD dwBytes1, LPVOID pvPart2, DWORD dwBytes2) override;
  HRESULT Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags) override;
  HRESULT Stop() override;
  HRESULT SetCurrentPosition(DWORD dwNewPosition) override;
  HRESULT SetFormat(LPCWAVEFORMATEX pFormat) override;
  HRESULT SetVolume(LONG lVolume) override;
  HRESULT SetPan(LONG lPan) override;
  HRESULT SetFrequency(DWORD dwFrequency) override;
  HRESULT Restore() override { return DS_OK; }

  bool IsPrimary() const { return (m_dwFlags & DSBCAPS_PRIMARYBUFFER) != 0; }
  // Makes the sample data (secondary buffers only).
  bool Allocate(DWORD dwBytes);
  // A new stopped voice on the same data with this buffer's settings.
  CDsBuffer* Duplicate();

 private:
  // Private, so a buffer can end only through Release.
  ~CDsBuffer() override;
  // Call with the mixer's mutex held. Volume and pan both feed each gain, so a change to either
  // recomputes the pair.
  void UpdateGains() { CMixer::GainsFor(m_lVolume, m_lPan, &m_voice.fGainL, &m_voice.fGainR); }

  std::atomic<ULONG> m_nRef{1};
  // A counted reference, taken in the constructor and dropped in the destructor.
  CDsDevice* m_pDevice;
  std::shared_ptr<CMixer> m_pMixer;
  DWORD m_dwFlags;
  // For a primary buffer this is the device format until SetFormat replaces it.
  WAVEFORMATEX m_format;
  LONG m_lVolume = 0;
  LONG m_lPan = 0;
  // The current playback rate; m_format.nSamplesPerSec keeps the original one.
  DWORD m_dwFrequency;
  CMixVoice m_voice;  // guarded by the mixer's mutex
};

class CDsDevice final : public IDirectSound {
 public:
  CDsDevice();
  ULONG AddRef() override { return ++m_nRef; }
  ULONG Release() override {
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
  }
  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC pDesc, LPDIRECTSOUNDBUFFER* ppBuffer, void* pOuter) override;
  HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER pOriginal, LPDIRECTSOUNDBUFFER* ppDuplicate) override;
  HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwLevel) override;

  DWORD GetLevel() const { return m_dwLevel; }
  CMixer& Mixer() { return *m_pMixer; }
  bool HasSdlDevice() const { return m_sdlDevice != 0; }
  WAVEFORMATEX DeviceFormat() const;

 private:
  ~CDsDevice() override;
  static void SDLCALL AudioCallback(void* pUser, Uint8* pStream, int nLen);

  std::atomic<ULONG> m_nRef{1};
  // 0 means no level was set yet, which makes CreateSoundBuffer refuse.
  DWORD m_dwLevel = 0;
  SDL_AudioDeviceID m_sdlDevice = 0;
  std::shared_ptr<CMixer> m_pMixer;
};

// ---- device ----

CDsDevice::CDsDevice() {
  int nRate = kDeviceRate;
  if (fenplat::IsHeadless()) {
    SetNote("null audio device (headless)");
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SetNote(std::string("null audio device: SDL audio init failed: ") + SDL_GetError());
  } else {
    SDL_AudioSpec want{}, have{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &CDsDevice::AudioCallback;
    want.userdata = this;
    // The rate is the one thing SDL may change, so the callback can rely on 16-bit stereo while
    // the mixer is built for whatever rate came back.
    m_sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m_sdlDevice == 0) {
      SetNote(std::string("null audio device: SDL_OpenAudioDevice failed: ") + SDL_GetError());
      // Balances the successful init above; the destructor does so only when a device was opened.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
      nRate = have.freq > 0 ? have.freq : kDeviceRate;
      SetNote("");
    }
  }
  // The mixer has to wait for the real output rate. SDL opens devices paused, so the callback
  // can't run and find m_pMixer empty before the unpause below.
  m_pMixer = std::make_shared<CMixer>(nRate);
  if (m_sdlDevice) SDL_PauseAudioDevice(m_sdlDevice, 0);
}

// Closing here, in the destructor body, comes before m_pMixer is destroyed, so no callback can use
// a mixer that is gone.
CDsDevice::~CDsDevice() {
  if (m_sdlDevice) {
    SDL_CloseAudioDevice(m_sdlDevice);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SDLCALL CDsDevice::AudioCallback(void* pUser, Uint8* pStream, int nLen) {
  auto* self = static_cast<CDsDevice*>(pUser);
  // nLen counts bytes and a stereo 16-bit frame takes 4, so 4096 bytes ask for 1024 frames.
  self->m_pMixer->Mix(reinterpret_cast<int16_t*>(pStream), nLen / 4);
}

WAVEFORMATEX CDsDevice::DeviceFormat() const {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 4;
  f.nSamplesPerSec = static_cast<DWORD>(m_pMixer->GetRate());
  f.nAvgBytesPerSec = f.nSamplesPerSec * 4;
  return f;
}

HRESULT CDsDevice::SetCooperativeLevel(HWND, DWORD dwLevel) {
  if (dwLevel < 1 || dwLevel > 4) return DSERR_INVALIDPARAM;
  m_dwLevel = dwLevel;
  return DS_OK;
}

HRESULT CDsDevice::CreateSoundBuffer(LPCDSBUFFERDESC pDesc, LPDIRECTSOUNDBUFFER* ppBuffer, void* pOuter) {
  if (!ppBuffer) return DSERR_INVALIDPARAM;
  *ppBuffer = nullptr;
  if (pOuter) return DSERR_NOAGGREGATION;
  if (!pDesc || pDesc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
  if (m_dwLevel == 0) return DSERR_PRIOLEVELNEEDED;
  // A primary buffer gets no sample data and no voice in the mixer. Its size and format must be
  // left unset, and it starts with the device's format.
  if (pDesc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
    if (pDesc->dwBufferBytes != 0 || pDesc->lpwfxFormat) return DSERR_INVALIDPARAM;
    auto* p = new (std::nothrow) CDsBuffer(this, m_pMixer, pDesc->dwFlags, DeviceFormat());
    if (!p) return DSERR_OUTOFMEMORY;
    *ppBuffer = p;
    return DS_OK;
  }
  if (!pDesc->lpwfxFormat) return DSERR_INVALIDPARAM;
  if (!IsPlayablePcm(*pDesc->lpwfxFormat)) return DSERR_BADFORMAT;
  if (pDesc->dwBufferBytes < DSBSIZE_MIN || pDesc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  auto* p = new (std::nothrow) CDsBuffer(this, m_pMixer, pDesc->dwFlags, *pDesc->lpwfxFormat);
  if (!p) return DSERR_OUTOFMEMORY;
  if (!p->Allocate(pDesc->dwBufferBytes)) {
    // Dropping the only reference deletes the buffer and gives back its device reference.
    p->Release();
    return DSERR_OUTOFMEMORY;
  }
  *ppBuffer = p;
  return DS_OK;
}

HRESULT CDsDevice::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER pOriginal, LPDIRECTSOUNDBUFFER* ppDuplicate) {
  if (!ppDuplicate) return DSERR_INVALIDPARAM;
  *ppDuplicate = nullptr;
  // The cast yields null both for a null pointer and for a buffer of another class, so one test
  // covers both.
  auto* pSrc = dynamic_cast<CDsBuffer*>(pOriginal);
  if (!pSrc) return DSERR_INVALIDPARAM;
  if (pSrc->IsPrimary()) return DSERR_INVALIDCALL;
  CDsBuffer* p = pSrc->Duplicate();
  if (!p) return DSERR_OUTOFMEMORY;
  *ppDuplicate = p;
  return DS_OK;
}

// ---- buffer ----

CDsBuffer::CDsBuffer(CDsDevice* pDevice, std::shared_ptr<CMixer> pMixer, DWORD dwFlags, const WAVEFORMATEX& fmt)
    : m_pDevice(pDevice), m_pMixer(std::move(pMixer)), m_dwFlags(dwFlags), m_format(fmt) {
  // Extra format bytes after the header are not copied, so the stored size of them has to be 0.
  m_format.cbSize = 0;
  m_dwFrequency = fmt.nSamplesPerSec;
  m_pDevice->AddRef();
}

CDsBuffer::~CDsBuffer() {
  {
    // Waits for a running mix to finish with the voice before its memory goes. The lock must end
    // before the device is released: that may be the last reference, and closing the SDL device
    // waits for a callback that itself needs this mutex, so holding it would deadlock.
    std::lock_guard<std::mutex> lock(m_pMixer->Mutex());
    m_pMixer->Detach(&m_voice);
  }
  m_pDevice->Release();
}

ULONG CDsBuffer::Release() {
  ULONG n = --m_nRef;
  if (n == 0) delete this;
  return n;
}

// The sample data is built before the lock is taken, so the audio thread isn't held up by the
// allocation. The voice is attached last, fully set up but not playing. On failure nothing has
// been attached.
bool CDsBuffer::Allocate(DWORD dwBytes) {
  auto pSound = std::shared_ptr<CMixSound>(new (std::nothrow) CMixSound);
  if (!pSound) return false;
  try {
    // Silence is the midpoint of the sample range: 0x80 for unsigned 8-bit, 0 for signed 16-bit.
    pSound->bytes.assign(dwBytes, m_format.wBitsPerSample == 8 ? 0x80 : 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  pSound->nChannels = m_format.nChannels;
  pSound->nBits = m_format.wBitsPerSample;
  pSound->nBlockAlign = m_format.nBlockAlign;
  std::lock_guard<std::mutex> lock(m_pMixer->Mutex());
  m_voice.pSound = std::move(pSound);
  m_voice.qStep = m_pMixer->StepFor(m_dwFrequency);
  UpdateGains();
  m_pMixer->Attach(&m_voice);
  return true;
}

// The copy shares the sample data, so bytes written through one buffer's Lock are heard from both,
// but it has its own position, starting at frame 0, and its own settings from here on. Returns
// null when out of memory.
CDsBuffer* CDsBuffer::Duplicate() {
  auto* p = new (std::nothrow) CDsBuffer(m_pDevice, m_pMixer, m_dwFlags, m_format);
  if (!p) return nullptr;
  std::lock_guard<std::mutex> lock(m_pMixer->Mutex());
  p->m_lVolume = m_lVolume;
  p->m_lPan = m_lPan;
  p->m_dwFrequency = m_dwFrequency;
  p->m_voice.pSound = m_voice.pSound;
  p->m_voice.qStep = m_voice.qStep;
  p->UpdateGains();
  m_pMixer->Attach(&p->m_voice);
  return p;
}

HRESULT CDsBuffer::GetCaps(LPDSBCAPS pCaps) {
  if (!pCaps || pCaps->dwSize != sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
  // The location flag is added here rather than stored, so a secondary buffer reports software
  // whatever it was created with.
  pCaps->dwFlags = m_dwFlags | (IsPrimary() ? 0 : DSBCAPS_LOCSOFTWARE);
  pCaps->dwBufferBytes = m_voice.pSound ? static_cast<DWORD>(m_voice.pSound->bytes.size()) : 0;
  pCaps->dwUnlockTransferRate = 0;
  pCaps->dwPlayCpuOverhead = 0;
  return DS_OK;
}

HRESULT CDsBuffer::GetFormat(LPWAVEFORMATEX pFormat, DWORD dwSizeAllocated, DWORD* pdwSizeWritten) {
  if (!pFormat && !pdwSizeWritten) return DSERR_INVALIDPARAM;
  // A null pFormat asks just for the size, so a caller can allocate and call again.
  if (!pFormat) {
    *pdwSizeWritten = sizeof(WAVEFORMATEX);
    return DS_OK;
  }
  DWORD n = dwSizeAllocated < sizeof(WAVEFORMATEX) ? dwSizeAllocated : static_cast<DWORD>(sizeof(WAVEFORMATEX));
  // 16 bytes reach to the end of wBitsPerSample, the least that describes PCM; cbSize is then left
  // out. With room for 18 or more, the whole header is copied.
  if (n < 16) return DSERR_INVALIDPARAM;
  std::memcpy(pFormat, &m_format, n);
  if (pdwSizeWritten) *pdwSizeWritten = n;
  return DS_OK;
}

HRESULT CDsBuffer::GetVolume(LONG* plVolume) {
  if (!plVolume) return DSERR_INVALIDPARAM;
  // A control is available only if its flag was given at creation; pan and frequency follow the
  // same rule.
  if (!(m_dwFlags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  *plVolume = m_lVolume;
  return DS_OK;
}

HRESULT CDsBuffer::GetPan(LONG* plPan) {
  if (!plPan) return DSERR_INVALIDPARAM;
  if (!(m_dwFlags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  *plPan = m_lPan;
  return DS_OK;
}

HRESULT CDsBuffer::GetFrequency(DWORD* pdwFrequency) {
  if (!pdwFrequency) return DSERR_INVALIDPARAM;
  if (!(m_dwFlags & DSBCAPS_CTRLFREQUENCY) || IsPrimary()) return DSERR_CONTROLUNAVAIL;
  *pdwFrequency = m_dwFrequency;
  return DS_OK;
}

HRESULT CDsBuffer::GetStatus(DWORD* pdwStatus) {
  if (!pdwStatus) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_pMixer->Mutex());
  DWORD s = 0;
  // The looping bit is reported only together with playing, so a stopped buffer gives 0 even if it
  // last looped.
  if (m_voice.bPlaying) s |= DSBSTATUS_PLAYING | (m_voice.bLooping ? DSBSTATUS_LOOPING : 0);
  *pdwStatus = s;
  return DS_OK;
}

// Gives out pointers straight into the data the mixer reads, in two parts when the range runs past
// the end. With 1000 bytes, offset 900 and 300 wanted, part 1 is 100 bytes at 900 and part 2 is
// 200 bytes at 0. Without a wrap, part 2 is null with size 0.
HRESULT CDsBuffer::Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppvPart1, DWORD* pdwBytes1, LPVOID* ppvPart2,
                        DWORD* pdwBytes2, DWORD dwFlags) {
  if (!ppvPart1 || !pdwBytes1) return DSERR_INVALIDPARAM;
  if (IsPrimary() || !m_voice.pSound) return DSERR_INVALIDCALL;
  auto& bytes = m_voice.pSound->bytes;
  const DWORD dwSize = static_cast<DWORD>(bytes.size());
  if (dwFlags & DSBLOCK_ENTIREBUFFER) {
    dwOffset = 0;
    dwBytes = dwSize;
  }
  // Capping the range at the buffer size means it wraps at most once, so two parts are enough.
  if (dwOffset >= dwSize || dwBytes == 0 || dwBytes > dwSize) return DSERR_INVALIDPARAM;
  DWORD n1 = dwSize - dwOffset < dwBytes ? dwSize - dwOffset : dwBytes;
  *ppvPart1 = bytes.data() + dwOffset;
  *pdwBytes1 = n1;
  if (ppvPart2) *ppvPart2 = n1 < dwBytes ? bytes.data() : nullptr;
  if (pdwBytes2) *pdwBytes2 = dwBytes - n1;
  if (n1 < dwBytes && (!ppvPart2 || !pdwBytes2)) return DSERR_INVALIDPARAM;
  return DS_OK;
}

// Nothing needs copying back, since Lock gave out the data itself; the sizes and the second part
// are ignored.
HRESULT CDsBuffer::Unlock(LPVOID pvPart1, DWORD, LPVOID, DWORD) {
  if (IsPrimary() || !m_voice.pSound) return DSERR_INVALIDCALL;
  return pvPart1 ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT CDsBuffer::Play(DWORD, DWORD, DWORD dwFlags) {
  // A primary buffer accepts only looping play, and the call changes no state.
  if (IsPrimary()) return (dwFlags & DSBPLAY_LOOPING) ? DS_OK : DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_pMixer->Mutex());
  m_voice.bLooping = (dwFlags & DSBPLAY_LOOPING) != 0;
  // The position is left alone, so this resumes after Stop. On a voice already playing, only the
  // loop flag can change.
  m_voice.bPlaying = true;
  return DS_OK;
}

HRESULT CDsBuffer::Stop() {
  std::lock_guard<std::mutex> lock(m_pMixer->Mutex());
  m_voice.bPlaying = false;
  return DS_OK;
}

HRESULT CDsBuffer::SetCurrentPosition(DWORD dwNewPosition) {
  if (IsPrimary()) return DSERR_INVALIDCALL;
  std::lock_guard<std::mutex> lock(m_pMixer->Mutex());
  if (!m_voice.pSound || dwNewPosition >= m_voice.pSound->bytes.size()) return DSERR_INVALIDPARAM;
  // Rounds down to a whole frame so the channels stay in step: byte 10 with 4-byte frames becomes
  // frame 2. The shift puts it in the upper half of the 32.32 position with a zero fraction.
  m_voice.qPos = static_cast<uint64_t>(dwNewPosition / static_cast<DWORD>(m_format.nBlockAlign)) << 32;
  return DS_OK;
}

HRESULT CDsBuffer::SetFormat(LPCWAVEFORMATEX pFormat) {
  if (!IsPrimary()) return DSERR_INVALIDCALL;
  if (!pFormat) return DSERR_INVALIDPARAM;
  // The level is read from the device at each call, so raising it later also helps buffers that
  // exist already.
  if (m_pDevice->GetLevel() < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
  if (!IsPlayablePcm(*pFormat)) return DSERR_BADFORMAT;
  // The mixer keeps its own output format; the format asked for is only remembered.
  m_format = *pFormat;
  m_format.cbSize = 0;
  return DS_OK;
}

HRESULT CDsBuffer::SetVolume(LONG lVolume) {
  if (!(m_dwFlags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (lVolume < DSBVOLUME_MIN || lVolume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_pMixer->Mutex());
  // On a primary buffer the value is stored and can be read back, but it has no voice in the mixer
  // to make quieter.
  m_lVolume = lVolume;
  UpdateGains();
  return DS_OK;
}

HRESULT CDsBuffer::SetPan(LONG lPan) {
  if (!(m_dwFlags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (lPan < DSBPAN_LEFT || lPan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_pMixer->Mutex());
  m_lPan = lPan;
  UpdateGains();
  return DS_OK;
}

HRESULT CDsBuffer::SetFrequency(DWORD dwFrequency) {
  if (!(m_dwFlags & DSBCAPS_CTRLFREQUENCY) || IsPrimary()) return DSERR_CONTROLUNAVAIL;
  // Must come before the range check, which would reject 0.
  if (dwFrequency == DSBFREQUENCY_ORIGINAL) dwFrequency = m_format.nSamplesPerSec;
  if (dwFrequency < DSBFREQUENCY_MIN || dwFrequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_pMixer->Mutex());
  m_dwFrequency = dwFrequency;
  // Only the step changes, so a playing voice goes on from where it is at the new pitch.
  m_voice.qStep = m_pMixer->StepFor(dwFrequency);
  return DS_OK;
}

}  // namespace

HRESULT DirectSoundCreate(LPGUID pGuid, LPDIRECTSOUND* ppDS, void* pOuter) {
  if (!ppDS) return DSERR_INVALIDPARAM;
  *ppDS = nullptr;
  if (pOuter) return DSERR_NOAGGREGATION;
  if (pGuid || g_bNoDevice) return DSERR_NODRIVER;
  // Failing to open SDL audio is no error here: the constructor leaves a note and the device works
  // without an output. The caller receives the first reference.
  auto* p = new (std::nothrow) CDsDevice;
  if (!p) return DSERR_OUTOFMEMORY;
  *ppDS = p;
  return DS_OK;
}

HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA pCallback, LPVOID pContext) {
  if (!pCallback) return DSERR_INVALIDPARAM;
  // The primary sound driver has no module name; the one real device follows it.
  if (pCallback(nullptr, "Primary Sound Driver", "", pContext)) {
    // Static, so the pointer handed to the callback stays valid after the call.
    static GUID guid{0x5f0d1a11, 0x2c3b, 0x4e5d, {0x8a, 0x61, 0x53, 0x4f, 0x46, 0x54, 0x4d, 0x58}};
    pCallback(&guid, "Software mixer", fenplat::kDsModuleName, pContext);
  }
  return DS_OK;
}

namespace fenplat {

void DsSetNoDevice(bool bNoDevice) { g_bNoDevice = bNoDevice; }

int DsGetDeviceRate(LPDIRECTSOUND pDS) {
  auto* p = dynamic_cast<CDsDevice*>(pDS);
  return p ? p->Mixer().GetRate() : 0;
}

bool DsHasAudioDevice(LPDIRECTSOUND pDS) {
  auto* p = dynamic_cast<CDsDevice*>(pDS);
  return p && p->HasSdlDevice();
}

bool DsRender(LPDIRECTSOUND pDS, int16_t* pOut, int nFrames) {
  auto* p = dynamic_cast<CDsDevice*>(pDS);
  if (!p || !pOut || nFrames < 0) return false;
  // This moves the same voices the SDL callback plays, so on a device with an output the frames
  // taken here are missing from what is heard.
  p->Mixer().Mix(pOut, nFrames);
  return true;
}

// The pointer is good until the same thread calls again; the per-thread copy keeps another
// thread's new note from changing the text under the reader.
const char* DsGetDeviceNote() {
  static thread_local std::string copy;
  std::lock_guard<std::mutex> lock(g_noteMutex);
  copy = g_strDeviceNote;
  return copy.c_str();
}

}  // namespace fenplat
