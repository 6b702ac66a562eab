// The "net" module: HTTP, HTTPS and FTP transfers over libcurl, run for the platform layer
// (platform/net/transfer.h states the rules they keep).

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "platform/net/net_module.h"

namespace lvx::net {
namespace {

// Checked before a hop is followed: ten redirects are followed, and an eleventh redirect reply
// ends the loop in Run with its 3xx status, which StatusResult turns into kBadStatus.
constexpr int kMaxRedirects = 10;
using Clock = std::chrono::steady_clock;

// libcurl's global set-up has to come before the first handle. When transfers start on several
// threads at once, call_once makes the later ones wait until it is done.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Changes ASCII letters only, so the host comparison in Run does not depend on the process locale.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Minutes are not carried into hours: 3725 seconds gives "62:05". A negative count gives "00:00".
std::string TimeLeftText(int seconds) {
  if (seconds < 0) seconds = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
  return buf;
}

// Only 200 is a success. Other 2xx codes, and a redirect that Run did not follow, end as
// kBadStatus.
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

// A running transfer: the handle, where the data goes, the progress reports and the watch on
// receiving.
struct Transfer {
  // Both are references, so the job and its request must outlive the transfer, and job.request
  // must not be null.
  const TransferJob& job;
  const Request& request;
  // Borrowed: the unique_ptr in Run owns the handle.
  CURL* curl = nullptr;
  // A callback can only tell libcurl to stop, not why. These three flags keep the reason, and Run
  // turns them into a result after its loop.
  bool writeFailed = false;
  bool cancelled = false;
  bool stalled = false;
  // The time-out applies to each receive: the last moment something arrived (or went out),
  // and the counts that tell.
  std::chrono::milliseconds timeout{0};
  Clock::time_point lastActivity;
  // -1 is no count libcurl reports, so the first progress call of a hop always counts as activity.
  curl_off_t lastDown = -1, lastUp = -1;
  // Data reports: the first before the first block, then at most one a second.
  bool started = false;
  Clock::time_point start, lastReport;
  std::uint64_t total = 0, done = 0, lastDone = 0;
  double lastRate = 0;

  explicit Transfer(const TransferJob& j) : job(j), request(*j.request) {}

  // Cancelling is final: once the callback has answered false it is not called again and every
  // later report fails. A request without a callback is never cancelled here.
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

  long Status() const {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
  }
  // The bodies of redirects and of error replies are not the data asked for.
  bool DataAskedFor() const { return job.first.scheme == "ftp" || Status() == 200; }

  void Received() { lastActivity = Clock::now(); }

  // The first data report, before the first block is read: the total when the reply gives it,
  // nothing done, 0 seconds left.
  bool Begin() {
    // Header, Write and Finish all call this. Only the first call reports; later ones just say
    // whether the transfer may go on.
    if (started) return !cancelled;
    started = true;
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // A total of 0 stands for an unknown length; XferInfo then works out no time left.
    total = length > 0 ? static_cast<std::uint64_t>(length) : 0;
    start = lastReport = Clock::now();
    Progress p;
    p.total = total;
    p.secondsLeft = 0;
    p.timeLeft = "00:00";
    return Report(p);
  }

  // The last data report of a complete transfer: everything done, at the last rate.
  bool Finish() {
    // An empty body or a server without a header block may not have caused a first report yet, so
    // it is made here, before the last one.
    if (!Begin()) return false;
    Progress p;
    p.total = total;
    p.done = total;
    p.rate = lastRate;
    p.secondsLeft = 0;
    p.timeLeft = "00:00";
    return Report(p);
  }

  static size_t Header(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    t->Received();
    // The blank line ends an HTTP reply's header: a reply that carries the data asked for
    // reports its start before its body is read.
    const bool blank = (n == 2 && data[0] == '\r' && data[1] == '\n') || (n == 1 && data[0] == '\n');
    // Returning 0 instead of n makes libcurl stop the transfer. The test for 200 keeps interim
    // replies, redirects and errors from starting the data reports; a size query has none.
    if (blank && t->job.mode != TransferMode::kSize && t->Status() == 200 && !t->Begin()) return 0;
    return n;
  }

  static size_t Write(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    t->Received();
    // The body is taken and dropped, so the request still ends normally and Run can judge it by
    // its status. Returning 0 here would turn a 404 into a write error.
    if (!t->DataAskedFor()) return n;
    if (!t->Begin()) return 0;
    // Without a write callback the data is discarded and the transfer still succeeds.
    if (t->job.write && !t->job.write(data, n)) {
      t->writeFailed = true;
      return 0;
    }
    return n;
  }

