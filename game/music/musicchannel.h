// The one looping background sound of play: the town's ambient loop or the rain. The sound is
// loaded from the archives on first use and registered in the sound sets under a short name;
// changing sounds cross-fades, and the old entry is removed once it has gone quiet, so at most
// two entries (the current one and one fading out) exist at a time.
#pragma once

#include <cstddef>
#include <cstdint>

class CSoundSets;
class CSoundEntry;
class CRezMgr;

class CMusicChannel {
 public:
  static constexpr int kNameSize = 64;
  static constexpr int kSaveWords = 33;
  static constexpr size_t kSaveSize = kSaveWords * 4;
  // The sound sets' group of background sound.
  static constexpr uint32_t kGroupMask = 2;

  bool Init(int nVolume);
  void Reset();
  // Starts the archive sound at key under name, cross-fading from the current one. The current
  // name (in any letter case) only makes sure it plays.
  bool Play(const char* pszKey, const char* pszName, int nFadeMs);
  bool Resume(int nFadeMs);
  bool Stop(int nFadeMs);
  bool Pause(int nFadeMs);
  bool Toggle(int nFadeMs);
  bool IsPlaying() const;
  void SetVolume(int nPercent);
  // Once per frame: removes the faded sound once it has stopped.
  void Tick();
  // 64 bytes key, 64 bytes name, then whether it plays. Loading starts the saved sound afresh
  // (loaded from the archives when its entry is gone, as after a restart). Null for a null
  // position or too little space.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  CSoundEntry* FindSound(const char* pszName) const;
  CSoundEntry* LoadSound(const char* pszKey, const char* pszName);
  bool RemoveSound(const char* pszName);
  bool RemoveIfIdle(const char* pszName);

  // The sound sets and archives used (the game's by default).
  void SetSources(CSoundSets* pSets, CRezMgr* pArchives) {
    m_pSets = pSets;
    m_pArchives = pArchives;
  }

  const char* GetKey() const { return m_szKey; }
  const char* GetName() const { return m_szName; }
  const char* GetFading() const { return m_szFading; }
  int GetVolume() const { return m_nVolume; }

 private:
  CSoundSets* Sets() const;
  bool StartVoice(CSoundEntry* pEntry, int nFadeMs);

  char m_szKey[kNameSize] = {};
  char m_szName[kNameSize] = {};
  int m_nVolume = 100;
  char m_szFading[kNameSize] = {};
  CSoundSets* m_pSets = nullptr;
  CRezMgr* m_pArchives = nullptr;
};

extern CMusicChannel g_MusicChannel;

// The play music number of a city (the item "MUSIC_PLAY<n>"): the city's id, and 20 for city 0.
int GetCityMusicNumber(int nCityId);
