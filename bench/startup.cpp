// Start-up: from process start to the first page painted, for a project of 100 pages with
// picture backgrounds, against a plain Qt program that opens one window and paints one picture.
// Both run as child processes, offscreen, alternating, in the same run; the medians and their
// ratio are printed (target: the runtime at most 1.3 times the plain program).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_project.h"
#include "platform/ui/app/application.h"

extern char** environ;

namespace {

constexpr int kPages = 100;

struct Sample {
  double wallMs = 0, cpuMs = 0;
  bool ok = false;
};

// Runs the program offscreen with its output dropped; the wall time from the spawn to the end
// of the process and the CPU time it used.
Sample RunChild(const std::vector<std::string>& args) {
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "LUMIVEX_EXIT_AFTER_FIRST_PAINT=1"};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("LUMIVEX_EXIT_AFTER_FIRST_PAINT=", 0) != 0)
      env.push_back(entry);
  }
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  Sample s;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return s;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return s;
  s.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  s.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return s;
}

void StartupToFirstPaint(benchmark::State& state) {
  lvx::test::TempDir dir;
  std::string error;
  if (!lvx::bench::WriteBenchProject(dir.Path(), "Bench", kPages, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The runtime finds its data file by its own name: run it through a link named after it.
  const std::string runtime = dir.Path() + "/Bench";
  // LUMIVEX_BENCH_RUNTIME times another build of the runtime (an older one, say) in the same run.
  const char* other = std::getenv("LUMIVEX_BENCH_RUNTIME");
  std::filesystem::create_symlink(other && *other ? other : LVX_RUNTIME_EXE, runtime);
  const std::vector<std::string> runtimeArgs = {runtime};
  const std::vector<std::string> plainArgs = {LVX_MINIMAL_WINDOW_EXE, dir.Path() + "/" + lvx::bench::BackgroundName(0)};

  // One run each first, so that both start from warm file caches.
  if (!RunChild(runtimeArgs).ok || !RunChild(plainArgs).ok) {
    state.SkipWithError("a child did not end with code 0 after its first paint");
    return;
  }
  std::vector<double> runtimeWall, plainWall, runtimeCpu, plainCpu;
  long n = 0;
  for (auto _ : state) {
    const bool runtimeFirst = (n++ & 1) == 0;
    for (int k = 0; k < 2; ++k) {
      const bool isRuntime = (k == 0) == runtimeFirst;
      const Sample s = RunChild(isRuntime ? runtimeArgs : plainArgs);
      if (!s.ok) {
        state.SkipWithError("a child did not end with code 0 after its first paint");
        return;
      }
      (isRuntime ? runtimeWall : plainWall).push_back(s.wallMs);
      (isRuntime ? runtimeCpu : plainCpu).push_back(s.cpuMs);
    }
  }
  using lvx::bench::Median;
  const double ratio = Median(runtimeWall) / Median(plainWall);
  state.counters["runtime_ms"] = Median(runtimeWall);
  state.counters["plain_qt_ms"] = Median(plainWall);
  state.counters["ratio"] = ratio;
  std::printf("start-up to first paint (%d pages, median of %zu): runtime %.1f ms (CPU %.1f ms), plain Qt %.1f ms "
              "(CPU %.1f ms), ratio %.2f (target at most 1.3)\n",
              kPages, runtimeWall.size(), Median(runtimeWall), Median(runtimeCpu), Median(plainWall),
              Median(plainCpu), ratio);
}

}  // namespace

// Each iteration runs one pair, the order alternating.
BENCHMARK(StartupToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(15);

int main(int argc, char** argv) {
  // The pictures are encoded with the window system's image writers, without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::Application::Ensure();
  // "--write-project=DIR" only writes the project and the runtime's link there, for profiling.
  const std::string writeOption = "--write-project=";
  if (argc > 1 && std::string(argv[1]).rfind(writeOption, 0) == 0) {
    const std::string dir = std::string(argv[1]).substr(writeOption.size());
    std::string error;
    if (!lvx::bench::WriteBenchProject(dir, "Bench", kPages, &error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    std::filesystem::create_symlink(LVX_RUNTIME_EXE, dir + "/Bench");
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
