/*
 * Streams are decoded in blocks, scaled by channel volume, summed as floats and written as 16-bit
 * stereo. The UI thread changes voices through the control methods while Mix pulls frames from
 * them through NextFrame; m_mutex covers both sides, so each control call takes effect between two
 * mixes. A stream has to be opened before it can be started, and Open brings in a fresh voice, so
 * loop and end notice start over while volume and pause stay with the channel. NullOutput drives
 * the same Mix from a counted clock instead of a device.
 */
#include "platform/sound/sound_kit.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace lvx::sound {

namespace {

// Frames asked of a decoder at a time; a stereo block therefore holds 2048 floats.
constexpr std::int64_t kBlockFrames = 1024;
using Clock = std::chrono::steady_clock;

}  // namespace

// What one channel plays and how far it has come. Frames from blockIndex up to blockFrames are
// decoded but not yet taken; when the two meet, NextFrame has to read again.
struct SoundKit::Voice {
  std::unique_ptr<Decoder> decoder;
  bool loop = false;
  bool playing = false;
  bool notifyEnd = false;
  std::vector<float> block;
  std::int64_t blockFrames = 0;
  std::int64_t blockIndex = 0;
  std::int64_t position = 0;  // source frame of the next frame taken
  // Rate conversion (linear) when the file's rate is not the mix rate.
  bool primed = false;
  // How far the output stands between source frames a and b; Mix interpolates with it and advances
  // it by the ratio of the two rates.
  double fraction = 0;
  float a[2] = {0, 0};
  float b[2] = {0, 0};
  Clock::time_point started{};
  bool latencyPending = false;
  std::int64_t latencyMicros = -1;
  Clock::time_point firstMixed{};

  // Moves to `frame` and decodes the first block there at once: a stream that starts (or starts
  // again) is mixed by the very next buffer without decoding in it.
  void Rewind(std::int64_t frame) {
    decoder->Seek(frame);
    // Clamped as the decoder clamps its seek, so the reported position matches where reading goes
    // on.
    position = std::clamp<std::int64_t>(frame, 0, decoder->LengthFrames());
    blockIndex = 0;
    // A failed read counts as an empty block, which NextFrame meets as a block already used up and
    // tries to read again.
    blockFrames = std::max<std::int64_t>(decoder->Read(block.data(), kBlockFrames), 0);
    primed = false;
    fraction = 0;
  }
};

// A rate of zero or less falls back to the default, since Mix divides by it. Every channel gets a
// voice here and keeps one for life, so the other methods test only the decoder, not the voice
// pointer.
SoundKit::SoundKit(int rate) : m_rate(rate > 0 ? rate : kDefaultMixRate) {
  for (auto& v : m_voices) v = std::make_unique<Voice>();
  std::fill(std::begin(m_volume), std::end(m_volume), 255);
  std::fill(std::begin(m_paused), std::end(m_paused), false);
}

SoundKit::~SoundKit() = default;

bool SoundKit::Open(int channel, const std::string& path, bool loop) {
  if (!Valid(channel)) return false;
  Close(channel);
  std::unique_ptr<Decoder> decoder = OpenDecoder(path);
  if (!decoder) return false;
  // The new stream is made ready (its first block decoded) before the mixer can see it.
  auto ready = std::make_unique<Voice>();
  ready->decoder = std::move(decoder);
  // Must come before Rewind, which decodes up to kBlockFrames frames straight into this buffer.
  ready->block.assign(static_cast<std::size_t>(kBlockFrames * ready->decoder->Channels()), 0.0f);
  ready->loop = loop;
  ready->Rewind(0);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::swap(m_voices[channel], ready);
  }
  return true;  // the emptied voice that `ready` now holds is freed outside the lock
}

// Empties the channel but keeps its Voice object. Volume and pause are left as they were.
void SoundKit::Close(int channel) {
  if (!Valid(channel)) return;
  std::unique_ptr<Decoder> old;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    Voice& v = *m_voices[channel];
    old = std::move(v.decoder);
    v.playing = false;
    v.notifyEnd = false;
    v.latencyPending = false;
    v.latencyMicros = -1;
  }
  // The reader is released outside the lock: the mixer never waits for a file to close.
}

bool SoundKit::HasStream(int channel) const {
  if (!Valid(channel)) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_voices[channel]->decoder != nullptr;
}

// Plays on from the current position and does not rewind. Calling it on a stream that already
// plays only lifts the pause and restarts the latency measurement.
bool SoundKit::Start(int channel) {
  if (!Valid(channel)) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  Voice& v = *m_voices[channel];
  if (!v.decoder) return false;
  v.playing = true;
  m_paused[channel] = false;
  v.started = Clock::now();
  v.latencyPending = true;
  v.latencyMicros = -1;
  return true;
}

