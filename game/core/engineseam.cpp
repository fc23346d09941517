#include "game/core/engineseam.h"

#include "game/core/kilnseam.h"

namespace {
CGameEngineSeam* g_pSeam = nullptr;
}  // namespace

// The program runs on the engine main object unless another engine was installed (tests).
CGameEngineSeam* GetEngineSeam() { return g_pSeam ? g_pSeam : &g_KilnSeam; }
void SetEngineSeam(CGameEngineSeam* pSeam) { g_pSeam = pSeam; }
