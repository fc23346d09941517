// Encodes 16-bit PCM as Ogg Vorbis. The game sizes its decoded sounds by the ORIGSIZE comment, so
// OggWithOrigSize writes it; EncodeOggVorbis takes any comments (the tests also make bad ones).
#pragma once

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace oggenc {

using Comments = std::vector<std::pair<std::string, std::string>>;

// Takes interleaved samples and appends finished Ogg pages to pOut. A null pOut, no channels or a
// sample count that is not a whole number of frames fails before pOut is touched; a setup that
// libvorbis refuses fails after it was cleared. Empty samples still give the headers and an ended
// stream.
inline bool EncodeOggVorbis(const std::vector<int16_t>& samples, int nChannels, long nRate, float fQuality,
                            const Comments& comments, std::vector<uint8_t>* pOut, int nSerial = 1) {
  if (!pOut || nChannels < 1 || samples.size() % static_cast<size_t>(nChannels) != 0) return false;
  pOut->clear();
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, nChannels, nRate, fQuality) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const auto& [tag, value] : comments) vorbis_comment_add_tag(&vc, tag.c_str(), value.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, nSerial);
  auto append = [&](const ogg_page& og) {
    pOut->insert(pOut->end(), og.header, og.header + og.header_len);
    pOut->insert(pOut->end(), og.body, og.body + og.body_len);
  };
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &headerComment);
  ogg_stream_packetin(&os, &headerCode);
  // Flushing forces the three headers out although they do not fill a page, so that the audio
  // starts on a fresh page as Vorbis requires.
  ogg_page og;
  while (ogg_stream_flush(&os, &og)) append(og);

  const size_t nFrames = samples.size() / static_cast<size_t>(nChannels);
  size_t nDone = 0;
  bool bEnd = false;
  while (!bEnd) {
    // Feeds at most 1024 frames a round: 2500 frames go in as 1024, 1024 and 452, and the fourth
    // round has n == 0.
    size_t n = std::min<size_t>(1024, nFrames - nDone);
    if (n == 0) {
      // Writing zero frames tells the encoder that the input has ended, so it can mark its last
      // packet as the end of the stream.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      // Splits the interleaved samples into one float array per channel; -32768 becomes -1.0 and
      // 32767 just under 1.0.
      for (size_t f = 0; f < n; ++f)
        for (int c = 0; c < nChannels; ++c)
          buffer[c][f] = samples[(nDone + f) * static_cast<size_t>(nChannels) + static_cast<size_t>(c)] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      nDone += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (!bEnd && ogg_stream_pageout(&os, &og)) {
          append(og);
          if (ogg_page_eos(&og)) bEnd = true;
        }
      }
    }
    // Ends the loop even if no page carried the end mark; otherwise rounds with n == 0 would
    // repeat forever.
    if (n == 0 && !bEnd) {
      while (ogg_stream_flush(&os, &og)) append(og);
      bEnd = true;
    }
  }
  // The block goes before the dsp state it was made from, and vi goes last because vd was set up
  // on it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return true;
}

// The bytes of the sound as 16-bit PCM at its own rate.
inline std::string OrigSizeOf(const std::vector<int16_t>& samples) { return std::to_string(samples.size() * 2); }

inline bool OggWithOrigSize(const std::vector<int16_t>& samples, int nChannels, long nRate, float fQuality,
                            std::vector<uint8_t>* pOut) {
  return EncodeOggVorbis(samples, nChannels, nRate, fQuality, {{"ORIGSIZE", OrigSizeOf(samples)}}, pOut);
}

}  // namespace oggenc
