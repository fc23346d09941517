// The long-lived objects of the game core that the game manager puts together at start-up.
#pragma once

#include <memory>

#include "engine/util/fencharmap.h"
#include "engine/net/fenserverpost.h"
#include "engine/rez/rezfileloader.h"
#include "engine/rez/rezmgr.h"

// Every archive of the program as one tree, and the file loader over it.
extern CRezMgr g_RezMgr;
extern CFenRezFileLoader g_RezFileLoader;

// The posts to the online services, started at start-up and stopped at shutdown.
extern CFenServerPost g_ServerPost;
// The character translation table of the score-name entry (none unless the build names one).
extern std::unique_ptr<CCharMap> g_pCharMap;
