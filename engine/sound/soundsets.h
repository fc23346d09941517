// The named sounds of the engine: a name -> sound entry map filled from archive folders, with the
// registered decoders, group volumes and the play-by-name rules (sound off, sounds disabled, a
// minimum interval per sound, positional pan).
//
// Ownership: the sets own their entries; an entry owns its buffer through the sound manager
// (handed back with DeleteBuffer). Replacing a name keeps the entry object and swaps its buffer,
// so pointers to an entry stay valid until the entry is removed. The sound manager must outlive the
// sets (or Reset them first), because deleting an entry hands its buffer back to it.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>

#include "engine/libs/DSndMgr/dsndmgr.h"

class CRezDir;
class CRezItem;
class CSoundSets;

// A decoder of an archive item type into PCM. On success it has made the 18-byte format and the
// PCM block, which the caller then owns.
class CKilnSoundDecoder {
 public:
  CKilnSoundDecoder(DWORD dwType, const char* pszExt);
  virtual ~CKilnSoundDecoder() = default;
  virtual bool Decode(const BYTE* pData, DWORD dwSize, std::unique_ptr<WAVEFORMATEX>* ppFormat,
                      std::unique_ptr<BYTE[]>* ppPcm, DWORD* pdwPcmSize) = 0;
  DWORD GetType() const { return m_dwType; }
  const char* GetExt() const { return m_szExt; }

 private:
  DWORD m_dwType;
  char m_szExt[5] = {};
};

class CSoundEntry {
 public:
  // Flags of every entry's buffer: static, software, frequency, pan, volume, position.
  static constexpr DWORD kBufferFlags = 0x100EA;

  explicit CSoundEntry(CSoundSets* pSets) : m_pSets(pSets) {}
  ~CSoundEntry() { Reset(); }
  CSoundEntry(const CSoundEntry&) = delete;
  CSoundEntry& operator=(const CSoundEntry&) = delete;

  // Plays at the effects volume unless sounds are disabled or the minimum interval has not passed
  // since the last play (by the frame clock).
  bool PlayThrottled();
  // Pans from an x position: 0 or less for centre, far and near take the defaults.
  bool PlayAt(int nX, int nCentre = 0, int nFar = 0, int nNear = 0);
  bool LoadWav(const BYTE* pImage, DWORD dwSize);
  // Without a decoder the data is loaded as a WAVE image.
  bool LoadDecoded(const BYTE* pData, DWORD dwSize, CKilnSoundDecoder* pDecoder);
  bool LoadItem(CRezItem* pItem);
  bool LoadItemDecoded(CRezItem* pItem, CKilnSoundDecoder* pDecoder);
  void Reset();

  CDSndBuffer* GetBuffer() const { return m_pBuffer; }
  DWORD GetLastPlay() const { return m_dwLastPlay; }
  void SetLastPlay(DWORD dw) { m_dwLastPlay = dw; }
  DWORD GetMinInterval() const { return m_dwMinInterval; }
  void SetMinInterval(DWORD dwMs) { m_dwMinInterval = dwMs; }
  DWORD GetGroup() const { return m_dwGroup; }
  void SetGroup(DWORD dwMask) { m_dwGroup = dwMask; }
  // Takes the other entry's buffer, deleting this one's own (used when a name is replaced).
  void TakeBufferFrom(CSoundEntry& other);

 private:
  friend class CSoundSets;
  // The minimum-interval rule; on success the last play time becomes the frame clock.
  bool PassesInterval();

  CSoundSets* m_pSets;
  CDSndBuffer* m_pBuffer = nullptr;
  DWORD m_dwLastPlay = 0;
  bool m_bPlayed = false;
  DWORD m_dwMinInterval = 0;
  DWORD m_dwGroup = 0;
};

class CSoundSets {
 public:
  static constexpr int kDecoderSlots = 10;

  CSoundSets() = default;
  ~CSoundSets();
  CSoundSets(const CSoundSets&) = delete;
  CSoundSets& operator=(const CSoundSets&) = delete;

