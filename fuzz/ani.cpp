// Fuzz target: animation items through the reader, then a player runs what was read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sprite/animation.h"
#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"

namespace {
int Idle(CSprite*) { return 1; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  // A copy of exactly the input, so that any read past its end is caught.
  std::vector<uint8_t> item(pData, pData + nSize);
  CRezAnim anim;
  if (!anim.Parse(item.data(), item.size())) return 0;
  CSpriteLogic proto;
  proto.Init(Idle, 0);
  CSprite sprite(nullptr, 1, 0);
  if (!sprite.Setup(0, 0, 0, &proto)) return 0;
  CAniPlayer& player = sprite.GetPlayer();
  player.SetAnimation(&anim);
  for (int i = 0; i < 64; ++i) player.Advance(i % 3 == 0 ? 0 : 37);
  player.GoToStep(anim.GetStepCount());
  player.Restart(true);
  player.Advance(1000);
  return 0;
}
