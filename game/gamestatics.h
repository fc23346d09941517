// The long-lived objects of the game core that the game manager puts together at start-up.
#pragma once

#include "rezfileloader.h"
#include "rezmgr.h"

// Every archive of the program as one tree, and the file loader over it.
extern CRezMgr g_RezMgr;
extern CFenRezFileLoader g_RezFileLoader;
