/*
 * Creates DirectSound buffers from PCM or compressed wave data and runs timed volume fades on
 * their voices. Wave images are parsed, non-PCM data is decoded to 16-bit PCM through ACM, samples
 * may be reduced to 8 bits, and the filled buffer joins a list the manager owns. Fades sit in a
 * second list that RunTimedEvents steps and that DeleteBuffer clears of a buffer's voices before
 * the buffer goes. Init must succeed before buffers can be created, events run or the primary
 * buffer used; Free undoes it, also on a repeated Init and on destruction.
 */
#include "engine/libs/DSndMgr/dsndmgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/acm.h"
#include "engine/util/fenlog.h"
#include "engine/libs/DSndMgr/riffwave.h"
#include "platform/sys/wintime.h"

#define DSREPORT(hr) DSErrorReport(__FILE__, __LINE__, (hr))

bool g_bDSErrorTrace = false;

namespace {
struct DsName {
  HRESULT hr;
  const char* pszName;
};
const DsName kDsNames[] = {
    {DS_OK, "DS_OK"},
    {DSERR_ALLOCATED, "DSERR_ALLOCATED"},
    {DSERR_CONTROLUNAVAIL, "DSERR_CONTROLUNAVAIL"},
    {DSERR_INVALIDCALL, "DSERR_INVALIDCALL"},
    {DSERR_PRIOLEVELNEEDED, "DSERR_PRIOLEVELNEEDED"},
    {DSERR_BADFORMAT, "DSERR_BADFORMAT"},
    {DSERR_NODRIVER, "DSERR_NODRIVER"},
    {DSERR_BUFFERLOST, "DSERR_BUFFERLOST"},
    {DSERR_OTHERAPPHASPRIO, "DSERR_OTHERAPPHASPRIO"},
    {DSERR_UNSUPPORTED, "DSERR_UNSUPPORTED"},
    {DSERR_GENERIC, "DSERR_GENERIC"},
    {DSERR_NOAGGREGATION, "DSERR_NOAGGREGATION"},
    {DSERR_OUTOFMEMORY, "DSERR_OUTOFMEMORY"},
    {DSERR_INVALIDPARAM, "DSERR_INVALIDPARAM"},
};
}  // namespace

const char* DSErrorName(HRESULT hr) {
  for (const DsName& n : kDsNames)
    if (n.hr == hr) return n.pszName;
  return "Unknown Error Code";
}

void DSErrorReport(const char* pszFile, int nLine, HRESULT hr) {
  if (!g_bDSErrorTrace) return;
  const char* pszName = DSErrorName(hr);
  const char* pszMsg = hr == DS_OK ? "No error"
                       : std::strcmp(pszName, "Unknown Error Code") == 0 ? "Unknown Error Message"
                                                                         : "No message";
  int nCode = static_cast<int>(static_cast<DWORD>(hr) & 0xFFFF);
  if (pszFile && nLine > 0)
    DebugTrace("%s, line %i: %s (%i) - %s\n", pszFile, nLine, pszName, nCode, pszMsg);
  else
    DebugTrace("%s (%i) - %s\n", pszName, nCode, pszMsg);
}

// ---- CDSndFadeEvent ----

bool CDSndFadeEvent::Step(DWORD dwNow) {
  // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
  DWORD dwElapsed = dwNow - m_dwStart;
  bool bDone = false;
  if (dwElapsed >= m_dwDuration) {
    dwElapsed = m_dwDuration;
    bDone = true;
  }
  if (!m_pVoice->IsPlaying()) {
    bDone = true;
  } else {
    // Fading from 100 to 20 over 1000 ms gives 100 + (-80 * 250 / 1000) = 80 after 250 ms. The
    // 64-bit cast keeps a falling difference signed, which an int times a DWORD would not.
    int64_t nPercent = m_nStart + static_cast<int64_t>(m_nTarget - m_nStart) * dwElapsed / m_dwDuration;
    m_pVoice->SetVolumePercent(static_cast<int>(nPercent));
  }
  if (bDone && m_bStopAtEnd) m_pVoice->Stop();
  return !bDone;
}

// Jumps to the end state of the fade without waiting; a voice that has already stopped is left
// alone.
void CDSndFadeEvent::Finish() {
  if (!m_pVoice->IsPlaying()) return;
  if (m_bStopAtEnd)
    m_pVoice->Stop();
  else
    m_pVoice->SetVolumePercent(m_nTarget);
}

// ---- CDSndMgr ----

CDSndMgr::CDSndMgr() {
  m_attenuation[0] = DSBVOLUME_MIN;
  m_attenuation[100] = 0;
  // Each halving of the percentage costs 10 dB, counted in hundredths: 50 gives -1000 and 25 gives
  // -2000. Entry 0 is set by hand because the formula would divide by zero.
  for (int p = 1; p < 100; ++p) m_attenuation[p] = -static_cast<LONG>(1000.0 * std::log2(100.0 / p));
}

