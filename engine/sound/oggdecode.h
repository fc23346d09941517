// Ogg Vorbis in memory to one block of PCM. The stream must carry the comment ORIGSIZE=<bytes of
// the sound as 16-bit PCM at the stream's rate>; the output block is sized from it before decoding,
// padded with silence when the stream is shorter and cut when it is longer.
#pragma once

#include <memory>

#include "platform/audio/dsound.h"
#include "engine/sound/soundsets.h"

enum : int {
  kOggOk = 0,
  kOggNotVorbis = 1,    // no Ogg page, or not a readable Vorbis stream
  kOggNoSize = 4,       // no usable ORIGSIZE comment, or no memory
};

// Bit 0 of the flags: 8-bit output.
constexpr DWORD kOggFlag8Bit = 1;
// The largest ORIGSIZE accepted (about 25 minutes of 16-bit stereo at 44.1 kHz).
constexpr int64_t kOggMaxOrigSize = 256ll << 20;

// nRateLimit -1 never halves; otherwise streams at that rate or above come out at half the rate.
int DecodeOggToPcm(const BYTE* pData, DWORD dwSize, std::unique_ptr<WAVEFORMATEX>* ppFormat,
                   std::unique_ptr<BYTE[]>* ppPcm, DWORD* pdwPcmSize, int nRateLimit, DWORD dwFlags);

// The ".OGG" sound decoder the game registers with the sound sets: never halves, 8-bit on request.
class COggVorbisDecoder : public CKilnSoundDecoder {
 public:
  COggVorbisDecoder();
  void Set8Bit(bool b) { m_b8Bit = b; }
  bool Decode(const BYTE* pData, DWORD dwSize, std::unique_ptr<WAVEFORMATEX>* ppFormat, std::unique_ptr<BYTE[]>* ppPcm,
              DWORD* pdwPcmSize) override;

 private:
  bool m_b8Bit = false;
};
