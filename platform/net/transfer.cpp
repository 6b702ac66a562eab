#include "platform/net/transfer.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/base/text.h"
#include "platform/sys/files.h"

namespace lvx::net {

namespace {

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

constexpr int kMaxRedirects = 10;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string_view s) { return base::ToLower(s); }

int DefaultPort(const std::string& scheme) {
  if (scheme == "https") return 443;
  if (scheme == "ftp") return 21;
  return 80;
}

std::string TimeLeftText(int seconds) {
  if (seconds < 0) seconds = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
  return buf;
}

int StatusResult(long status) {
  switch (status) {
    case 200: return kTransferOk;
    case 400: return kStatus400;
    case 403: return kStatus403;
    case 404: return kStatus404;
    case 500: return kStatus500;
    case 503: return kStatus503;
    default: return kBadStatus;
  }
}

// A running transfer: the handle, where the data goes and the progress reports.
struct Transfer {
  const Request& request;
  CURL* curl = nullptr;
  sys::AtomicFileWriter* file = nullptr;
  std::string* memory = nullptr;
  bool writeFailed = false;
  bool cancelled = false;
  bool reportedStart = false;
  std::chrono::steady_clock::time_point start, lastReport;
  std::uint64_t lastDone = 0;
  std::uint64_t total = 0, done = 0;

  explicit Transfer(const Request& r) : request(r) {}

  bool Report(const Progress& p) {
    if (cancelled) return false;
    if (request.progress && !request.progress(p)) cancelled = true;
    return !cancelled;
  }
  bool Event(const char* status) {
    Progress p;
    p.status = status;
    p.secondsLeft = 0;
    return Report(p);
  }

  static size_t Write(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    long status = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    // The bodies of redirects and of error replies are not the data asked for.
    const bool http = status != 0 && status < 1000;
    if (http && status >= 300 && status < 400) return n;
    if (t->file) {
      if (!t->file->Write(data, n)) {
        t->writeFailed = true;
        return 0;
      }
    } else if (t->memory) {
      t->memory->append(data, n);
    }
    return n;
  }

  static int XferInfo(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(self);
    long status = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && status < 400) return t->cancelled ? 1 : 0;
    const auto now = std::chrono::steady_clock::now();
    t->total = dltotal > 0 ? static_cast<std::uint64_t>(dltotal) : 0;
    t->done = dlnow > 0 ? static_cast<std::uint64_t>(dlnow) : 0;
    if (!t->reportedStart) {
      t->reportedStart = true;
      t->start = t->lastReport = now;
      Progress p;
      p.total = t->total;
      p.timeLeft = "00:00";
      return t->Report(p) ? 0 : 1;
    }
    const auto sinceReport = std::chrono::duration_cast<std::chrono::milliseconds>(now - t->lastReport).count();
    if (sinceReport <= 1000) return t->cancelled ? 1 : 0;
    Progress p;
    p.total = t->total;
    p.done = t->done;
    p.rate = static_cast<double>(t->done - std::min(t->done, t->lastDone)) / static_cast<double>(sinceReport);
    if (t->total && t->done) {
      const double elapsed = std::chrono::duration<double>(now - t->start).count();
      p.secondsLeft = static_cast<int>(elapsed / static_cast<double>(t->done) * static_cast<double>(t->total - std::min(t->total, t->done)));
    }
    p.timeLeft = TimeLeftText(p.secondsLeft);
    t->lastReport = now;
    t->lastDone = t->done;
    return t->Report(p) ? 0 : 1;
  }
};

std::uint32_t ErrorOfCurl(CURLcode c) {
  switch (c) {
    case CURLE_OK: return 0;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return kErrNameNotResolved;
    case CURLE_COULDNT_CONNECT: return kErrCannotConnect;
    case CURLE_OPERATION_TIMEDOUT: return kErrTimeout;
    case CURLE_ABORTED_BY_CALLBACK: return kErrCancelled;
    case CURLE_PEER_FAILED_VERIFICATION: return kErrInvalidCa;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return kErrSecurityChannel;
    case CURLE_LOGIN_DENIED: return kErrLoginFailure;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_REMOTE_ACCESS_DENIED: return kErrExtended;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING: return kErrConnectionAborted;
    case CURLE_UNSUPPORTED_PROTOCOL: return kErrUnrecognizedScheme;
    case CURLE_URL_MALFORMAT: return kErrInvalidUrl;
    case CURLE_WRITE_ERROR: return kErrWriteFault;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT: return kErrInvalidReply;
    default: return kErrInternal;
  }
}

