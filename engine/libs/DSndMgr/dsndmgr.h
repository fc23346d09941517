// The sound manager and sound buffers: a thin layer over the sound device. Volumes are percent,
// turned into device attenuation through one 101-entry table; pan is -100 (left) .. 100 (right);
// pitch is a percent change of the playback frequency. A buffer plays overlapping copies of itself
// through duplicate voices that share its data. Window thread only.
//
// Ownership: the manager owns every buffer it made (until DeleteBuffer or Free); a buffer owns its
// duplicates; a voice owns its device buffer. Timed events name a voice and are removed before
// that voice is deleted.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/dsound.h"

class CDSndMgr;
class CDSndBuffer;

using DSNDBUFFERRESTOREPROC = BOOL (*)(CDSndBuffer* pBuffer, DWORD_PTR dwUser);
using DSNDMGRRESTOREPROC = BOOL (*)(CDSndMgr* pMgr);

// Developer report of a failing device call. Its outputs are off unless g_bDSErrorTrace is set.
void DSErrorReport(const char* pszFile, int nLine, HRESULT hr);
const char* DSErrorName(HRESULT hr);
extern bool g_bDSErrorTrace;

class CDSndVoice {
 public:
  CDSndVoice(CDSndMgr* pMgr, LPDIRECTSOUNDBUFFER pBuffer);
  virtual ~CDSndVoice();
  CDSndVoice(const CDSndVoice&) = delete;
  CDSndVoice& operator=(const CDSndVoice&) = delete;

  bool Play();
  bool Stop();
  bool IsPlaying();
  void SetLoop(bool bLoop);
  bool SetVolume(LONG lAttenuation);
  bool SetVolumePercent(int nPercent);
  LONG GetVolume();
  int GetVolumePercent();
  bool SetPan(LONG lPan);
  bool SetPanPercent(int nPan);
  bool SetFrequency(DWORD dwHz);
  bool SetPitchPercent(int nChange);
  bool GetFormat(LPWAVEFORMATEX pFormat, DWORD dwSize, DWORD* pdwWritten);
  bool FadeTo(int nTargetPercent, DWORD dwDurationMs, bool bStopAtEnd);
  // Copies dwSize bytes into the device buffer; with bConvert16To8 each output byte is made from
  // the next 16-bit source sample, so the source holds 2 * dwSize bytes.
  bool Fill(const BYTE* pData, DWORD dwSize, bool bConvert16To8);

  LPDIRECTSOUNDBUFFER GetDSBuffer() const { return m_pBuffer; }
  CDSndMgr* GetMgr() const { return m_pMgr; }
  DWORD GetPlayFlags() const { return m_dwPlayFlags; }
  DWORD GetBaseFrequency() const { return m_dwBaseFrequency; }
  DWORD GetCurrentFrequency() const { return m_dwFrequency; }
  LONG GetInitialPan() const { return m_lInitialPan; }
  LONG GetInitialVolume() const { return m_lInitialVolume; }
  DWORD GetDuration() const { return m_dwDurationMs; }
  DWORD GetSize() const { return m_dwSize; }
  DWORD GetCapsFlags() const { return m_dwCaps; }
  DWORD GetCurrentBytesPerSec() const { return m_dwBytesPerSec; }

 protected:
  // Reads the capability flags, frequency, pan and volume from the device buffer.
  void ReadDeviceSettings();
  void RecomputeDuration();

  LPDIRECTSOUNDBUFFER m_pBuffer;
  CDSndMgr* m_pMgr;
  DWORD m_dwPlayFlags = 0;
  DWORD m_dwBaseFrequency = 0;
  LONG m_lInitialPan = 0;
  LONG m_lInitialVolume = 0;
  DWORD m_dwFrequency = 0;
  DWORD m_dwDurationMs = 0;
  DWORD m_dwSize = 0;
  DSNDBUFFERRESTOREPROC m_pfnRestore = nullptr;
  DWORD_PTR m_dwRestoreUser = 0;
  DWORD m_dwBaseBytesPerSec = 0;
  DWORD m_dwBytesPerSec = 0;
  DWORD m_dwCaps = 0;
};

class CDSndDuplicate : public CDSndVoice {
 public:
  // A duplicate of pParent's device buffer; it takes the parent's size, callback and byte rates.
  CDSndDuplicate(CDSndBuffer* pParent, LPDIRECTSOUNDBUFFER pBuffer);
  CDSndBuffer* GetParent() const { return m_pParent; }

 protected:
  CDSndDuplicate(CDSndMgr* pMgr, LPDIRECTSOUNDBUFFER pBuffer) : CDSndVoice(pMgr, pBuffer) {}
  CDSndBuffer* m_pParent = nullptr;
};

class CDSndBuffer : public CDSndDuplicate {
 public:
  CDSndBuffer(CDSndMgr* pMgr, LPDIRECTSOUNDBUFFER pBuffer, const WAVEFORMATEX& format, DWORD dwSize);
  ~CDSndBuffer() override;

  bool PlayEx(int nVolumePercent, int nPan, int nPitchPercent, bool bLoop);
  bool PlayVoice(int nVolumePercent, int nPan, int nPitchPercent, bool bLoop);
  // The first voice that is not playing (the buffer first), else a new duplicate; the voice handed
  // out moves to the end of the list, which so runs from least to most recently used.
  CDSndVoice* GetFreeVoice();
  void StopVoices();
  void SetRestoreCallback(DSNDBUFFERRESTOREPROC pfn, DWORD_PTR dwUser) {
    m_pfnRestore = pfn;
    m_dwRestoreUser = dwUser;
  }
  const std::list<CDSndVoice*>& GetVoices() const { return m_voices; }

