#pragma once
// What a playback window needs of the page object that shows it: the object's events and its
// scaling mode. The object kind implements it; the intro window and the size probe have none.

#include <cstdint>
#include <string>

class IVideoEventOwner {
 public:
  virtual ~IVideoEventOwner() = default;
  // Runs the object's event of that name ("On Play", ...), when it has a script.
  virtual void FireVideoEvent(const std::string& eventName) = 0;
  // 1: keep the video's aspect ratio; anything else stretches it.
  virtual int GetVideoScalingMode() const = 0;
  // The media failed while it played (the playback window's error code).
  virtual void OnVideoFailed(std::uint32_t code) {}
  // The video went into its full-screen popup (true) or came back (false).
  virtual void OnFullScreenChanged(bool fullScreen) {}
};
