// Fuzz target: decoded saved-game data through the play state's whole load chain, then a few
// frames of the loaded town and a save of it. The first byte picks the form: 0 the input is the
// data; k = 1.. the input is a list of patches over the saved data of the k-th level of
// playkit::kLevels, each three bytes of offset and one byte XORed in.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz/playkit.h"

namespace {

CPlayState* State() {
  static std::unique_ptr<CPlayState> state = [] {
    playkit::Saves();
    return playkit::Start(0, 2, 4);
  }();
  return state.get();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  State();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 1 || nSize > size_t(kSaveDataMax) + 1) return 0;
  const auto& saves = playkit::Saves();
  const size_t nForm = pData[0] % (saves.size() + 1);
  ++pData, --nSize;
  std::vector<uint8_t> data;
  if (nForm == 0) {
    data.assign(pData, pData + nSize);
  } else {
    data = saves[nForm - 1];
    for (size_t i = 0; i + 4 <= nSize; i += 4) {
      const size_t nAt = (size_t(pData[i]) << 16 | size_t(pData[i + 1]) << 8 | pData[i + 2]) % data.size();
      data[nAt] ^= pData[i + 3];
    }
  }
  CPlayState* pState = State();
  // An exact-size copy, so that a read past its end is caught.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[std::max<size_t>(1, data.size())]);
  std::copy(data.begin(), data.end(), copy.get());
  const uint8_t* pEnd = pState->LoadData(copy.get(), data.size());
  if (pEnd && (pEnd < copy.get() || pEnd > copy.get() + data.size())) abort();
  if (pEnd) {
    playkit::Frames(*pState, 3);
    if (playkit::Save(*pState).empty()) abort();
  }
  return 0;
}
