#include "tests/support/sound_fixtures.h"

#include <lame/lame.h>
#include <sndfile.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/support/ByteBuilder.h"

namespace lvx::test {

std::vector<std::int16_t> MakeSamples(int rate, int channels, double seconds, std::vector<std::int16_t> values,
                                      bool tone) {
  const auto frames = static_cast<std::size_t>(std::llround(rate * seconds));
  std::vector<std::int16_t> out(frames * static_cast<std::size_t>(channels));
  for (std::size_t f = 0; f < frames; ++f) {
    const double s = tone ? std::sin(2 * M_PI * 440.0 * static_cast<double>(f) / rate) : 1.0;
    for (int c = 0; c < channels; ++c)
      out[f * channels + c] = static_cast<std::int16_t>(std::lround(values[static_cast<std::size_t>(c) % values.size()] * s));
  }
  return out;
}

std::vector<std::uint8_t> WavBytes(int rate, int channels, const std::vector<std::int16_t>& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  ByteBuilder b;
  b.Raw("RIFF").U32(36 + dataBytes).Raw("WAVE");
  b.Raw("fmt ").U32(16).U16(1).U16(static_cast<std::uint16_t>(channels)).U32(static_cast<std::uint32_t>(rate));
  b.U32(static_cast<std::uint32_t>(rate * channels * 2)).U16(static_cast<std::uint16_t>(channels * 2)).U16(16);
  b.Raw("data").U32(dataBytes);
  for (std::int16_t s : samples) b.U16(static_cast<std::uint16_t>(s));
  return b.Bytes();
}

bool WriteWav(const std::string& path, int rate, int channels, const std::vector<std::int16_t>& samples) {
  const auto bytes = WavBytes(rate, channels, samples);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool WriteSndfile(const std::string& path, SndFormat format, int rate, int channels,
                  const std::vector<std::int16_t>& samples) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  switch (format) {
    case SndFormat::ImaAdpcmWav:
      info.format = SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM;
      break;
    case SndFormat::MsAdpcmWav:
      info.format = SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM;
      break;
    case SndFormat::Aiff:
      info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
      break;
    case SndFormat::Flac:
      info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
      break;
  }
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
  const bool ok = sf_writef_short(f, samples.data(), frames) == frames;
  return sf_close(f) == 0 && ok;
}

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
  ogg_stream_init(&os, 12345);
  ogg_packet header, comm, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comm);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  while (ogg_stream_flush(&os, &og) != 0) {
    std::fwrite(og.header, 1, static_cast<std::size_t>(og.header_len), out);
    std::fwrite(og.body, 1, static_cast<std::size_t>(og.body_len), out);
  }
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  std::size_t done = 0;
  bool eos = false;
  while (!eos) {
    const std::size_t n = std::min<std::size_t>(1024, frames - done);
    if (n == 0) {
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
        while (!eos && ogg_stream_pageout(&os, &og) != 0) {
          std::fwrite(og.header, 1, static_cast<std::size_t>(og.header_len), out);
          std::fwrite(og.body, 1, static_cast<std::size_t>(og.body_len), out);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return std::fclose(out) == 0;
}

bool WriteMp3(const std::string& path, int rate, int channels, const std::vector<std::int16_t>& samples,
              const std::string& id3Title) {
  lame_global_flags* gf = lame_init();
  if (!gf) return false;
  if (!id3Title.empty()) {
    id3tag_init(gf);
    id3tag_add_v2(gf);
    id3tag_v2_only(gf);
    id3tag_set_title(gf, id3Title.c_str());
  }
  lame_set_in_samplerate(gf, rate);
  lame_set_out_samplerate(gf, rate);
  lame_set_num_channels(gf, channels);
  lame_set_mode(gf, channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(gf, 128);
  lame_set_quality(gf, 5);
  if (lame_init_params(gf) < 0) {
    lame_close(gf);
    return false;
  }
  const int frames = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
  std::vector<unsigned char> out(static_cast<std::size_t>(1.25 * frames + 7200));
  std::vector<std::int16_t> copy = samples;
  const int n = channels == 1 ? lame_encode_buffer(gf, copy.data(), copy.data(), frames, out.data(), static_cast<int>(out.size()))
                              : lame_encode_buffer_interleaved(gf, copy.data(), frames, out.data(), static_cast<int>(out.size()));
  if (n < 0) {
    lame_close(gf);
    return false;
  }
  std::size_t total = static_cast<std::size_t>(n);
  const int tail = lame_encode_flush(gf, out.data() + total, static_cast<int>(out.size() - total));
  if (tail > 0) total += static_cast<std::size_t>(tail);
  std::FILE* f = std::fopen(path.c_str(), "w+b");
  if (!f) {
    lame_close(gf);
    return false;
  }
  std::fwrite(out.data(), 1, total, f);
  // The Xing/LAME header gives the exact length (encoder delay and padding).
  lame_mp3_tags_fid(gf, f);
  lame_close(gf);
  return std::fclose(f) == 0;
}

}  // namespace lvx::test
