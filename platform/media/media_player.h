#pragma once
// One media file played by the platform's media engine (GStreamer, loaded as the "media" module
// at the first use, so a run that plays no media never maps it). The player has no window: its
// owner paints the current frame where it likes.
//
// Threads: the decoding runs on threads of its own; the player is used from the UI thread only,
// and its notices reach the handler on the UI thread. No call pumps the caller's messages: Open
// waits for the media's verdict without running the event loop, and Close tears down at once.
// Frames are shown from the first Play or Pause on: a file just opened shows nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/types.h"
#include "platform/ui/paint/dc.h"

namespace lvx::media {

// Why a file did not open or stopped playing.
enum class MediaError {
  kNone,
  kModuleMissing,  // the media module (or GStreamer beneath it) is not installed
  kNotFound,       // no such file
  kFormat,         // not a media file the engine knows
  kNoStreams,      // a container without a stream that can be rendered
  kDecoder,        // a stream without a decoder
  kAccess,         // the file cannot be read
  kTimeout,        // the engine gave no verdict in time
  kOther,
};

enum class PlayState { kStopped = 0, kPaused = 1, kPlaying = 2 };

class MediaPlayer {
 public:
  enum class Notice {
    kFrame,     // a new frame is current (GetFrame)
    kFinished,  // the media reached its end
    kError,     // playback failed (GetError); the player is stopped
  };

  MediaPlayer();
  ~MediaPlayer();
  MediaPlayer(const MediaPlayer&) = delete;
  MediaPlayer& operator=(const MediaPlayer&) = delete;

  // Whether the media module can be loaded (loads it).
  static bool IsAvailable();

  // Opens the file (closing what was open) and waits until the engine has read it or refused
  // it. The player stands stopped at 0. False with GetError set on failure.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const;

  bool Play();
  bool Pause();
  bool Stop();  // stopped, back at 0
  PlayState GetState() const;

  bool CanSeek() const;
  double GetDuration() const;  // seconds, 0 when unknown
  double GetPosition() const;
  // A place past the end is the end; the position reads the place at once.
  bool SetPosition(double seconds);
  // Whether the engine is still on its way to the place last asked for.
  bool IsSeeking() const;

  // Linear gain 0..1 (1: as recorded). Volume, muting and the rate are kept across files.
  void SetVolume(double gain);
  void SetMuted(bool muted);
  bool IsMuted() const;
  // The speed of playing, 1 as recorded (movies are played at a rate); above 0, at most 16.
  bool SetRate(double rate);
  double GetRate() const;
  bool HasAudio() const;
  bool HasVideo() const;
  lvx::base::Size GetVideoSize() const;  // 0 x 0 without video
  // The largest frame worth converting: where it is painted. Frames come at most this big (scaled
  // down by the engine, never up, the picture whole); 0 x 0, the default, gives the video's own
  // size. Kept across files.
  void SetFrameBound(int width, int height);

  // The current frame as 32-bit opaque pixels; empty before the first. The view stays valid
  // until the next notice is handled or the player is closed.
  ui::PixelView GetFrame() const;
  // The time of the current frame in the media, seconds; -1 without one.
  double GetFrameTime() const;

  MediaError GetError() const;
  const std::string& GetErrorText() const;  // the engine's own words, for logs

  // Called on the UI thread, never from inside a call of this player.
  void SetNoticeHandler(std::function<void(Notice)> handler);

  // How long Open waits for the engine's verdict (default 10 s). Some damaged files leave the
  // engine loading for ever; they are refused as kTimeout then.
  void SetOpenTimeout(int milliseconds);

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace lvx::media
