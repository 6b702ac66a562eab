// Frames dropped while a 1080p60 clip of 10 s (600 frames, the picture moving every frame, H.264
// in MP4, no sound) plays to its end in a 960 x 540 window: the runtime's playback window against
// the reference player of bench/reference_player.h (straight on GStreamer with its defaults), in
// the same run. A frame counts as shown when it was painted; the counters give the frames shown
// and those dropped (the clip's frames never painted), in all and as a share of the clip.
//   --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
// Run it on a real X server (xvfb-run -a -s "-screen 0 1280x1024x24" with QT_QPA_PLATFORM=xcb),
// or offscreen.

#if LVX_BENCH_GSTREAMER
#include "bench/reference_player.h"
#endif
#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "media/DirectShowWnd.h"
#include "platform/ui/app/application.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/media_fixtures.h"

namespace {

constexpr int kFrames = 600;

const std::string& Clip() {
  static const std::string clip = [] {
    lvx::test::ClipSpec spec;
    spec.format = lvx::test::ClipFormat::kMp4;
    spec.frames = kFrames;
    spec.fps = 60;
    spec.width = 1920;
    spec.height = 1080;
    spec.audio = false;
    spec.motion = 4;
    return lvx::test::CachedClip(spec);
  }();
  return clip;
}

void Report(benchmark::State& state, std::size_t shown) {
  const double dropped = kFrames - static_cast<double>(shown);
  state.counters["shown"] = static_cast<double>(shown);
  state.counters["dropped"] = dropped;
  state.counters["dropped_pct"] = 100.0 * dropped / kFrames;
}

// The playback window noting the frames it painted, by their time in the clip.
class CountingVideo : public CDirectShowWnd {
 public:
  std::set<std::int64_t> painted;

 protected:
  void OnPaint(ui::DC& dc) override {
    CDirectShowWnd::OnPaint(dc);
    if (GetFrame().bits != nullptr) painted.insert(static_cast<std::int64_t>(GetFrameTime() * 1000.0 + 0.5));
  }
};

class Stage : public ui::Window {
 public:
  Stage() { CreateFrame("stage", ui::WS_Popup | ui::WS_Visible, lvx::base::Rect{0, 0, 960, 540}); }
};

void BM_DroppedFrames_Runtime(benchmark::State& state) {
  ui::Application::Ensure();
  if (Clip().empty()) return state.SkipWithError("no clip (gst-launch-1.0 missing?)");
  std::size_t shown = 0;
  for (auto _ : state) {
    Stage stage;
    CountingVideo video;
    if (!video.CreateChild(&stage, stage.GetClientRect(), CDirectShowWnd::kChildId) || !video.OpenFile(Clip()) ||
        !video.Play())
      return state.SkipWithError("the clip does not play");
    if (!lvx::test::PumpUntil([&] { return video.IsFinished(); })) return state.SkipWithError("no end");
    shown = video.painted.size();
  }
  Report(state, shown);
}
BENCHMARK(BM_DroppedFrames_Runtime)->Unit(benchmark::kMillisecond)->Iterations(1);

#if LVX_BENCH_GSTREAMER
void BM_DroppedFrames_GstReference(benchmark::State& state) {
  ui::Application::Ensure();
  if (Clip().empty()) return state.SkipWithError("no clip (gst-launch-1.0 missing?)");
  std::size_t shown = 0;
  for (auto _ : state) {
    lvx::bench::ReferencePlayer player(960, 540);
    if (!player.Start(Clip()) || !player.RunUntil([] { return false; }))
      return state.SkipWithError("the clip does not play");
    shown = player.Video().paintedTimes.size();
  }
  Report(state, shown);
}
BENCHMARK(BM_DroppedFrames_GstReference)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

}  // namespace

BENCHMARK_MAIN();
