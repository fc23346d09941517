// Sound device stand-in: the DirectSound calls, flags and result codes the engine uses, played by
// our own software mixer (mixer.h). With the SDL backend the mixer runs in the SDL audio callback;
// with the null backend, or when no audio device can be opened, nothing pulls it except the caller
// (fenplat::DsRender), so a run without sound hardware behaves the same and tests can listen.
#pragma once

#include "platform/win/windef.h"

#pragma pack(push, 1)
// The classic 18-byte wave format header; compressed formats append cbSize bytes.
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "wave format header is 18 bytes");
using LPWAVEFORMATEX = WAVEFORMATEX*;
using LPCWAVEFORMATEX = const WAVEFORMATEX*;

#define WAVE_FORMAT_PCM 1
#define WAVE_FORMAT_ADPCM 2
#define WAVE_FORMAT_IMA_ADPCM 0x11

// Result codes.
#define DS_OK S_OK
#define DSERR_ALLOCATED static_cast<HRESULT>(0x8878000Au)
#define DSERR_CONTROLUNAVAIL static_cast<HRESULT>(0x8878001Eu)
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL static_cast<HRESULT>(0x88780032u)
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED static_cast<HRESULT>(0x88780046u)
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT static_cast<HRESULT>(0x88780064u)
#define DSERR_UNSUPPORTED E_NOTIMPL
#define DSERR_NODRIVER static_cast<HRESULT>(0x88780078u)
#define DSERR_NOAGGREGATION static_cast<HRESULT>(0x80040110u)
#define DSERR_BUFFERLOST static_cast<HRESULT>(0x88780096u)
#define DSERR_OTHERAPPHASPRIO static_cast<HRESULT>(0x887800A0u)

// Cooperative levels.
#define DSSCL_NORMAL 1
#define DSSCL_PRIORITY 2

// Buffer capabilities.
#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCHARDWARE 0x00000004
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000

#define DSBPLAY_LOOPING 0x00000001
#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004
#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBPAN_LEFT (-10000)
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000
#define DSBFREQUENCY_ORIGINAL 0
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 100000
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF

struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  LPWAVEFORMATEX lpwfxFormat;
};
using LPDSBUFFERDESC = DSBUFFERDESC*;
using LPCDSBUFFERDESC = const DSBUFFERDESC*;

struct DSBCAPS {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwUnlockTransferRate;
  DWORD dwPlayCpuOverhead;
};
using LPDSBCAPS = DSBCAPS*;

// Reference-counted interfaces, as the engine holds them. Release deletes at a count of 0.
struct IDirectSoundBuffer {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT GetCaps(LPDSBCAPS pCaps) = 0;
  virtual HRESULT GetFormat(LPWAVEFORMATEX pFormat, DWORD dwSizeAllocated, DWORD* pdwSizeWritten) = 0;
  virtual HRESULT GetVolume(LONG* plVolume) = 0;
  virtual HRESULT GetPan(LONG* plPan) = 0;
  virtual HRESULT GetFrequency(DWORD* pdwFrequency) = 0;
  virtual HRESULT GetStatus(DWORD* pdwStatus) = 0;
  virtual HRESULT Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppvPart1, DWORD* pdwBytes1, LPVOID* ppvPart2,
                       DWORD* pdwBytes2, DWORD dwFlags) = 0;
  virtual HRESULT Unlock(LPVOID pvPart1, DWORD dwBytes1, LPVOID pvPart2, DWORD dwBytes2) = 0;
  virtual HRESULT Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags) = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT SetCurrentPosition(DWORD dwNewPosition) = 0;
  virtual HRESULT SetFormat(LPCWAVEFORMATEX pFormat) = 0;
  virtual HRESULT SetVolume(LONG lVolume) = 0;
  virtual HRESULT SetPan(LONG lPan) = 0;
  virtual HRESULT SetFrequency(DWORD dwFrequency) = 0;
  virtual HRESULT Restore() = 0;

 protected:
  virtual ~IDirectSoundBuffer() = default;
};
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;

struct IDirectSound {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC pDesc, LPDIRECTSOUNDBUFFER* ppBuffer, void* pOuter) = 0;
  virtual HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER pOriginal, LPDIRECTSOUNDBUFFER* ppDuplicate) = 0;
  virtual HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwLevel) = 0;

 protected:
  virtual ~IDirectSound() = default;
};
using LPDIRECTSOUND = IDirectSound*;

using LPGUID = GUID*;
using LPDSENUMCALLBACKA = BOOL (*)(LPGUID pGuid, LPCSTR pszDescription, LPCSTR pszModule, LPVOID pContext);

// A null device GUID means the default device, the only one there is.
HRESULT DirectSoundCreate(LPGUID pGuid, LPDIRECTSOUND* ppDS, void* pOuter);
HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA pCallback, LPVOID pContext);

namespace fenplat {
// The mixer's output rate (the device's, or 44100 on the null device); 0 for a null pointer.
int DsGetDeviceRate(LPDIRECTSOUND pDS);
// True when an SDL audio device plays the mix; false on the null device.
bool DsHasAudioDevice(LPDIRECTSOUND pDS);
// Mixes nFrames of interleaved stereo 16-bit samples, as the audio callback would. Tests pull the
// null device this way; false for a null pointer or a negative count.
bool DsRender(LPDIRECTSOUND pDS, int16_t* pOut, int nFrames);
// Why the last DirectSoundCreate fell back to the null device ("" when it did not).
const char* DsGetDeviceNote();
// Test switch: while set, DirectSoundCreate fails with DSERR_NODRIVER as on a machine without
// any sound device.
void DsSetNoDevice(bool bNoDevice);
// The driver module name the enumeration reports for the default device.
inline constexpr const char* kDsModuleName = "softmix-sdl2";
}  // namespace fenplat
