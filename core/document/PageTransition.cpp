/*
 * Plays the change between two page pictures as timed frames. PlayTransition checks the pictures
 * and hands them to the effect, whose default Play loops: wait on the clock, turn elapsed time
 * into progress, compose, present. The display clock counts from its first wait and never resets,
 * so each transition needs a new one.
 */
#include "core/document/PageTransition.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/ui/app/screen.h"

namespace {

class DisplayClock : public ITransitionClock {
 public:
  explicit DisplayClock(double hz) : m_period(std::chrono::duration<double, std::milli>(1000.0 / hz)) {}
  double WaitForFrame() override {
    const auto now = std::chrono::steady_clock::now();
    if (!m_started) {
      // The first frame is the start of the transition.
      m_started = true;
      m_start = now;
      m_next = now;
      return 0.0;
    }
    // The next frame boundary after now; frames missed are skipped, not caught up.
    m_next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(m_period);
    // At 60 Hz a period is about 16.7 ms; after a 50 ms frame the boundary has passed, so it moves
    // to now and the sleep returns at once.
    if (m_next < now) m_next = now;
    std::this_thread::sleep_until(m_next);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
  }

 private:
  std::chrono::duration<double, std::milli> m_period;
  bool m_started = false;
  std::chrono::steady_clock::time_point m_start;
  std::chrono::steady_clock::time_point m_next;
};

}  // namespace

std::unique_ptr<ITransitionClock> MakeDisplayClock() {
  const double hz = ui::GetScreenRefreshRate();
  // A rate outside 1 to 1000, NaN included, becomes 60, so the period stays finite.
  return std::make_unique<DisplayClock>(hz >= 1.0 && hz <= 1000.0 ? hz : 60.0);
}

int ITransitionEffect::Play(const lvx::image::Bitmap& oldPage, const lvx::image::Bitmap& newPage,
                            ITransitionClock& clock, const TransitionPresenter& present) {
  lvx::image::Bitmap frame(oldPage.Width(), oldPage.Height());
  const double duration = GetDurationMs();
  int frames = 0;
  for (double progress = 0.0;;) {
    const double elapsed = clock.WaitForFrame();
    // With duration 500, 125 ms gives 0.25 and 510 ms clamps to 1.0, which ends the loop; a zero
    // duration presents one finished frame.
    progress = duration > 0.0 ? std::clamp(elapsed / duration, 0.0, 1.0) : 1.0;
    ComposeFrame(oldPage, newPage, progress, frame);
    if (!present(frame)) break;
    ++frames;
    if (progress >= 1.0) break;
  }
  return frames;
}

int PlayTransition(ITransitionEffect& effect, const lvx::image::Bitmap& oldPage, const lvx::image::Bitmap& newPage,
                   ITransitionClock& clock, const TransitionPresenter& present) {
  if (oldPage.IsEmpty() || newPage.IsEmpty() || oldPage.Width() != newPage.Width() ||
      oldPage.Height() != newPage.Height())
    return 0;
  return effect.Play(oldPage, newPage, clock, present);
}
