#pragma once
// The message pump. Long operations (copies, scans, waits for programs) keep the user interface
// alive by pumping pending messages between steps. The caller hands the pump down (app/ builds
// it over the window layer's loop, the script libraries pass their engine's on); an empty pump
// does nothing. There is no process-wide pump.

#include <functional>

namespace lvx::sys {

// Runs every pending message once and returns.
using MessagePump = std::function<void()>;

inline void Pump(const MessagePump& pump) {
  if (pump) pump();
}

}  // namespace lvx::sys
