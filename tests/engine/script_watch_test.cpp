// The engine's standard functions and its watched tables: what plain Lua gives, a script gets
// (messages included), and a replaced last-error function is called however it was replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ScriptConventions.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ScriptCases.h"

namespace {

using lvx::test::LuaResult;
using lvx::test::LuaTestEngine;

// What `code`, loaded as the chunk "chunk", gives under pcall: "true|<values>" or
// "false|<message>", each value as tostring writes it.
std::string Outcome(lua_State* L, const std::string& code) {
  const int top = lua_gettop(L);
  static const char* const kDriver =
      "local t = table.pack(pcall(load(..., '=chunk')))\n"
      "for i = 1, t.n do t[i] = tostring(t[i]) end\n"
      "return table.concat(t, '|', 1, t.n)";
  std::string text;
  if (luaL_loadstring(L, kDriver) == LUA_OK) {
    lua_pushlstring(L, code.data(), code.size());
    if (lua_pcall(L, 1, 1, 0) == LUA_OK || lua_isstring(L, -1)) text = lua_tostring(L, -1);
  } else {
    text = "driver failed";
  }
  lua_settop(L, top);
  return text;
}

// Every standard function the engine has its own version of, called well and badly: the
// engine's state gives what a plain Lua 5.3 state gives, and the messages are the ones the
// lua5.3 interpreter prints (where given).
TEST(StandardFunctions, GiveWhatPlainLuaGivesMessagesIncluded) {
  struct Case {
    const char* code;
    const char* lua53;  // the interpreter's outcome; null where the plain state alone decides
  } cases[] = {
      {"setmetatable(1, {})", "false|chunk:1: bad argument #1 to 'setmetatable' (table expected, got number)"},
      {"setmetatable({}, 1)", "false|chunk:1: bad argument #2 to 'setmetatable' (nil or table expected)"},
      {"setmetatable()", "false|chunk:1: bad argument #1 to 'setmetatable' (table expected, got no value)"},
      {"setmetatable(setmetatable({}, {__metatable = 1}), {})", "false|chunk:1: cannot change a protected metatable"},
      {"local sm = setmetatable; sm(1)", "false|chunk:1: bad argument #1 to 'sm' (table expected, got number)"},
      {"return pcall(setmetatable, 1, {})", "true|false|bad argument #1 to 'setmetatable' (table expected, got number)"},
      {"local t = {} return setmetatable(t, {__index = {a = 1}}) == t, t.a", "true|true|1"},
      {"local t = setmetatable({}, {}) return getmetatable(setmetatable(t, nil))", "true|nil"},
      {"getmetatable()", "false|chunk:1: bad argument #1 to 'getmetatable' (value expected)"},
      {"return pcall(getmetatable)", "true|false|bad argument #1 to 'getmetatable' (value expected)"},
      {"return getmetatable(setmetatable({}, {__metatable = 'locked'}))", "true|locked"},
      {"return type(getmetatable('')), getmetatable({})", "true|table|nil"},
      {"rawset()", "false|chunk:1: bad argument #1 to 'rawset' (table expected, got no value)"},
      {"rawset({})", "false|chunk:1: bad argument #2 to 'rawset' (value expected)"},
      {"rawset({}, 1)", "false|chunk:1: bad argument #3 to 'rawset' (value expected)"},
      {"rawset({}, nil, 1)", "false|table index is nil"},
      {"rawset({}, 0/0, 1)", "false|table index is NaN"},
      {"rawset(1, 2, 3)", "false|chunk:1: bad argument #1 to 'rawset' (table expected, got number)"},
      {"return pcall(rawset, 1)", "true|false|bad argument #1 to 'rawset' (table expected, got number)"},
      {"local t = setmetatable({}, {__newindex = error}) return rawset(t, 'k', 1) == t, t.k", "true|true|1"},
      {"coroutine.create(1)", "false|chunk:1: bad argument #1 to 'create' (function expected, got number)"},
      {"coroutine.create()", "false|chunk:1: bad argument #1 to 'create' (function expected, got no value)"},
      {"return pcall(coroutine.create, 1)",
       "true|false|bad argument #1 to 'coroutine.create' (function expected, got number)"},
      {"return coroutine.resume(coroutine.create(function(a, b) return a + b end), 1, 2)", "true|true|3"},
      {"coroutine.wrap(1)", "false|chunk:1: bad argument #1 to 'wrap' (function expected, got number)"},
      {"coroutine.wrap()", "false|chunk:1: bad argument #1 to 'wrap' (function expected, got no value)"},
      {"return pcall(coroutine.wrap, {})", "true|false|bad argument #1 to 'coroutine.wrap' (function expected, got table)"},
      {"return coroutine.wrap(function(a) coroutine.yield(a * 2) end)(21)", "true|42"},
      {"coroutine.wrap(function() error('inside') end)()", "false|chunk:1: chunk:1: inside"},
      {"debug.setmetatable(1, 2)", "false|chunk:1: bad argument #2 to 'setmetatable' (nil or table expected)"},
      {"debug.setmetatable()", "false|chunk:1: bad argument #2 to 'setmetatable' (nil or table expected)"},
      {"return pcall(debug.setmetatable, {}, 5)",
       "true|false|bad argument #2 to 'debug.setmetatable' (nil or table expected)"},
      {"return debug.setmetatable(5, nil), getmetatable(5)", "true|5|nil"},
      {"local t = {} return debug.setmetatable(t, {__index = {b = 2}}) == t, t.b", "true|true|2"},
  };
  LuaTestEngine lua;
  lua_State* plain = luaL_newstate();
  ASSERT_NE(plain, nullptr);
  luaL_openlibs(plain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string expected = Outcome(plain, c.code);
    if (c.lua53 != nullptr) {
      EXPECT_EQ(expected, c.lua53);
    }
    EXPECT_EQ(Outcome(lua.L(), c.code), expected);
  }
  lua_close(plain);
}

// The error a script sees names the function and the script line, as plain Lua's does.
TEST(StandardFunctions, ErrorsOfEventScriptsNameTheFunctionAndTheLine) {
  LuaTestEngine lua;
  ASSERT_NE(lua.Run("local a = 1\nsetmetatable(1, {})", "Page1 -> On Click"), 0);
  ASSERT_EQ(lua.errors().size(), 1u);
  EXPECT_NE(lua.errors()[0].find("bad argument #1 to 'setmetatable' (table expected, got number)"),
            std::string::npos)
      << lua.errors()[0];
  EXPECT_TRUE(lvx::test::Raises(lua, "local t = setmetatable({}, {__metatable = 0})\n\nsetmetatable(t, {})",
                                ":4: cannot change a protected metatable"));
}

// (code) -> nothing: stores a code as every action does.
int StoreCode(lua_State* L) {
  ResetScriptLastError(L);
  SetScriptLastError(L, static_cast<int>(luaL_checkinteger(L, 1)));
  return 0;
}

// A replaced "Application.SetLastError" or "ResetLastError" is called by every action, however
// the script replaced it, whether the replacement ran in the script that calls the action or
// inside the action (a comparator that "Table.Sort" calls), and however "Application" is then
// reached.
TEST(ApplicationWatch, AReplacedLastErrorFunctionIsCalledHoweverItWasReplaced) {
  // Each way puts `Set` and `Reset` (the recording functions) in place of the engine's own.
  const char* const ways[] = {
      "Application.SetLastError = Set\nApplication.ResetLastError = Reset",
      "rawset(Application, 'SetLastError', Set)\nrawset(Application, 'ResetLastError', Reset)",
      "Application.SetLastError = nil\nApplication.ResetLastError = nil\n"
      "setmetatable(Application, {__index = {SetLastError = Set, ResetLastError = Reset}})",
      "rawset(Application, 'SetLastError', nil)\nrawset(Application, 'ResetLastError', nil)\n"
      "setmetatable(Application, {__index = function(t, k) return ({SetLastError = Set, ResetLastError = Reset})[k] end})",
      "Application.SetLastError, Application.ResetLastError = nil, nil\n"
      "debug.setmetatable(Application, {__index = {SetLastError = Set, ResetLastError = Reset}})",
      "local mine = {SetLastError = Set, ResetLastError = Reset}\n"
      "Application = setmetatable(mine, {__index = Application})",
      "rawset(_G, 'Application', setmetatable({SetLastError = Set, ResetLastError = Reset}, {__index = Application}))",
      "local app = Application\nApplication = nil\n"
      "setmetatable(_G, {__index = function(_, k) if k == 'Application' then\n"
      "  return setmetatable({SetLastError = Set, ResetLastError = Reset}, {__index = app}) end end})",
  };
  const char* const prologue =
      "Codes, Resets = {}, 0\n"
      "function Set(c) Codes[#Codes + 1] = c end\n"
      "function Reset() Resets = Resets + 1 end\n";
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    for (bool insideAction : {false, true}) {
      SCOPED_TRACE(insideAction ? "replaced inside an action" : "replaced by the script");
      LuaTestEngine lua;
      lua_register(lua.L(), "StoreCode", StoreCode);
      // Warm the engine's view of the functions first, so that a remembered answer would show.
      ASSERT_TRUE(lua.Eval("StoreCode(1) return 1").ok);
      std::string script = std::string(prologue).append("Way = function()\n").append(way).append("\nend\n");
      if (insideAction) {
        // The comparator replaces the functions; the same action's own code then reaches them.
        script += "local done = false\n"
                  "Table.Sort({3, 1, 2}, function(a, b) if not done then done = true Way() end return a < b end)\n";
      } else {
        script += "Way()\n";
      }
      script += "StoreCode(5)\nlocal asin = Math.Asin(2)\nStoreCode(7)\n"
                "return table.concat(Codes, ','), Resets, Application.GetLastError()";
      const LuaResult r = lua.Eval(script);
      ASSERT_TRUE(r.ok) << r.error;
      // Table.Sort's own code (0) when replaced inside it, then 5, Math.Asin's 3300 and 7.
      EXPECT_EQ(r[0], insideAction ? "0,5,3300,7" : "5,3300,7");
      EXPECT_EQ(r[1], "3");
      // The engine's own code was last written by the warm-up (or by the own "ResetLastError"
      // of Table.Sort before its comparator ran), never since.
      EXPECT_EQ(r[2], insideAction ? "0" : "1");
    }
  }
}