int ResultOfCurl(CURLcode c, bool ftp) {
  switch (c) {
    case CURLE_OK: return kTransferOk;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED: return kNoConnection;
    case CURLE_ABORTED_BY_CALLBACK: return kCancelled;
    case CURLE_WRITE_ERROR: return kWriteError;
    case CURLE_OUT_OF_MEMORY: return kNoMemory;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SEND_ERROR:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return ftp ? kNoConnection : kRequestNotSent;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_REMOTE_ACCESS_DENIED: return ftp ? kFtpFileNotOpened : kBadStatus;
    case CURLE_OPERATION_TIMEDOUT: return kReadError;
    default: return kReadError;
  }
}

enum class Mode { kFile, kMemory, kSize };

Outcome Run(const Request& request, Mode mode, const std::string* postBody, const std::string& contentType,
            sys::AtomicFileWriter* file, std::string* memory) {
  Outcome out;
  GlobalInit();
  auto url = EffectiveUrl(request);
  UrlParts first;
  if (!url || !CrackUrl(*url, &first)) {
    out.result = kNoConnection;
    out.systemError = kErrInvalidUrl;
    return out;
  }
  const bool ftp = first.scheme == "ftp";
  const bool secure = first.scheme == "https";
  if (first.scheme != "http" && !secure && !ftp) {
    out.result = kNoConnection;
    out.systemError = kErrUnrecognizedScheme;
    return out;
  }
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return out;  // kNoSession
  Transfer t(request);
  t.curl = curl.get();
  t.file = file;
  t.memory = memory;
  const long timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : 20;

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Transfer::XferInfo);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  // Per operation: connecting, and a stall of the time-out; never a cap on the whole transfer.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
  // Redirects are followed here, one at a time, so that each hop is checked.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  std::string proxy = SelectProxy(request.proxy, first.scheme);
  if (!proxy.empty()) {
    curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
    if (!request.proxyCredentials.empty()) {
      if (curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, request.proxyCredentials.user.c_str()) != CURLE_OK) {
        out.result = kProxyUserNotSet;
        return out;
      }
      if (curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, request.proxyCredentials.password.c_str()) != CURLE_OK) {
        out.result = kProxyPasswordNotSet;
        return out;
      }
      curl_easy_setopt(c, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
    }
  }
  curl_slist* headers = nullptr;
  if (!ftp) {
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    if (postBody) headers = curl_slist_append(headers, ("Content-Type: " + contentType).c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  } else {
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, request.ascii ? 1L : 0L);
    if (!request.passive) curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
  }
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(headers, curl_slist_free_all);
  if (mode == Mode::kSize) curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  bool post = postBody != nullptr;

  if (!t.Event("Connecting to server.")) {
    out.result = kCancelled;
    out.systemError = kErrCancelled;
    return out;
  }
  std::string current = *url;
  UrlParts hop = first;
  CURLcode code = CURLE_OK;
  long status = 0;
  for (int redirects = 0;; ++redirects) {
    const bool sameHost = Lower(hop.host) == Lower(first.host) && hop.port == first.port && hop.scheme == first.scheme;
    curl_easy_setopt(c, CURLOPT_URL, current.c_str());
    // Verification is on unless this request asked otherwise, and then only for its own host.
    const bool acceptInvalid = request.acceptInvalidCertificate && sameHost;
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, acceptInvalid ? 0L : 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, acceptInvalid ? 0L : 2L);
    // Credentials only for the host that was asked.
    if (sameHost && !request.server.empty()) {
      curl_easy_setopt(c, CURLOPT_USERNAME, request.server.user.c_str());
      curl_easy_setopt(c, CURLOPT_PASSWORD, request.server.password.c_str());
      curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    } else if (ftp) {
      curl_easy_setopt(c, CURLOPT_USERNAME, "anonymous");
      curl_easy_setopt(c, CURLOPT_PASSWORD, "");
    } else {
      curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
      curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    }
    if (post) {
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody->data());
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    } else if (mode != Mode::kSize) {
      curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    code = curl_easy_perform(c);
    status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || ftp || status < 300 || status >= 400) break;
    char* location = nullptr;
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
    if (!location || redirects >= kMaxRedirects) break;
    UrlParts next;
    if (!CrackUrl(location, &next) || (next.scheme != "http" && next.scheme != "https")) break;
    if (secure && next.scheme != "https") {
      // A secure request never continues in clear.
      out.result = kRequestNotSent;
      out.systemError = kErrHttpsToHttp;
      out.httpStatus = status;
      return out;
    }
    if (status == 303 || ((status == 301 || status == 302) && post)) post = false;
    if (!t.Event("Redirecting.")) {
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    current = location;
    hop = next;
    if (hop.port == 0) hop.port = DefaultPort(hop.scheme);
  }
  out.httpStatus = ftp ? 0 : status;
  if (t.cancelled) code = CURLE_ABORTED_BY_CALLBACK;
  if (t.writeFailed) code = CURLE_WRITE_ERROR;
  if (code != CURLE_OK) {
    // A missing file answers an FTP size query with no size, which is no failure.
    if (ftp && mode == Mode::kSize &&
        (code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_FTP_COULDNT_RETR_FILE || code == CURLE_REMOTE_ACCESS_DENIED)) {
      out.result = kTransferOk;
      out.systemError = ErrorOfCurl(code);
      out.size = -1;
      return out;
    }
    out.result = ResultOfCurl(code, ftp);
    out.systemError = ErrorOfCurl(code);
    return out;
  }
  if (!ftp && status != 200) {
    out.result = StatusResult(status);
    out.systemError = 0;
    return out;
  }
  curl_off_t length = -1;
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  out.size = length >= 0 ? static_cast<std::int64_t>(length) : -1;
  if (mode != Mode::kSize) {
    Progress end;
    end.total = t.total;
    end.done = t.total ? t.total : t.done;
    end.secondsLeft = 0;
    end.timeLeft = "00:00";
    if (!t.Report(end)) {
      out.result = kCancelled;
      out.systemError = kErrCancelled;
      return out;
    }
  }
  t.Event("Request Complete..");
  out.result = kTransferOk;
  out.systemError = 0;
  return out;
}

}  // namespace

