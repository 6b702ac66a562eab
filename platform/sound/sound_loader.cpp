// The output and the file readers, reached through the "sound" module (sound_module.h), which
// is loaded at the first call that needs it. Without the module there is no output to open
// and no file that opens: the run goes on silently.

#include <utility>

#include "platform/base/module.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/sound_decoder.h"
#include "platform/sound/sound_kit.h"
#include "platform/sound/sound_module.h"

namespace lvx::sound {
namespace {

const SoundEntries* SoundModule() {
  static const SoundEntries* const entries = [] {
    const auto get = reinterpret_cast<SoundEntriesFn>(base::ModuleSymbol(kSoundModule, kSoundEntry));
    return get ? get() : nullptr;
  }();
  return entries;
}

void MixKit(void* kit, std::int16_t* out, int frames) { static_cast<SoundKit*>(kit)->Mix(out, frames); }

}  // namespace

bool OpenOutput(int output, int rate, int softwareChannels, unsigned flags) {
  const SoundEntries* e = SoundModule();
  return e && e->openOutput(output, rate, softwareChannels, flags);
}

void CloseOutput() {
  // Nothing can be open before the module was loaded for an open.
  if (base::ModuleLoaded(kSoundModule)) {
    if (const SoundEntries* e = SoundModule()) e->closeOutput();
  }
}

bool IsOutputOpen() { return base::ModuleLoaded(kSoundModule) && SoundModule() && SoundModule()->isOutputOpen(); }

void AttachMixer(SoundKit* kit) {
  // Detaching from an output that was never loaded has nothing to do.
  if (!kit && !base::ModuleLoaded(kSoundModule)) return;
  if (const SoundEntries* e = SoundModule()) e->attachMixer(kit ? &MixKit : nullptr, kit);
}

const char* GetOutputDriverName() {
  if (!base::ModuleLoaded(kSoundModule)) return "";
  const SoundEntries* e = SoundModule();
  return e ? e->outputDriverName() : "";
}

std::unique_ptr<Decoder> OpenDecoder(const std::string& path) {
  const SoundEntries* e = SoundModule();
  return e ? e->openFile(path) : nullptr;
}

std::unique_ptr<Decoder> OpenDecoderFromMemory(std::vector<std::uint8_t> bytes) {
  const SoundEntries* e = SoundModule();
  return e ? e->openMemory(std::move(bytes)) : nullptr;
}

}  // namespace lvx::sound
