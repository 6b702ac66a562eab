/*
 * Asks for a restart of the machine, through the requester set by SetRebootRequester or, without
 * one, by a call to logind. The requester is shared state guarded by g_lock.
 */
#include "platform/sys/power.h"

#include <systemd/sd-bus.h>

#include <mutex>

namespace lvx::sys {

namespace {

std::mutex g_lock;
std::function<bool()> g_requester;

bool RebootThroughLogind() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_system(&bus) < 0) return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  int r = sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                             "Reboot", &error, &reply, "b", 1);
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  sd_bus_flush_close_unref(bus);
  return r >= 0;
}

}  // namespace

void SetRebootRequester(std::function<bool()> requester) {
  std::lock_guard g(g_lock);
  g_requester = std::move(requester);
}

bool RequestSystemReboot() {
  std::function<bool()> requester;
  {
    std::lock_guard g(g_lock);
    // Copied under the lock but called after its release, so a requester may itself call
    // SetRebootRequester without a deadlock.
    requester = g_requester;
  }
  return requester ? requester() : RebootThroughLogind();
}

}  // namespace lvx::sys
