// Scrolling a long paragraph on a page the main window shows (offscreen): one scroll step is
// "Paragraph.SetScrollPos" from a script (the invalidation) and the window's paint that follows,
// waited for through the view's paint callback. Paragraphs of 2,000 and 100,000 lines in a
// 400 x 400 box, against the honest yardstick doing the same work on the same page: a paragraph
// that holds only the lines the box shows (and a few more, so that it scrolls too), stepped the
// same way. Target: a step at most 2 ms at 2,000 and at 100,000 lines. The first paint, which
// lays the text out once, is before the measured steps ("layout_ms").
// LVX_SCROLL_STEPS sets the steps per repetition (callgrind: instructions per step are the
// difference of two runs with different counts divided by the difference; each case runs one
// unmeasured round first, so divide by twice the difference).
// On a shared machine compare processor times of an interleaved run:
//   --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/object_scene.h"
#include "core/project/ProjectData.h"
#include "tests/support/LuaTestEngine.h"

namespace {

long Steps() {
  const char* text = std::getenv("LVX_SCROLL_STEPS");
  return text != nullptr ? std::strtol(text, nullptr, 10) : 200;
}

std::string Lines(int n) {
  std::string s;
  s.reserve(static_cast<std::size_t>(n) * 40);
  for (int i = 0; i < n; ++i) s += "Line " + std::to_string(i) + " of a long paragraph, scrolled\n";
  return s;
}

// A shown page with one paragraph "P" of `lines` lines.
struct Scene {
  std::unique_ptr<CRuntimeDoc> doc;
  std::unique_ptr<CMainFrame> frame;
  CLumivexParagraphObject* paragraph = nullptr;
  int paints = 0;
  double layoutMs = 0;

  explicit Scene(int lines) {
    ui::Application::Ensure();
    auto project = std::make_unique<CProjectData>();
    project->m_info.m_pageWidth = 800;
    project->m_info.m_pageHeight = 600;
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "Page1";
    auto p = std::make_unique<CLumivexParagraphObject>();
    p->SetName("P");
    p->m_text = Lines(lines);
    p->m_scrollStyle = 0;
    p->SetRect(lvx::base::Rect{20, 20, 420, 420});
    paragraph = p.get();
    page->AddObject(std::move(p));
    project->m_pages.push_back(std::move(page));
    doc = std::make_unique<CRuntimeDoc>(lvx::test::TestServices());
    if (!doc->OpenProject(std::move(project))) return;
    const double before = lvx::bench::ProcessCpuMs();
    frame = lvx::bench::ShowProject(*doc);
    layoutMs = lvx::bench::ProcessCpuMs() - before;
    frame->GetView()->SetPaintedCallback([this] { ++paints; });
  }
  bool Ready() const { return frame && frame->HasViewPainted() && paragraph->m_v.max > 0; }
  // One step: the script sets the position, then the loop turns until the view has painted.
  bool Step(int pos) {
    const int before = paints;
    if (doc->RunScript("Paragraph.SetScrollPos('P', " + std::to_string(pos) + ")", "Page1 -> On Show", "") != 0)
      return false;
    for (int i = 0; i < 1000 && paints == before; ++i) ui::Application::Get()->PumpMessages();
    return paints != before;
  }
};

Scene& SceneOf(int lines) {
  static std::vector<std::pair<int, std::unique_ptr<Scene>>> scenes;
  for (auto& [n, s] : scenes)
    if (n == lines) return *s;
  scenes.emplace_back(lines, std::make_unique<Scene>(lines));
  return *scenes.back().second;
}

// Steps back and forth over `span` positions from the middle of the range.
void RunSteps(benchmark::State& state, int lines, int span) {
  Scene& s = SceneOf(lines);
  if (!s.Ready()) {
    state.SkipWithError("no shown paragraph with a bar");
    return;
  }
  const long steps = Steps();
  const int middle = std::max(0, (s.paragraph->m_v.max - s.paragraph->m_v.page) / 2 - span / 2);
  auto round = [&] {
    for (long i = 0; i < steps; ++i)
      if (!s.Step(middle + static_cast<int>(i % span))) return false;
    return true;
  };
  if (!round()) state.SkipWithError("a step was not painted");
  for (auto _ : state)
    if (!round()) state.SkipWithError("a step was not painted");
  state.counters["ms/step"] = benchmark::Counter(static_cast<double>(steps) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["layout_ms"] = s.layoutMs;
}

double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

void BM_Scroll_2000Lines(benchmark::State& s) { RunSteps(s, 2000, 7); }
void BM_Scroll_100000Lines(benchmark::State& s) { RunSteps(s, 100000, 7); }
// The yardstick: the lines the box shows (about 26 in its 392-pixel text area) and 8 more.
void BM_Yardstick_ShownLinesOnly(benchmark::State& s) { RunSteps(s, 34, 7); }

BENCHMARK(BM_Scroll_2000Lines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_Scroll_100000Lines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_Yardstick_ShownLinesOnly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->ComputeStatistics("min", Least);

}  // namespace

BENCHMARK_MAIN();
