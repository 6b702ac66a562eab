/*
 * Generates interleaved 16-bit samples and stores them as sound files. WAV is laid out by hand,
 * while libsndfile and LAME encode the other formats. The encoding writers get their frame count
 * by dividing the sample count by the channels, so channels must not be zero and must match how
 * the samples were made. The writers report failure by returning false.
 */
#include "tests/support/sound_fixtures.h"

#include <lame/lame.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/support/ByteBuilder.h"

namespace lvx::test {

std::vector<std::int16_t> MakeSamples(int rate, int channels, double seconds, std::vector<std::int16_t> values,
                                      bool tone) {
  // Rounded, so that a product falling just short of a whole number does not lose a frame.
  const auto frames = static_cast<std::size_t>(std::llround(rate * seconds));
  std::vector<std::int16_t> out(frames * static_cast<std::size_t>(channels));
  for (std::size_t f = 0; f < frames; ++f) {
    const double s = tone ? std::sin(2 * M_PI * 440.0 * static_cast<double>(f) / rate) : 1.0;
    // Values repeat when there are fewer than channels: two values over four channels give 0, 1,
    // 0, 1. The list must not be empty, as its size is the divisor.
    for (int c = 0; c < channels; ++c)
      out[f * channels + c] = static_cast<std::int16_t>(std::lround(values[static_cast<std::size_t>(c) % values.size()] * s));
  }
  return out;
}

std::vector<std::uint8_t> WavBytes(int rate, int channels, const std::vector<std::int16_t>& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  ByteBuilder b;
  // The 36 is what follows the size field besides the data: 4 for "WAVE", 24 for the "fmt " chunk,
  // 8 for the "data" header. With 100 samples the data is 200 bytes and this field 236.
  b.Raw("RIFF").U32(36 + dataBytes).Raw("WAVE");
  b.Raw("fmt ").U32(16).U16(1).U16(static_cast<std::uint16_t>(channels)).U32(static_cast<std::uint32_t>(rate));
  // Bytes per second, bytes per frame, bits per sample: 44100 Hz stereo gives 176400, 4 and 16.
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
  // sf_close stands first so that the file is closed even after a short write.
  return sf_close(f) == 0 && ok;
}

bool WriteMp3(const std::string& path, int rate, int channels, const std::vector<std::int16_t>& samples,
              const std::string& id3Title) {
  lame_global_flags* gf = lame_init();
  if (!gf) return false;
  // Tag and encoder settings must all be made before lame_init_params. An empty title leaves the
  // tag out.
  if (!id3Title.empty()) {
    id3tag_init(gf);
    id3tag_add_v2(gf);
    id3tag_v2_only(gf);
    id3tag_set_title(gf, id3Title.c_str());
  }
  lame_set_in_samplerate(gf, rate);
  // Fixes the output rate, which LAME may otherwise choose itself and resample to.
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
  // LAME's worst-case size for one encode call: 1000 frames give 8450 bytes. The flush writes into
  // what is left.
  std::vector<unsigned char> out(static_cast<std::size_t>(1.25 * frames + 7200));
  std::vector<std::int16_t> copy = samples;
  // Mono passes the same buffer as left and right, since the interleaved call expects stereo
  // pairs.
  const int n = channels == 1 ? lame_encode_buffer(gf, copy.data(), copy.data(), frames, out.data(), static_cast<int>(out.size()))
                              : lame_encode_buffer_interleaved(gf, copy.data(), frames, out.data(), static_cast<int>(out.size()));
  if (n < 0) {
    lame_close(gf);
    return false;
  }
  std::size_t total = static_cast<std::size_t>(n);
  const int tail = lame_encode_flush(gf, out.data() + total, static_cast<int>(out.size() - total));
  if (tail > 0) total += static_cast<std::size_t>(tail);
  // Opened for reading as well, because lame_mp3_tags_fid reads the start of the file to step over
  // an ID3v2 tag before writing its header. It needs the encoder's state, so lame_close comes
  // after it.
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