CDSndMgr::~CDSndMgr() { Free(); }

LONG CDSndMgr::PercentToAttenuation(int nPercent) const { return m_attenuation[std::clamp(nPercent, 0, 100)]; }

// Inverts the table in whole decibels, so the result is approximate: -1000 gives 50, but 99
// percent is stored as -14 and comes back as 100. A positive attenuation returns a negative
// percentage.
int CDSndMgr::AttenuationToPercent(LONG lAttenuation) {
  if (lAttenuation == 0) return 100;
  int64_t q = std::abs(static_cast<int64_t>(lAttenuation)) / 100;
  int nPercent = static_cast<int>(100.0 * std::pow(2.0, -static_cast<double>(q) / 10.0));
  return lAttenuation > 0 ? -nPercent : nPercent;
}

// Members are set once the device and its cooperative level are both in place, so a failed call
// leaves the manager uninitialised, even if it was running before.
bool CDSndMgr::Init(HWND hWnd, int nCooperativeLevel, DWORD dwPrimaryFlags) {
  if (m_bInitialised) Free();
  LPDIRECTSOUND pDS = nullptr;
  if (FAILED(DirectSoundCreate(nullptr, &pDS, nullptr)) || !pDS) return false;
  const char* pszNote = fenplat::DsGetDeviceNote();
  if (*pszNote) g_Log.Print("Sound: %s\n", pszNote);
  HRESULT hr = pDS->SetCooperativeLevel(hWnd, static_cast<DWORD>(nCooperativeLevel));
  if (FAILED(hr)) {
    DSREPORT(hr);
    pDS->Release();
    return false;
  }
  m_pDS = pDS;
  m_nCooperativeLevel = nCooperativeLevel;
  m_dwPrimaryFlags = dwPrimaryFlags;
  m_dwLastRun = 0;
  m_bHaveLastRun = false;
  m_bInitialised = true;
  return true;
}

// Also works on a manager that was not initialised. Buffers go through DeleteBuffer so that their
// events go first, and the device is released last because the buffers were made from it.
void CDSndMgr::Free() {
  while (!m_buffers.empty()) DeleteBuffer(m_buffers.front().get());
  m_events.clear();
  if (m_pPrimary) {
    m_pPrimary->Release();
    m_pPrimary = nullptr;
  }
  if (m_pDS) {
    m_pDS->Release();
    m_pDS = nullptr;
  }
  m_pDeviceName.reset();
  m_bFreqControlDisabled = false;
  m_bInitialised = false;
}

void CDSndMgr::ReleaseAll() { Free(); }

// Accepts PCM alone; compressed data has to come through CreateBufferFromFormat. The returned
// pointer is borrowed from m_buffers and ends with DeleteBuffer or Free.
CDSndBuffer* CDSndMgr::CreateBuffer(const WAVEFORMATEX* pFormat, DWORD dwSize, DWORD dwFlags) {
  if (!m_bInitialised || !pFormat || pFormat->wFormatTag != WAVE_FORMAT_PCM || dwSize == 0) return nullptr;
  WAVEFORMATEX fmt = *pFormat;
  fmt.cbSize = 0;
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = dwFlags;
  desc.dwBufferBytes = dwSize;
  desc.lpwfxFormat = &fmt;
  LPDIRECTSOUNDBUFFER pDSB = nullptr;
  HRESULT hr = m_pDS->CreateSoundBuffer(&desc, &pDSB, nullptr);
  if (FAILED(hr) || !pDSB) {
    DSREPORT(hr);
    return nullptr;
  }
  auto pBuffer = std::make_unique<CDSndBuffer>(this, pDSB, fmt, dwSize);
  CDSndBuffer* p = pBuffer.get();
  m_buffers.push_front(std::move(pBuffer));
  return p;
}

CDSndBuffer* CDSndMgr::FinishBuffer(WAVEFORMATEX format, const BYTE* pData, DWORD dwSize, DWORD dwFlags,
                                    DWORD dwOptions) {
  const bool bReduce = (m_bAlways8Bit || (dwOptions & kOption8Bit)) && format.wFormatTag == WAVE_FORMAT_PCM &&
                       format.wBitsPerSample == 16;
  // 1000 bytes of 16-bit stereo become 500, with the block size going from 4 to 2. From here on
  // dwSize is the buffer's size, half of what pData holds, and bReduce tells Fill so.
  if (bReduce) {
    dwSize /= 2;
    format.wBitsPerSample = 8;
    format.nAvgBytesPerSec /= 2;
    format.nBlockAlign /= 2;
  }
  CDSndBuffer* pBuffer = CreateBuffer(&format, dwSize, dwFlags);
  if (!pBuffer) return nullptr;
  if (!pBuffer->Fill(pData, dwSize, bReduce)) {
    DeleteBuffer(pBuffer);
    return nullptr;
  }
  return pBuffer;
}

