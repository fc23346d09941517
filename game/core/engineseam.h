// What the start-up and shutdown need of the engine main object (display, sets, sounds, fonts,
// decoders and behaviours). The program runs on the engine main object (kilnseam.h); this base is
// the stand-in that starts nothing, succeeds, and reports an engine that is valid once "started",
// and the parts the engine does not provide yet (behaviours, house data, cover sprites, message-box
// surfaces, the sound cache and house pictures) stay no-ops.
#pragma once

#include "platform/win/windef.h"

class CFenInfo;
class CFenRezFileLoader;
class CRezDir;

class CGameEngineSeam {
 public:
  virtual ~CGameEngineSeam() = default;

  // The image-meta scripts and image loaders keep the alpha channel of decoded images.
  virtual void KeepImageAlpha() {}
  virtual bool InitFontLibrary() { return true; }
  virtual void TermFontLibrary() {}
  virtual bool BuildRecolorTables(CFenInfo&) { return true; }
  virtual void FreeRecolorTables() {}
  virtual bool InitText(CFenInfo&, CFenRezFileLoader*, const char* /*pszFontFolder*/) { return true; }
  virtual void TermText() {}

  // The display and sound at width x height; flags 0x200 windowed, 0x400 system-to-video copies,
  // 0x800 preload every image, 0x1000 sound priority, 0x80 behaviour delays capped at 100 ms.
  virtual bool InitEngine(HWND, int /*nWidth*/, int /*nHeight*/, int /*nDepth*/, DWORD dwFlags) {
    m_bValid = true;
    m_bWindowed = (dwFlags & 0x200) != 0;
    return true;
  }
  virtual void TermEngine() { m_bValid = false; }
  virtual bool IsValid() { return m_bValid; }
  virtual bool IsWindowed() { return m_bWindowed; }

  // Restore handler, the sets' transparent colour and effects volume.
  virtual void SetupSets(int nEffectsVolume) { m_nEffectsVolume = nEffectsVolume; }
  virtual int GetEffectsVolume() { return m_nEffectsVolume; }
  virtual void SwitchSoundsOff() { m_bSoundsOff = true; }
  virtual bool AreSoundsOff() { return m_bSoundsOff; }
  virtual bool HasSoundManager() { return false; }
  virtual const char* GetSoundDeviceName() { return nullptr; }
  virtual void DisableFrequencyControl() {}

  virtual void AddDecoders() {}
  virtual bool HasDecoders() { return false; }
  virtual void RemoveDecoders() {}
  virtual void RegisterLogics() {}
  virtual void LocaliseHouseData() {}

  // Kind 0 images, 1 sounds, 2 animations: the folder's items as sets named "GAME_..."; the count.
  virtual int AddGlobalSets(int /*nKind*/, CRezDir*) { return 0; }
  // How many load-progress calls AddGlobalSets will make for the folder.
  virtual int CountGlobalItems(int /*nKind*/, CRezDir*) { return 0; }
  virtual void CreateCoverSpriteHolder() {}
  virtual void DeleteCoverSpriteHolder() {}
  virtual bool CreateMessageBoxStatics() { return true; }
  // The archive folder's images as the image set of that name (once); false when missing.
  virtual bool AddImageSetFolder(const char* /*pszFolder*/, const char* /*pszSet*/) { return false; }
  // After a mode change (made anew) and after lost surfaces (restored).
  virtual bool RecreateMessageBoxStatics() { return true; }
  virtual bool RestoreMessageBoxStatics() { return true; }
  virtual bool SetPrimarySoundFormat() { return false; }
  // The shortest time between two plays of a sound that exists.
  virtual void SetSoundGap(const char* /*pszSound*/, DWORD /*dwMs*/) {}
  virtual void ClearSoundCache() {}
  virtual void ClearHouseStyle() {}

 protected:
  bool m_bValid = false;
  bool m_bWindowed = false;
  bool m_bSoundsOff = false;
  int m_nEffectsVolume = 100;
};

// The installed engine (never null: the engine main object when none was installed; null
// installs that again).
CGameEngineSeam* GetEngineSeam();
void SetEngineSeam(CGameEngineSeam* pSeam);
