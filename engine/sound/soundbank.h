// The effect bank: an optional source of GUI sounds played by index. A slot that is still playing
// sounds again through the oldest of 16 extra voices.
#pragma once

#include <array>

#include "platform/audio/dsound.h"

class CDSoundBank {
 public:
  static constexpr int kSlots = 256;
  static constexpr int kVoices = 16;

  CDSoundBank() = default;
  ~CDSoundBank();
  CDSoundBank(const CDSoundBank&) = delete;
  CDSoundBank& operator=(const CDSoundBank&) = delete;

  // The device the duplicates are made on (not owned; it must outlive the bank).
  void SetDevice(LPDIRECTSOUND pDS) { m_pDS = pDS; }
  // The bank keeps a reference to the buffer; null empties the slot. False outside 0..255.
  bool SetSlot(int nIndex, LPDIRECTSOUNDBUFFER pBuffer);

  // A slot whose buffer plays sounds through a duplicate; otherwise it is rewound and played, and
  // the result is false even then (callers only use the duplicate path's answer).
  bool Play(int nIndex, DWORD dwFlags);
  bool PlayDuplicate(int nIndex, DWORD dwFlags);

 private:
  LPDIRECTSOUND m_pDS = nullptr;
  std::array<LPDIRECTSOUNDBUFFER, kSlots> m_slots{};
  std::array<LPDIRECTSOUNDBUFFER, kVoices> m_voices{};
  std::array<DWORD, kVoices> m_stamps{};
  DWORD m_dwStamp = 0;
};

// A play object of the second bank kind.
class CFenSoundPlayer {
 public:
  virtual ~CFenSoundPlayer() = default;
  virtual bool Play(DWORD dwFlags) = 0;
};

class CFenSoundBank {
 public:
  void SetEnabled(bool b) { m_bEnabled = b; }
  bool IsEnabled() const { return m_bEnabled; }
  // Neither is owned. The first present bank plays.
  void SetDSoundBank(CDSoundBank* pBank) { m_pDSoundBank = pBank; }
  void SetPlayer(int nIndex, CFenSoundPlayer* pPlayer);
  bool Play(int nIndex, DWORD dwFlags);

 private:
  bool m_bEnabled = false;
  CDSoundBank* m_pDSoundBank = nullptr;
  bool m_bHavePlayers = false;
  std::array<CFenSoundPlayer*, CDSoundBank::kSlots> m_players{};
};
