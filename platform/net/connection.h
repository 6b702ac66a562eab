#pragma once
// Whether the machine has a network connection, in the flags scripts ask for.

namespace lvx::net {

struct ConnectionState {
  bool connected = false;   // an interface other than loopback is up with an address
  bool lan = false;         // that interface is wired or wireless
  bool modem = false;       // a point-to-point (dial-up, mobile) interface is up
  bool proxy = false;       // a proxy is configured in the environment
  bool rasInstalled = false;
  bool offline = false;
  bool configured = false;  // an interface is configured at all
};
// False when the state cannot be asked.
bool GetConnectionState(ConnectionState* state);

}  // namespace lvx::net
