#pragma once
// Restarting the machine: through logind's Reboot on the system bus, interactive, so that the
// desktop's policy agent may ask the user. Tests replace the request.

#include <functional>

namespace lvx::sys {

// True when the restart was accepted.
bool RequestSystemReboot();
// Replaces the request (nullptr restores logind).
void SetRebootRequester(std::function<bool()> requester);

}  // namespace lvx::sys
