// Each "String" action on a text of 256 MiB against the plain Lua function closest to it, in
// the same run. Besides the time, the counters give the most memory the call held at once beyond
// what was in use before it ("extra_MiB": every allocation of the Lua state and of the program's
// C++ code is counted) next to the size of its result ("result_MiB"). Target: an action holds
// no more than its result and a fixed amount; Left, Right and Mid cost what they return.
// LVX_STRING_MIB sets the size of the text.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "core/document/RuntimeDoc.h"
#include "tests/support/LuaTestEngine.h"

// Bytes in use by C++ code and by the Lua state, and the most since the last reset.
static std::atomic<long long> g_inUse{0};
static std::atomic<long long> g_peak{0};

static void Count(long long bytes) {
  const long long now = g_inUse.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  long long peak = g_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  Count(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  Count(-static_cast<long long>(malloc_usable_size(p)));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

long TextMiB() {
  const char* text = std::getenv("LVX_STRING_MIB");
  return text != nullptr ? std::strtol(text, nullptr, 10) : 256;
}

// The Lua state's allocations, counted (Lua gives the old size of every block it frees or
// resizes).
void* CountingAlloc(void*, void* block, size_t oldSize, size_t newSize) {
  if (newSize == 0) {
    if (block != nullptr) Count(-static_cast<long long>(oldSize));
    std::free(block);
    return nullptr;
  }
  void* moved = std::realloc(block, newSize);
  if (moved != nullptr) Count(static_cast<long long>(newSize) - (block != nullptr ? static_cast<long long>(oldSize) : 0));
  return moved;
}

// One document for the whole run, with the texts as globals: S (mixed case ASCII with a few
// two-byte characters), P (S with blanks around it), Q (S with its last byte changed), PATH (a
// path of two long parts), T (a short text for Repeat).
lua_State* State() {
  static std::unique_ptr<CRuntimeDoc> doc = [] {
    auto d = std::make_unique<CRuntimeDoc>(lvx::test::TestServices());
    lua_setallocf(d->GetLuaState(), CountingAlloc, nullptr);
    const std::string setup = "local n = " + std::to_string(TextMiB()) +
                              " * 1024 * 1024\n"
                              "S = string.rep('abcdEFG\\195\\169', n // 9) .. string.rep('z', n % 9)\n"
                              "P = '   ' .. S .. '   '\n"
                              "Q = string.sub(S, 1, -2) .. 'y'\n"
                              "PATH = 'D:\\\\a\\\\' .. string.sub(S, 1, n // 2) .. '\\\\' .. string.sub(S, 1, n // 2)\n"
                              "T = 'abcdefgh'\n"
                              "REPEAT = n // 8\n"
                              // Everything made once per run (the engine's tables of its own
                              // functions, interned names) is made before the measured calls.
                              "String.Left('x', 1) String.Find('x', 'y') Math.Abs(1)\n"
                              "collectgarbage()";
    if (luaL_dostring(d->GetLuaState(), setup.c_str()) != LUA_OK) std::fprintf(stderr, "setup failed\n");
    return d;
  }();
  return doc->GetLuaState();
}

// Runs `expression` (Lua) once per iteration; the result is dropped and collected outside the
// measured time.
void Run(benchmark::State& state, const std::string& expression) {
  lua_State* L = State();
  const std::string chunk = "local r = " + expression + "\nreturn type(r) == 'string' and #r or 0";
  if (luaL_loadstring(L, chunk.c_str()) != LUA_OK) {
    state.SkipWithError(lua_tostring(L, -1));
    lua_pop(L, 1);
    return;
  }
  const int function = lua_gettop(L);
  lua_gc(L, LUA_GCCOLLECT, 0);
  const long long before = g_inUse.load();
  g_peak.store(before);
  double result = 0;
  for (auto _ : state) {
    lua_pushvalue(L, function);
    if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
    result = static_cast<double>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    state.PauseTiming();
    lua_gc(L, LUA_GCCOLLECT, 0);
    state.ResumeTiming();
  }
  state.counters["extra_MiB"] = static_cast<double>(g_peak.load() - before) / kMiB;
  state.counters["result_MiB"] = result / kMiB;
  lua_settop(L, function - 1);
}

struct Pair {
  const char* name;
  const char* action;
  const char* plain;
};

const Pair kPairs[] = {
    {"Left", "String.Left(S, 5)", "string.sub(S, 1, 5)"},
    {"Right", "String.Right(S, 5)", "string.sub(S, -5)"},
    {"Mid", "String.Mid(S, 1000, 5)", "string.sub(S, 1000, 1004)"},
    {"MidFromEnd", "String.Mid(S, -1000, 5)", "string.sub(S, -1000, -996)"},
    {"Length", "String.Length(S)", "utf8.len(S)"},
    {"Asc", "String.Asc(S)", "string.byte(S)"},
    {"Upper", "String.Upper(S)", "string.upper(S)"},
    {"Lower", "String.Lower(S)", "string.lower(S)"},
    {"Find", "String.Find(S, 'xyz')", "string.find(string.upper(S), 'XYZ', 1, true)"},
    {"FindCase", "String.Find(S, 'xyz', 1, true)", "string.find(S, 'xyz', 1, true)"},
    {"ReverseFind", "String.ReverseFind(S, 'xyz', true)", "string.find(string.reverse(S), 'zyx', 1, true)"},
    {"Replace", "String.Replace(S, 'EFG', '-')", "string.gsub(string.upper(S), 'EFG', '-')"},
    {"ReplaceCase", "String.Replace(S, 'EFG', '-', true)", "string.gsub(S, 'EFG', '-')"},
    {"Repeat", "String.Repeat(T, REPEAT)", "string.rep(T, REPEAT)"},
    {"Concat", "String.Concat(S, 'x')", "S .. 'x'"},
    {"Compare", "String.Compare(S, Q)", "S < Q"},
    {"CompareNoCase", "String.CompareNoCase(S, Q)", "string.upper(S) < string.upper(Q)"},
    {"CompareFileVersions", "String.CompareFileVersions(S, Q)", "S == Q"},
    {"TrimLeft", "String.TrimLeft(P)", "string.match(P, '^%s*(.*)')"},
    {"TrimRight", "String.TrimRight(P)", "string.match(P, '^(.-)%s*$')"},
    {"ToNumber", "String.ToNumber(S)", "tonumber(S)"},
    {"SplitPath", "String.SplitPath(S)", "string.find(S, '[\\\\/][^\\\\/]*$')"},
    {"MakePath", "String.MakePath({Folder = S})", "table.concat({S})"},
    {"AbbreviateFilePath", "String.AbbreviateFilePath('D:\\\\x\\\\' .. T .. '\\\\' .. T, 10)", "string.len(S)"},
    {"AbbreviateLongPath", "String.AbbreviateFilePath(PATH, 10)", "string.sub(PATH, 5)"},
};

const bool kRegistered = [] {
  for (const Pair& pair : kPairs) {
    for (bool action : {true, false}) {
      const std::string expression = action ? pair.action : pair.plain;
      benchmark::RegisterBenchmark((std::string(action ? "String/" : "Plain/") + pair.name).c_str(),
                                   [expression](benchmark::State& s) { Run(s, expression); })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(2);
    }
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
