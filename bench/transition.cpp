// Page transition: a cross-fade between two 800x600 pages with picture backgrounds, played in
// the page view. Each frame is composed from the two snapshots and shown (painted) in the view;
// the time of a frame, composing and showing, is compared with one 60 Hz frame (16.7 ms). The
// clock advances by one display frame per frame without waiting, so only the work is timed.
// TransitionPlugin plays the same through a transition plug-in (the tests' wiping plug-in, loaded
// from its file for each transition as the runtime does).

#include "tests/support/TestPaths.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_project.h"
#include "core/document/KTTransitionDLLManager.h"
#include "core/frame/MainFrame.h"
#include "core/document/PageTransition.h"
#include "core/document/RuntimeDoc.h"
#include "core/view/RuntimeView.h"
#include "platform/base/path.h"
#include "platform/image/bitmap.h"
#include "platform/ui/app/application.h"
#include "tests/support/LuaTestEngine.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 1000.0 / 60.0;

// Mixes the two pages pixel by pixel, as a fading transition plug-in does.
class CrossFade : public ITransitionEffect {
 public:
  void ComposeFrame(const lvx::image::Bitmap& a, const lvx::image::Bitmap& b, double progress,
                    lvx::image::Bitmap& frame) override {
    const std::uint32_t w = static_cast<std::uint32_t>(progress * 256);
    const std::size_t n = static_cast<std::size_t>(a.Width()) * a.Height();
    const std::uint32_t* pa = a.Data();
    const std::uint32_t* pb = b.Data();
    std::uint32_t* out = frame.Data();
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t rbA = pa[i] & 0xFF00FF, gA = pa[i] & 0x00FF00;
      const std::uint32_t rbB = pb[i] & 0xFF00FF, gB = pb[i] & 0x00FF00;
      const std::uint32_t rb = ((rbA * (256 - w) + rbB * w) >> 8) & 0xFF00FF;
      const std::uint32_t g = ((gA * (256 - w) + gB * w) >> 8) & 0x00FF00;
      out[i] = 0xFF000000u | rb | g;
    }
  }
  double GetDurationMs() const override { return 500.0; }
};

// One display frame per call, timing the work done between calls.
class TimingClock : public ITransitionClock {
 public:
  double WaitForFrame() override {
    const auto now = Clock::now();
    if (m_calls > 0) frameMs.push_back(std::chrono::duration<double, std::milli>(now - m_last).count());
    m_last = now;
    return kFrameMs * m_calls++;
  }
  void Finish() { frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - m_last).count()); }
  std::vector<double> frameMs;

 private:
  int m_calls = 0;
  Clock::time_point m_last;
};

struct Runtime {
  lvx::test::TempDir dir;
  std::unique_ptr<CRuntimeDoc> doc;
  std::unique_ptr<CMainFrame> frame;
  lvx::image::Bitmap oldPage, newPage;

  bool Open(std::string* error) {
    if (!lvx::bench::WriteBenchProject(dir.Path(), "Bench", 2, error)) return false;
    lvx::base::SetExecutablePath(dir.Path() + "/Bench");
    doc = std::make_unique<CRuntimeDoc>(lvx::test::TestServices());
    doc->SetSoundInitialized(false);
    if (!doc->OnNewDocument(dir.Path() + "/Lumivex/Bench.cdd")) return *error = "open failed", false;
    frame = std::make_unique<CMainFrame>(*doc);
    if (!frame->Create()) return *error = "no main window", false;
    frame->ShowWindow(ui::Show::Show);
    frame->GetView()->OnInitialUpdate();
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!frame->GetView()->HasPainted() && Clock::now() < end) ui::Application::Get()->PumpMessages();
    CRuntimeView& view = *frame->GetView();
    if (!view.SnapshotCurrentPage(oldPage) || !view.SnapshotNewPage(newPage, 1)) return *error = "no snapshots", false;
    if (oldPage.Width() != lvx::bench::kPageWidth || oldPage.Height() != lvx::bench::kPageHeight)
      return *error = "the snapshots do not have the page size", false;
    return true;
  }
};

Runtime* TheRuntime() {
  static Runtime runtime;
  static const bool opened = [] {
    std::string error;
    if (runtime.Open(&error)) return true;
    std::fprintf(stderr, "transition: %s\n", error.c_str());
    return false;
  }();
  return opened ? &runtime : nullptr;
}

void Play(benchmark::State& state, ITransitionEffect& effect, const char* what) {
  Runtime* rt = TheRuntime();
  if (rt == nullptr) {
    state.SkipWithError("the project did not open");
    return;
  }
  std::vector<double> frames;
  for (auto _ : state) {
    TimingClock clock;
    rt->frame->GetView()->RunPageTransition(rt->oldPage, rt->newPage, effect, &clock);
    clock.Finish();
    frames.insert(frames.end(), clock.frameMs.begin(), clock.frameMs.end());
  }
  if (frames.size() < 2) {
    state.SkipWithError("no frames were shown");
    return;
  }
  const double median = lvx::bench::Median(frames);
  const double worst = *std::max_element(frames.begin(), frames.end());
  state.counters["frame_ms"] = median;
  state.counters["worst_frame_ms"] = worst;
  state.counters["ratio"] = median / kFrameMs;
  std::printf("%s 800x600 (%zu frames): frame composed and shown in %.2f ms (median), worst %.2f ms; "
              "ratio to a 60 Hz frame %.2f (worst %.2f; target: below 1)\n",
              what, frames.size(), median, worst, median / kFrameMs, worst / kFrameMs);
}

void Transition(benchmark::State& state) {
  CrossFade fade;
  Play(state, fade, "transition");
}

void TransitionPlugin(benchmark::State& state) {
  // "ms=500": as long as the cross-fade.
  std::string settings = "ms=500";
  CTransitionPluginEffect wipe(std::string(LVX_TEST_PLUGIN_DIR) + "/transition_plugin.tns", settings, {});
  Play(state, wipe, "transition plug-in");
}

}  // namespace

BENCHMARK(Transition)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(TransitionPlugin)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::Application::Ensure();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