  // Does three jobs in order: watches for a stall, passes on a cancellation, and sends the timed
  // data reports. A non-zero return makes libcurl abort.
  static int XferInfo(void* self, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(self);
    const auto now = Clock::now();
    if (dlnow != t->lastDown || ulnow != t->lastUp) {
      t->lastDown = dlnow;
      t->lastUp = ulnow;
      t->lastActivity = now;
    } else if (now - t->lastActivity >= t->timeout) {
      // libcurl will report an abort by callback; the flag lets Run report a time-out instead.
      t->stalled = true;
      return 1;
    }
    if (t->cancelled) return 1;
    // Until Begin has run there is no start time or total to calculate with.
    if (!t->started) return 0;
    t->done = dlnow > 0 ? static_cast<std::uint64_t>(dlnow) : 0;
    const auto sinceReport = std::chrono::duration_cast<std::chrono::milliseconds>(now - t->lastReport).count();
    if (sinceReport <= 1000) return 0;
    Progress p;
    p.total = t->total;
    p.done = t->done;
    // Bytes per millisecond since the last report: 500000 bytes in 1250 ms gives 400. The min
    // keeps the unsigned subtraction from wrapping if the count has gone down.
    p.rate = static_cast<double>(t->done - std::min(t->done, t->lastDone)) / static_cast<double>(sinceReport);
    if (t->total) {
      p.secondsLeft = 0;
      if (t->done) {
        const double elapsed = std::chrono::duration<double>(now - t->start).count();
        // Average time per byte so far, times the bytes left: 2000000 of 5000000 bytes in 10 s
        // leaves 15 s. The min gives 0 rather than a wrapped value when more arrives than was
        // announced.
        p.secondsLeft = static_cast<int>(elapsed / static_cast<double>(t->done) *
                                         static_cast<double>(t->total - std::min(t->total, t->done)));
      }
      p.timeLeft = TimeLeftText(p.secondsLeft);
    }
    t->lastRate = p.rate;
    t->lastReport = now;
    t->lastDone = t->done;
    return t->Report(p) ? 0 : 1;
  }
};

// Gives the system error that goes with the result of ResultOfCurl. Run passes the same code to
// both, so a new case usually belongs in both.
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

// Coarser than ErrorOfCurl: a time-out and a broken connection are both kReadError here and differ
// only in the system error. Some codes give another result for FTP than for HTTP.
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

void Run(const TransferJob& job, Outcome* result) {
  Outcome& out = *result;
  out = Outcome();
  GlobalInit();
  const Request& request = *job.request;
  const UrlParts& first = job.first;
  const bool ftp = first.scheme == "ftp";
  const bool secure = first.scheme == "https";
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return;  // kNoSession
  Transfer t(job);
  t.curl = curl.get();
  // Zero or a negative time-out means 20 seconds.
  const long timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : 20;
  t.timeout = std::chrono::seconds(timeout);

  CURL* c = curl.get();
  // Keeps libcurl from using signals for its time-outs, which would not work well with transfers
  // on several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::Header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  // A proxy's answer to a tunnel request is not the reply.
  curl_easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // Progress calls are off by default; without this line XferInfo would not run, and neither
  // stalls nor timed reports would work.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Transfer::XferInfo);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  // Per operation: connecting, and each receive (watched by the progress function, which runs
  // at least once a second while nothing arrives); never a cap on a transfer that keeps moving.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
  // Redirects are followed here, one at a time, so that each hop is checked.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  if (!job.proxy.empty()) {
    curl_easy_setopt(c, CURLOPT_PROXY, job.proxy.c_str());
    if (!request.proxyCredentials.empty()) {
      // libcurl copies the string, which can fail, so user and password are each checked and have
      // a result of their own.
      if (curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, request.proxyCredentials.user.c_str()) != CURLE_OK) {
        out.result = kProxyUserNotSet;
        return;
      }
      if (curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, request.proxyCredentials.password.c_str()) != CURLE_OK) {
        out.result = kProxyPasswordNotSet;
        return;
      }
      curl_easy_setopt(c, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
    }
  }
  curl_slist* headers = nullptr;
  if (!ftp) {
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    if (job.postBody) headers = curl_slist_append(headers, ("Content-Type: " + job.contentType).c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  } else {
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, request.ascii ? 1L : 0L);
    // "-" selects active mode with the machine's default address; passive mode is libcurl's
    // default and needs no option.
    if (!request.passive) curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
  }
  // libcurl keeps the pointer to the list and does not copy it, so the list must live until the
  // last hop is done.
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(headers, curl_slist_free_all);
  if (job.mode == TransferMode::kSize) curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  bool post = job.postBody != nullptr;

