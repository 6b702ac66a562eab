#pragma once
// Sound files written by the tests: PCM WAV assembled byte by byte, and through the encoders
// IMA ADPCM WAV, AIFF and FLAC (libsndfile), Ogg Vorbis with chosen comments (libvorbisenc, in
// tools/projectwriter) and MP3 (libmp3lame).

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempDir.h"
#include "tools/projectwriter/sound_files.h"  // WriteOgg

namespace lvx::test {

// Interleaved 16-bit frames: every sample of channel c is values[c] (a level the mixer's
// output can be checked against), or a 440 Hz tone at that level when tone is set.
std::vector<std::int16_t> MakeSamples(int rate, int channels, double seconds, std::vector<std::int16_t> values,
                                      bool tone = false);

// 16-bit PCM WAV: "RIFF", "WAVE", a 16-byte "fmt " chunk (format 1) and the "data" chunk.
std::vector<std::uint8_t> WavBytes(int rate, int channels, const std::vector<std::int16_t>& samples);
bool WriteWav(const std::string& path, int rate, int channels, const std::vector<std::int16_t>& samples);

enum class SndFormat { ImaAdpcmWav, MsAdpcmWav, Aiff, Flac };
bool WriteSndfile(const std::string& path, SndFormat format, int rate, int channels,
                  const std::vector<std::int16_t>& samples);

// MP3 at 128 kbit/s (with a Xing/LAME header, as the encoder writes it); an ID3v2 title when
// one is given.
bool WriteMp3(const std::string& path, int rate, int channels, const std::vector<std::int16_t>& samples,
              const std::string& id3Title = "");

}  // namespace lvx::test
