#pragma once
// The interface between the platform's media player and the "media" module, a shared object
// loaded at the first use that carries GStreamer: a project without media never maps it. The
// module has no Qt in it; what crosses is plain types.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/media_player.h"

namespace lvx::media {

// A decoded frame as 32-bit pixels (0xffRRGGBB), held by the engine while the pointer lives.
struct MediaFrame {
  const std::uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;              // bytes a row
  std::int64_t timeMs = -1;    // its time in the media, -1 when unknown
};
using MediaFramePtr = std::shared_ptr<const MediaFrame>;

// What the engine tells, called on its own threads while the backend lives (never after
// Dispose returned); the platform only posts it on to the UI thread.
struct MediaBackendEvents {
  // A new frame waits (CurrentFrame); told again only after CurrentFrame took it.
  std::function<void()> frame;
  // The media reached its end; `stamp` goes back to AcceptEnd.
  std::function<void(std::uint64_t stamp)> finished;
  std::function<void(MediaError, const std::string&)> error;
};

// One media file in the engine. Every call is made from the UI thread; only Open waits (for the
// file's verdict), and none runs the caller's event loop.
class MediaBackend {
 public:
  // Ends the player without waiting for the engine: no news comes after the call returns, and
  // the engine's pipeline is taken down on a thread of the module's. The only way a backend goes.
  virtual void Dispose() = 0;
  // Loads the file and waits (at most timeoutMs) until its first frame is ready or it is refused.
  virtual bool Open(const std::string& path, int timeoutMs, MediaError* error, std::string* text) = 0;
  virtual bool Play() = 0;
  virtual bool Pause() = 0;
  virtual bool Stop() = 0;  // paused at the start, told as stopped
  virtual PlayState State() = 0;
  // Whether an end told with `stamp` still holds (no seek or play came after it); if so the
  // player now stands stopped at its end.
  virtual bool AcceptEnd(std::uint64_t stamp) = 0;
  virtual bool Seekable() = 0;
  virtual std::int64_t DurationMs() = 0;
  virtual std::int64_t PositionMs() = 0;
  // A place past the end is the end. The position reads the place asked for at once.
  virtual void SetPositionMs(std::int64_t ms) = 0;
  // Whether the engine is still on its way to the place last asked for.
  virtual bool Seeking() = 0;
  virtual void SetVolume(double gain) = 0;
  virtual void SetMuted(bool muted) = 0;
  virtual void SetRate(double rate) = 0;
  virtual double Rate() = 0;
  virtual bool HasAudio() = 0;
  virtual bool HasVideo() = 0;
  virtual void VideoSize(int* width, int* height) = 0;
  // Frames at most this big (the engine scales them down, never up; 0: the video's own size). A
  // standing player shows its frame again at the new size.
  virtual void SetFrameBound(int width, int height) = 0;
  // The newest frame (the one told last, or a newer one); null before the first.
  virtual MediaFramePtr CurrentFrame() = 0;

 protected:
  ~MediaBackend() = default;
};

// Owns a backend: lets it go through Dispose.
struct MediaBackendDisposer {
  void operator()(MediaBackend* backend) const {
    if (backend) backend->Dispose();
  }
};

using MakeMediaBackendFn = MediaBackend* (*)(const MediaBackendEvents* events);
inline constexpr const char* kMediaModule = "media";
inline constexpr const char* kMediaEntry = "lvx_make_media_backend";
// void (): every player still alive stops (its pipeline's threads leave it) and tells nothing
// more; the players let go before are taken down. Called as the application ends.
inline constexpr const char* kMediaEndEntry = "lvx_end_media_players";

}  // namespace lvx::media
