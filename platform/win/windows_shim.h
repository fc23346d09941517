// Everything of the Windows stand-ins that engine and game code use, in one include.
#pragma once

#include "platform/sys/fenbackend.h"
#include "platform/win/wincursor.h"
#include "platform/win/windef.h"
#include "platform/ui/windlg.h"
#include "platform/win/winime.h"
#include "platform/win/winkeys.h"
#include "platform/ui/winmenu.h"
#include "platform/win/winmsg.h"
#include "platform/ui/winmsgbox.h"
#include "platform/win/winres.h"
#include "platform/sys/winsys.h"
#include "platform/sys/wintime.h"
#include "platform/win/winwnd.h"
