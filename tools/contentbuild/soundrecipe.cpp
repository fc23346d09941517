// kind=sound: a WAV or OGG item synthesised from voices (tones and noise with envelopes).
//
//   [recipe]  kind=sound, format=wav|ogg, rate (Hz), channels (1|2), length (ms), peak (percent of
//             full scale the mix is scaled to), quality (Ogg, 0..1), loop (yes: the voices wrap
//             around the end so the sound loops without a click)
//   [voice]   one section per voice, summed: wave=sine|square|triangle|saw|noise, freq and freq_end
//             (Hz, a linear glide), start and length (ms), level (percent), attack and release (ms,
//             linear), decay (ms, exponential time constant, 0 none), cutoff (Hz, a one-pole
//             low-pass, 0 none), vibrato and vibrato_depth (Hz and percent), pan (-100..100), seed
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/contentbuild/contentbuild.h"
#include "engine/util/feninfo.h"
#include "tools/contentbuild/oggenc.h"

namespace {

// Synthesises a sound by summing voices into one buffer of doubles, then scales and encodes the
// sum. BuildSoundRecipe checks the recipe's limits, and for each section ReadVoice fills and
// checks a Voice before Render adds it to the mix. Scaling waits until every voice is in, because
// it depends on the loudest sample of the sum; voice levels therefore set only the balance between
// voices. The 16-bit result goes to PutWav or to the Vorbis encoder.
struct Voice {
  std::string sWave = "sine";
  double dFreq = 440, dFreqEnd = 440;
  double dStart = 0, dLength = 0;
  double dLevel = 1.0;
  double dAttack = 0, dRelease = 0, dDecay = 0;
  double dCutoff = 0;
  double dVibrato = 0, dVibratoDepth = 0;
  double dPan = 0;
  uint32_t uSeed = 1;
};

// A missing or empty value gives the default, but text that is not a number gives 0, because atof
// reports no errors.
double Get(const CFenInfoSection* s, const char* pszKey, double dDefault) {
  const char* p = s->GetString(pszKey, nullptr);
  return p && *p ? std::atof(p) : dDefault;
}

bool ReadVoice(const CFenInfoSection* s, double dTotalMs, Voice& v, std::string& sError) {
  v.sWave = s->GetString("wave", "sine");
  v.dFreq = Get(s, "freq", 440);
  // Falls back to the start frequency just read, so a voice without freq_end holds its pitch.
  v.dFreqEnd = Get(s, "freq_end", v.dFreq);
  v.dStart = Get(s, "start", 0);
  // By default a voice lasts to the end of the sound: a start of 200 in 1000 ms gives 800. This
  // needs dStart to be read first.
  v.dLength = Get(s, "length", dTotalMs - v.dStart);
  v.dLevel = Get(s, "level", 100) / 100.0;
  v.dAttack = Get(s, "attack", 2);
  v.dRelease = Get(s, "release", 10);
  v.dDecay = Get(s, "decay", 0);
  v.dCutoff = Get(s, "cutoff", 0);
  v.dVibrato = Get(s, "vibrato", 0);
  v.dVibratoDepth = Get(s, "vibrato_depth", 0) / 100.0;
  v.dPan = std::clamp(Get(s, "pan", 0), -100.0, 100.0) / 100.0;
  v.uSeed = static_cast<uint32_t>(Get(s, "seed", 1));
  static const char* const kWaves[] = {"sine", "square", "triangle", "saw", "noise"};
  // Render treats any name it does not know as noise, so a misspelt wave has to be stopped here.
  if (std::none_of(std::begin(kWaves), std::end(kWaves), [&](const char* w) { return v.sWave == w; })) {
    sError = "unknown wave '" + v.sWave + "'";
    return false;
  }
  // The extra half millisecond forgives rounding in the recipe: start 400 and length 600.4 pass in
  // a 1000 ms sound.
  if (v.dFreq <= 0 || v.dFreqEnd <= 0 || v.dStart < 0 || v.dLength <= 0 || v.dStart + v.dLength > dTotalMs + 0.5) {
    sError = "a voice needs a positive frequency and must lie inside the sound";
    return false;
  }
  return true;
}

// Adds one voice into the mix (interleaved, nChannels). With bLoop the voice's samples past the end
// wrap to the start.
void Render(const Voice& v, int nRate, int nChannels, bool bLoop, std::vector<double>& mix) {
  // Counts frames, not samples: a stereo mix holds two doubles for each.
  const size_t nTotal = mix.size() / static_cast<size_t>(nChannels);
  const size_t nStart = static_cast<size_t>(v.dStart * nRate / 1000.0);
  const size_t nLen = static_cast<size_t>(v.dLength * nRate / 1000.0);
  const double dAttack = v.dAttack * nRate / 1000.0, dRelease = v.dRelease * nRate / 1000.0;
  const double dDecay = v.dDecay * nRate / 1000.0;
  // Smoothing factor of the low-pass: 1000 Hz at a rate of 22050 gives about 0.248. With no cutoff
  // it is 1, and the filter passes the wave unchanged.
  const double dAlpha = v.dCutoff > 0 ? 1.0 - std::exp(-2.0 * M_PI * v.dCutoff / nRate) : 1.0;
  // Panning only turns the far side down: pan 0.5 gives left 0.5 and right 1.0 of the level, and
  // the centre leaves both full.
  const double gl = v.dLevel * std::min(1.0, 1.0 - v.dPan), gr = v.dLevel * std::min(1.0, 1.0 + v.dPan);
  uint32_t uNoise = v.uSeed * 2654435761u + 12345u;
  double dPhase = 0, dLow = 0;
  for (size_t i = 0; i < nLen; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(nLen);
    double f = v.dFreq + (v.dFreqEnd - v.dFreq) * t;
    if (v.dVibrato > 0) f *= 1.0 + v.dVibratoDepth * std::sin(2 * M_PI * v.dVibrato * static_cast<double>(i) / nRate);
    // The phase is summed step by step because the frequency changes during a glide or vibrato;
    // computing it from the current frequency times elapsed time would bend the pitch wrongly.
    dPhase += f / nRate;
    // Keeps the phase from 0 up to 1, the range the wave formulas below rely on.
    dPhase -= std::floor(dPhase);
    double s;
    if (v.sWave == "sine") {
      s = std::sin(2 * M_PI * dPhase);
    } else if (v.sWave == "square") {
      s = dPhase < 0.5 ? 1.0 : -1.0;
    } else if (v.sWave == "triangle") {
      // Rises from -1 at phase 0 to 1 at 0.5, then falls back.
      s = dPhase < 0.5 ? 4 * dPhase - 1 : 3 - 4 * dPhase;
    } else if (v.sWave == "saw") {
      s = 2 * dPhase - 1;
    } else {
      uNoise = uNoise * 1664525u + 1013904223u;
      // The upper 24 bits become a value from -1 to just below 1. The same seed repeats the same
      // noise, and the frequency has no effect on it.
      s = static_cast<double>(uNoise >> 8) / 8388608.0 - 1.0;
    }
    dLow += dAlpha * (s - dLow);
    s = dLow;
    double env = 1.0;
    const double di = static_cast<double>(i);
    if (dAttack > 0 && di < dAttack) env = di / dAttack;
    // Multiplies rather than assigns, so attack and release may overlap in a short voice. The last
    // sample still has a gain of 1 / dRelease, not quite zero.
    if (dRelease > 0 && di > static_cast<double>(nLen) - dRelease) env *= (static_cast<double>(nLen) - di) / dRelease;
    if (dDecay > 0) env *= std::exp(-di / dDecay);
    size_t nAt = nStart + i;
    // Guards the write below, as the tolerance in ReadVoice lets a voice run slightly past the
    // buffer.
    if (nAt >= nTotal) {
      if (!bLoop) break;
      nAt %= nTotal;
    }
    if (nChannels == 1) {
      mix[nAt] += s * env * v.dLevel;
    } else {
      mix[2 * nAt] += s * env * gl;
      mix[2 * nAt + 1] += s * env * gr;
    }
  }
}

void PutWav(const std::vector<int16_t>& pcm, int nRate, int nChannels, std::vector<BYTE>& out) {
  auto put32 = [&](uint32_t x) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(x >> (8 * i)));
  };
  auto put16 = [&](uint32_t x) {
    out.push_back(static_cast<BYTE>(x));
    out.push_back(static_cast<BYTE>(x >> 8));
  };
  const uint32_t nData = static_cast<uint32_t>(pcm.size() * 2);
  out.clear();
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36.
  put32(36 + nData);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(1);
  put16(static_cast<uint32_t>(nChannels));
  put32(static_cast<uint32_t>(nRate));
  put32(static_cast<uint32_t>(nRate * nChannels * 2));
  put16(static_cast<uint32_t>(nChannels * 2));
  put16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(nData);
  const size_t nAt = out.size();
  out.resize(nAt + nData);
  // Copies the samples in memory order, which matches WAV only on a little-endian machine.
  std::memcpy(out.data() + nAt, pcm.data(), nData);
}

}  // namespace

