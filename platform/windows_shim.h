// Everything of the Windows stand-ins that engine and game code use, in one include.
#pragma once

#include "fenbackend.h"
#include "wincursor.h"
#include "windef.h"
#include "windlg.h"
#include "winime.h"
#include "winkeys.h"
#include "winmenu.h"
#include "winmsg.h"
#include "winmsgbox.h"
#include "winres.h"
#include "winsys.h"
#include "wintime.h"
#include "winwnd.h"
