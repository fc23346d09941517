/*
 * Keeps the one current engine seam, which is never null.
 */
#include "game/engineseam.h"

namespace {
CGameEngineSeam g_StandIn;
CGameEngineSeam* g_pSeam = &g_StandIn;
}  // namespace

CGameEngineSeam* GetEngineSeam() { return g_pSeam; }
void SetEngineSeam(CGameEngineSeam* pSeam) { g_pSeam = pSeam ? pSeam : &g_StandIn; }
