#pragma once
// The interface between the platform layer and its "sound" module, a shared object loaded when
// sound is first started or a sound file first opened: SDL brings PulseAudio, ALSA and the
// display libraries with it, and the file readers bring FLAC, Opus, Vorbis and an MP3 encoder.
// A project that plays nothing loads none of them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/sound_decoder.h"

namespace lvx::sound {

// Fills `frames` frames of signed 16-bit stereo; called on the output's own thread.
using MixFunction = void (*)(void* context, std::int16_t* out, int frames);

struct SoundEntries {
  // The output (audio_output.h).
  bool (*openOutput)(int output, int rate, int softwareChannels, unsigned flags);
  void (*closeOutput)();
  bool (*isOutputOpen)();
  void (*attachMixer)(MixFunction mix, void* context);  // null: silence
  const char* (*outputDriverName)();
  // The readers (sound_decoder.h); null when no reader takes the bytes.
  std::unique_ptr<Decoder> (*openFile)(const std::string& path);
  std::unique_ptr<Decoder> (*openMemory)(std::vector<std::uint8_t> bytes);
};

using SoundEntriesFn = const SoundEntries* (*)();
inline constexpr const char* kSoundModule = "sound";
inline constexpr const char* kSoundEntry = "lvx_sound_entries";

}  // namespace lvx::sound
