#pragma once
// The sound kit under the sound manager: seven channels, each holding at most one stream read
// from a file, mixed by the kit into signed 16-bit stereo at one rate. The output (SDL2, or the
// null output of the tests) pulls mixed frames with Mix on its own thread; every other call
// comes from the UI thread. One lock guards the channels; files are opened and closed outside it.
// The calls that a sound card may refuse are virtual, so that a refusing kit can be tested.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/sound_decoder.h"

namespace lvx::sound {

inline constexpr int kKitChannels = 7;
// A channel argument that addresses every channel (volume and pause).
inline constexpr int kAllKitChannels = -3;
inline constexpr int kDefaultMixRate = 44100;

class SoundKit {
 public:
  explicit SoundKit(int rate = kDefaultMixRate);
  virtual ~SoundKit();
  SoundKit(const SoundKit&) = delete;
  SoundKit& operator=(const SoundKit&) = delete;

  int Rate() const { return m_rate; }

  // ---- streams (channel 0 to 6) ----
  // Opens a file onto the channel, replacing (and closing) what it held; the stream waits,
  // stopped, at its start. False when no reader takes the file: the channel is then empty.
  bool Open(int channel, const std::string& path, bool loop);
  void Close(int channel);
  bool HasStream(int channel) const;
  // Starts the stream from its position, not paused. False without a stream.
  virtual bool Start(int channel);
  // Stops the stream and puts it back to its start. False without a stream.
  virtual bool Stop(int channel);
  virtual bool SetTime(int channel, std::int64_t ms);
  // The position in ms; false without a stream.
  bool GetTime(int channel, std::int64_t* ms) const;
  std::int64_t GetLength(int channel) const;  // ms; 0 without a stream
  // Looping may change while the stream plays; false without a stream.
  bool SetLoop(int channel, bool loop);
  std::vector<TagField> GetTags(int channel) const;
  // Whether the end of this channel's stream reaches the end handler.
  void SetEndNotify(int channel, bool notify);

  // ---- channels (0 to 6, or kAllKitChannels where said) ----
  virtual bool SetVolume(int channel, int volume);  // 0 to 255; all channels allowed
  int GetVolume(int channel) const;         // -1 for a channel that does not exist
  virtual bool SetPaused(int channel, bool paused); // all channels allowed
  bool IsPaused(int channel) const;
  // True while a stream plays on the channel, paused or not.
  bool IsPlaying(int channel) const;

  // Called on the mixing thread, without the kit's lock, for each stream that ended (not
  // looping) while its end notice was on.
  void SetEndHandler(std::function<void(int channel)> handler);

  // Mixes `frames` stereo frames into `out` (2 * frames samples). The output's thread calls it.
  void Mix(std::int16_t* out, int frames);

  // Microseconds from the last Start of the channel to the end of the first Mix that handed
  // its samples out; -1 while none has.
  std::int64_t GetStartLatencyMicros(int channel) const;
  // When that mix ended (the steady clock); false while none has.
  bool GetFirstMixTime(int channel, std::chrono::steady_clock::time_point* at) const;

 private:
  struct Voice;
  static bool Valid(int channel) { return channel >= 0 && channel < kKitChannels; }
  bool NextFrame(Voice& v, float out[2]);

  const int m_rate;
  mutable std::mutex m_mutex;
  std::unique_ptr<Voice> m_voices[kKitChannels];
  // Volume and pause belong to the channel and outlive its streams.
  int m_volume[kKitChannels];
  bool m_paused[kKitChannels];
  std::function<void(int)> m_endHandler;
  std::vector<float> m_acc;
};

// The output of the tests and of runs without a sound card: mixing happens when the test's clock
// moves, on the calling thread, in buffers as a sound card's thread would pull them.
class NullOutput {
 public:
  static constexpr int kBufferFrames = 1024;
  explicit NullOutput(SoundKit& kit) : m_kit(kit) {}
  // Mixes what `ms` of playing takes (whole buffers; the remainder carries over).
  void Advance(std::int64_t ms);
  // Every sample mixed so far, stereo interleaved.
  const std::vector<std::int16_t>& Samples() const { return m_samples; }
  void ClearSamples() { m_samples.clear(); }
  // Long runs (benchmarks) need not keep what they mixed.
  void SetKeepSamples(bool keep) { m_keepSamples = keep; }
  std::int64_t FramesMixed() const { return m_framesMixed; }

 private:
  SoundKit& m_kit;
  std::vector<std::int16_t> m_samples;
  std::int64_t m_framesMixed = 0;
  std::int64_t m_pendingMicros = 0;
  bool m_keepSamples = true;
};

}  // namespace lvx::sound