CDSndBuffer* CDSndMgr::CreateBufferFromFormat(const WAVEFORMATEX* pFormat, const BYTE* pData, DWORD dwSize,
                                              DWORD dwFlags, DWORD dwOptions) {
  if (!m_bInitialised || !pFormat || !pData || dwSize == 0) return nullptr;
  if (pFormat->wFormatTag == WAVE_FORMAT_PCM) return FinishBuffer(*pFormat, pData, dwSize, dwFlags, dwOptions);
  WAVEFORMATEX pcm{};
  std::unique_ptr<BYTE[]> pPcm;
  DWORD dwPcmSize = 0;
  if (!ConvertToPcm(pFormat, pData, dwSize, &pcm, &pPcm, &dwPcmSize)) return nullptr;
  return FinishBuffer(pcm, pPcm.get(), dwPcmSize, dwFlags, dwOptions);
}

CDSndBuffer* CDSndMgr::CreateBufferFromWav(const BYTE* pImage, DWORD dwImageSize, DWORD dwFlags, DWORD dwOptions) {
  if (!m_bInitialised) return nullptr;
  CRiffWave wave;
  if (!ParseRiffWave(pImage, dwImageSize, &wave)) return nullptr;
  // A 16-byte "fmt " chunk has no cbSize; a compressed one must hold the extra bytes it announces.
  // The format is copied so the caller's image is never read past the chunk or changed.
  std::vector<BYTE> format(std::max<size_t>(wave.dwFormatSize, sizeof(WAVEFORMATEX)), 0);
  std::memcpy(format.data(), wave.pFormat, wave.dwFormatSize);
  auto* pFormat = reinterpret_cast<WAVEFORMATEX*>(format.data());
  if (wave.dwFormatSize < sizeof(WAVEFORMATEX)) pFormat->cbSize = 0;
  // A compressed format with cbSize 32 needs a chunk of at least 18 + 32 = 50 bytes.
  if (pFormat->wFormatTag != WAVE_FORMAT_PCM && sizeof(WAVEFORMATEX) + pFormat->cbSize > wave.dwFormatSize)
    return nullptr;
  return CreateBufferFromFormat(pFormat, wave.pData, wave.dwDataSize, dwFlags, dwOptions);
}

void CDSndMgr::DeleteBuffer(CDSndBuffer* pBuffer) {
  if (!pBuffer) return;
  // Every voice goes with the buffer, so none of them may keep an event.
  for (CDSndVoice* v : pBuffer->GetVoices()) CancelEvents(v, kAllKinds);
  auto it = std::find_if(m_buffers.begin(), m_buffers.end(), [&](const auto& p) { return p.get() == pBuffer; });
  if (it != m_buffers.end()) m_buffers.erase(it);
}

bool CDSndMgr::AddEvent(std::unique_ptr<CDSndTimedEvent> pEvent) {
  if (!pEvent) return false;
  m_events.push_front(std::move(pEvent));
  return true;
}

// Drops matching events without calling Step or Finish, so a fade cut short leaves the volume
// where it stood.
void CDSndMgr::CancelEvents(CDSndVoice* pVoice, DWORD dwKind) {
  std::erase_if(m_events, [&](const auto& e) {
    return e->GetVoice() == pVoice && (dwKind == kAllKinds || e->GetKind() == dwKind);
  });
}

// True means events were waiting on entry, even if this call came too soon to step them or
// finished the last one.
bool CDSndMgr::RunTimedEvents(DWORD dwNow) {
  if (!m_bInitialised || m_events.empty()) return false;
  if (dwNow == kNow) dwNow = timeGetTime();
  // A wrap-safe "not later than the last run": the millisecond counter wraps after 49.7 days.
  if (m_bHaveLastRun && static_cast<int32_t>(dwNow - m_dwLastRun) <= 0) return true;
  m_dwLastRun = dwNow;
  m_bHaveLastRun = true;
  for (auto it = m_events.begin(); it != m_events.end();) {
    auto next = std::next(it);
    if (!(*it)->Step(dwNow)) m_events.erase(it);
    it = next;
  }
  return true;
}

