// Row kernels of the surfaces' software blends at 32 and 16 bits (8 or 4 pixels per step where
// the processor allows; the same results as the per-pixel formulas).
#pragma once

#include "platform/win/windef.h"

// Each channel (s * a + d * w) >> 8 with a + w = 256; keyed source pixels (low 24 bits) are skipped;
// the destination's fourth byte stays.
void AlphaRow32(BYTE* d, const BYTE* s, int n, int a, int w, bool bKey, DWORD dwKey);
// Each five-bit channel (d * l + s * (32 - l)) >> 5, as the blend tables hold it.
void AlphaRow16(BYTE* d, const BYTE* s, int n, int l, bool bKey, WORD wKey, bool b565);
// Saturating channel sums; the fourth byte stays.
void AddRow32(BYTE* d, const BYTE* s, int n);
void AddRow16(BYTE* d, const BYTE* s, int n, bool b565);
// Each channel (f * c) >> 5 for f in 0..32.
void ScaleRow32(BYTE* d, int n, int f);
void ScaleRow16(BYTE* d, int n, int f, bool b565);
