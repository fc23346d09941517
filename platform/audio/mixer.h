// The software mixer behind the sound device stand-in: voices that read shared PCM data at their
// own rate, gain and pan, summed into interleaved stereo 16-bit output with clamping.
// Every change to a voice and the voice list is made under Mutex(), because Mix runs on the
// audio thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace fenplat {

// Sample data shared by a buffer and its duplicates: 8-bit unsigned or 16-bit signed
// little-endian, one or two interleaved channels.
struct CMixSound {
  std::vector<uint8_t> bytes;
  int nChannels = 1;
  int nBits = 16;
  int nBlockAlign = 2;
  uint32_t Frames() const { return static_cast<uint32_t>(bytes.size() / static_cast<size_t>(nBlockAlign)); }
};

struct CMixVoice {
  std::shared_ptr<CMixSound> pSound;
  uint64_t qPos = 0;             // frames, 32.32 fixed point
  uint64_t qStep = 1ull << 32;   // source frames per output frame, 32.32
  float fGainL = 1.0f;
  float fGainR = 1.0f;
  bool bPlaying = false;
  bool bLooping = false;
};

class CMixer {
 public:
  explicit CMixer(int nRate) : m_nRate(nRate > 0 ? nRate : 44100) {}
  CMixer(const CMixer&) = delete;
  CMixer& operator=(const CMixer&) = delete;

  int GetRate() const { return m_nRate; }
  std::mutex& Mutex() { return m_mutex; }

  // Both expect Mutex() to be held by the caller.
  void Attach(CMixVoice* pVoice);
  void Detach(CMixVoice* pVoice);

  // Fills nFrames stereo frames. Takes Mutex() itself. A one-shot that reaches its end stops and
  // goes back to frame 0; a looping voice wraps without a gap.
  void Mix(int16_t* pOut, int nFrames);

  // 32.32 step that plays a source of dwFrequency Hz at this mixer's rate.
  uint64_t StepFor(uint32_t dwFrequency) const;

  // Linear gains for a volume and pan in hundredths of a decibel: gain 10^(v/2000); a positive pan
  // attenuates the left channel by pan/100 dB, a negative one the right; -10000 is silence.
  static void GainsFor(int32_t lVolume, int32_t lPan, float* pfLeft, float* pfRight);

 private:
  void MixVoice(CMixVoice& voice, float* pAcc, int nFrames);

  int m_nRate;
  std::mutex m_mutex;
  std::vector<CMixVoice*> m_voices;
  std::vector<float> m_acc;
};

}  // namespace fenplat