// The engine's own functions stand again: codes reach the engine again, and what a script sees
// of the table is what it would see of a plain table, except that `rawget` and `next` do not
// show the two functions while they are the engine's own.
TEST(ApplicationWatch, TheTableLooksPlainAndTheEnginesOwnFunctionsReturn) {
  LuaTestEngine lua;
  lua_register(lua.L(), "StoreCode", StoreCode);
  LuaResult r = lua.Eval(
      "local listed = {}\n"
      "for k, v in pairs(Application) do listed[#listed + 1] = k .. '=' .. type(v) end\n"
      "table.sort(listed)\n"
      "return table.concat(listed, ' '), getmetatable(Application), Application.SetLastError ~= nil,\n"
      "  rawget(Application, 'SetLastError')");
  ASSERT_TRUE(r.ok) << r.error;
  const std::string listedWhileWatched = r[0];
  EXPECT_EQ(r[1], "nil");
  EXPECT_EQ(r[2], "true");
  EXPECT_EQ(r[3], "nil");
  // With the watch ended every action is in the table itself; pairs listed each of them before.
  r = lua.Eval(
      "setmetatable(Application, nil)\n"
      "local listed = {}\n"
      "for k, v in next, Application do listed[#listed + 1] = k .. '=' .. type(v) end\n"
      "table.sort(listed)\n"
      "return table.concat(listed, ' ')");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], listedWhileWatched);
  for (const char* name : {"GetLastError=function", "SetLastError=function", "ResetLastError=function",
                           "Exit=function", "LoadScript=function"})
    EXPECT_NE(listedWhileWatched.find(name), std::string::npos) << name;

  // Replaced and put back: the engine stores the codes again.
  r = lua.Eval(
      "local own = Application.SetLastError\n"
      "Application.SetLastError = function() end\n"
      "StoreCode(4)\n"
      "local lost = Application.GetLastError()\n"
      "Application.SetLastError = own\n"
      "StoreCode(6)\n"
      "return lost, Application.GetLastError(), rawget(Application, 'SetLastError') == own");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(r[1], "6");
  EXPECT_EQ(lua.Engine().GetLastErrorCode(), 6);
}

