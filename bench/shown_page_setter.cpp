// "Label.SetText" on a page the main window shows (offscreen), ten million times from a script,
// against a bare Lua C function given the same arguments in the same run. Target: at most 2.2
// times the bare call. Cases: a shown label whose text changes every call (each call
// invalidates its rectangle; the invalidations are gathered and painted once, after the script),
// a shown label set to the text it shows (nothing to invalidate) and a hidden label (nothing
// visible changes). After each case the benchmark checks that the loop's invalidations ended in
// one paint of the label's rectangle, not one per call.
// LVX_ACTION_CALLS sets the number of calls (callgrind: instructions per call are the difference
// of two runs with different counts, divided by twice the difference, as each loop runs twice).
// On a shared machine compare the "_min" rows of an interleaved run:
//   --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/object_scene.h"
#include "core/project/ProjectData.h"
#include "core/document/RuntimeDoc.h"
#include "core/frame/MainFrame.h"
#include "core/view/RuntimeView.h"
#include "objects/windowless/LabelObject.h"
#include "platform/ui/app/application.h"
#include "tests/support/LuaTestEngine.h"

namespace {

long Calls() {
  const char* text = std::getenv("LVX_ACTION_CALLS");
  return text != nullptr ? std::strtol(text, nullptr, 10) : 10'000'000;
}

int BareNothing(lua_State*) { return 0; }

std::unique_ptr<CLumivexTextObject> MakeLabel(const char* name, int top, bool visible) {
  auto label = std::make_unique<CLumivexTextObject>();
  label->SetName(name);
  label->m_autoSize = 0;
  label->m_text = "a text";
  label->SetRect(lvx::base::Rect{20, top, 220, top + 30});
  label->SetLayoutRect(label->GetRect());
  label->SetVisible(visible);
  return label;
}

// A shown page with the visible label "Shown" and the hidden label "Hidden".
struct Scene {
  std::unique_ptr<CRuntimeDoc> doc;
  std::unique_ptr<CMainFrame> frame;
  int paints = 0;

  Scene() {
    ui::Application::Ensure();
    auto project = std::make_unique<CProjectData>();
    project->m_info.m_pageWidth = 400;
    project->m_info.m_pageHeight = 300;
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "Page1";
    page->AddObject(MakeLabel("Shown", 20, true));
    page->AddObject(MakeLabel("Hidden", 80, false));
    project->m_pages.push_back(std::move(page));
    doc = std::make_unique<CRuntimeDoc>(lvx::test::TestServices());
    if (!doc->OpenProject(std::move(project))) return;
    frame = lvx::bench::ShowProject(*doc);
    frame->GetView()->SetPaintedCallback([this] { ++paints; });
    lua_register(doc->GetLuaState(), "BareNothing", BareNothing);
  }
  bool Ready() const { return frame && frame->HasViewPainted(); }
  // Runs the loop's turns until nothing waits to be painted.
  void Settle() {
    for (int i = 0; i < 20; ++i) ui::Application::Get()->PumpMessages();
  }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

void RunLoop(benchmark::State& state, const std::string& function, const std::string& statement) {
  Scene& s = TheScene();
  if (!s.Ready()) {
    state.SkipWithError("no shown page");
    return;
  }
  const long calls = Calls();
  const std::string script = "local f = " + function + "\nlocal texts = {[0] = 'a text', [1] = 'b text'}\nfor i = 1, " +
                             std::to_string(calls) + " do " + statement + " end\nLabel.SetText('Shown', 'a text')";
  s.Settle();
  if (s.doc->RunScript(script, "Page1 -> On Show", "") != 0) state.SkipWithError("script failed");
  s.Settle();
  int paintsPerRun = 0;
  for (auto _ : state) {
    const int before = s.paints;
    if (s.doc->RunScript(script, "Page1 -> On Show", "") != 0) state.SkipWithError("script failed");
    state.PauseTiming();
    s.Settle();
    paintsPerRun = s.paints - before;
    state.ResumeTiming();
  }
  state.counters["ns/call"] = benchmark::Counter(static_cast<double>(calls) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The loop's invalidations (and the last call's) come to at most one paint of the view.
  state.counters["paints/run"] = paintsPerRun;
  if (paintsPerRun > 1) state.SkipWithError("the invalidations were painted more than once");
}

double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

void BM_SetText_ShownChanging(benchmark::State& s) { RunLoop(s, "Label.SetText", "f('Shown', texts[i & 1])"); }
void BM_SetText_ShownSame(benchmark::State& s) { RunLoop(s, "Label.SetText", "f('Shown', 'a text')"); }
void BM_SetText_Hidden(benchmark::State& s) { RunLoop(s, "Label.SetText", "f('Hidden', texts[i & 1])"); }
void BM_Bare_Changing(benchmark::State& s) { RunLoop(s, "BareNothing", "f('Shown', texts[i & 1])"); }
void BM_Bare_Same(benchmark::State& s) { RunLoop(s, "BareNothing", "f('Shown', 'a text')"); }

BENCHMARK(BM_SetText_ShownChanging)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_SetText_ShownSame)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_SetText_Hidden)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_Bare_Changing)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_Bare_Same)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);

}  // namespace

BENCHMARK_MAIN();
