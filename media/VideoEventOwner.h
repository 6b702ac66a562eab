#pragma once
// What a playback window needs of the page object that shows it: the object's events and its
// scaling mode. The object kind implements it; the intro window and the size probe have none.

#include <string>

class IVideoEventOwner {
 public:
  virtual ~IVideoEventOwner() = default;
  // Runs the object's event of that name ("On Play", ...), when it has a script.
  virtual void FireVideoEvent(const std::string& eventName) = 0;
  // 1: keep the video's aspect ratio; anything else stretches it.
  virtual int GetVideoScalingMode() const = 0;
};
