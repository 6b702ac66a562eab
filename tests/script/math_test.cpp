// The "Math" and "Table" libraries through the engine.
#include <string>
#include <utility>
#include <vector>

#include "tests/script/script_cases.h"

using lvx::test::LuaTestEngine;
using lvx::test::ScriptCase;

TEST(MathLibrary, Actions) {
  LuaTestEngine lua;
  const ScriptCase cases[] = {
      {"Math.Floor(2.7)", "2.0", 0},
      {"Math.Floor(-0.5)", "-1.0", 0},
      {"Math.Abs(-7)", "7.0", 0},
      {"Math.Abs(math.mininteger) < 0", "true", 0},  // the engine's own wrap-around
      {"Math.Max(-3, -9)", "-3.0", 0},
      {"Math.Atan(1) * 4", "3.1415926535898", 0},
      // With a call hook set, the hook sees the engine's function called (the action, then
      // math.abs, then the hook's removal).
      {"(function() local n = 0; debug.sethook(function() n = n + 1 end, 'c'); local v = Math.Abs(-2); "
       "debug.sethook(); return v .. ' ' .. n end)()",
       "2.0 3", 0},
      {"Math.Abs('-3')", "3.0", 0},
      {"Math.Abs('abc')", "0.0", 2901},
      {"Math.Acos('abc')", "0.0", 2901},  // counts as 0 for the range test, then fails
      {"Math.Acos(1.5)", "0.0", 3300},
      {"Math.Asin(-2)", "0.0", 3300},
      {"Math.Acos(1)", "0.0", 0},
      {"Math.Max(3, 9, 20)", "9.0", 0},  // only two arguments are passed
      {"Math.Min(3, 9)", "3.0", 0},
      {"Math.Pow(2, 10)", "1024.0", 0},
      {"Math.Sqrt(-1) ~= Math.Sqrt(-1)", "true", 0},  // NaN, no error
      {"Math.Mod(7, 3)", "1.0", 0},
      {"Math.Mod(-7, 3)", "-1.0", 0},
      {"Math.Round(2.5)", "3.0", 0},
      {"Math.Round(-2.5)", "-2.0", 0},
      {"Math.Round(1.2345, 2)", "1.23", 0},
      {"Math.Round(1250, -2)", "1300.0", 0},
      {"Math.Round(1234.5678, -2)", "1200.0", 0},
      {"Math.RGBToNumber(255, 0, 0)", "255", 0},
      {"Math.RGBToNumber(0, 0, 255)", "16711680", 0},
      {"Math.RGBToNumber(256, 0, 0)", "0", 0},
      {"Math.RGBToNumber(-1, 0, 0)", "255", 0},
      {"Math.HexColorToNumber('FF0000')", "255", 0},
      {"Math.HexColorToNumber('0000FF')", "16711680", 0},
      {"Math.HexColorToNumber('#FF0000')", "0", 0},
      {"Math.HexColorToNumber('0x00FF00')", "65280", 0},
      {"Math.HexToNumber('ff')", "255", 0},
      {"Math.HexToNumber('FFFFFFFF')", "4294967295", 0},
      {"Math.HexToNumber('123456789A')", "4294967295", 0},
      {"Math.HexToNumber('-1')", "4294967295", 0},
      {"Math.HexToNumber('xyz')", "0", 0},
      {"Math.Frexp(8).Mantissa", "0.5", 0},
      {"Math.Frexp(8).Exponent", "4.0", 0},
      {"Math.Frexp('abc')", "nil", 2901},
      {"(function() math.floor = nil; return Math.Floor(1) end)()", "0.0", 2900},
      // The engine's own function under another name keeps its own argument rules.
      {"(function() math.abs = string.len; return Math.Abs(-12.5) end)()", "5.0", 0},
      {"(function() math.sin = function() error('no') end; return Math.Sin(1) end)()", "0.0", 2901},
  };
  lvx::test::RunScriptCases(lua, cases);
}

