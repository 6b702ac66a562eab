// The "sound" module's output: SDL's audio device, fed by the platform layer's mixer
// (platform/sound/audio_output.h states what the outputs are).

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/sound/audio_output.h"
#include "platform/sound/sound_module.h"

namespace lvx::sound::module {

namespace {

std::mutex g_mutex;
SDL_AudioDeviceID g_device = 0;
bool g_audioStarted = false;
int g_softwareChannels = 0;
// The mixer the device pulls from; null plays silence. Read on SDL's audio thread, and changed
// only under the device's lock.
std::atomic<MixFunction> g_mix{nullptr};
std::atomic<void*> g_mixContext{nullptr};

// ALSA writes its own complaints to standard error when it finds no sound card; a run without
// sound is not an error to the user, so ALSA is asked to keep quiet (through the library SDL
// loads, reached by name: nothing of ALSA is needed to build).
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsaOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;  // kept open: the handler must outlive SDL's own use of the library
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
      set(IgnoreAlsaError);
  });
}

void Feed(void*, Uint8* stream, int len) {
  const MixFunction mix = g_mix.load();
  if (mix == nullptr) {
    std::memset(stream, 0, static_cast<std::size_t>(len));
    return;
  }
  mix(g_mixContext.load(), reinterpret_cast<std::int16_t*>(stream), len / static_cast<int>(2 * sizeof(std::int16_t)));
}

void CloseLocked() {
  if (g_device != 0) SDL_CloseAudioDevice(g_device);
  g_device = 0;
  if (g_audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_audioStarted = false;
  g_softwareChannels = 0;
}

const char* DriverFor(int output) {
  switch (output) {
    case kOutputPulseAudio:
      return "pulseaudio";
    case kOutputAlsa:
      return "alsa";
    default:
      return nullptr;  // SDL's own order, or SDL_AUDIODRIVER
  }
}

}  // namespace

bool OpenOutput(int output, int rate, int softwareChannels, unsigned /*flags*/) {
  std::lock_guard<std::mutex> lock(g_mutex);
  CloseLocked();
  QuietAlsaOnce();
  const char* driver = DriverFor(output);
  if (driver) {
    // Only the named driver is tried: the hint names it before the subsystem starts.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  } else {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  // SIGINT and SIGTERM are the program's own: SDL would turn them into events nothing reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  g_audioStarted = true;
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kOutputBufferFrames;
  want.callback = Feed;
  SDL_AudioSpec have{};
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (g_device == 0) {
    CloseLocked();
    return false;
  }
  g_softwareChannels = softwareChannels;
  if (g_mix.load() != nullptr) SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void AttachMixer(MixFunction mix, void* context) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_device != 0) SDL_LockAudioDevice(g_device);
  g_mix.store(mix);
  g_mixContext.store(context);
  if (g_device != 0) {
    SDL_UnlockAudioDevice(g_device);
    SDL_PauseAudioDevice(g_device, mix == nullptr ? 1 : 0);
  }
}

void CloseOutput() {
  std::lock_guard<std::mutex> lock(g_mutex);
  CloseLocked();
}

bool IsOutputOpen() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_device != 0;
}

const char* GetOutputDriverName() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_device == 0) return "";
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

}  // namespace lvx::sound::module

namespace lvx::sound::module {
// The readers (sound_files.cpp).
std::unique_ptr<Decoder> OpenDecoder(const std::string& path);
std::unique_ptr<Decoder> OpenDecoderFromMemory(std::vector<std::uint8_t> bytes);
}  // namespace lvx::sound::module

extern "C" __attribute__((visibility("default"))) const lvx::sound::SoundEntries* lvx_sound_entries() {
  namespace m = lvx::sound::module;
  static const lvx::sound::SoundEntries entries = {
      m::OpenOutput, m::CloseOutput, m::IsOutputOpen, m::AttachMixer, m::GetOutputDriverName,
      m::OpenDecoder, m::OpenDecoderFromMemory,
  };
  return &entries;
}
