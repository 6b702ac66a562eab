#pragma once
// The message pump hook. Long operations (copies, scans, waits for programs) keep the user
// interface alive by pumping pending messages between steps; the window layer installs the real
// pump when it starts. Without one, pumping does nothing.

#include <functional>

namespace lvx::sys {

// Runs every pending message once and returns; installed by the window layer.
using MessagePump = std::function<void()>;

void SetMessagePump(MessagePump pump);  // an empty function removes it
void PumpPendingMessages();

}  // namespace lvx::sys
