// Page change: a jump between two pages with picture backgrounds, from the jump request until
// the page view has painted the new page, against painting the same page (colour, then the
// same picture at the same place) into a plain QWidget of the same size with QPainter. Both
// go through the event loop, offscreen, alternating, in the same run. Target: a page change
// within one 60 Hz frame (16.7 ms).

#include <benchmark/benchmark.h>

#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_project.h"
#include "core/frame/MainFrame.h"
#include "core/document/RuntimeDoc.h"
#include "core/view/RuntimeView.h"
#include "platform/base/path.h"
#include "platform/lua/lua.h"
#include "platform/ui/app/application.h"
#include "tests/support/LuaTestEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Pumps until done() or five seconds have passed.
bool PumpUntil(const std::function<bool()>& done) {
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (Clock::now() > end) return false;
    ui::Application::Get()->PumpMessages();
  }
  return true;
}

// The yardstick: the page painted directly with QPainter (colour, then the picture as Qt
// loads it), optionally loading the picture from its file first.
class PlainPage : public QWidget {
public:
  explicit PlainPage(QColor colour) : m_colour(colour) { resize(lvx::bench::kPageWidth, lvx::bench::kPageHeight); }
  void Load(const std::string& path) { m_picture = QImage(QString::fromStdString(path)); }
  int paints = 0;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), m_colour);
    p.drawImage(0, 0, m_picture);
    ++paints;
  }

private:
  QImage m_picture;
  QColor m_colour;
};

struct Runtime {
  lvx::test::TempDir dir;
  std::unique_ptr<CRuntimeDoc> doc;
  std::unique_ptr<CMainFrame> frame;
  int paints = 0, paintsAtJump = 0;

  bool Open(std::string* error) {
    if (!lvx::bench::WriteBenchProject(dir.Path(), "Bench", 2, error)) return false;
    // Picture paths resolve below the executable's folder.
    lvx::base::SetExecutablePath(dir.Path() + "/Bench");
    doc = std::make_unique<CRuntimeDoc>(lvx::test::TestServices());
    doc->SetSoundInitialized(false);
    if (!doc->OnNewDocument(dir.Path() + "/Lumivex/Bench.cdd")) return *error = "open failed", false;
    frame = std::make_unique<CMainFrame>(*doc);
    if (!frame->Create()) return *error = "no main window", false;
    frame->ShowWindow(ui::Show::Show);
    frame->GetView()->SetPaintedCallback([this] {
      if (paints++ == paintsAtJump) firstPaint = Clock::now();
    });
    frame->GetView()->OnInitialUpdate();
    if (!PumpUntil([&] { return Shown() == 1; })) return *error = "first page not shown", false;
    // A window cut to a smaller screen would stretch every picture to its size on each load.
    const lvx::base::Rect client = frame->GetView()->GetClientRect();
    if (client.Width() != lvx::bench::kPageWidth || client.Height() != lvx::bench::kPageHeight)
      return *error = "the page window does not have the page size", false;
    return true;
  }
  // Pages whose "On Show" ran so far.
  int Shown() {
    lua_State* L = doc->GetLuaState();
    lua_getglobal(L, "shown");
    const int n = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return n;
  }
  // Jumps to the other page: milliseconds until the view first painted it, and until its
  // "On Show" ran (the page change complete); negative when it did not happen.
  std::pair<double, double> Jump() {
    const int target = 1 - doc->GetCurrentPageIndex();
    const int paintsBefore = paintsAtJump = paints, shownBefore = Shown();
    const auto t0 = Clock::now();
    frame->PostPageJump(target);
    if (!PumpUntil([&] { return Shown() > shownBefore; }) || paints == paintsBefore) return {-1, -1};
    return {std::chrono::duration<double, std::milli>(firstPaint - t0).count(), MsSince(t0)};
  }
  Clock::time_point firstPaint;
};

// The runtime with the project open; null when it did not open.
Runtime* TheRuntime() {
  static Runtime runtime;
  static const bool opened = [] {
    std::string error;
    if (runtime.Open(&error)) return true;
    std::fprintf(stderr, "page change: %s\n", error.c_str());
    return false;
  }();
  return opened ? &runtime : nullptr;
}

// firstVisit: the picture is loaded again for every jump, as on the page's first visit, and
// the yardstick loads it from its file too.
void Compare(benchmark::State& state, bool firstVisit) {
  Runtime* runtime = TheRuntime();
  if (runtime == nullptr) {
    state.SkipWithError("the project did not open");
    return;
  }
  Runtime& rt = *runtime;
  // The same two pictures as the pages, in the same turns.
  const std::string pictures[] = {rt.dir.Path() + "/" + lvx::bench::BackgroundName(0),
                                  rt.dir.Path() + "/" + lvx::bench::BackgroundName(1)};
  PlainPage plain(Qt::white);
  plain.Load(pictures[0]);
  plain.show();
  PumpUntil([&] { return plain.paints > 0; });
  for (int i = 0; i < 2; ++i) rt.Jump();  // both pictures prepared

  std::vector<double> painted, shown, direct;
  long n = 0;
  for (auto _ : state) {
    const bool runtimeFirst = (n++ & 1) == 0;
    for (int k = 0; k < 2; ++k) {
      if ((k == 0) == runtimeFirst) {
        state.PauseTiming();
        if (firstVisit) rt.doc->GetPage(1 - rt.doc->GetCurrentPageIndex())->InvalidateBackground();
        state.ResumeTiming();
        const auto [p, s] = rt.Jump();
        if (p < 0) {
          state.SkipWithError("the page change did not finish");
          return;
        }
        painted.push_back(p);
        shown.push_back(s);
      } else {
        const int before = plain.paints;
        const std::string& picture = pictures[n & 1];
        if (!firstVisit) plain.Load(picture);
        const auto t0 = Clock::now();
        if (firstVisit) plain.Load(picture);
        plain.update();
        PumpUntil([&] { return plain.paints > before; });
        direct.push_back(MsSince(t0));
      }
    }
  }
  using lvx::bench::Median;
  const double ratio = Median(painted) / Median(direct);
  state.counters["page_change_ms"] = Median(painted);
  state.counters["until_on_show_ms"] = Median(shown);
  state.counters["qpainter_ms"] = Median(direct);
  state.counters["ratio"] = ratio;
  std::printf("page change%s (median of %zu): painted after %.2f ms, \"On Show\" after %.2f ms; plain QPainter%s "
              "%.2f ms; ratio %.2f (target: painted within 16.7 ms)\n",
              firstVisit ? ", picture loaded" : "", painted.size(), Median(painted), Median(shown),
              firstVisit ? " loading and painting" : " painting", Median(direct), ratio);
}

void PageChange(benchmark::State& state) { Compare(state, false); }
void PageChangeFirstVisit(benchmark::State& state) { Compare(state, true); }

}  // namespace

BENCHMARK(PageChange)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(PageChangeFirstVisit)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::Application::Ensure();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
