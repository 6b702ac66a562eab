// Cheap actions called ten million times from a script, against a plain Lua C function called
// as often in the same run: "Math.Abs" against "math.abs", "String.Length" against "string.len"
// and "Page.GetObjectType" against a bare C function that returns a number. Each script runs
// through the document's script road with trace mode off. Target: at most three times the
// bare call.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/ProjectData.h"
#include "core/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "objects/ObjectKinds.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/PlainTestObject.h"

namespace {

constexpr int kCalls = 10'000'000;

// The yardstick for the object action: a C function as bare as "math.abs".
int BareObjectType(lua_State* L) {
  lua_pushinteger(L, 1);
  return 1;
}

// The least an action does: the last-error conventions around a bare result.
int ConventionsOnly(lua_State* L) {
  ResetScriptLastError(L);
  SetScriptLastError(L, 0);
  lua_pushinteger(L, 1);
  return 1;
}

// A document whose current page holds the label "Label1".
std::unique_ptr<CRuntimeDoc> MakeDocument() {
  auto doc = std::make_unique<CRuntimeDoc>(lvx::test::TestServices());
  auto project = std::make_unique<CProjectData>();
  project->m_info.m_pageWidth = 200;
  project->m_info.m_pageHeight = 100;
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = "Page1";
  auto label = std::make_unique<lvx::test::CPlainTestObject>(kKindLabel, "Label1");
  label->SetVisible(false);
  page->AddObject(std::move(label));
  project->m_pages.push_back(std::move(page));
  if (!doc->OpenProject(std::move(project))) return nullptr;
  doc->JumpToPage(0, true);
  lua_register(doc->GetLuaState(), "BareObjectType", BareObjectType);
  lua_register(doc->GetLuaState(), "ConventionsOnly", ConventionsOnly);
  return doc;
}

// The loop calls `call` (a Lua expression of f) kCalls times, with f bound to `function`.
void RunLoop(benchmark::State& state, const std::string& function, const std::string& call) {
  auto doc = MakeDocument();
  if (!doc) {
    state.SkipWithError("no document");
    return;
  }
  const std::string script = "local f = " + function + "\nlocal n = 0\nfor i = 1, " + std::to_string(kCalls) +
                             " do n = n + " + call + " end\nresult = n";
  // A run before the measured one: the first seconds of a busy loop run slower (clock ramp, caches).
  if (doc->RunScript(script, "Page1 -> On Show", "") != 0) state.SkipWithError("script failed");
  for (auto _ : state) {
    if (doc->RunScript(script, "Page1 -> On Show", "") != 0) state.SkipWithError("script failed");
  }
  state.counters["ns/call"] = benchmark::Counter(static_cast<double>(kCalls) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Action_MathAbs(benchmark::State& s) { RunLoop(s, "Math.Abs", "f(-1.5)"); }
void BM_Bare_math_abs(benchmark::State& s) { RunLoop(s, "math.abs", "f(-1.5)"); }
void BM_Action_StringLength(benchmark::State& s) { RunLoop(s, "String.Length", "f('a cheap text')"); }
void BM_Bare_string_len(benchmark::State& s) { RunLoop(s, "string.len", "f('a cheap text')"); }
void BM_Action_PageGetObjectType(benchmark::State& s) { RunLoop(s, "Page.GetObjectType", "f('Label1')"); }
void BM_Bare_ObjectType(benchmark::State& s) { RunLoop(s, "BareObjectType", "f('Label1')"); }
void BM_ConventionsOnly(benchmark::State& s) { RunLoop(s, "ConventionsOnly", "f('Label1')"); }

BENCHMARK(BM_Action_MathAbs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Bare_math_abs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Action_StringLength)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Bare_string_len)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Action_PageGetObjectType)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Bare_ObjectType)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ConventionsOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