// Every way a script can put another function where "Math.Abs" looks for math.abs takes effect
// at the next call, after calls that found the engine's own.
TEST(MathLibrary, AReplacedEngineFunctionIsCalledHoweverItWasReplaced) {
  struct Case {
    const char* replace;
    const char* result;  // of Math.Abs(-2) afterwards
  };
  const Case cases[] = {
      {"math.abs = function() return 11 end", "11.0"},
      {"rawset(math, 'abs', function() return 12 end)", "12.0"},
      {"math = {abs = function() return 13 end}", "13.0"},
      {"rawset(_G, 'math', {abs = function() return 14 end})", "14.0"},
      {"math.abs = nil; setmetatable(math, {__index = function() return function() return 15 end end})", "15.0"},
      {"math = nil; setmetatable(_G, {__index = function(_, k) return {abs = function() return 16 end} end})",
       "16.0"},
      {"math = nil; debug.setmetatable(_G, {__index = {math = {abs = function() return 17 end}}})", "17.0"},
      {"local own = math.abs; math.abs = function() return 18 end; Math.Abs(1); math.abs = own", "2.0"},
  };
  for (const Case& c : cases) {
    LuaTestEngine lua;
    const auto r = lua.Eval(std::string("local before = Math.Abs(-3) + Math.Abs(-4)\n") + c.replace +
                            "\nreturn Math.Abs(-2), before");
    ASSERT_TRUE(r.ok) << c.replace << ": " << r.error;
    EXPECT_EQ(r.values, (std::vector<std::string>{c.result, "7.0"})) << c.replace;
  }
}

// While the engine's "math" functions stand, most actions compute what the engine's function
// would return; wrapped by a script (so that the actions call them) they must give the same
// results, number types and codes. The arguments cover integers and floats at the ends of their
// ranges, signed zeros, infinities, NaN of both signs, numeric and other texts, and other types.
TEST(MathLibrary, ComputedResultsAreThoseOfTheEnginesFunctions) {
  const char* const calls = R"(
local values = {0, -0.0, 1, -1, 0.5, -0.5, 2.5, -2.5, 3.7, -3.7, 1e308, -1e308, 1e-310, 1/0, -1/0, 0/0, -(0/0),
                math.maxinteger, math.mininteger, 9007199254740993, 2^63, -2^63, math.pi,
                '-3', ' 0x10 ', '1e2', '-0.0', '-9223372036854775808', 'abc', '', true, {}}
local pairsOf = {0, -0.0, 1, -1, 2, 0.5, -2.5, 1/0, -1/0, 0/0, math.maxinteger, math.mininteger, 2^53,
                 9007199254740993, '10', '9', 'x'}
local function shown(v)
  if type(v) == 'number' then return math.type(v) .. ' ' .. string.format('%a', v) end
  return type(v) .. ' ' .. tostring(type(v) == 'string' and string.format('%q', v) or '')
end
local out = {}
local function record(name, ...)
  local ok, v = pcall(Math[name], ...)
  local args = {}
  for i = 1, select('#', ...) do args[i] = shown((select(i, ...))) end
  out[#out + 1] = name .. '(' .. table.concat(args, ', ') .. ') -> ' .. (ok and shown(v) or 'error') ..
                  ' #' .. Application.GetLastError()
end
for _, name in ipairs({'Abs', 'Acos', 'Asin', 'Atan', 'Ceil', 'Cos', 'Deg', 'Exp', 'Floor', 'Log', 'Log10', 'Rad',
                       'Sin', 'Sqrt', 'Tan'}) do
  for _, v in ipairs(values) do record(name, v) end
  record(name, nil)
end
for _, name in ipairs({'Atan2', 'Pow', 'Max', 'Min', 'Ldexp', 'Mod'}) do
  for _, a in ipairs(pairsOf) do
    for _, b in ipairs(pairsOf) do record(name, a, b) end
  end
end
return table.concat(out, '\n')
)";
  LuaTestEngine lua;
  const auto own = lua.Eval(calls);
  ASSERT_TRUE(own.ok) << own.error;
  ASSERT_TRUE(lua.Eval("for _, name in ipairs({'abs', 'acos', 'asin', 'atan', 'ceil', 'cos', 'deg', 'exp', 'floor',\n"
                       "    'log', 'log10', 'rad', 'sin', 'sqrt', 'tan', 'atan2', 'pow', 'max', 'min', 'ldexp',\n"
                       "    'fmod'}) do\n"
                       "  local f = math[name]\n"
                       "  math[name] = function(...) return f(...) end\n"
                       "end")
                  .ok);
  const auto called = lua.Eval(calls);
  ASSERT_TRUE(called.ok) << called.error;
  std::vector<std::string> a, b;
  for (auto [text, lines] : {std::pair{&own[0], &a}, std::pair{&called[0], &b}}) {
    size_t start = 0;
    for (size_t end; (end = text->find('\n', start)) != std::string::npos; start = end + 1)
      lines->push_back(text->substr(start, end - start));
    lines->push_back(text->substr(start));
  }
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
}

