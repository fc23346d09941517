// Multimedia timer, tick count and sleeping. With the null backend time is a virtual clock that
// moves only when the program waits, so headless runs repeat exactly.
#pragma once

#include "platform/win/windef.h"

DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD dwMilliseconds);
UINT timeBeginPeriod(UINT uPeriod);
UINT timeEndPeriod(UINT uPeriod);
void GetSystemTimeAsFileTime(FILETIME* pTime);

namespace fenplat {
// Switches between the real clock and the virtual one.
void UseVirtualClock(bool bVirtual);
bool IsVirtualClock();
// Moves the virtual clock on (the null backend's waits call this).
void AdvanceVirtualClock(DWORD dwMilliseconds);
void SetVirtualClock(DWORD dwNow);
}  // namespace fenplat
