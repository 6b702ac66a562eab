// Cheap actions called ten million times from a script, against a plain Lua C function called
// as often in the same run: "Math.Abs" against "math.abs" (and two of its kin: "Math.Floor",
// which computes as "Math.Abs" does, and "Math.Max", which calls the engine's function in its
// frame, against theirs), "String.Length" against "string.len",
// "Page.GetObjectType" against a bare C function that returns a number and "Label.SetText" on a
// hidden label against a bare C function that returns nothing. Each script runs through the
// document's script road with trace mode off. Target: at most 2.5 times the bare call.
// LVX_ACTION_CALLS sets the number of calls (for a run under callgrind: instructions per call
// are the difference of two runs with different counts, divided by twice the difference, as
// each loop runs twice; Lua seeds its string hashes per run, so take a few runs).
// On a shared machine, compare the "_min" rows of an interleaved run:
//   --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <memory>
#include <string>

#include "core/document/ProjectData.h"
#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "objects/windowless/LabelObject.h"
#include "objects/base/ObjectKinds.h"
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

// A document whose current page holds the hidden label "Label1".
std::unique_ptr<CRuntimeDoc> MakeDocument() {
  auto doc = std::make_unique<CRuntimeDoc>(lvx::test::TestServices());
  auto project = std::make_unique<CProjectData>();
  project->m_info.m_pageWidth = 200;
  project->m_info.m_pageHeight = 100;
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = "Page1";
  auto label = std::make_unique<CLumivexTextObject>();
  label->SetName("Label1");
  label->m_autoSize = 0;
  label->SetVisible(false);
  page->AddObject(std::move(label));
  project->m_pages.push_back(std::move(page));
  if (!doc->OpenProject(std::move(project))) return nullptr;
  doc->JumpToPage(0, true);
  lua_register(doc->GetLuaState(), "BareObjectType", BareObjectType);
  lua_register(doc->GetLuaState(), "BareNothing", BareNothing);
  lua_register(doc->GetLuaState(), "ConventionsOnly", ConventionsOnly);
  return doc;
}

// The loop runs `statement` (Lua, calling f) Calls() times, with f bound to `function`.
void RunLoop(benchmark::State& state, const std::string& function, const std::string& statement) {
  auto doc = MakeDocument();
  if (!doc) {
    state.SkipWithError("no document");
    return;
  }
  const long calls = Calls();
  const std::string script = "local f = " + function + "\nlocal n = 0\nfor i = 1, " + std::to_string(calls) +
                             " do " + statement + " end\nresult = n";
  // A run before the measured one: the first seconds of a busy loop run slower (clock ramp, caches).
  if (doc->RunScript(script, "Page1 -> On Show", "") != 0) state.SkipWithError("script failed");
  for (auto _ : state) {
    if (doc->RunScript(script, "Page1 -> On Show", "") != 0) state.SkipWithError("script failed");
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
