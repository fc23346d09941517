// The seconds clock of the network posts: time-outs, try intervals and deadlines count with it.
// Only differences matter, so it is a steady clock that never jumps with the wall clock.
#pragma once

#include <cstdint>

int64_t FenNetSeconds();
// Replaces the clock (tests drive time-outs with it); null restores the steady clock.
void FenSetNetClock(int64_t (*pfnSeconds)());
