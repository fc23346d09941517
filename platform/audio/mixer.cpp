/*
 * Sums the playing voices into interleaved stereo 16-bit output. Mix works in chunks of up to 512
 * frames: it clears a float accumulator, lets each voice add its resampled, gain-scaled samples,
 * then rounds and clamps the sums. MixVoice picks the loop for the bit depth and channel count
 * once per chunk. Positions are 32.32 fixed point: the upper half is the frame, the lower half the
 * fraction used to interpolate towards the next frame.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fenplat {
namespace {

constexpr int kChunkFrames = 512;

template <int Bits>
inline float Sample(const uint8_t* p) {
  if constexpr (Bits == 8) {
    // Brings 8-bit data to the 16-bit scale: 0 gives -32768, 128 gives 0, 255 gives 32512.
    return static_cast<float>((static_cast<int>(*p) - 128) * 256);
  } else {
    int16_t s;
    std::memcpy(&s, p, 2);
    return static_cast<float>(s);
  }
}

// Mixes one voice into pAcc (stereo floats). Returns false when a one-shot ran to its end.
template <int Bits, int Channels>
bool MixFrames(CMixVoice& v, float* pAcc, int nFrames) {
  const CMixSound& snd = *v.pSound;
  const uint8_t* pData = snd.bytes.data();
  const uint64_t nLen = snd.Frames();
  const size_t nAlign = static_cast<size_t>(snd.nBlockAlign);
  constexpr size_t kBytes = Bits / 8;
  const uint64_t qLen = nLen << 32;
  uint64_t qPos = v.qPos;
  const uint64_t qStep = v.qStep;
  const float gl = v.fGainL, gr = v.fGainR;

  for (int i = 0; i < nFrames; ++i) {
    if (qPos >= qLen) {
      if (!v.bLooping) {
        v.qPos = 0;
        return false;
      }
      // A remainder, not one subtraction, because a large step can pass a short loop several
      // times.
      qPos %= qLen;
    }
    const uint64_t idx = qPos >> 32;
    uint64_t next = idx + 1;
    if (next >= nLen) next = v.bLooping ? 0 : idx;  // a loop joins its start with no gap
    // Keeps 24 bits of the fraction, which a float holds exactly: half a frame is 8388608 /
    // 16777216 = 0.5.
    const float frac = static_cast<float>(static_cast<uint32_t>(qPos) >> 8) * (1.0f / 16777216.0f);
    const uint8_t* a = pData + idx * nAlign;
    const uint8_t* b = pData + next * nAlign;
    float l0 = Sample<Bits>(a), l1 = Sample<Bits>(b);
    float l = l0 + (l1 - l0) * frac;
    if constexpr (Channels == 2) {
      float r0 = Sample<Bits>(a + kBytes), r1 = Sample<Bits>(b + kBytes);
      float r = r0 + (r1 - r0) * frac;
      pAcc[2 * i] += l * gl;
      pAcc[2 * i + 1] += r * gr;
    } else {
      pAcc[2 * i] += l * gl;
      pAcc[2 * i + 1] += l * gr;
    }
    qPos += qStep;
  }
  // Catches a one-shot that ends exactly with the chunk, so it doesn't count as playing until the
  // next one.
  if (qPos >= qLen && !v.bLooping) {
    v.qPos = 0;
    return false;
  }
  v.qPos = v.bLooping && qLen ? qPos % qLen : qPos;
  return true;
}

inline int16_t Clamp16(float f) {
  int n = static_cast<int>(f >= 0.0f ? f + 0.5f : f - 0.5f);
  return static_cast<int16_t>(std::clamp(n, -32768, 32767));
}

}  // namespace

void CMixer::Attach(CMixVoice* pVoice) {
  // A voice listed twice would be mixed twice and advance at double speed.
  if (pVoice && std::find(m_voices.begin(), m_voices.end(), pVoice) == m_voices.end()) m_voices.push_back(pVoice);
}

void CMixer::Detach(CMixVoice* pVoice) { std::erase(m_voices, pVoice); }

uint64_t CMixer::StepFor(uint32_t dwFrequency) const {
  // 22050 Hz on a 44100 Hz mixer gives 2^31, half a frame per output frame.
  return (static_cast<uint64_t>(dwFrequency) << 32) / static_cast<uint64_t>(m_nRate);
}

void CMixer::GainsFor(int32_t lVolume, int32_t lPan, float* pfLeft, float* pfRight) {
  auto gain = [](int32_t hundredthsDb) {
    if (hundredthsDb <= -10000) return 0.0f;
    if (hundredthsDb >= 0) return 1.0f;
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
  };
  float g = gain(lVolume);
  *pfLeft = g * gain(lPan > 0 ? -lPan : 0);
  *pfRight = g * gain(lPan < 0 ? lPan : 0);
}

void CMixer::MixVoice(CMixVoice& v, float* pAcc, int nFrames) {
  if (!v.bPlaying || !v.pSound || v.pSound->Frames() == 0) return;
  bool bGoing;
  const CMixSound& s = *v.pSound;
  if (s.nBits == 8)
    bGoing = s.nChannels == 2 ? MixFrames<8, 2>(v, pAcc, nFrames) : MixFrames<8, 1>(v, pAcc, nFrames);
  else
    bGoing = s.nChannels == 2 ? MixFrames<16, 2>(v, pAcc, nFrames) : MixFrames<16, 1>(v, pAcc, nFrames);
  if (!bGoing) v.bPlaying = false;
}

void CMixer::Mix(int16_t* pOut, int nFrames) {
  if (!pOut || nFrames <= 0) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_acc.resize(2 * kChunkFrames);
  while (nFrames > 0) {
    int n = std::min(nFrames, kChunkFrames);
    std::fill(m_acc.begin(), m_acc.begin() + 2 * n, 0.0f);
    for (CMixVoice* v : m_voices) MixVoice(*v, m_acc.data(), n);
    for (int i = 0; i < 2 * n; ++i) pOut[i] = Clamp16(m_acc[static_cast<size_t>(i)]);
    pOut += 2 * n;
    nFrames -= n;
  }
}

}  // namespace fenplat
