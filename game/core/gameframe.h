// Values of the running frame step: clocks, the mouse, the frame counter, the pauses and the
// display switches in progress.
#pragma once

#include "platform/win/windef.h"

extern bool g_bClockFrozen;
extern DWORD g_dwLastTick;
extern DWORD g_dwRealFrameMs;
extern POINT g_ptMouse;
extern DWORD g_nFrameCount;
extern DWORD g_nRedrawAtFrame;
extern DWORD g_dwAltPauseMs;
extern bool g_bDevPause;
extern bool g_bRestoring;
extern bool g_bScreenSwitching;
extern char g_szScreenMsgKey[64];
// The button id the last message box was answered with (the message-box state sets it before it
// posts its reply command).
extern int g_nLastMessageBoxAnswer;

// The engine's restore handler after lost surfaces: 1 on success, 0 otherwise.
int RestorationHandler();
// The handler runs again (tests; a run otherwise stops restoring after a failure).
void ResetRestorationHandler();