  // Takes the sound manager (not owned). Without one, or with one that is not running, it fails
  // unless bAllowSilent; sound is then off and every maker returns null.
  bool Start(CDSndMgr* pMgr, bool bAllowSilent);
  // Deletes every entry, releases the manager's device and forgets the manager.
  void Reset();
  bool IsValid() const { return m_pMgr || m_bSoundOff; }
  bool IsSoundOff() const { return m_bSoundOff; }
  CDSndMgr* GetMgr() const { return m_pMgr; }

  CSoundEntry* CreateSound(const char* pszName, CRezItem* pItem);
  int AddDirectory(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator);
  // How many sounds (and load-progress calls) AddDirectory would add for the folder.
  int CountDirectoryItems(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) const;
  bool RegisterSoundDecoder(CKilnSoundDecoder* pDecoder);
  int RemoveByPrefix(const char* pszPrefix, const char* pszSuffix);
  // The entry of exactly that name; false when there is none.
  bool Remove(const char* pszName);
  void RemoveAll();
  CSoundEntry* Find(const char* pszName) const;
  const char* GetName(const CSoundEntry* pEntry) const;
  CSoundEntry* FirstEntry() const;
  CSoundEntry* NextEntry(const CSoundEntry* pEntry) const;
  size_t GetCount() const { return m_entries.size(); }

  bool SetGroupVolume(DWORD dwMask, int nPercent);
  bool StopAllExcept(DWORD dwMask);
  bool MatchPrimaryFormat(bool bMakeStereo, bool bSecond);

  bool Play(const char* pszName);
  bool PlayEx(const char* pszName, int nVolumePercent, int nPan, int nPitchPercent, bool bLoop);

  // Engine-wide values the entries read.
  void SetGroupForNew(DWORD dwMask) { m_dwNewGroup = dwMask; }
  void SetSoundsEnabled(bool b) { m_bSoundsEnabled = b; }
  bool AreSoundsEnabled() const { return m_bSoundsEnabled; }
  void SetEffectsVolume(int nPercent) { m_nEffectsVolume = nPercent; }
  int GetEffectsVolume() const { return m_nEffectsVolume; }
  // The frame clock is read from *pdwClock (the sprite manager's frame start); null reads timeGetTime.
  void SetFrameClockSource(const DWORD* pdwClock) { m_pdwFrameClock = pdwClock; }
  DWORD GetFrameClock() const;
  void SetScreenWidth(int nWidth) { m_nScreenWidth = nWidth; }
  int GetScreenWidth() const { return m_nScreenWidth; }
  // The x of the world's main plane for positional sounds; without one the screen centre is used.
  void SetCentreSource(std::function<bool(int*)> fn) { m_fnCentre = std::move(fn); }
  int GetDefaultCentre() const;
  void SetProgressCallback(std::function<void(CRezItem*)> fn) { m_fnProgress = std::move(fn); }

 private:
  CKilnSoundDecoder* DecoderFor(DWORD dwType) const;
  int AddDirectoryAt(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator, int nDepth);
  int CountDirectoryAt(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator, int nDepth,
                       std::set<std::string>& names) const;
  void RemoveEntry(std::map<std::string, std::unique_ptr<CSoundEntry>>::iterator it);
  template <typename Fn>
  bool ForVoices(DWORD dwMask, bool bShared, Fn fn);

  std::map<std::string, std::unique_ptr<CSoundEntry>> m_entries;
  CDSndMgr* m_pMgr = nullptr;
  bool m_bSoundOff = false;
  DWORD m_dwNewGroup = 0;
  CKilnSoundDecoder* m_decoders[kDecoderSlots] = {};
  bool m_bSoundsEnabled = true;
  int m_nEffectsVolume = 100;
  const DWORD* m_pdwFrameClock = nullptr;
  int m_nScreenWidth = 1024;
  std::function<bool(int*)> m_fnCentre;
  std::function<void(CRezItem*)> m_fnProgress;
};
