// First frame of a 1080p clip on screen, against gst-launch-1.0's playbin bringing the same file's
// first frame to the same kind of sink, in the same run. Both are measured from the spawn of a
// fresh process to the moment it reports the frame: this program started again as a player (a
// 960 x 540 window with the playback window, the media module loaded at its first use, the frame
// painted), and gst-launch with playbin into an application sink taking 32-bit frames at the
// window's size from GStreamer's converter, as the runtime's player does (its "Pipeline is
// PREROLLED" line: the first frame is in the sink). A third figure plays the clip again in this
// process, with the media engine already loaded. A fourth is the reference player of
// bench/reference_player.h (straight on GStreamer with its defaults, painting into a Qt window),
// also in a child process. For the ratios, run the child cases interleaved in one run:
//   --benchmark_filter='Playbin|Runtime|Reference' --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
//
// Options beyond Google Benchmark's: --first-frame=FILE (the player child: prints "frame" once
// the first frame is painted, then exits); --reference-first-frame=FILE (the same with the
// reference player).

#if LVX_BENCH_GSTREAMER
#include "bench/reference_player.h"
#endif
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "media/DirectShowWnd.h"
#include "platform/ui/app/application.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/media_fixtures.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
std::string g_self;

const std::string& Clip() {
  static const std::string clip = [] {
    lvx::test::ClipSpec spec;
    spec.format = lvx::test::ClipFormat::kMp4;
    spec.frames = 60;
    spec.width = 1920;
    spec.height = 1080;
    spec.audio = false;
    return lvx::test::CachedClip(spec);
  }();
  return clip;
}

// Spawns the program and returns the seconds until a line of its output contains `marker`;
// the program is ended then. Negative when it never said so.
double SecondsUntil(const std::vector<std::string>& args, const char* marker) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  double seconds = -1;
  if (spawned == 0) {
    std::string pending;
    char buffer[4096];
    ssize_t n;
    while (seconds < 0 && (n = read(pipefd[0], buffer, sizeof buffer)) > 0) {
      pending.append(buffer, static_cast<std::size_t>(n));
      if (pending.find(marker) != std::string::npos)
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
      if (pending.size() > 65536) pending.erase(0, pending.size() - 1024);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(pipefd[0]);
  return seconds;
}

void BM_FirstFrame_Runtime(benchmark::State& state) {
  if (Clip().empty()) return state.SkipWithError("no clip (gst-launch-1.0 missing?)");
  for (auto _ : state) {
    const double s = SecondsUntil({g_self, "--first-frame=" + Clip()}, "frame");
    if (s < 0) return state.SkipWithError("the player never showed a frame");
    state.SetIterationTime(s);
  }
}
BENCHMARK(BM_FirstFrame_Runtime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_FirstFrame_GstLaunchPlaybin(benchmark::State& state) {
  if (Clip().empty()) return state.SkipWithError("no clip (gst-launch-1.0 missing?)");
  for (auto _ : state) {
    const double s = SecondsUntil({"gst-launch-1.0", "playbin", "uri=file://" + Clip(),
                                   "video-sink=appsink sync=true caps=video/x-raw,format=BGRA,width=960,height=540",
                                   "audio-sink=fakesink"},
                                  "PREROLLED");
    if (s < 0) return state.SkipWithError("gst-launch-1.0 never prerolled");
    state.SetIterationTime(s);
  }
}
BENCHMARK(BM_FirstFrame_GstLaunchPlaybin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The playback window noting when it first painted a frame.
class TimedVideo : public CDirectShowWnd {
 public:
  bool painted = false;

 protected:
  void OnPaint(ui::DC& dc) override {
    CDirectShowWnd::OnPaint(dc);
    if (GetFrame().bits != nullptr) painted = true;
  }
};

class Stage : public ui::Window {
 public:
  Stage() { CreateFrame("stage", ui::WS_Popup | ui::WS_Visible, lvx::base::Rect{0, 0, 960, 540}); }
};

// Loads, plays and paints the first frame; true when it did.
bool PlayToFirstFrame(const std::string& file) {
  Stage stage;
  TimedVideo video;
  if (!video.CreateChild(&stage, stage.GetClientRect(), CDirectShowWnd::kChildId)) return false;
  if (!video.OpenFile(file) || !video.Play()) return false;
  return lvx::test::PumpUntil([&] { return video.painted; });
}

void BM_FirstFrame_InProcessWarm(benchmark::State& state) {
  if (Clip().empty()) return state.SkipWithError("no clip (gst-launch-1.0 missing?)");
  ui::Application::Ensure();
  PlayToFirstFrame(Clip());  // the module and the engine's plugins loaded once
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (!PlayToFirstFrame(Clip())) return state.SkipWithError("no frame");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_FirstFrame_InProcessWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);


#if LVX_BENCH_GSTREAMER
// Opens the file in the reference player (GStreamer's defaults) and paints its first frame; true
// when it did.
bool ReferenceToFirstFrame(const std::string& file) {
  lvx::bench::ReferencePlayer player(960, 540);
  return player.Start(file) && player.RunUntil([&] { return player.Video().painted; }) &&
         player.Video().painted;
}

void BM_FirstFrame_GstReference(benchmark::State& state) {
  if (Clip().empty()) return state.SkipWithError("no clip (gst-launch-1.0 missing?)");
  for (auto _ : state) {
    const double s = SecondsUntil({g_self, "--reference-first-frame=" + Clip()}, "frame");
    if (s < 0) return state.SkipWithError("the reference never showed a frame");
    state.SetIterationTime(s);
  }
}
BENCHMARK(BM_FirstFrame_GstReference)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
#endif

}  // namespace

int main(int argc, char** argv) {
  g_self = argv[0];
  for (int i = 1; i < argc; ++i) {
#if LVX_BENCH_GSTREAMER
    if (std::strncmp(argv[i], "--reference-first-frame=", 24) == 0) {
      ui::Application app(argc, argv);
      if (ReferenceToFirstFrame(argv[i] + 24)) {
        std::fputs("frame\n", stdout);
        std::fflush(stdout);
      }
      return 0;
    }
#endif
    if (std::strncmp(argv[i], "--first-frame=", 14) != 0) continue;
    ui::Application app(argc, argv);
    if (PlayToFirstFrame(argv[i] + 14)) {
      std::fputs("frame\n", stdout);
      std::fflush(stdout);
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
