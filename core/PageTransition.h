#pragma once
// Page transitions: an effect composes the frames between a snapshot of the page being left
// and one of the page coming, and the page view shows them one by one at the frame rate of the
// display. Effects come from transition plug-ins (the document's transition finder); the
// runtime itself only snapshots, times and shows.

#include <functional>
#include <memory>
#include <string>

#include "platform/image/bitmap.h"

class ITransitionEffect {
 public:
  virtual ~ITransitionEffect() = default;
  // The frame at `progress` (0: the old page, 1: the new page) into `frame`; the three pictures
  // have the same size.
  virtual void ComposeFrame(const lvx::image::Bitmap& oldPage, const lvx::image::Bitmap& newPage, double progress,
                            lvx::image::Bitmap& frame) = 0;
  // How long the transition lasts; 0 or less shows the new page at once.
  virtual double GetDurationMs() const = 0;
};

// The transition's time: each call waits for the display's next frame and answers the
// milliseconds since the first call.
class ITransitionClock {
 public:
  virtual ~ITransitionClock() = default;
  virtual double WaitForFrame() = 0;
};

// Frames at the refresh rate of the screen (60 Hz when the screen does not tell).
std::unique_ptr<ITransitionClock> MakeDisplayClock();

// Plays the transition: every frame composed at the clock's time and shown through `present`,
// the last one at progress 1. Answers the number of frames shown. Pictures of different sizes,
// or empty ones, play nothing (0).
int PlayTransition(ITransitionEffect& effect, const lvx::image::Bitmap& oldPage, const lvx::image::Bitmap& newPage,
                   ITransitionClock& clock, const std::function<void(const lvx::image::Bitmap&)>& present);