// The globals look plain too, and a metatable of the script's own on them (a "strict" mode that
// refuses unknown names) leaves the actions working and the codes stored.
TEST(ApplicationWatch, TheGlobalsLookPlainAndTakeAMetatableOfTheScriptsOwn) {
  LuaTestEngine lua;
  lua_register(lua.L(), "StoreCode", StoreCode);
  LuaResult r = lua.Eval(
      "local listed = false\n"
      "for k, v in pairs(_G) do if k == 'Application' then listed = v == Application end end\n"
      "return listed, getmetatable(_G), _G.Application == Application, type(Application)");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"true", "nil", "true", "table"}));
  r = lua.Eval(
      "setmetatable(_G, {__index = function(_, k) error('unknown ' .. k) end,\n"
      "                  __newindex = function(t, k, v) rawset(t, k, v) end})\n"
      "StoreCode(12)\n"
      "local stored = Application.GetLastError()\n"
      "local app = Application\n"
      "Application = setmetatable({SetLastError = function(c) Seen = c end}, {__index = app})\n"
      "StoreCode(13)\n"
      "return stored, Seen, app.GetLastError()");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"12", "13", "0"}));  // the own "ResetLastError" still ran
}

// "Debug.GetTraceMode" put in place with `rawset` is asked from then on, as one assigned is:
// when the replacement is noticed and for each line after it.
TEST(DebugWatch, AReplacementMadeWithRawsetIsAskedAsAnAssignedOneIs) {
  auto asked = [](const char* replace) {
    LuaTestEngine lua;
    EXPECT_EQ(lua.Run(std::string("Asked = 0\n") + replace + "(function() Asked = Asked + 1 return false end)\n" +
                          "local a = 1\nlocal b = 2",
                      "P -> E"),
              0);
    lua_getglobal(lua.L(), "Asked");
    const lua_Integer count = lua_tointeger(lua.L(), -1);
    lua_pop(lua.L(), 1);
    return count;
  };
  const lua_Integer assigned = asked("local function put(f) Debug.GetTraceMode = f end put");
  EXPECT_EQ(assigned, 3);
  EXPECT_EQ(asked("local function put(f) rawset(Debug, 'GetTraceMode', f) end put"), assigned);
}

}  // namespace
