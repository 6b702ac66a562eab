#pragma once
// Sound files for projects: Ogg Vorbis through libvorbisenc.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lvx::test {

// Ogg Vorbis at quality 0.4 of interleaved 16-bit frames, with the given comments ("NAME", "value").
bool WriteOgg(const std::string& path, int rate, int channels, const std::vector<std::int16_t>& samples,
              const std::vector<std::pair<std::string, std::string>>& comments = {});

}  // namespace lvx::test
