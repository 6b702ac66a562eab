#pragma once
// The interface between the platform's media player and the "media" module, a shared object
// loaded at the first use that carries Qt Multimedia: a project without media never maps it (nor
// GStreamer beneath it).

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/media/media_player.h"

namespace lvx::media {

// What the engine tells, called on the player's thread; the platform posts it on.
struct MediaBackendEvents {
  std::function<void()> frame;
  std::function<void()> finished;
  std::function<void(MediaError, const std::string&)> error;
};

// One media file in the engine. Every call is made from the UI thread and waits for the player's
// thread to carry it out (Dispose excepted); none runs the caller's event loop.
class MediaBackend {
 public:
  // Ends the player without waiting for the engine: no news comes after the call returns, and
  // the object deletes itself on its own thread. The only way a backend goes.
  virtual void Dispose() = 0;
  // Loads the file and waits (at most timeoutMs) for the engine's verdict.
  virtual bool Open(const std::string& path, int timeoutMs, MediaError* error, std::string* text) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual PlayState State() = 0;
  virtual bool Seekable() = 0;
  virtual std::int64_t DurationMs() = 0;
  virtual std::int64_t PositionMs() = 0;
  virtual void SetPositionMs(std::int64_t ms) = 0;
  virtual void SetVolume(float gain) = 0;
  virtual void SetMuted(bool muted) = 0;
  virtual void SetRate(double rate) = 0;
  virtual double Rate() = 0;
  virtual bool HasAudio() = 0;
  virtual bool HasVideo() = 0;
  virtual QSize VideoSize() = 0;
  // The latest frame converted to 32-bit pixels (null before the first).
  virtual QImage CurrentFrame() = 0;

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

}  // namespace lvx::media
