/*
 * Encodes 16-bit samples to an Ogg Vorbis file in one pass: samples go to the analysis state, come
 * back as blocks, become packets and are gathered into pages that are written out. The three
 * header packets go first, and the loop ends when the page marked as end of stream has been
 * written.
 */
#include "tools/projectwriter/sound_files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace lvx::test {

bool WriteOgg(const std::string& path, int rate, int channels, const std::vector<std::int16_t>& samples,
              const std::vector<std::pair<std::string, std::string>>& comments) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
    std::fclose(out);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const auto& [name, value] : comments) vorbis_comment_add_tag(&vc, name.c_str(), value.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The serial number tells apart streams within one file; with a single stream a fixed one will
  // do.
  ogg_stream_init(&os, 12345);
  ogg_packet header, comm, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comm);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  // Flushing forces the headers out now, so that the audio starts on a fresh page, as Vorbis in
  // Ogg requires.
  while (ogg_stream_flush(&os, &og) != 0) {
    std::fwrite(og.header, 1, static_cast<std::size_t>(og.header_len), out);
    std::fwrite(og.body, 1, static_cast<std::size_t>(og.body_len), out);
  }
  // Counts whole frames only: 5 samples in 2 channels make 2 frames, and the last sample is
  // dropped.
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  std::size_t done = 0;
  bool eos = false;
  while (!eos) {
    // 2500 frames go in as 1024, 1024 and 452; the next round gets 0.
    const std::size_t n = std::min<std::size_t>(1024, frames - done);
    if (n == 0) {
      // Zero tells the encoder that the input is over, so it marks its last packet; without this
      // the loop would never see the end.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (std::size_t f = 0; f < n; ++f)
        for (int c = 0; c < channels; ++c) buffer[c][f] = samples[(done + f) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // Gives out a page only once enough data has gathered or the stream ends.
        while (!eos && ogg_stream_pageout(&os, &og) != 0) {
          std::fwrite(og.header, 1, static_cast<std::size_t>(og.header_len), out);
          std::fwrite(og.body, 1, static_cast<std::size_t>(og.body_len), out);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // The info goes last because the analysis state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return std::fclose(out) == 0;
}

}  // namespace lvx::test
