// The sound kit: decoding a 3-minute Ogg Vorbis and MP3 file to PCM through the kit against the
// reference command-line decoders (oggdec, mpg123 -w) in the same run; the cost of mixing seven
// playing channels as a share of one core; and the time from "Audio.Play" to the first samples
// handed to the output (SDL's dummy driver, the output's own buffer size), against one buffer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "core/document/RuntimeDoc.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/sound_kit.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/sound_fixtures.h"

namespace {

using namespace lvx::test;

// Three minutes of stereo "music": a few drifting tones and some noise, so that the encoders
// (and so the decoders) have real work.
const std::vector<std::int16_t>& Music() {
  static const std::vector<std::int16_t> samples = [] {
    const int rate = 44100, frames = rate * 180;
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames) * 2);
    std::mt19937 noise(7);
    std::uniform_real_distribution<double> n(-1.0, 1.0);
    for (int f = 0; f < frames; ++f) {
      const double t = static_cast<double>(f) / rate;
      const double base = 0.3 * std::sin(2 * M_PI * (220 + 20 * std::sin(t / 3)) * t) +
                          0.2 * std::sin(2 * M_PI * 330.5 * t) + 0.1 * std::sin(2 * M_PI * 1760 * t);
      s[2 * f] = static_cast<std::int16_t>(9000 * (base + 0.05 * n(noise)));
      s[2 * f + 1] = static_cast<std::int16_t>(9000 * (base * 0.8 + 0.05 * n(noise)));
    }
    return s;
  }();
  return samples;
}

const TempDir& Dir() {
  static TempDir dir;
  return dir;
}
const std::string& OggFile() {
  static const std::string path = [] {
    const std::string p = Dir() / "music.ogg";
    WriteOgg(p, 44100, 2, Music());
    return p;
  }();
  return path;
}
const std::string& Mp3File() {
  static const std::string path = [] {
    const std::string p = Dir() / "music.mp3";
    WriteMp3(p, 44100, 2, Music());
    return p;
  }();
  return path;
}

// Plays a file on the kit from start to end, mixing as fast as the kit can.
void DecodeThroughKit(benchmark::State& state, const std::string& path) {
  lvx::sound::SoundKit kit;
  std::vector<std::int16_t> buffer(2 * lvx::sound::kOutputBufferFrames);
  for (auto _ : state) {
    if (!kit.Open(1, path, false)) {
      state.SkipWithError("open failed");
      return;
    }
    kit.Start(1);
    std::int64_t frames = 0;
    while (kit.IsPlaying(1)) {
      kit.Mix(buffer.data(), lvx::sound::kOutputBufferFrames);
      frames += lvx::sound::kOutputBufferFrames;
    }
    benchmark::DoNotOptimize(buffer.data());
    state.counters["seconds"] = static_cast<double>(frames) / 44100.0;
  }
}

void Command(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
  }
}

void KitOgg(benchmark::State& state) { DecodeThroughKit(state, OggFile()); }
void Oggdec(benchmark::State& state) { Command(state, "oggdec -Q -o /dev/null '" + OggFile() + "'"); }
void KitMp3(benchmark::State& state) { DecodeThroughKit(state, Mp3File()); }
void Mpg123(benchmark::State& state) { Command(state, "mpg123 -q -w /dev/null '" + Mp3File() + "'"); }

// One second of output with seven channels playing (looped 44.1 kHz stereo PCM, so that the
// mixing alone is measured); the time per iteration is the share of one core.
void MixSevenChannels(benchmark::State& state) {
  const std::string wav = Dir() / "loop.wav";
  WriteWav(wav, 44100, 2, MakeSamples(44100, 2, 2.0, {3000, -3000}, true));
  lvx::sound::SoundKit kit;
  for (int c = 0; c < lvx::sound::kKitChannels; ++c) {
    kit.Open(c, wav, true);
    kit.Start(c);
  }
  std::vector<std::int16_t> buffer(2 * lvx::sound::kOutputBufferFrames);
  for (auto _ : state) {
    for (int done = 0; done < 44100; done += lvx::sound::kOutputBufferFrames)
      kit.Mix(buffer.data(), lvx::sound::kOutputBufferFrames);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["core_share_percent"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// "Audio.Play" through the script engine to the first buffer that carries the sound, on the
// real output thread (SDL's dummy driver keeps a sound card's pace).
void PlayToFirstSamples(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  lvx::sound::SoundKit kit;
  if (!lvx::sound::OpenOutput(lvx::sound::kOutputDefault, 44100, 11, 0)) {
    state.SkipWithError("no output");
    return;
  }
  lvx::sound::AttachMixer(&kit);
  {
    const std::string wav = Dir() / "click.wav";
    WriteWav(wav, 44100, 1, MakeSamples(44100, 1, 0.5, {6000}));
    LuaTestEngine lua;
    lua.Doc().SetSoundKit(&kit);
    lua.Doc().SetSoundInitialized(true);
    lua.Eval("Audio.Load(1, '" + wav + "', false)");
    double worst = 0, total = 0;
    int count = 0;
    std::mt19937 jitter(3);
    for (auto _ : state) {
      lua.Eval("Audio.Stop(1)");
      std::this_thread::sleep_for(std::chrono::microseconds(1000 + jitter() % 40000));
      const auto t0 = std::chrono::steady_clock::now();
      lua.Eval("Audio.Play(1)");
      // Timed to the end of the mix that handed the sound out (stamped on the output's thread),
      // not to when this loop happens to look.
      std::chrono::steady_clock::time_point mixed;
      while (!kit.GetFirstMixTime(1, &mixed)) std::this_thread::sleep_for(std::chrono::microseconds(50));
      const double seconds = std::chrono::duration<double>(mixed - t0).count();
      worst = std::max(worst, seconds);
      total += seconds;
      ++count;
      state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst * 1000;
    if (count > 0) state.counters["mean_ms"] = total * 1000 / count;
    state.counters["buffer_ms"] = 1000.0 * lvx::sound::kOutputBufferFrames / 44100;
  }
  lvx::sound::AttachMixer(nullptr);
  lvx::sound::CloseOutput();
}

BENCHMARK(KitOgg)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Oggdec)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(KitMp3)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Mpg123)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(MixSevenChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayToFirstSamples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
