#pragma once
// Waiting in tests that run the window layer's loop. A test waits for a condition, or for a point
// in the order of events, never for a stretch of time: a loaded machine may stall the test for
// longer than any event takes, and the outcome must not depend on it.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/ui/app/application.h"
#include "platform/ui/app/messages.h"
#include "platform/ui/windows/window.h"

namespace lvx::test {

// How long a test waits for a condition before it gives up: far beyond what any condition takes,
// so that only one that never comes fails.
inline constexpr std::chrono::seconds kPatience{60};

// Runs the waiting window messages until done() holds; false when it has not within kPatience.
inline bool PumpUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    ui::Application::Get()->PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A hidden window that marks a point in the order of events: a timer of its own ticks, then a
// message goes round the queue `rounds` times (each time behind everything posted meanwhile).
class LoopMark : public ui::Window {
 public:
  LoopMark(int milliseconds, int rounds) : m_left(rounds < 1 ? 1 : rounds) {
    CreateFrame("mark", ui::WS_Popup, lvx::base::Rect{0, 0, 1, 1});
    SetTimer(1, milliseconds < 1 ? 1 : static_cast<ui::UINT>(milliseconds));
  }
  bool Reached() const { return m_reached; }

 protected:
  void OnTimer(ui::UINT) override {
    KillTimer(1);
    PostMessage(WM_USER);
  }
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM, ui::LPARAM) override {
    if (message != WM_USER) return 0;
    if (--m_left > 0) {
      PostMessage(WM_USER);
    } else {
      m_reached = true;
    }
    return 0;
  }

 private:
  int m_left;
  bool m_reached = false;
};

// Runs the loop until a timer of `milliseconds`, set now, has ticked and what waited then has
// been handled, `rounds` deep (a handler that posts, a message that posts in turn ...). Timers
// tick in the order they fall due, so every timer due before it has ticked by then, however long
// the machine stalled the test: where a test would have slept "long enough for the 100 ms timer",
// it runs past a later one instead.
inline void PumpPast(int milliseconds, int rounds = 3) {
  LoopMark mark(milliseconds, rounds);
  EXPECT_TRUE(PumpUntil([&] { return mark.Reached(); }))
      << "the loop never reached a timer of " << milliseconds << " ms";
}

// Handles what waits now and what handling it posts, `rounds` deep.
inline void Settle(int rounds = 3) { PumpPast(0, rounds); }

}  // namespace lvx::test
