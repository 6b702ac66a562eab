/*
 * Prepares transfers and maps their results, leaving the network work to a module loaded on
 * demand. Download, Fetch and GetSize differ in their mode and in where the received bytes go; all
 * go through Run, which completes and checks the address, picks a proxy, fills a TransferJob and
 * calls the module's entry. CrackUrl, EffectiveUrl and SelectProxy are plain string functions that
 * share no state, and CrackUrl is also passed to the module for redirects.
 */
#include "platform/net/transfer.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/base/module.h"
#include "platform/base/text.h"
#include "platform/net/net_module.h"
#include "platform/sys/files.h"

namespace lvx::net {

namespace {

std::string Lower(std::string_view s) { return base::ToLower(s); }

Outcome Run(const Request& request, TransferMode mode, const std::string* postBody, const std::string& contentType,
            std::function<bool(const char*, std::size_t)> write) {
  Outcome out;
  auto url = EffectiveUrl(request);
  UrlParts first;
  // The completed address is split again, so `first` describes what is sent, with any upgraded
  // scheme and replaced port, and not what the caller typed. A bad address or scheme returns
  // before the module is looked up.
  if (!url || !CrackUrl(*url, &first)) {
    out.result = kNoConnection;
    out.systemError = kErrInvalidUrl;
    return out;
  }
  if (first.scheme != "http" && first.scheme != "https" && first.scheme != "ftp") {
    out.result = kNoConnection;
    out.systemError = kErrUnrecognizedScheme;
    return out;
  }
  // The transfer library is loaded at the first transfer; without it no session can be made.
  const auto run = reinterpret_cast<RunTransferFn>(base::ModuleSymbol(kNetModule, kNetEntry));
  if (!run) {
    out.result = kNoSession;
    out.systemError = kErrInternal;
    return out;
  }
  TransferJob job;
  // The job borrows `request` and `postBody` through pointers, so it must not be used after Run
  // returns.
  job.request = &request;
  job.url = std::move(*url);
  job.first = first;
  // Uses the scheme after any upgrade: a secure request for an "http" address takes the "https"
  // entry of a proxy list.
  job.proxy = SelectProxy(request.proxy, first.scheme);
  job.mode = mode;
  job.postBody = postBody;
  job.contentType = contentType;
  job.write = std::move(write);
  job.crackUrl = [](std::string_view address, UrlParts* parts) { return CrackUrl(address, parts); };
  run(job, &out);
  return out;
}

}  // namespace

Outcome Download(const Request& request, const std::string& destination) {
  sys::AtomicFileWriter file;
  // Opened before the transfer, so a destination that cannot be written fails without any network
  // traffic.
  if (!file.Open(destination)) {
    Outcome out;
    out.result = kDestinationNotCreated;
    out.systemError = kErrWriteFault;
    return out;
  }
  Outcome out = Run(request, TransferMode::kFile, nullptr, {},
                    [&file](const char* data, std::size_t n) { return file.Write(data, n); });
  // Only a complete transfer replaces the destination; otherwise the temporary file goes.
  if (out.result == kTransferOk && !file.Commit()) {
    // Reached only after a good transfer whose Commit failed; after a failed transfer the
    // short-circuit keeps Commit from being called, and the transfer's own error stands.
    out.result = kWriteError;
    out.systemError = kErrWriteFault;
  }
  return out;
}

Outcome Fetch(const Request& request, const std::string* postBody, const std::string& contentType) {
  std::string body;
  Outcome out = Run(request, TransferMode::kMemory, postBody, contentType, [&body](const char* data, std::size_t n) {
    body.append(data, n);
    return true;
  });
  // Data collected before a failure is dropped here, so a partial body is not passed off as a
  // reply.
  if (out.result == kTransferOk) out.body = std::move(body);
  return out;
}

// The write callback is empty in this mode, and calling an empty std::function throws, so the
// module must not deliver data for kSize.
Outcome GetSize(const Request& request) { return Run(request, TransferMode::kSize, nullptr, {}, nullptr); }

std::string ErrorText(std::uint32_t number) {
  switch (number) {
    case kErrTimeout: return "The operation timed out";
    case kErrExtended: return "An extended error was returned from the server.";
    case kErrInternal: return "An internal error occurred.";
    case kErrInvalidUrl: return "The URL is invalid.";
    case kErrUnrecognizedScheme: return "The URL does not use a recognized protocol";
    case kErrNameNotResolved: return "The server name or address could not be resolved";
    case kErrLoginFailure: return "The login attempt failed";
    case kErrCancelled: return "The operation was canceled";
    case kErrCannotConnect: return "A connection with the server could not be established";
    case kErrConnectionAborted: return "The connection with the server was terminated abnormally";
    case kErrHttpsToHttp: return "The connection is moving from a secure to a non-secure address because of a redirect";
    case kErrInvalidCa: return "The certificate authority is invalid or incorrect";
    case kErrInvalidReply: return "The server returned an invalid or unrecognized response";
    case kErrSecurityChannel: return "An error occurred in the secure channel support";
    case kErrWriteFault: return "The system cannot write to the specified device.";
    default: return {};
  }
}

bool CrackUrl(std::string_view url, UrlParts* parts) {
  UrlParts p;
  std::string_view rest = url;
  std::size_t sep = rest.find("://");
  if (sep != std::string_view::npos) {
    std::string_view scheme = rest.substr(0, sep);
    if (scheme.empty()) return false;
    for (char ch : scheme)
      if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '+' || ch == '-' || ch == '.')) return false;
    p.scheme = Lower(scheme);
    rest.remove_prefix(sep + 3);
  }
  std::size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view path = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  // The last "@" separates the host, so "a@b@h" has user info "a@b" and host "h".
  std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    p.userInfo = std::string(authority.substr(0, at));
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority, port;
  if (!authority.empty() && authority[0] == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    // The brackets stay part of the host, which lets EffectiveUrl put it back unchanged:
    // "[::1]:8080" becomes host "[::1]" and port "8080".
    host = authority.substr(0, close + 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return false;
      port = after.substr(1);
    }
  } else if (std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    // Splits at the last colon. An unbracketed "a:b:80" leaves host "a:b", which the character
    // check below rejects.
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return false;
  const bool bracketed = host[0] == '[';
  for (char ch : bracketed ? host.substr(1, host.size() - 2) : host)
    if (static_cast<unsigned char>(ch) <= ' ' || ch == '\\' || ch == '[' || ch == ']' || (!bracketed && ch == ':'))
      return false;
  p.host = std::string(host);
  // An empty port, as in "h:", is accepted and leaves the port at 0, the same as no port.
  if (!port.empty()) {
    // Five digits at most keep `v` at 99999 or below, so the sum cannot overflow before the range
    // check.
    if (port.size() > 5) return false;
    int v = 0;
    for (char ch : port) {
      if (ch < '0' || ch > '9') return false;
      v = v * 10 + (ch - '0');
    }
    if (v < 1 || v > 65535) return false;
    p.port = v;
  }
  p.path = path.empty() ? "/" : std::string(path);
  // A query or fragment directly after the host gets its slash here: "?q=1" becomes "/?q=1".
  if (p.path[0] != '/') p.path = "/" + p.path;
  // Written only on success, so a rejected address leaves the caller's parts untouched; null just
  // validates.
  if (parts) *parts = std::move(p);
  return true;
}

