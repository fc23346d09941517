/*
 * Defines the shared objects, with g_RezMgr ahead of the loader that takes its address, so it is
 * built first and destroyed last.
 */
#include "game/core/gamestatics.h"

CRezMgr g_RezMgr;
CFenRezFileLoader g_RezFileLoader(&g_RezMgr);
CFenServerPost g_ServerPost;
std::unique_ptr<CCharMap> g_pCharMap;