// Script code that an action runs may replace the last-error functions before the action
// stores its code: the replacement gets it.
TEST(MathLibrary, ALastErrorFunctionReplacedWhileTheActionRunsGetsTheCode) {
  LuaTestEngine lua;
  auto r = lua.Eval(
      "local seen = {}\n"
      "math.abs = function(x)\n"
      "  Application.SetLastError = function(c) seen[#seen + 1] = c end\n"
      "  return 7\n"
      "end\n"
      "local v = Math.Abs(-1)\n"
      "local w = Math.Abs('x')\n"
      "return v, w, table.concat(seen, ',')");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"7.0", "7.0", "0,0"}));
}

TEST(MathLibrary, RandomSeeding) {
  LuaTestEngine lua;
  // After RandomSeed the sequence depends on the seed alone.
  auto a = lua.Eval("Math.RandomSeed(42) return Math.Random(1, 1000), Math.Random(1, 1000), Math.Random()");
  auto b = lua.Eval("Math.RandomSeed(42) return Math.Random(1, 1000), Math.Random(1, 1000), Math.Random()");
  ASSERT_TRUE(a.ok && b.ok) << a.error << b.error;
  EXPECT_EQ(a.values, b.values);
  auto c = lua.Eval("local v = Math.Random(5) return v >= 1 and v <= 5 and v == math.floor(v), "
                    "Math.Random(nil, 3) <= 3, Math.Random(3, 1), Application.GetLastError()");
  ASSERT_TRUE(c.ok) << c.error;
  EXPECT_EQ(c.values, (std::vector<std::string>{"true", "true", "0.0", "2901"}));
  // A fresh run seeds from the clock once and drops that draw: a script-side generator sees
  // two draws for the first Random.
  LuaTestEngine fresh;
  auto d = fresh.Eval("local n = 0 local r = math.random math.random = function(...) n = n + 1 return r(...) end "
                      "Math.Random() Math.Random() return n");
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d[0], "3");
}

TEST(TableLibrary, Actions) {
  LuaTestEngine lua;
  const ScriptCase cases[] = {
      {"Table.Count({})", "0", 0},
      {"Table.Count({'a', 'b', x = 1})", "3", 0},
      {"(function() local t = {'a','b'} Table.Insert(t, 1, 'z') return table.concat(t, ',') end)()", "z,a,b", 0},
      {"(function() local t = {'a','b'} Table.Insert(t, 4, 'z') return table.concat(t, ',') end)()", "a,b", 2901},
      {"Table.Concat({'a','b','c'}, ', ')", "a, b, c", 0},
      {"Table.Concat({'a','b','c'}, ', ', 2)", "b, c", 0},
      {"Table.Concat({'a','b','c'}, ', ', 2, 2)", "b", 0},
      {"Table.Concat({'a','b','c'}, ', ', 1, -1)", "a, b, c", 0},
      {"Table.Concat({'a','b','c'}, ', ', nil)", "", 2901},
      {"Table.Concat({'a', {}}, ',')", "", 2901},
      {"Table.Concat({1, 2}, 0)", "102", 0},
      {"(function() local t = {3,1,2} Table.Sort(t) return table.concat(t, ',') end)()", "1,2,3", 0},
      {"(function() local t = {3,1,2} Table.Sort(t, function(a, b) return a > b end) return table.concat(t) end)()",
       "321", 0},
      {"(function() local t = {3,1,2} Table.Sort(t, 'x') return table.concat(t) end)()", "123", 0},
      {"(function() local t = {1,'a'} Table.Sort(t) return #t end)()", "2", 2901},
      {"(function() local t = {'a','b','c'} local v = Table.Remove(t, 2) return v .. table.concat(t) end)()", "bac",
       0},
      {"Table.Remove({'a'}, 5)", "nil", 2901},
      {"select('#', Table.Insert({}, 1, 1))", "0", 0},
      {"select('#', Table.Sort({}))", "0", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
  EXPECT_FALSE(lua.Eval("return Table.Count('x')").ok);
  EXPECT_FALSE(lua.Eval("return Table.Concat({}, nil)").ok);
}