 private:
  friend class CDSndVoice;
  std::list<CDSndVoice*> m_voices;  // begins with this buffer
  std::vector<std::unique_ptr<CDSndDuplicate>> m_duplicates;
};

class CDSndTimedEvent {
 public:
  CDSndTimedEvent(DWORD dwKind, CDSndVoice* pVoice) : m_dwKind(dwKind), m_pVoice(pVoice) {}
  virtual ~CDSndTimedEvent() = default;
  // False when the event is done and is to be removed.
  virtual bool Step(DWORD dwNow) = 0;
  virtual void Finish() = 0;
  DWORD GetKind() const { return m_dwKind; }
  CDSndVoice* GetVoice() const { return m_pVoice; }

 protected:
  DWORD m_dwKind;
  CDSndVoice* m_pVoice;
};

class CDSndFadeEvent : public CDSndTimedEvent {
 public:
  static constexpr DWORD kKind = 1;
  CDSndFadeEvent(CDSndVoice* pVoice, bool bStop, int nTarget, int nStart, DWORD dwDuration, DWORD dwStart)
      : CDSndTimedEvent(kKind, pVoice),
        m_bStopAtEnd(bStop),
        m_nTarget(nTarget),
        m_nStart(nStart),
        m_dwDuration(dwDuration),
        m_dwStart(dwStart) {}
  bool Step(DWORD dwNow) override;
  void Finish() override;
  int GetStartPercent() const { return m_nStart; }

 private:
  bool m_bStopAtEnd;
  int m_nTarget;
  int m_nStart;
  DWORD m_dwDuration;
  DWORD m_dwStart;
};

class CDSndMgr {
 public:
  static constexpr DWORD kAllKinds = 0xFFFF;
  static constexpr DWORD kNow = 0xFFFFFFFFu;
  // Options of the buffer makers: bit 0 reduces 16-bit data to 8 bits.
  static constexpr DWORD kOption8Bit = 1;

  CDSndMgr();
  ~CDSndMgr();
  CDSndMgr(const CDSndMgr&) = delete;
  CDSndMgr& operator=(const CDSndMgr&) = delete;

  bool Init(HWND hWnd, int nCooperativeLevel, DWORD dwPrimaryFlags);
  void Free();
  void ReleaseAll();
  bool IsInitialised() const { return m_bInitialised; }

  CDSndBuffer* CreateBuffer(const WAVEFORMATEX* pFormat, DWORD dwSize, DWORD dwFlags);
  // A RIFF/WAVE file image of dwImageSize bytes.
  CDSndBuffer* CreateBufferFromWav(const BYTE* pImage, DWORD dwImageSize, DWORD dwFlags, DWORD dwOptions);
  // A format and its sample data given apart; a compressed format must be followed by its cbSize
  // extra bytes.
  CDSndBuffer* CreateBufferFromFormat(const WAVEFORMATEX* pFormat, const BYTE* pData, DWORD dwSize, DWORD dwFlags,
                                      DWORD dwOptions);
  void DeleteBuffer(CDSndBuffer* pBuffer);

  // dwNow in milliseconds, kNow for timeGetTime.
  bool RunTimedEvents(DWORD dwNow = kNow);
  void CancelEvents(CDSndVoice* pVoice, DWORD dwKind);
  bool AddEvent(std::unique_ptr<CDSndTimedEvent> pEvent);
  size_t GetEventCount() const { return m_events.size(); }

  // Converts compressed data to 16-bit PCM of the same channels and rate.
  bool ConvertToPcm(const WAVEFORMATEX* pFormat, const BYTE* pData, DWORD dwSize, WAVEFORMATEX* pOutFormat,
                    std::unique_ptr<BYTE[]>* ppOutData, DWORD* pdwOutSize);

  bool SetPrimaryFormat(const WAVEFORMATEX* pFormat);
  bool PlayPrimary();
  const char* GetDeviceDescription();

  void SetFreqControlDisabled(bool b) { m_bFreqControlDisabled = b; }
  bool IsFreqControlDisabled() const { return m_bFreqControlDisabled; }
  void SetAlways8Bit(bool b) { m_bAlways8Bit = b; }
  void SetRestoreCallback(DSNDMGRRESTOREPROC pfn) { m_pfnRestore = pfn; }
  DSNDMGRRESTOREPROC GetRestoreCallback() const { return m_pfnRestore; }

  LPDIRECTSOUND GetDevice() const { return m_pDS; }
  size_t GetBufferCount() const { return m_buffers.size(); }
  const std::list<std::unique_ptr<CDSndBuffer>>& GetBuffers() const { return m_buffers; }

  // Percent 0..100 to attenuation through the table, and attenuation back to percent.
  LONG PercentToAttenuation(int nPercent) const;
  static int AttenuationToPercent(LONG lAttenuation);

 private:
  bool MakePrimary();
  CDSndBuffer* FinishBuffer(WAVEFORMATEX format, const BYTE* pData, DWORD dwSize, DWORD dwFlags, DWORD dwOptions);

  LONG m_attenuation[101];
  std::list<std::unique_ptr<CDSndBuffer>> m_buffers;       // newest first
  std::list<std::unique_ptr<CDSndTimedEvent>> m_events;    // newest first
  LPDIRECTSOUND m_pDS = nullptr;
  bool m_bInitialised = false;
  DWORD m_dwLastRun = 0;
  bool m_bHaveLastRun = false;
  DSNDMGRRESTOREPROC m_pfnRestore = nullptr;
  LPDIRECTSOUNDBUFFER m_pPrimary = nullptr;
  int m_nCooperativeLevel = DSSCL_NORMAL;
  DWORD m_dwPrimaryFlags = 0;
  bool m_bAlways8Bit = false;
  std::unique_ptr<std::string> m_pDeviceName;
  bool m_bFreqControlDisabled = false;
};