  if (!t.Event("Connecting to server.")) {
    out.result = kCancelled;
    out.systemError = kErrCancelled;
    return;
  }
  std::string current = job.url;
  UrlParts hop = first;
  CURLcode code = CURLE_OK;
  long status = 0;
  for (int redirects = 0;; ++redirects) {
    // Scheme, host and port must all match: a redirect from http to https on the same name counts
    // as another host and gets no credentials.
    const bool sameHost = Lower(hop.host) == Lower(first.host) && hop.port == first.port && hop.scheme == first.scheme;
    curl_easy_setopt(c, CURLOPT_URL, current.c_str());
    // Verification is on unless this request asked otherwise, and then only for its own host.
    const bool acceptInvalid = request.acceptInvalidCertificate && sameHost;
    // The handle is reused for each hop and keeps its options, so both values are set every time;
    // otherwise one hop's choice would carry over to the next.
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
      // Clears the credentials that an earlier hop left on the handle.
      curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
      curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    }
    if (post) {
      // libcurl does not copy the body, so job.postBody must stay unchanged until the transfer
      // ends. The explicit size lets it contain zero bytes.
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, job.postBody->data());
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.postBody->size()));
    } else if (job.mode != TransferMode::kSize) {
      // Also turns the handle back from POST after a redirect dropped the body. Skipped for a size
      // query, because this option would switch the body on again.
      curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    // Each hop starts its own wait for data.
    t.lastActivity = Clock::now();
    t.lastDown = t.lastUp = -1;
    code = curl_easy_perform(c);
    status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || ftp || status < 300 || status >= 400) break;
    char* location = nullptr;
    // The address is already made absolute by libcurl. The string belongs to the handle, so it is
    // copied into `current` before the next request.
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
    if (!location || redirects >= kMaxRedirects) break;
    UrlParts next;
    if (!job.crackUrl || !job.crackUrl(location, &next) || (next.scheme != "http" && next.scheme != "https")) break;
    // `secure` comes from the first address, not the previous hop: a job that began with https
    // must stay on it throughout.
    if (secure && next.scheme != "https") {
      // A secure request never continues in clear.
      out.result = kRequestNotSent;
      out.systemError = kErrHttpsToHttp;
      out.httpStatus = status;
      return;
    }
    // The next request becomes a GET after 303, and after 301 or 302 to a POST; 307 and 308 send
    // the body again.
    if (status == 303 || ((status == 301 || status == 302) && post)) post = false;
    if (!t.Event("Redirecting.")) {
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    current = location;
    hop = next;
    // Fills in a port the address left out, so the comparison with the first host works on real
    // port numbers.
    if (hop.port == 0) hop.port = DefaultPort(hop.scheme);
  }
  out.httpStatus = ftp ? 0 : status;
  // The order sets the priority: a write failure outranks a cancellation, which outranks a stall.
  if (t.stalled) code = CURLE_OPERATION_TIMEDOUT;
  if (t.cancelled) code = CURLE_ABORTED_BY_CALLBACK;
  if (t.writeFailed) code = CURLE_WRITE_ERROR;
  if (code != CURLE_OK) {
    // A missing file answers an FTP size query with no size, which is no failure.
    if (ftp && job.mode == TransferMode::kSize &&
        (code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_FTP_COULDNT_RETR_FILE || code == CURLE_REMOTE_ACCESS_DENIED)) {
      out.result = kTransferOk;
      out.systemError = ErrorOfCurl(code);
      out.size = -1;
      return;
    }
    out.result = ResultOfCurl(code, ftp);
    out.systemError = ErrorOfCurl(code);
    return;
  }
  // For libcurl an error reply is a completed transfer, so the HTTP status decides here, with no
  // system error.
  if (!ftp && status != 200) {
    out.result = StatusResult(status);
    out.systemError = 0;
    return;
  }
  curl_off_t length = -1;
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  out.size = length >= 0 ? static_cast<std::int64_t>(length) : -1;
  // The callback can still cancel at this last report, even though all the data has been written.
  if (job.mode != TransferMode::kSize && !t.Finish()) {
    out.result = kCancelled;
    out.systemError = kErrCancelled;
    return;
  }
  // The answer is ignored: from here on the transfer counts as done.
  t.Event("Request Complete..");
  out.result = kTransferOk;
  out.systemError = 0;
}

}  // namespace
}  // namespace lvx::net

extern "C" __attribute__((visibility("default"))) void lvx_run_transfer(const lvx::net::TransferJob& job,
                                                                       lvx::net::Outcome* out) {
  lvx::net::Run(job, out);
}
