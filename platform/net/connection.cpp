/*
 * Builds one snapshot of network state from the system's interface list and the proxy variables,
 * and hands it over only when the interface list could be read.
 */
#include "platform/net/connection.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstdlib>
#include <initializer_list>

namespace lvx::net {

bool GetConnectionState(ConnectionState* state) {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  ConnectionState s;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
    const int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    // Set before the up and running tests, so an addressed interface that is down still counts as
    // configured.
    s.configured = true;
    if (!(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
    s.connected = true;
    if (a->ifa_flags & IFF_POINTOPOINT) s.modem = true;
    else s.lan = true;
  }
  ::freeifaddrs(list);
  for (const char* var : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    const char* v = std::getenv(var);
    if (v && *v) s.proxy = true;
  }
  s.offline = !s.connected;
  // A null state is allowed and leaves just the return value.
  if (state) *state = s;
  return true;
}

}  // namespace lvx::net
