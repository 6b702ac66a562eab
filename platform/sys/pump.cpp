#include "platform/sys/pump.h"

#include <utility>

namespace lvx::sys {

namespace {
MessagePump& Pump() {
  static MessagePump pump;
  return pump;
}
}  // namespace

void SetMessagePump(MessagePump pump) { Pump() = std::move(pump); }

void PumpPendingMessages() {
  // A copy, so that a pump that replaces itself while running stays alive until it returns.
  MessagePump pump = Pump();
  if (pump) pump();
}

}  // namespace lvx::sys