bool BuildSoundRecipe(const CFenInfo& recipe, const CContentSettings&, std::vector<BYTE>& out, std::string& sError) {
  const CFenInfoSection* r = recipe.FindInstance("recipe", nullptr, nullptr, false);
  if (!r) {
    sError = "a sound recipe needs its [recipe] section";
    return false;
  }
  const std::string sFormat = r->GetString("format", "wav");
  const int nRate = static_cast<int>(Get(r, "rate", 22050));
  const int nChannels = static_cast<int>(Get(r, "channels", 1));
  const double dLength = Get(r, "length", 0);
  const double dPeak = Get(r, "peak", 70) / 100.0;
  const bool bLoop = r->GetBool("loop", false);
  // These limits also bound the memory: 120 s of stereo at 48000 Hz is 11,520,000 doubles.
  if ((sFormat != "wav" && sFormat != "ogg") || nRate < 8000 || nRate > 48000 || (nChannels != 1 && nChannels != 2) ||
      dLength <= 0 || dLength > 120000 || dPeak <= 0 || dPeak > 0.95) {
    sError = "a sound needs format wav or ogg, a rate of 8000..48000, 1 or 2 channels, a length up to 120 s "
             "and a peak up to 95";
    return false;
  }
  // The frame count is truncated before it is multiplied by the channels, so a stereo buffer
  // always holds whole frames.
  std::vector<double> mix(static_cast<size_t>(dLength * nRate / 1000.0) * static_cast<size_t>(nChannels), 0.0);
  int nVoices = 0;
  if (CFenInfoType* pType = recipe.FindType("voice")) {
    for (const CFenInfoSection* s = pType->GetFirstInstance(); s; s = s->GetNext(), ++nVoices) {
      Voice v;
      if (!ReadVoice(s, dLength, v, sError)) return false;
      Render(v, nRate, nChannels, bLoop, mix);
    }
  }
  if (nVoices == 0 || mix.empty()) {
    sError = "a sound needs at least one [voice]";
    return false;
  }
  double dMax = 0;
  for (double d : mix) dMax = std::max(dMax, std::fabs(d));
  // Brings the loudest sample exactly to the peak, up or down; 70 percent gives 22937. A silent
  // mix gets scale 0, which avoids dividing by zero and yields silence.
  const double dScale = dMax > 0 ? dPeak * 32767.0 / dMax : 0.0;
  std::vector<int16_t> pcm(mix.size());
  // No clamp is needed: the peak limit of 95 percent keeps values within about 31129.
  for (size_t i = 0; i < mix.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(mix[i] * dScale));
  if (sFormat == "wav") {
    PutWav(pcm, nRate, nChannels, out);
    return true;
  }
  const float fQuality = static_cast<float>(std::clamp(Get(r, "quality", 0.4), 0.0, 1.0));
  // Encoded into its own buffer, so out stays untouched if the encoder fails.
  std::vector<uint8_t> ogg;
  if (!oggenc::OggWithOrigSize(pcm, nChannels, nRate, fQuality, &ogg)) {
    sError = "the Vorbis encoder refused the sound";
    return false;
  }
  out.assign(ogg.begin(), ogg.end());
  return true;
}
