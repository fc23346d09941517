/*
 * Constructs the archive tree first, because the loader takes its address.
 */
#include "game/gamestatics.h"

CRezMgr g_RezMgr;
CFenRezFileLoader g_RezFileLoader(&g_RezMgr);
