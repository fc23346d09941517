// Builds small RIFF/WAVE images in memory for the sound tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/dsound.h"

namespace wavfixture {

// Appends the low byte first, as RIFF requires: 22050 becomes 0x22, 0x56, 0, 0.
inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

inline WAVEFORMATEX Pcm(int nChannels, int nBits, uint32_t dwRate) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = static_cast<WORD>(nChannels);
  f.wBitsPerSample = static_cast<WORD>(nBits);
  f.nBlockAlign = static_cast<WORD>(nChannels * nBits / 8);
  f.nSamplesPerSec = dwRate;
  // Uses the block size set above, so the order matters. Stereo 16-bit at 22050 Hz has 4-byte
  // blocks and 88200 bytes per second.
  f.nAvgBytesPerSec = dwRate * f.nBlockAlign;
  return f;
}

// The id is written as it stands, so it must have exactly four characters. nDeclared changes only
// the size field; the body is still written in full.
struct Chunk {
  std::string id;
  std::vector<uint8_t> body;
  int64_t nDeclared = -1;  // a size to write instead of the body's
};

// A size below the structure's cuts it off, and a larger one leaves zeros at the end, which makes
// short and extended format chunks possible.
inline Chunk Fmt(const WAVEFORMATEX& f, size_t nBytes = 16) {
  Chunk c{"fmt ", {}, -1};
  c.body.resize(nBytes);
  if (nBytes > 0) std::memcpy(c.body.data(), &f, nBytes < sizeof(f) ? nBytes : sizeof(f));
  return c;
}

inline Chunk Data(const std::vector<int16_t>& samples) {
  Chunk c{"data", {}, -1};
  c.body.resize(samples.size() * 2);
  // An empty vector may return a null pointer, which memcpy must not be given.
  if (!samples.empty()) std::memcpy(c.body.data(), samples.data(), c.body.size());
  return c;
}

// Odd bodies get their pad byte. nRiffSize < 0 writes the true size.
inline std::vector<uint8_t> Riff(const std::vector<Chunk>& chunks, int64_t nRiffSize = -1) {
  std::vector<uint8_t> v = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const Chunk& c : chunks) {
    v.insert(v.end(), c.id.begin(), c.id.end());
    Put32(v, static_cast<uint32_t>(c.nDeclared >= 0 ? c.nDeclared : static_cast<int64_t>(c.body.size())));
    v.insert(v.end(), c.body.begin(), c.body.end());
    if (c.body.size() & 1) v.push_back(0);
  }
  // The size leaves out the first 8 bytes. Two mono samples give 12 + 24 + 12 = 48 bytes in all,
  // so 40 is written.
  uint32_t n = static_cast<uint32_t>(nRiffSize >= 0 ? nRiffSize : static_cast<int64_t>(v.size() - 8));
  std::memcpy(v.data() + 4, &n, 4);
  return v;
}

inline std::vector<uint8_t> MonoWav(const std::vector<int16_t>& samples, uint32_t dwRate = 22050) {
  return Riff({Fmt(Pcm(1, 16, dwRate)), Data(samples)});
}

}  // namespace wavfixture
