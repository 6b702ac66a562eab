// A CPU-bound script (loops, table and string work, calls of a cheap action) and a loop that
// calls nothing, through the document's script road with the engine's hooks and the calling
// conventions, against the same scripts in a plain Lua 5.3 state. Trace mode is off. Then what
// the engine's waits and reports cost: "Application.Sleep" over the window layer (its processor
// time against its duration) and the report of a recursion without end (the traceback of a
// stack of some hundred thousand levels).
#include <benchmark/benchmark.h>

#include <string>

#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "platform/ui/app/application.h"
#include "tests/support/LuaTestEngine.h"

namespace {

const std::string kScript = R"(local t = {}
local s = 0
for i = 1, 20000 do
  t[#t + 1] = i * 2
  local str = "item" .. (i % 100)
  s = s + #str + TextLength(str)
  if i % 1000 == 0 then
    t = {}
  end
end
local parts = {}
for i = 1, 2000 do
  parts[#parts + 1] = string.format("%d:%s", i, string.rep("x", i % 5))
end
local joined = table.concat(parts, ",")
local words = 0
for w in joined:gmatch("[^,]+") do
  words = words + 1
end
result = s + #joined + words
)";

// A cheap action as the libraries write them.
int TextLength(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  std::string text = LuaCheckString(L, 1);
  SetScriptLastError(L, 0);
  lua_pushinteger(L, static_cast<lua_Integer>(text.size()));
  return 1;
}

// The same work without the conventions, for the plain state.
int PlainTextLength(lua_State* L) {
  size_t len = 0;
  luaL_checklstring(L, 1, &len);
  lua_pushinteger(L, static_cast<lua_Integer>(len));
  return 1;
}

void BM_EngineRunScript(benchmark::State& state) {
  CRuntimeDoc doc{lvx::test::TestServices()};
  lua_register(doc.GetLuaState(), "TextLength", TextLength);
  for (auto _ : state) {
    int status = doc.RunScript(kScript, "Page1 -> Button1 -> On Click", "local this=\"Button1\";");
    if (status != 0) state.SkipWithError("script failed");
  }
}
BENCHMARK(BM_EngineRunScript)->Unit(benchmark::kMillisecond);

void BM_PlainLuaState(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_register(L, "TextLength", PlainTextLength);
  std::string text = "local this=\"Button1\";--@@Page1 -> Button1 -> On Click\r\n" + kScript;
  for (auto _ : state) {
    if (luaL_loadbufferx(L, text.data(), text.size(), text.c_str(), nullptr) != LUA_OK ||
        lua_pcallk(L, 0, 0, 0, 0, nullptr) != LUA_OK) {
      state.SkipWithError("script failed");
      lua_settop(L, 0);
    }
  }
  lua_close(L);
}
BENCHMARK(BM_PlainLuaState)->Unit(benchmark::kMillisecond);

// A loop that calls nothing: what the engine's hooks cost plain Lua code.
const std::string kLoop = R"(local s = 0
for i = 1, 2000000 do
  s = s + i % 7
end
result = s
)";

void BM_EngineEmptyLoop(benchmark::State& state) {
  CRuntimeDoc doc{lvx::test::TestServices()};
  for (auto _ : state) {
    if (doc.RunScript(kLoop, "Page1 -> On Show", "local this=\"Page1\";") != 0) state.SkipWithError("script failed");
  }
}
BENCHMARK(BM_EngineEmptyLoop)->Unit(benchmark::kMillisecond);

void BM_PlainEmptyLoop(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  std::string text = "local this=\"Page1\";--@@Page1 -> On Show\r\n" + kLoop;
  for (auto _ : state) {
    if (luaL_loadbufferx(L, text.data(), text.size(), text.c_str(), nullptr) != LUA_OK ||
        lua_pcallk(L, 0, 0, 0, 0, nullptr) != LUA_OK) {
      state.SkipWithError("script failed");
      lua_settop(L, 0);
    }
  }
  lua_close(L);
}
BENCHMARK(BM_PlainEmptyLoop)->Unit(benchmark::kMillisecond);

// A sleep waits for messages instead of polling: its processor time ("CPU") is a small part of
// its duration ("Time", 100 ms).
void BM_ApplicationSleepWithWindowLayer(benchmark::State& state) {
  ui::Application::Ensure();
  lvx::test::LuaTestEngine lua;
  lua.Engine().Services().waitMessages = [](int ms) {
    return ui::Application::Get()->WaitMessagesNoInput(ms);
  };
  for (auto _ : state) {
    if (!lua.Eval("Application.Sleep(100)").ok) state.SkipWithError("sleep failed");
  }
}
BENCHMARK(BM_ApplicationSleepWithWindowLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The traceback lists the first and last levels only, so a stack overflow is reported at once
// rather than in the square of its depth.
void BM_RunawayRecursionReport(benchmark::State& state) {
  lvx::test::LuaTestEngine lua;
  for (auto _ : state) {
    lua.ClearOutput();
    if (lua.Run("function Down(n)\n  return 1 + Down(n + 1)\nend\nDown(1)", "Page1 -> On Show") == 0 ||
        lua.errors().size() != 1)
      state.SkipWithError("no report");
  }
}
BENCHMARK(BM_RunawayRecursionReport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
