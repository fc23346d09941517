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
// Sleeps until nMarginUs microseconds before timeGetTime () first reads dwTick (at once when that
// is nearer or past), so that a wait for the tick needs to spin only for that margin. With the
// virtual clock it returns at once. Answers how many microseconds past that moment the sleep woke
// (0 when it did not sleep or woke in time): the caller's measure of how far a sleep overshoots.
int SleepUntilNearTick(DWORD dwTick, int nMarginUs);
}  // namespace fenplat
