// Downloads a 256 MiB file from a loopback server with "HTTP.Download" (a progress callback
// set) and with `curl -o`, in the same run, and reports both throughputs and their ratio
// (target: at least 0.9). The server is the tests' loopback script; files go under $TMPDIR.
//
//   build/bench/bench_http_download   (LVX_BENCH_HTTP_MIB changes the size)
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/script/net_servers.h"
#include "tests/support/LuaTestEngine.h"

// Each round fetches the same URL twice from one local server, first through the script action in
// this process and then by a spawned curl, and sums the two times. The action's time alone becomes
// the iteration time. The server and the folder for both outputs are set up before the rounds, and
// since both fetches ask for the same number of bytes, the throughputs follow from the times.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double RunCurl(const std::string& url, const std::string& out) {
  std::vector<char*> argv = {const_cast<char*>("curl"), const_cast<char*>("-s"), const_cast<char*>("-o"),
                             const_cast<char*>(out.c_str()), const_cast<char*>(url.c_str()), nullptr};
  auto start = Clock::now();
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A curl ended by a signal or with a nonzero exit code gives -1, like a failed start, so that
  // its time is not taken for a finished download.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_HttpDownloadAgainstCurl(benchmark::State& state) {
  // This comes before either client runs: curl inherits this environment, and a proxy set there
  // could take the requests away from the loopback server.
  for (const char* v : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(v);
  const char* env = std::getenv("LVX_BENCH_HTTP_MIB");
  // The shift turns MiB into bytes: 256 becomes 268435456, which also forms the last part of the
  // URL.
  const std::uint64_t bytes = (env ? std::strtoull(env, nullptr, 10) : 256) << 20;
  lvx::nettest::ServerProcess server({lvx::nettest::Python(), lvx::nettest::ServerScript("loopback_server.py")});
  if (server.Port() == 0) {
    state.SkipWithError("loopback server did not start");
    return;
  }
  const char* tmp = std::getenv("TMPDIR");
  fs::path root = fs::path(tmp && *tmp ? tmp : "/tmp") / ("lvx_bench_http_" + std::to_string(::getpid()));
  fs::create_directories(root);
  const std::string url = "http://" + server.Base() + "/file/" + std::to_string(bytes);
  lvx::test::LuaTestEngine lua;
  lua.Engine().SetGlobalString("url", url);
  lua.Engine().SetGlobalString("dst", (root / "lvx.bin").string());
  double lvxTotal = 0, curlTotal = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    auto r = lua.Eval(R"(local calls = 0
      HTTP.Download(url, dst, 0, 20, nil, nil, nil, function() calls = calls + 1 end)
      return Application.GetLastError(), calls)");
    double lvx = std::chrono::duration<double>(Clock::now() - start).count();
    if (!r.ok || r.values.empty() || r[0] != "0") state.SkipWithError("HTTP.Download failed");
    double curl = RunCurl(url, (root / "curl.bin").string());
    if (curl < 0) state.SkipWithError("curl failed");
    state.SetIterationTime(lvx);
    lvxTotal += lvx;
    curlTotal += curl;
  }
  const double n = static_cast<double>(state.iterations());
  const double mib = static_cast<double>(bytes >> 20);
  state.counters["http_download_MiB_s"] = lvxTotal > 0 ? mib * n / lvxTotal : 0;
  state.counters["curl_o_MiB_s"] = curlTotal > 0 ? mib * n / curlTotal : 0;
  // Equal sizes cancel out, so the ratio of throughputs is the inverse ratio of times: 1.0 s for
  // curl and 1.25 s for the action give 0.8.
  state.counters["throughput_ratio"] = lvxTotal > 0 ? curlTotal / lvxTotal : 0;
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_HttpDownloadAgainstCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
