// The program's shared pseudo-random generator. The C runtime's rand differs between systems; this
// one gives the same sequence for a seed everywhere, which seeded level events rely on.
#pragma once

#define FEN_RAND_MAX 32767

namespace fenplat {
// Values 0 to FEN_RAND_MAX.
int Rand();
// Restarts the sequence; the generator starts as if seeded with 1.
void SeedRand(unsigned int uSeed);
}  // namespace fenplat
