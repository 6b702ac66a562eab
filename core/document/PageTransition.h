#pragma once
// Page transitions: an effect composes the frames between a snapshot of the page being left
// and one of the page coming, and the page view shows them one by one at the frame rate of the
// display. Effects come from transition plug-ins (the document's transition finder); the
// runtime itself only snapshots, times and shows.

#include <functional>
#include <memory>
#include <string>

#include "platform/image/bitmap.h"

class ITransitionClock;

// Shows a frame; false when there is nowhere to show it any more (the transition stops).
using TransitionPresenter = std::function<bool(const lvx::image::Bitmap&)>;

class ITransitionEffect {
 public:
  virtual ~ITransitionEffect() = default;
  // The frame at `progress` (0: the old page, 1: the new page) into `frame`; the three pictures
  // have the same size.
  virtual void ComposeFrame(const lvx::image::Bitmap& oldPage, const lvx::image::Bitmap& newPage, double progress,
                            lvx::image::Bitmap& frame) = 0;
  // How long the transition lasts; 0 or less shows the new page at once.
  virtual double GetDurationMs() const = 0;
  // Plays the frames between two pictures of the same size, not empty. The default composes each
  // frame at the clock's time (ComposeFrame, GetDurationMs); an effect that times its own frames
  // (a transition plug-in) replaces it. Answers the number of frames shown.
  virtual int Play(const lvx::image::Bitmap& oldPage, const lvx::image::Bitmap& newPage, ITransitionClock& clock,
                   const TransitionPresenter& present);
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

// Plays the transition (the effect's Play): by default every frame composed at the clock's time
// and shown through `present`, the last one at progress 1, unless `present` answers false first.
// Answers the number of frames shown. Pictures of different sizes, or empty ones, play nothing (0).
int PlayTransition(ITransitionEffect& effect, const lvx::image::Bitmap& oldPage, const lvx::image::Bitmap& newPage,
                   ITransitionClock& clock, const TransitionPresenter& present);
