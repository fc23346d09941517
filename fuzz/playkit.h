// Shared by the saved-data fuzz target and the seed maker: a play state over the game's built-in
// archive without a display, as the game runs it, and the saved data of a level played on each
// track.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "data/builtincontent.h"
#include "engine/rez/rezmgr.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "game/core/savegame.h"
#include "game/play/playhosts.h"
#include "game/play/playstate.h"
#include "game/play/playvalues.h"
#include "game/profile/user.h"
#include "ui/signs/signmgr.h"

namespace playkit {

// Commands the play state posts are dropped: the fuzzed run stays on the play screen.
inline void DropCommand(int, int, bool) {}

inline void Open() {
  static const bool bOpen = [] {
    RegisterBuiltInContent();
    if (!g_RezMgr.OpenResource(nullptr, "MAIN")) abort();
    SetPlayCommandSink(DropCommand);
    g_UserList.Clear();
    g_UserList.EnsureDefaultUser();
    return true;
  }();
  (void)bOpen;
}

inline void Frames(CPlayState& state, int n) {
  for (int i = 0; i < n; ++i) {
    g_dwFrameMs = 16;
    g_dwGameClock += 16;
    state.Update();
  }
}

// A new game on the level, played past its intro sign.
inline std::unique_ptr<CPlayState> Start(int nMode, int nTrack, int nLevel) {
  Open();
  g_nGameMode = nMode;
  g_nCurrentTrack = nTrack;
  g_nStartLevel = nLevel;
  g_bTravel = false;
  g_bLoadGamePending = false;
  auto state = std::make_unique<CPlayState>();
  if (!state->Init(4, 0, 0, 0)) abort();
  CSignMgr& signs = GetPlaySigns();
  for (int i = 0; i < 1000 && !signs.IsResting(); ++i) Frames(*state, 1);
  state->OnCommand(0, 19501, 0);
  for (int i = 0; i < 1500 && state->GetSub() != kSubPlay; ++i) Frames(*state, 1);
  return state;
}

inline std::vector<uint8_t> Save(CPlayState& state) {
  std::vector<uint8_t> data(kSaveDataBufferSize);
  const uint8_t* pEnd = state.SaveData(data.data(), data.size());
  data.resize(pEnd ? static_cast<size_t>(pEnd - data.data()) : 0);
  return data;
}

// The levels whose saved data seeds the fuzzing: (mode, track, level).
struct Level {
  int nMode, nTrack, nLevel;
};
constexpr Level kLevels[] = {{0, 2, 1}, {0, 2, 4}, {0, 2, 11}, {1, 5, 1}, {0, 7, 1}};

// The saved data of each level above after a quarter of a minute of play.
inline const std::vector<std::vector<uint8_t>>& Saves() {
  static const std::vector<std::vector<uint8_t>> saves = [] {
    std::vector<std::vector<uint8_t>> v;
    for (const Level& l : kLevels) {
      std::unique_ptr<CPlayState> state = Start(l.nMode, l.nTrack, l.nLevel);
      Frames(*state, 900);
      v.push_back(Save(*state));
      if (v.back().empty()) abort();
      state->Term();
    }
    return v;
  }();
  return saves;
}

}  // namespace playkit