bool SoundKit::Stop(int channel) {
  if (!Valid(channel)) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  Voice& v = *m_voices[channel];
  if (!v.decoder) return false;
  v.playing = false;
  // Done under the lock because Mix reads the same decoder and block.
  v.Rewind(0);
  return true;
}

bool SoundKit::SetTime(int channel, std::int64_t ms) {
  if (!Valid(channel) || ms < 0) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  Voice& v = *m_voices[channel];
  if (!v.decoder) return false;
  // Milliseconds to source frames at the file's own rate: 1500 ms at 22050 Hz is frame 33075. A
  // time exactly at the end is accepted, one beyond it is refused and leaves the position alone.
  const std::int64_t frame = ms * v.decoder->Rate() / 1000;
  if (frame > v.decoder->LengthFrames()) return false;
  v.Rewind(frame);
  return true;
}

// Derived from the frames the mixer has taken, so it moves in steps of a mixed buffer rather than
// smoothly. Nothing is written to ms on failure.
bool SoundKit::GetTime(int channel, std::int64_t* ms) const {
  if (!Valid(channel)) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  const Voice& v = *m_voices[channel];
  if (!v.decoder) return false;
  *ms = v.position * 1000 / v.decoder->Rate();
  return true;
}

std::int64_t SoundKit::GetLength(int channel) const {
  if (!Valid(channel)) return 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  const Voice& v = *m_voices[channel];
  return v.decoder ? v.decoder->LengthFrames() * 1000 / v.decoder->Rate() : 0;
}

bool SoundKit::SetLoop(int channel, bool loop) {
  if (!Valid(channel)) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  Voice& v = *m_voices[channel];
  if (!v.decoder) return false;
  v.loop = loop;
  return true;
}

std::vector<TagField> SoundKit::GetTags(int channel) const {
  if (!Valid(channel)) return {};
  std::lock_guard<std::mutex> lock(m_mutex);
  const Voice& v = *m_voices[channel];
  return v.decoder ? v.decoder->Tags() : std::vector<TagField>{};
}

void SoundKit::SetEndNotify(int channel, bool notify) {
  if (!Valid(channel)) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_voices[channel]->notifyEnd = notify;
}

bool SoundKit::SetVolume(int channel, int volume) {
  if (channel != kAllKitChannels && !Valid(channel)) return false;
  // Out-of-range volumes are pulled to the nearest limit, not refused; 300 becomes 255.
  volume = std::clamp(volume, 0, 255);
  std::lock_guard<std::mutex> lock(m_mutex);
  for (int c = 0; c < kKitChannels; ++c)
    if (channel == kAllKitChannels || c == channel) m_volume[c] = volume;
  return true;
}

int SoundKit::GetVolume(int channel) const {
  if (!Valid(channel)) return -1;
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_volume[channel];
}

bool SoundKit::SetPaused(int channel, bool paused) {
  if (channel != kAllKitChannels && !Valid(channel)) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (int c = 0; c < kKitChannels; ++c)
    if (channel == kAllKitChannels || c == channel) m_paused[c] = paused;
  return true;
}

bool SoundKit::IsPaused(int channel) const {
  if (!Valid(channel)) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_paused[channel];
}

bool SoundKit::IsPlaying(int channel) const {
  if (!Valid(channel)) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  const Voice& v = *m_voices[channel];
  return v.decoder && v.playing;
}

void SoundKit::SetEndHandler(std::function<void(int channel)> handler) {
  // Mix copies the handler under this lock and calls it after release, so a handler just replaced
  // may still be called by a mix already under way.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_endHandler = std::move(handler);
}

std::int64_t SoundKit::GetStartLatencyMicros(int channel) const {
  if (!Valid(channel)) return -1;
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_voices[channel]->latencyMicros;
}

bool SoundKit::GetFirstMixTime(int channel, std::chrono::steady_clock::time_point* at) const {
  if (!Valid(channel)) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  const Voice& v = *m_voices[channel];
  // Start sets the latency back to -1, which keeps the mix time of an earlier start from being
  // reported.
  if (v.latencyMicros < 0) return false;
  *at = v.firstMixed;
  return true;
}

// Takes one source frame as stereo, refilling the block when it is used up; the caller holds the
// lock. False means that the stream is over.
bool SoundKit::NextFrame(Voice& v, float out[2]) {
  if (v.blockIndex >= v.blockFrames) {
    v.blockIndex = 0;
    v.blockFrames = v.decoder->Read(v.block.data(), kBlockFrames);
    if (v.blockFrames <= 0 && v.loop) v.Rewind(0);
    // Checked again after the loop's rewind: a looping stream that yields no frames ends here
    // instead of being retried without end.
    if (v.blockFrames <= 0) {
      v.blockFrames = 0;
      return false;
    }
  }
  const int channels = v.decoder->Channels();
  const float* f = v.block.data() + v.blockIndex * channels;
  // Each file plays in its own layout: mono on both sides, the first two channels of more.
  out[0] = f[0];
  out[1] = channels > 1 ? f[1] : f[0];
  ++v.blockIndex;
  ++v.position;
  return true;
}