// Decodes in one pass to 16-bit PCM of the same rate and channel count. The outputs are written on
// success alone.
bool CDSndMgr::ConvertToPcm(const WAVEFORMATEX* pFormat, const BYTE* pData, DWORD dwSize, WAVEFORMATEX* pOutFormat,
                            std::unique_ptr<BYTE[]>* ppOutData, DWORD* pdwOutSize) {
  if (!pFormat || !pData || !dwSize || !pOutFormat || !ppOutData || !pdwOutSize) return false;
  WAVEFORMATEX dst{};
  dst.wFormatTag = WAVE_FORMAT_PCM;
  dst.nChannels = pFormat->nChannels;
  dst.nSamplesPerSec = pFormat->nSamplesPerSec;
  dst.wBitsPerSample = 16;
  dst.nBlockAlign = static_cast<WORD>(dst.nChannels * 2);
  dst.nAvgBytesPerSec = dst.nSamplesPerSec * dst.nBlockAlign;
  HACMSTREAM has = nullptr;
  if (acmStreamOpen(&has, nullptr, const_cast<LPWAVEFORMATEX>(pFormat), &dst, nullptr, 0, 0,
                    ACM_STREAMOPENF_NONREALTIME) != MMSYSERR_NOERROR)
    return false;
  bool bOk = false;
  DWORD dwSuggested = 0;
  // The size limit is DirectSound's largest buffer, and it also keeps the addition of 4096 from
  // overflowing.
  if (acmStreamSize(has, dwSize, &dwSuggested, ACM_STREAMSIZEF_SOURCE) == MMSYSERR_NOERROR &&
      dwSuggested <= DSBSIZE_MAX) {
    DWORD dwAlloc = dwSuggested + 4096;
    std::unique_ptr<BYTE[]> pOut(new (std::nothrow) BYTE[dwAlloc]);
    if (pOut) {
      ACMSTREAMHEADER hdr{};
      hdr.cbStruct = sizeof(hdr);
      hdr.pbSrc = const_cast<BYTE*>(pData);
      hdr.cbSrcLength = dwSize;
      hdr.pbDst = pOut.get();
      hdr.cbDstLength = dwAlloc;
      if (acmStreamPrepareHeader(has, &hdr, 0) == MMSYSERR_NOERROR) {
        if (acmStreamConvert(has, &hdr, 0) == MMSYSERR_NOERROR && hdr.cbDstLengthUsed > 0) {
          *pOutFormat = dst;
          *pdwOutSize = hdr.cbDstLengthUsed;
          *ppOutData = std::move(pOut);
          bOk = true;
        }
        // ACM wants a prepared header released before its stream is closed, whether or not the
        // conversion worked.
        acmStreamUnprepareHeader(has, &hdr, 0);
      }
    }
  }
  acmStreamClose(has, 0);
  return bOk;
}

// Creates the primary buffer on first use and keeps it until Free. Callers check m_bInitialised
// first, since m_pDS is used here untested.
bool CDSndMgr::MakePrimary() {
  if (m_pPrimary) return true;
  // DirectSound wants no size and no format in the description of a primary buffer, so those
  // zeroed fields stay zero.
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = m_dwPrimaryFlags | DSBCAPS_PRIMARYBUFFER;
  HRESULT hr = m_pDS->CreateSoundBuffer(&desc, &m_pPrimary, nullptr);
  if (FAILED(hr)) {
    DSREPORT(hr);
    m_pPrimary = nullptr;
    return false;
  }
  return true;
}

bool CDSndMgr::SetPrimaryFormat(const WAVEFORMATEX* pFormat) {
  // DirectSound refuses a primary format change at the normal cooperative level, so the call is
  // not tried.
  if (!m_bInitialised || !pFormat || m_nCooperativeLevel == DSSCL_NORMAL) return false;
  if (!MakePrimary()) return false;
  HRESULT hr = m_pPrimary->SetFormat(pFormat);
  if (FAILED(hr)) {
    DSREPORT(hr);
    return false;
  }
  return true;
}

bool CDSndMgr::PlayPrimary() {
  if (!m_bInitialised || m_nCooperativeLevel == DSSCL_NORMAL) return false;
  if (!MakePrimary()) return false;
  // DirectSound requires the looping flag for a primary buffer.
  HRESULT hr = m_pPrimary->Play(0, 0, DSBPLAY_LOOPING);
  if (FAILED(hr)) {
    DSREPORT(hr);
    return false;
  }
  return true;
}

namespace {
BOOL TakeFirstModule(LPGUID, LPCSTR, LPCSTR pszModule, LPVOID pContext) {
  // Entries without a module name, such as the default device's, are passed over; TRUE asks for
  // the next one and FALSE ends the enumeration.
  if (!pszModule || !*pszModule) return TRUE;
  *static_cast<std::string*>(pContext) = pszModule;
  return FALSE;
}
}  // namespace

// Returns the first driver module name found, not the description text. It is cached, and the
// pointer stays valid until Free.
const char* CDSndMgr::GetDeviceDescription() {
  if (!m_bInitialised) return nullptr;
  if (!m_pDeviceName) {
    std::string name;
    if (FAILED(DirectSoundEnumerateA(&TakeFirstModule, &name)) || name.empty()) return nullptr;
    m_pDeviceName = std::make_unique<std::string>(name);
  }
  return m_pDeviceName->c_str();
}
