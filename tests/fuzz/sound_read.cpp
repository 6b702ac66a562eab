// Opens sound bytes with every reader (Ogg Vorbis, MP3, WAV/AIFF/FLAC and the rest that the
// sound kit takes), reads them to the end, seeks and reads again: damaged or hostile files must
// open nothing or end, never crash, over-read or hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound/sound_decoder.h"

// The readers live in a module loaded at their first use: load it before the first input, so
// that its edges count from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lvx::sound::OpenDecoderFromMemory({});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto decoder = lvx::sound::OpenDecoderFromMemory(std::vector<std::uint8_t>(data, data + size));
  if (!decoder) return 0;
  std::vector<float> buffer(512 * static_cast<std::size_t>(decoder->Channels()));
  // Bounded: a header may claim any length, the reading must still end.
  std::int64_t total = 0;
  for (int i = 0; i < 4096; ++i) {
    const std::int64_t got = decoder->Read(buffer.data(), 512);
    if (got < 0 || got > 512) __builtin_trap();
    if (got == 0) break;
    total += got;
  }
  decoder->Seek(decoder->LengthFrames() / 2);
  decoder->Read(buffer.data(), 512);
  decoder->Seek(0);
  decoder->Read(buffer.data(), 512);
  for (const auto& tag : decoder->Tags()) (void)tag.name.size();
  return static_cast<int>(total & 0);
}
