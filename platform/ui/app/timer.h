#pragma once
// A timer of the UI thread that calls a function, for code that has no window of its own (an
// engine inside a windowless page object). It ticks from whatever loop runs, modal loops and
// message pumps included; destroying it stops it, and the function may stop, restart or destroy
// it.

#include <functional>
#include <memory>

namespace ui {

class Timer {
 public:
  Timer();
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Calls `onTick` once, `milliseconds` (0 or more) from now, replacing what was set.
  void Start(int milliseconds, std::function<void()> onTick);
  void Stop();
  bool IsActive() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace ui
