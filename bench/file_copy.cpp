// Copies a tree of 2,000 small files and one 256 MiB file with "File.Copy" (a progress callback
// set) and with `cp -r`, in the same run, and reports both times and their ratio (target: at
// most 1.2). The tree lives under $TMPDIR (or /tmp) and is removed at the end.
//
//   build/bench/bench_file_copy   (LVX_BENCH_BIG_MIB and LVX_BENCH_SMALL_FILES change the tree)
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/LuaTestEngine.h"

// Each round copies the same source tree twice, first through the script action and then by a
// spawned cp, and only the first time is handed to the benchmark as the iteration time. The tree
// is built once per process and outlives the rounds, while both destinations are removed before
// each round. The two summed times become the averages and the ratio in the counters.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Tree {
  fs::path root;
  Tree() {
    const char* tmp = std::getenv("TMPDIR");
    root = fs::path(tmp && *tmp ? tmp : "/tmp") / ("lvx_bench_copy_" + std::to_string(::getpid()));
    fs::create_directories(root / "src");
    std::string small(3000, 's');
    const char* smallEnv = std::getenv("LVX_BENCH_SMALL_FILES");
    int smallFiles = smallEnv ? std::atoi(smallEnv) : 2000;
    for (int i = 0; i < smallFiles; ++i) {
      // At most 100 files share a folder: file 250 becomes d2/f250.txt, and its first byte is 'a'
      // + 16, a 'q', so neighbouring files differ.
      fs::path dir = root / "src" / ("d" + std::to_string(i / 100));
      fs::create_directories(dir);
      small[0] = static_cast<char>('a' + i % 26);
      std::ofstream(dir / ("f" + std::to_string(i) + ".txt"), std::ios::binary) << small;
    }
    const char* env = std::getenv("LVX_BENCH_BIG_MIB");
    std::size_t mib = env ? std::strtoul(env, nullptr, 10) : 256;
    std::vector<char> block(1 << 20);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
    std::ofstream big(root / "src" / "big.bin", std::ios::binary);
    for (std::size_t i = 0; i < mib; ++i) big.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  ~Tree() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

double RunCp(const fs::path& from, const fs::path& to) {
  std::string src = from.string(), dst = to.string();
  // posix_spawnp takes a null-ended array of writable pointers; these point into src and dst, so
  // both strings must live until the call returns.
  std::vector<char*> argv = {const_cast<char*>("cp"), const_cast<char*>("-r"), src.data(), dst.data(), nullptr};
  auto start = Clock::now();
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_FileCopyAgainstCp(benchmark::State& state) {
  static Tree tree;
  lvx::test::LuaTestEngine lua;
  lua.Engine().SetGlobalString("src", (tree.root / "src").string());
  lua.Engine().SetGlobalString("dst", (tree.root / "lvx").string());
  double lvxTotal = 0, cpTotal = 0;
  for (auto _ : state) {
    fs::remove_all(tree.root / "lvx");
    // cp -r must find no folder here: given an existing one, it would copy to cp/src instead of
    // making cp itself the copy.
    fs::remove_all(tree.root / "cp");
    fs::create_directories(tree.root / "lvx");
    ::sync();
    // The sync before the clock starts writes out pending data, so that earlier writes are not
    // charged to this copy.
    auto start = Clock::now();
    auto r = lua.Eval(R"(local calls = 0
      File.Copy(src .. "\\*.*", dst, true, true, false, true, function() calls = calls + 1 end)
      return Application.GetLastError(), calls)");
    double lvx = std::chrono::duration<double>(Clock::now() - start).count();
    if (!r.ok || r.values.empty() || r[0] != "0") state.SkipWithError("File.Copy failed");
    ::sync();
    double cp = RunCp(tree.root / "src", tree.root / "cp");
    if (cp < 0) state.SkipWithError("cp could not be started");
    state.SetIterationTime(lvx);
    lvxTotal += lvx;
    cpTotal += cp;
  }
  state.counters["file_copy_s"] = lvxTotal / static_cast<double>(state.iterations());
  state.counters["cp_r_s"] = cpTotal / static_cast<double>(state.iterations());
  // Totals of 2.4 s against 2.0 s give 1.2.
  state.counters["ratio"] = cpTotal > 0 ? lvxTotal / cpTotal : 0;
  fs::remove_all(tree.root / "lvx");
  fs::remove_all(tree.root / "cp");
}
BENCHMARK(BM_FileCopyAgainstCp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
