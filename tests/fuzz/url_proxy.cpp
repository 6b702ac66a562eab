// Fuzzes the address and proxy forms of the transfers: any text must crack or be refused, the
// address sent must crack again to the same host, and a proxy choice must come from the list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/transfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first line is the address, the rest the proxy list.
  const std::size_t nl = text.find('\n');
  const std::string url = text.substr(0, nl);
  const std::string list = nl == std::string::npos ? std::string() : text.substr(nl + 1);

  lvx::net::UrlParts parts;
  if (lvx::net::CrackUrl(url, &parts)) {
    if (parts.host.empty() || parts.path.empty() || parts.path[0] != '/') __builtin_trap();
    if (parts.port < 0 || parts.port > 65535) __builtin_trap();
    for (bool secure : {false, true}) {
      lvx::net::Request r;
      r.url = url;
      r.secure = secure;
      auto sent = lvx::net::EffectiveUrl(r);
      lvx::net::UrlParts again;
      if (!sent || !lvx::net::CrackUrl(*sent, &again) || again.host != parts.host) __builtin_trap();
      // A secure request or an https address never goes out in clear (other schemes than
      // http and https are refused by the transfer itself).
      const bool web = parts.scheme.empty() || parts.scheme == "http" || parts.scheme == "https";
      if (web && (secure || parts.scheme == "https") && again.scheme != "https") __builtin_trap();
    }
  }
  for (const char* scheme : {"http", "https", "ftp"}) {
    const std::string proxy = lvx::net::SelectProxy(list, scheme);
    if (!proxy.empty() && list.find(proxy) == std::string::npos) __builtin_trap();
    if (proxy.find_first_of("; \t") != std::string::npos) __builtin_trap();
  }
  (void)lvx::net::EncodeFormValues({{url, list}});
  return 0;
}
