// Blitting and alpha-blending a full 1920x1080 page of pictures through the window layer's
// drawing context, against the same drawing done directly with QPainter in the same run.
// Prints the layer's overhead per page (target: under 20 percent).

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/image/bitmap.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"

namespace {

constexpr int kPageW = 1920, kPageH = 1080, kCols = 4, kRows = 3;
constexpr int kPicW = kPageW / kCols, kPicH = kPageH / kRows;

struct Scene {
  lvx::image::Bitmap page{kPageW, kPageH, 0xFFFFFFFFu};
  std::vector<lvx::image::Bitmap> pictures;
  Scene() {
    for (int i = 0; i < kCols * kRows; ++i) {
      lvx::image::Bitmap b(kPicW, kPicH);
      for (int y = 0; y < kPicH; ++y)
        for (int x = 0; x < kPicW; ++x)
          b.SetPixel(x, y, lvx::image::MakeArgb(64 + (x * 191) / kPicW, (x + i * 20) & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
      pictures.push_back(std::move(b));
    }
  }
  ui::Point At(size_t i) const { return ui::Point{static_cast<int>(i % kCols) * kPicW, static_cast<int>(i / kCols) * kPicH}; }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

QImage Wrap(lvx::image::Bitmap& b) {
  return QImage(reinterpret_cast<uchar*>(b.Data()), b.Width(), b.Height(), b.StrideBytes(), QImage::Format_ARGB32);
}
QImage WrapConst(const lvx::image::Bitmap& b, QImage::Format f) {
  return QImage(reinterpret_cast<const uchar*>(b.Data()), b.Width(), b.Height(), b.StrideBytes(), f);
}

void LayerBlit(Scene& s) {
  ui::BlitOptions opaque;
  opaque.usePixelAlpha = false;
  ui::DC dc(s.page);
  for (size_t i = 0; i < s.pictures.size(); ++i) dc.DrawBitmap(s.At(i), s.pictures[i], opaque);
}

void DirectBlit(Scene& s) {
  QImage target = Wrap(s.page);
  QPainter p(&target);
  for (size_t i = 0; i < s.pictures.size(); ++i)
    p.drawImage(QPoint(s.At(i).x, s.At(i).y), WrapConst(s.pictures[i], QImage::Format_RGB32));
}

void LayerAlpha(Scene& s) {
  ui::BlitOptions blend;
  blend.opacity = 200;
  ui::DC dc(s.page);
  for (size_t i = 0; i < s.pictures.size(); ++i) dc.DrawBitmap(s.At(i), s.pictures[i], blend);
}

void DirectAlpha(Scene& s) {
  QImage target = Wrap(s.page);
  QPainter p(&target);
  p.setOpacity(200 / 255.0);
  for (size_t i = 0; i < s.pictures.size(); ++i)
    p.drawImage(QPoint(s.At(i).x, s.At(i).y), WrapConst(s.pictures[i], QImage::Format_ARGB32));
}

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Each iteration draws the page once directly and once through the layer, alternating which
// goes first, so that load from elsewhere on the machine falls on both alike. The CPU time of
// the whole process is counted because Qt may blend on helper threads.
void Compare(benchmark::State& state, const char* what, void (*direct)(Scene&), void (*layer)(Scene&)) {
  Scene& s = TheScene();
  double directMs = 0, layerMs = 0;
  long n = 0;
  for (auto _ : state) {
    const bool layerFirst = (n & 1) != 0;
    for (int k = 0; k < 2; ++k) {
      const bool isLayer = (k == 0) == layerFirst;
      const double t0 = ProcessCpuMs();
      (isLayer ? layer : direct)(s);
      (isLayer ? layerMs : directMs) += ProcessCpuMs() - t0;
    }
    ++n;
  }
  benchmark::DoNotOptimize(s.page.Data());
  if (n == 0 || directMs <= 0) return;
  const double overhead = (layerMs / directMs - 1.0) * 100.0;
  state.counters["direct_ms"] = directMs / static_cast<double>(n);
  state.counters["layer_ms"] = layerMs / static_cast<double>(n);
  state.counters["overhead_pct"] = overhead;
  std::printf("%s: QPainter %.3f ms, layer %.3f ms per page, overhead %+.1f%% (target under 20%%)\n",
              what, directMs / static_cast<double>(n), layerMs / static_cast<double>(n), overhead);
}

void BlitPage(benchmark::State& state) { Compare(state, "blit", DirectBlit, LayerBlit); }
void AlphaBlendPage(benchmark::State& state) { Compare(state, "alpha blend", DirectAlpha, LayerAlpha); }

}  // namespace

BENCHMARK(BlitPage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(AlphaBlendPage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) {
  ui::Application::Ensure();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