std::optional<std::string> EffectiveUrl(const Request& request) {
  UrlParts p;
  if (!CrackUrl(request.url, &p)) return std::nullopt;
  if (p.scheme.empty()) p.scheme = request.secure ? "https" : "http";
  // Only "http" is upgraded; an "ftp" address keeps its scheme even in a secure request.
  if (request.secure && p.scheme == "http") p.scheme = "https";
  // A request port outside 1-65535 is ignored in favour of the address's own, which may be 0 for
  // none.
  int port = request.port && *request.port > 0 && *request.port <= 65535 ? *request.port : p.port;
  std::string url = p.scheme + "://";
  if (!p.userInfo.empty()) url += p.userInfo + "@";
  url += p.host;
  if (port && port != DefaultPort(p.scheme)) url += ":" + std::to_string(port);
  url += p.path;
  return url;
}

// The first usable entry of each kind wins, and a scheme's own entry beats a general one wherever
// it stands. With "b:2;http=a:1", "http" gets "a:1" and "https" gets "b:2".
std::string SelectProxy(std::string_view list, std::string_view scheme) {
  std::string any, match;
  std::size_t pos = 0;
  while (pos < list.size()) {
    std::size_t end = list.find_first_of("; \t", pos);
    if (end == std::string_view::npos) end = list.size();
    std::string_view entry = list.substr(pos, end - pos);
    pos = end + 1;
    if (entry.empty()) continue;
    std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) {
      if (any.empty()) any = std::string(entry);
    } else if (match.empty() && Lower(entry.substr(0, eq)) == Lower(scheme) && eq + 1 < entry.size()) {
      match = std::string(entry.substr(eq + 1));
    }
  }
  return match.empty() ? any : match;
}

std::string EncodeFormValues(const std::vector<std::pair<std::string, std::string>>& values) {
  auto encode = [](const std::string& s, std::string& out) {
    for (unsigned char ch : s) {
      // The 0x80 test keeps the result independent of the locale, in which isalnum may accept
      // higher bytes.
      if (std::isalnum(ch) && ch < 0x80) {
        out.push_back(static_cast<char>(ch));
      } else {
        // Room for "%", two hex digits and the terminator; a space becomes "%20".
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02x", ch);
        out += buf;
      }
    }
  };
  std::string out;
  // Pairs keep their order and repeated keys are all sent; an empty list gives an empty string.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out.push_back('&');
    encode(values[i].first, out);
    out.push_back('=');
    encode(values[i].second, out);
  }
  return out;
}

}  // namespace lvx::net