Outcome Download(const Request& request, const std::string& destination) {
  sys::AtomicFileWriter file;
  if (!file.Open(destination)) {
    Outcome out;
    out.result = kDestinationNotCreated;
    out.systemError = kErrWriteFault;
    return out;
  }
  Outcome out = Run(request, Mode::kFile, nullptr, {}, &file, nullptr);
  // Only a complete transfer replaces the destination; otherwise the temporary file goes.
  if (out.result == kTransferOk && !file.Commit()) {
    out.result = kWriteError;
    out.systemError = kErrWriteFault;
  }
  return out;
}

Outcome Fetch(const Request& request, const std::string* postBody, const std::string& contentType) {
  std::string body;
  Outcome out = Run(request, Mode::kMemory, postBody, contentType, nullptr, &body);
  if (out.result == kTransferOk) out.body = std::move(body);
  return out;
}

Outcome GetSize(const Request& request) { return Run(request, Mode::kSize, nullptr, {}, nullptr, nullptr); }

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
  std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    p.userInfo = std::string(authority.substr(0, at));
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority, port;
  if (!authority.empty() && authority[0] == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return false;
      port = after.substr(1);
    }
  } else if (std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return false;
  const bool bracketed = host[0] == '[';
  for (char ch : bracketed ? host.substr(1, host.size() - 2) : host)
    if (static_cast<unsigned char>(ch) <= ' ' || ch == '\\' || ch == '[' || ch == ']' || (!bracketed && ch == ':'))
      return false;
  p.host = std::string(host);
  if (!port.empty()) {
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
  if (p.path[0] != '/') p.path = "/" + p.path;
  if (parts) *parts = std::move(p);
  return true;
}

std::optional<std::string> EffectiveUrl(const Request& request) {
  UrlParts p;
  if (!CrackUrl(request.url, &p)) return std::nullopt;
  if (p.scheme.empty()) p.scheme = request.secure ? "https" : "http";
  if (request.secure && p.scheme == "http") p.scheme = "https";
  int port = request.port && *request.port > 0 && *request.port <= 65535 ? *request.port : p.port;
  std::string url = p.scheme + "://";
  if (!p.userInfo.empty()) url += p.userInfo + "@";
  url += p.host;
  if (port && port != DefaultPort(p.scheme)) url += ":" + std::to_string(port);
  url += p.path;
  return url;
}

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
      if (std::isalnum(ch) && ch < 0x80) {
        out.push_back(static_cast<char>(ch));
      } else {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02x", ch);
        out += buf;
      }
    }
  };
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out.push_back('&');
    encode(values[i].first, out);
    out.push_back('=');
    encode(values[i].second, out);
  }
  return out;
}

}  // namespace lvx::net
