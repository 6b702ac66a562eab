// Cheap actions called ten million times from a script on a page the main window shows
// (offscreen), against a plain Lua C function called as often, the same way, from the same script
// on the same page, in the same run: "Math.Abs" against "math.abs" (and two of its kin:
// "Math.Floor", which computes as "Math.Abs" does, and "Math.Max", which calls the engine's
// function in its frame, against theirs), "String.Length" against "string.len",
// "Page.GetObjectType" against a bare C function that returns a number and "Label.SetText" on a
// hidden label against a bare C function that returns nothing. Each script runs through the
// document's script road with trace mode off. Target: at most 2.2 times the bare call, by
// instructions and by time.
// LVX_ACTION_CALLS sets the number of calls (for a run under callgrind: instructions per call
// are the difference of two runs with different counts, divided by twice the difference, as
// each loop runs twice; Lua seeds its string hashes per run, so take a few runs;
// scripts/bench-instructions.sh does this).
// On a shared machine, compare the "_min" rows of an interleaved run:
//   --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <memory>
#include <string>

#include "bench/object_scene.h"
#include "core/project/ProjectData.h"
#include "engine/ScriptConventions.h"
#include "tests/support/LuaTestEngine.h"

namespace {

long Calls() {
  const char* text = std::getenv("LVX_ACTION_CALLS");
  return text != nullptr ? std::strtol(text, nullptr, 10) : 10'000'000;
}

// The yardsticks for the object actions: C functions as bare as "math.abs".
int BareObjectType(lua_State* L) {
  lua_pushinteger(L, 1);
  return 1;
}
int BareNothing(lua_State*) { return 0; }

// The least an action does: the last-error conventions around a bare result.
int ConventionsOnly(lua_State* L) {
  ResetScriptLastError(L);
  SetScriptLastError(L, 0);
  lua_pushinteger(L, 1);
  return 1;
}

// A page the main window shows, whose objects include the hidden label "Label1".
struct Scene {
  std::unique_ptr<CRuntimeDoc> doc;
  std::unique_ptr<CMainFrame> frame;

  Scene() {
    ui::Application::Ensure();
    auto project = std::make_unique<CProjectData>();
    project->m_info.m_pageWidth = 400;
    project->m_info.m_pageHeight = 300;
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "Page1";
    auto label = std::make_unique<CLumivexTextObject>();
    label->SetName("Label1");
    label->m_autoSize = 0;
    label->SetVisible(false);
    page->AddObject(std::move(label));
    project->m_pages.push_back(std::move(page));
    doc = std::make_unique<CRuntimeDoc>(lvx::test::TestServices());
    if (!doc->OpenProject(std::move(project))) return;
    frame = lvx::bench::ShowProject(*doc);
    lua_register(doc->GetLuaState(), "BareObjectType", BareObjectType);
    lua_register(doc->GetLuaState(), "BareNothing", BareNothing);
    lua_register(doc->GetLuaState(), "ConventionsOnly", ConventionsOnly);
  }
  bool Ready() const { return frame && frame->HasViewPainted(); }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

// The loop runs `statement` (Lua, calling f) Calls() times, with f bound to `function`.
void RunLoop(benchmark::State& state, const std::string& function, const std::string& statement) {
  Scene& s = TheScene();
  if (!s.Ready()) {
    state.SkipWithError("no shown page");
    return;
  }
  const long calls = Calls();
  const std::string script = "local f = " + function + "\nlocal n = 0\nfor i = 1, " + std::to_string(calls) +
                             " do " + statement + " end\nresult = n";
  // A run before the measured one: the first seconds of a busy loop run slower (clock ramp, caches).
  if (s.doc->RunScript(script, "Page1 -> On Show", "") != 0) state.SkipWithError("script failed");
  for (auto _ : state) {
    if (s.doc->RunScript(script, "Page1 -> On Show", "") != 0) state.SkipWithError("script failed");
  }
  state.counters["ns/call"] = benchmark::Counter(static_cast<double>(calls) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The least time of the repetitions: what another program's load on the machine added least to.
double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

void BM_Action_MathAbs(benchmark::State& s) { RunLoop(s, "Math.Abs", "n = n + f(-1.5)"); }
void BM_Bare_math_abs(benchmark::State& s) { RunLoop(s, "math.abs", "n = n + f(-1.5)"); }
void BM_Action_MathFloor(benchmark::State& s) { RunLoop(s, "Math.Floor", "n = n + f(-1.5)"); }
void BM_Bare_math_floor(benchmark::State& s) { RunLoop(s, "math.floor", "n = n + f(-1.5)"); }
void BM_Action_MathMax(benchmark::State& s) { RunLoop(s, "Math.Max", "n = n + f(-1.5, 2.5)"); }
void BM_Bare_math_max(benchmark::State& s) { RunLoop(s, "math.max", "n = n + f(-1.5, 2.5)"); }
void BM_Action_StringLength(benchmark::State& s) { RunLoop(s, "String.Length", "n = n + f('a cheap text')"); }
void BM_Bare_string_len(benchmark::State& s) { RunLoop(s, "string.len", "n = n + f('a cheap text')"); }
void BM_Action_PageGetObjectType(benchmark::State& s) { RunLoop(s, "Page.GetObjectType", "n = n + f('Label1')"); }
void BM_Bare_ObjectType(benchmark::State& s) { RunLoop(s, "BareObjectType", "n = n + f('Label1')"); }
void BM_Action_LabelSetText(benchmark::State& s) { RunLoop(s, "Label.SetText", "f('Label1', 'a text')"); }
void BM_Bare_Nothing(benchmark::State& s) { RunLoop(s, "BareNothing", "f('Label1', 'a text')"); }
void BM_ConventionsOnly(benchmark::State& s) { RunLoop(s, "ConventionsOnly", "n = n + f('Label1')"); }

BENCHMARK(BM_Action_MathAbs)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_Bare_math_abs)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_Action_MathFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_Bare_math_floor)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_Action_MathMax)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_Bare_math_max)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_Action_StringLength)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_Bare_string_len)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_Action_PageGetObjectType)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_Bare_ObjectType)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_Action_LabelSetText)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_Bare_Nothing)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_ConventionsOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", Least);

}  // namespace

BENCHMARK_MAIN();