// Adds up every playing channel under the lock, then reports the ended ones after it is released.
// Channels that do not play add nothing, so the buffer is silence when none does.
void SoundKit::Mix(std::int16_t* out, int frames) {
  if (frames <= 0) return;
  std::vector<int> ended;
  std::function<void(int)> handler;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_acc.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    for (int c = 0; c < kKitChannels; ++c) {
      Voice& v = *m_voices[c];
      // A paused channel is not read at all: its position stands still and its start latency stays
      // pending until it is resumed.
      if (!v.decoder || !v.playing || m_paused[c]) continue;
      const float gain = static_cast<float>(m_volume[c]) / 255.0f;
      bool stillPlaying = true;
      float s[2];
      if (v.decoder->Rate() == m_rate) {
        for (int i = 0; i < frames; ++i) {
          if (!NextFrame(v, s)) {
            stillPlaying = false;
            break;
          }
          m_acc[2 * i] += s[0] * gain;
          m_acc[2 * i + 1] += s[1] * gain;
        }
      } else {
        // Source frames per output frame: a 22050 Hz file in a 44100 Hz mix gives 0.5, so each
        // pair a, b serves two output frames.
        const double step = static_cast<double>(v.decoder->Rate()) / m_rate;
        // Interpolation needs two frames before the first output. A stream of a single frame uses
        // it for both.
        if (!v.primed) {
          if (!NextFrame(v, v.a)) stillPlaying = false;
          else if (!NextFrame(v, v.b)) std::copy(v.a, v.a + 2, v.b);
          v.fraction = 0;
          v.primed = stillPlaying;
        }
        for (int i = 0; stillPlaying && i < frames; ++i) {
          const float t = static_cast<float>(v.fraction);
          m_acc[2 * i] += (v.a[0] + (v.b[0] - v.a[0]) * t) * gain;
          m_acc[2 * i + 1] += (v.a[1] + (v.b[1] - v.a[1]) * t) * gain;
          v.fraction += step;
          // With a step above 1, as for 48000 Hz into 44100 Hz, one output frame may use up more
          // than one source frame.
          while (v.fraction >= 1.0) {
            std::copy(v.b, v.b + 2, v.a);
            if (!NextFrame(v, v.b)) {
              stillPlaying = false;
              break;
            }
            v.fraction -= 1.0;
          }
        }
      }
      if (v.latencyPending) {
        v.latencyPending = false;
        v.firstMixed = Clock::now();
        v.latencyMicros =
            std::chrono::duration_cast<std::chrono::microseconds>(v.firstMixed - v.started).count();
      }
      if (!stillPlaying) {
        // The stream ended: it stays loaded and waits at its start.
        v.playing = false;
        v.Rewind(0);
        if (v.notifyEnd) ended.push_back(c);
      }
    }
    for (std::size_t i = 0; i < m_acc.size(); ++i) {
      // Loud channels can add up past full scale: 0.8 + 0.7 is cut to 1.0 and becomes 32767, where
      // the conversion would otherwise overflow 16 bits.
      const float x = std::clamp(m_acc[i], -1.0f, 1.0f);
      out[i] = static_cast<std::int16_t>(std::lrint(x * 32767.0f));
    }
    if (!ended.empty()) handler = m_endHandler;
  }
  // The lock is not recursive, so calling the handler inside it would deadlock as soon as the
  // handler used the kit. By now the ended streams are already stopped and rewound.
  if (handler)
    for (int c : ended) handler(c);
}

void NullOutput::Advance(std::int64_t ms) {
  m_pendingMicros += ms * 1000;
  // Only whole frames are mixed and the unused time is kept: 1 ms at 44100 Hz gives 44 frames,
  // which account for 997 microseconds, and 3 carry over. Many short steps thus do not drift from
  // one long one.
  std::int64_t frames = m_pendingMicros * m_kit.Rate() / 1000000;
  m_pendingMicros -= frames * 1000000 / m_kit.Rate();
  std::vector<std::int16_t> buffer(kBufferFrames * 2);
  while (frames > 0) {
    // 100 ms at 44100 Hz is 4410 frames: four full buffers and a last one of 314, of which only
    // the filled part is kept.
    const int n = static_cast<int>(std::min<std::int64_t>(frames, kBufferFrames));
    m_kit.Mix(buffer.data(), n);
    if (m_keepSamples) m_samples.insert(m_samples.end(), buffer.begin(), buffer.begin() + 2 * n);
    m_framesMixed += n;
    frames -= n;
  }
}

}  // namespace lvx::sound
