// First frame of a 1080p clip on screen, against gst-launch-1.0's playbin bringing the same file's
// first frame to a fake sink, in the same run. Both are measured from the spawn of a process to
// the moment it reports the frame: this program started again as a player (a window with the
// playback window, the media module loaded at its first use, the frame painted), and gst-launch
// with a verbose fake sink (its "preroll" message). A third figure plays the clip again in this
// process, with the media engine already loaded. A fourth is a prototype player made directly on
// GStreamer (playbin with an application sink taking frames already converted to 32 bits, no
// device monitor, no audio sink for a clip without sound), also in a child process that paints
// the first frame into a window. For the ratios, run the child cases interleaved in one run:
//   --benchmark_filter='Playbin|Runtime|Prototype' --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
//
// Options beyond Google Benchmark's: --first-frame=FILE (the player child: prints "frame" once
// the first frame is painted, then exits); --prototype-first-frame=FILE (the same with the
// prototype player).

#if LVX_BENCH_GSTREAMER
// GStreamer's headers come before Qt's: Qt's keyword macros would clash with GLib's names.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#endif
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>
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
    const double s = SecondsUntil({"gst-launch-1.0", "-v", "playbin", "uri=file://" + Clip(),
                                   "video-sink=fakesink silent=false", "audio-sink=fakesink"},
                                  "last-message = preroll");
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
// The prototype's window: shows the newest frame scaled to its client area, black before it.
class PrototypeVideo : public QWidget {
 public:
  bool painted = false;

  PrototypeVideo() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, 960, 540);
  }
  // On the UI thread: keeps the frame and paints it now rather than at the next update.
  void Show(QImage frame) {
    m_frame = std::move(frame);
    repaint();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (m_frame.isNull()) {
      p.fillRect(rect(), Qt::black);
      return;
    }
    p.drawImage(rect(), m_frame);
    painted = true;
  }

 private:
  QImage m_frame;
};

// The frame of a sample as a picture that owns its pixels (the sample goes back to GStreamer).
QImage FrameOf(GstSample* sample) {
  GstCaps* caps = gst_sample_get_caps(sample);
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (caps == nullptr || buffer == nullptr) return {};
  const GstStructure* shape = gst_caps_get_structure(caps, 0);
  int width = 0;
  int height = 0;
  if (!gst_structure_get_int(shape, "width", &width) || !gst_structure_get_int(shape, "height", &height) ||
      width <= 0 || height <= 0)
    return {};
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return {};
  // BGRx rows are 4-byte aligned, so the stride is the width times four.
  const qsizetype stride = static_cast<qsizetype>(width) * 4;
  QImage frame;
  if (map.size >= static_cast<gsize>(stride * height))
    frame = QImage(map.data, width, height, stride, QImage::Format_RGB32).copy();
  gst_buffer_unmap(buffer, &map);
  return frame;
}

// Hands the sample's frame to the window on the UI thread.
GstFlowReturn DeliverFrame(GstSample* sample, PrototypeVideo* video) {
  if (sample == nullptr) return GST_FLOW_ERROR;
  QImage frame = FrameOf(sample);
  gst_sample_unref(sample);
  if (frame.isNull()) return GST_FLOW_ERROR;
  QMetaObject::invokeMethod(
      video, [video, frame = std::move(frame)]() mutable { video->Show(std::move(frame)); },
      Qt::QueuedConnection);
  return GST_FLOW_OK;
}

// Opens the file with playbin into an application sink, plays it and paints its first frame;
// true when it did. Playbin makes an audio sink only for a clip that has sound.
bool PrototypeToFirstFrame(const std::string& file) {
  gst_init(nullptr, nullptr);
  PrototypeVideo video;
  video.show();
  GstElement* playbin = gst_element_factory_make("playbin", nullptr);
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  if (playbin == nullptr || sink == nullptr) {
    if (playbin) gst_object_unref(playbin);
    if (sink) gst_object_unref(sink);
    return false;
  }
  GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
  g_object_set(sink, "caps", caps, "max-buffers", 1u, "drop", TRUE, nullptr);
  gst_caps_unref(caps);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_preroll = [](GstAppSink* s, gpointer data) {
    return DeliverFrame(gst_app_sink_pull_preroll(s), static_cast<PrototypeVideo*>(data));
  };
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &video, nullptr);
  gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
  g_object_set(playbin, "uri", uri, "video-sink", sink, nullptr);
  g_free(uri);
  bool shown = false;
  if (gst_element_set_state(playbin, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
    GstBus* bus = gst_element_get_bus(playbin);
    bool failed = false;
    shown = lvx::test::PumpUntil([&] {
      while (GstMessage* m = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        gst_message_unref(m);
        failed = true;
      }
      return failed || video.painted;
    }) && !failed;
    gst_object_unref(bus);
  }
  gst_element_set_state(playbin, GST_STATE_NULL);
  gst_object_unref(playbin);
  return shown;
}

void BM_FirstFrame_GstPrototype(benchmark::State& state) {
  if (Clip().empty()) return state.SkipWithError("no clip (gst-launch-1.0 missing?)");
  for (auto _ : state) {
    const double s = SecondsUntil({g_self, "--prototype-first-frame=" + Clip()}, "frame");
    if (s < 0) return state.SkipWithError("the prototype never showed a frame");
    state.SetIterationTime(s);
  }
}
BENCHMARK(BM_FirstFrame_GstPrototype)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
#endif

}  // namespace

int main(int argc, char** argv) {
  g_self = argv[0];
  for (int i = 1; i < argc; ++i) {
#if LVX_BENCH_GSTREAMER
    if (std::strncmp(argv[i], "--prototype-first-frame=", 24) == 0) {
      ui::Application app(argc, argv);
      if (PrototypeToFirstFrame(argv[i] + 24)) {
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
