#pragma once
// The interface between the platform layer and its "net" module, a shared object loaded at the
// first transfer: libcurl brings its TLS, Kerberos, LDAP, SSH and IDN libraries with it, which a
// project that never transfers anything should not load at start-up.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/net/transfer.h"

namespace lvx::net {

// Internet error numbers the transfers report.
enum InternetError : std::uint32_t {
  kErrTimeout = 12002,
  kErrExtended = 12003,
  kErrInternal = 12004,
  kErrInvalidUrl = 12005,
  kErrUnrecognizedScheme = 12006,
  kErrNameNotResolved = 12007,
  kErrLoginFailure = 12015,
  kErrCancelled = 12017,
  kErrCannotConnect = 12029,
  kErrConnectionAborted = 12030,
  kErrHttpsToHttp = 12040,
  kErrInvalidCa = 12045,
  kErrInvalidReply = 12152,
  kErrSecurityChannel = 12157,
  kErrWriteFault = 29,
};

inline int DefaultPort(std::string_view scheme) {
  if (scheme == "https") return 443;
  if (scheme == "ftp") return 21;
  return 80;
}

enum class TransferMode { kFile, kMemory, kSize };

// One transfer as the platform layer prepared it: the address checked and completed, the proxy
// chosen for its scheme.
struct TransferJob {
  const Request* request = nullptr;
  std::string url;  // the address as it is sent
  UrlParts first;   // its parts
  std::string proxy;
  TransferMode mode = TransferMode::kFile;
  const std::string* postBody = nullptr;  // a POST of this body; else a GET
  std::string contentType;
  // Takes the data asked for; false stops the transfer as a write failure.
  std::function<bool(const char* data, std::size_t size)> write;
  // The platform's address parser, for the hops of a redirect.
  bool (*crackUrl)(std::string_view url, UrlParts* parts) = nullptr;
};

// The module's entry: runs the transfer and fills the outcome (result, error number, status,
// size; the body goes to `write`).
using RunTransferFn = void (*)(const TransferJob& job, Outcome* out);
inline constexpr const char* kNetModule = "net";
inline constexpr const char* kNetEntry = "lvx_run_transfer";

}  // namespace lvx::net
