#pragma once
// HTTP, HTTPS and FTP transfers over libcurl, with the rules every transfer keeps:
// - an "https" address always goes over TLS with the certificate verified, unless the request
//   asks to accept an invalid one (that request only: never its proxy, never another host
//   after a redirect); a secure request follows no redirect to a plain address;
// - credentials go only to the host that was asked; proxy credentials only to the proxy;
// - time-outs are per operation: connecting, and no data for the time-out; a transfer that
//   keeps moving is never cut;
// - a download is written to a temporary file next to the destination and renamed over it
//   only when complete; a failed or stopped download leaves the destination as it was;
// - proxies come from the request or from the environment; an automatic proxy script is never
//   fetched or run; FTP reads never create folders on the server.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lvx::net {

// Results of a transfer, in the numbering the class library uses.
enum TransferResult : int {
  kTransferOk = 0,
  kNoSession = 1,
  kNoConnection = 2,  // also a refused FTP login
  kRequestNotOpened = 3,
  kRequestNotSent = 4,  // also a certificate that fails verification, a refused redirect
  kDestinationNotCreated = 5,
  kBadStatus = 6,
  kReadError = 7,
  kWriteError = 8,
  kCancelled = 9,
  kFtpFileNotOpened = 11,
  kNoMemory = 12,
  kProxyUserNotSet = 13,
  kProxyPasswordNotSet = 14,
  kStatus400 = 15,
  kStatus403 = 16,
  kStatus404 = 17,
  kStatus500 = 18,
  kStatus503 = 19,
};

struct Progress {
  std::uint64_t total = 0;  // 0 when unknown
  std::uint64_t done = 0;
  double rate = 0;          // bytes per millisecond since the last report
  int secondsLeft = -1;     // -1 when unknown
  std::string timeLeft;     // "%02d:%02d"
  std::string status;       // a connection event's text; empty for data reports
};
// Answers false to stop the transfer.
using ProgressFunction = std::function<bool(const Progress&)>;

struct Credentials {
  std::string user;
  std::string password;
  bool empty() const { return user.empty() && password.empty(); }
};

struct Request {
  std::string url;
  bool secure = false;  // a secure action: plain "http" addresses are upgraded to TLS
  std::optional<int> port;  // given by the script; else the address's port, else the scheme's
  int timeoutSeconds = 20;  // per operation; 0 or less: the default 20
  bool acceptInvalidCertificate = false;
  Credentials server;
  Credentials proxyCredentials;
  std::string proxy;  // "host:port" or a list "http=h:p;https=h2:p2"; empty: the environment's
  std::string userAgent = "Lumivex 8.0";
  bool ascii = false;    // FTP text mode
  bool passive = true;   // FTP
  ProgressFunction progress;
};

struct Outcome {
  int result = kNoSession;
  std::uint32_t systemError = 0;  // the internet error number of the failure, 0 on success
  long httpStatus = 0;
  std::string body;               // Fetch
  std::int64_t size = -1;         // GetSize
};

// A GET (or a POST when `postBody` is given) into a file.
Outcome Download(const Request& request, const std::string& destination);
// A GET, or a POST of `postBody` with `contentType`, answered into memory.
Outcome Fetch(const Request& request, const std::string* postBody, const std::string& contentType);
// The size of a remote file: the reply's content length (HTTP), the server's SIZE (FTP).
Outcome GetSize(const Request& request);

// The text of an internet error number; empty when there is none.
std::string ErrorText(std::uint32_t number);

// ---- address and proxy forms (pure functions; fuzzed) ----
struct UrlParts {
  std::string scheme;  // lower case; empty when the address names none
  std::string userInfo;
  std::string host;
  int port = 0;        // 0 when the address names none
  std::string path;    // from the first "/" after the host, query included; "/" when empty
};
// Splits "scheme://user@host:port/path?query". False for a malformed address (no host, a
// port that is not a number in 1-65535).
bool CrackUrl(std::string_view url, UrlParts* parts);
// The address as the transfer sends it: scheme added ("http", "https" for secure requests),
// a plain "http" upgraded for secure requests, the port of the request put in.
std::optional<std::string> EffectiveUrl(const Request& request);
// The proxy for a scheme from a list: "h:p" applies to every scheme; "http=h:p;https=h2:p2"
// (";" or blanks between entries) gives each scheme its own. Empty when none applies.
std::string SelectProxy(std::string_view list, std::string_view scheme);
// Form values as "key=value&..." with every byte other than ASCII letters and digits as "%xx".
std::string EncodeFormValues(const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace lvx::net
