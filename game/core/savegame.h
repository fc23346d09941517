// The kept play-state data of the saved game and the file layout it is written in.
#pragma once

#include <cstddef>
#include <cstdint>

// The saved-game file: the data as one letter text with its zero, then the version and the mode.
constexpr int kSaveFileSize = 210000;
constexpr int kSaveVersionOffset = 209905;
constexpr int kSaveModeOffset = 209910;
constexpr int kSaveVersion = 31;
// The most data whose letters (2 per byte and the check pair) and zero end before the version byte.
constexpr int kSaveDataMax = (kSaveVersionOffset - 1) / 2 - 1;  // 104951
constexpr int kSaveDataBufferSize = 420000;

extern uint8_t g_SaveData[kSaveDataBufferSize];
extern int32_t g_nSaveDataLength;
// A loaded game waits for the next play state to take it.
extern bool g_bLoadGamePending;

// What the game manager needs of the live play state to keep its data. The play state registers
// itself while it lives.
class CSavedPlay {
 public:
  virtual ~CSavedPlay() = default;
  // Writes the state's data at pOut, at most nCapacity bytes; the position after the last byte
  // written, or null on failure.
  virtual uint8_t* SaveData(uint8_t* pOut, size_t nCapacity) = 0;
};
void SetSavedPlay(CSavedPlay* pPlay);
CSavedPlay* GetSavedPlay();
