// The script engine and the document's script road: chunk text and names, error reports,
// "__NOREPORT__", tracebacks, the trace, and argument errors raised by actions.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <string>

#include "engine/ScriptConventions.h"
#include "tests/support/LuaTestEngine.h"

namespace {

using lvx::test::LuaTestEngine;

// An action with the standard pattern: (string, boolean) -> string; code 7 stored on success.
int TestAction(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  std::string text = LuaCheckString(L, 1);
  bool flag = LuaCheckBoolean(L, 2);
  SetScriptLastError(L, 7);
  lua_pushstring(L, (text + (flag ? "+" : "-")).c_str());
  return 1;
}

class ScriptEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { lua_register(lua.L(), "TestAction", TestAction); }
  LuaTestEngine lua;
};

TEST_F(ScriptEngineTest, RunsAnEventScriptAndKeepsGlobalsForLaterChunks) {
  EXPECT_EQ(lua.Run("x = 40 + 2", "Page1 -> On Show"), 0);
  EXPECT_EQ(lua.Run("y = x + 1", "Page1 -> On Close"), 0);
  auto r = lua.Eval("return y");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "43");
  EXPECT_TRUE(lua.errors().empty());
}

TEST_F(ScriptEngineTest, EmptyScriptCostsNothingAndDoesNotTouchTheChunkName) {
  EXPECT_EQ(lua.Run("", "Page1 -> Button1 -> On Click"), 0);
  EXPECT_EQ(lua.Doc().GetCurrentChunkName(), "");
  EXPECT_EQ(lua.Doc().GetScriptDepth(), 0);
}

TEST_F(ScriptEngineTest, ArgumentErrorsNameTheEventAndTheScriptLine) {
  const std::string chunk = "Page1 -> Button1 -> On Click";
  struct Case {
    const char* script;
    const char* expected;
  } cases[] = {
      {"local a = 1\nlocal b = 2\nlocal c = 3\nTestAction('x')",
       "Error: Page1 -> Button1 -> On Click, Line 4: 2 arguments required."},
      {"\n\n\n\n\n\nTestAction('x', 'y')",
       "Error: Page1 -> Button1 -> On Click, Line 7: Argument 2 must be of type boolean."},
      {"TestAction({}, true)",
       "Error: Page1 -> Button1 -> On Click, Line 1: Argument 1 must be of type string."},
      {"TestAction(true, true)",
       "Error: Page1 -> Button1 -> On Click, Line 1: Argument 1 must be of type string."},
      {"TestAction('a', nil)",
       "Error: Page1 -> Button1 -> On Click, Line 1: Argument 2 must be of type boolean."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    lua.ClearOutput();
    EXPECT_EQ(lua.Run(c.script, chunk, "local this=\"Button1\";"), LUA_ERRRUN);
    ASSERT_EQ(lua.errors().size(), 1u);
    const std::string& shown = lua.errors()[0];
    ASSERT_EQ(shown.substr(0, std::string(c.expected).size()), c.expected) << shown;
    // Followed by a blank line and a traceback whose first entry is the event's main chunk.
    std::string line = std::string(c.expected).substr(std::string(c.expected).find("Line ") + 5);
    line = line.substr(0, line.find(':'));
    EXPECT_NE(shown.find("\r\n\nStack Traceback:\n\r\n1: [" + chunk + "] Line: " + line + " in main chunk"),
              std::string::npos)
        << shown;
  }
}

TEST_F(ScriptEngineTest, NumbersAreAcceptedAsStrings) {
  auto r = lua.Eval("return TestAction(5, true), TestAction(2.5, false), Application.GetLastError()");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "5+");
  EXPECT_EQ(r[1], "2.5-");
  EXPECT_EQ(r[2], "7");
}

}  // namespace

namespace {

using lvx::test::LuaTestEngine;

std::string Entry(int counter, const std::string& where, int line, const std::string& tail) {
  return "\r\n" + std::to_string(counter) + ": [" + where + "] Line: " + std::to_string(line) + tail;
}

// A recursion of `calls` levels of f below the main chunk, ending in error("boom"):
// stack levels are error (C, not listed), f(0), f(1)..., main chunk.
std::string DeepScript(int calls) {
  return "local function f(n)\n"
         "  if n == 0 then error('boom') end\n"
         "  f(n - 1)\n"
         "end\n"
         "f(" +
         std::to_string(calls - 1) + ")";
}

TEST(ScriptTraceback, TwentyTwoLevelsAreAllListed) {
  LuaTestEngine lua;
  const std::string where = "Page1 -> On Show";
  EXPECT_EQ(lua.Run(DeepScript(20), where), LUA_ERRRUN);  // 22 levels
  ASSERT_EQ(lua.errors().size(), 1u);
  std::string expected = "Error: boom\r\n\nStack Traceback:\n" + Entry(1, where, 2, " in function 'f'");
  for (int counter = 2; counter <= 20; ++counter) expected += Entry(counter, where, 3, " in function 'f'");
  expected += Entry(21, where, 5, " in main chunk");
  EXPECT_EQ(lua.errors()[0], expected);
}

TEST(ScriptTraceback, TwentyThreeLevelsAndMoreShowElevenAGapAndTheLastTen) {
  for (int levels : {23, 30}) {
    SCOPED_TRACE(levels);
    LuaTestEngine lua;
    const std::string where = "Page1 -> On Show";
    EXPECT_EQ(lua.Run(DeepScript(levels - 2), where), LUA_ERRRUN);
    ASSERT_EQ(lua.errors().size(), 1u);
    // Levels 2..11 (level 1 is error itself, a C function), then levels levels-9..levels.
    std::string expected = "Error: boom\r\n\nStack Traceback:\n" + Entry(1, where, 2, " in function 'f'");
    for (int counter = 2; counter <= 10; ++counter) expected += Entry(counter, where, 3, " in function 'f'");
    expected += "\r\n\t...";
    for (int counter = 11; counter <= 19; ++counter) expected += Entry(counter, where, 3, " in function 'f'");
    expected += Entry(20, where, 5, " in main chunk");
    EXPECT_EQ(lua.errors()[0], expected);
  }
}

// A recursion without end reports Lua's "stack overflow" with its traceback: the first and last
// levels of a stack of some hundred thousand (what that costs: bench/lua_engine.cpp).
TEST(ScriptTraceback, RunawayRecursionReportsTheFirstAndLastLevels) {
  LuaTestEngine lua;
  EXPECT_EQ(lua.Run("function Down(n)\n  return 1 + Down(n + 1)\nend\nDown(1)", "Page1 -> On Show"), LUA_ERRRUN);
  ASSERT_EQ(lua.errors().size(), 1u);
  const std::string& shown = lua.errors()[0];
  EXPECT_EQ(shown.substr(0, shown.find("\r\n")), "Error: stack overflow");
  EXPECT_NE(shown.find("\nStack Traceback:\n\r\n1: [Page1 -> On Show] Line: 2 in function 'Down'"), std::string::npos)
      << shown.substr(0, 300);
  // Eleven levels, the gap, the last ten (the last is the main chunk).
  EXPECT_NE(shown.find("\r\n\t...\r\n"), std::string::npos);
  EXPECT_TRUE(shown.ends_with("[Page1 -> On Show] Line: 4 in main chunk")) << shown.substr(shown.size() - 200);
}

TEST(ScriptTraceback, UntaggedChunksShowTheirShortSourceAndLuaLines) {
  LuaTestEngine lua;
  EXPECT_EQ(lua.Engine().RunScript("local x = 1\nerror('plain')"), LUA_ERRRUN);
  ASSERT_EQ(lua.errors().size(), 1u);
  EXPECT_EQ(lua.errors()[0],
            "Error: plain\r\n\nStack Traceback:\n\r\n1: [[string \"local x = 1...\"]] Line: 2 in main chunk");
}

TEST(ScriptTraceback, FunctionsFromAnotherChunkNameTheirOwnChunk) {
  LuaTestEngine lua;
  ASSERT_EQ(lua.Run("function Helper(t)\n  return t.x.y\nend", "Globals"), 0);
  EXPECT_EQ(lua.Run("local a = 1\nHelper({})", "Page1 -> Button1 -> On Click"), LUA_ERRRUN);
  ASSERT_EQ(lua.errors().size(), 1u);
  const std::string& shown = lua.errors()[0];
  EXPECT_EQ(shown.substr(0, shown.find("\r\n")), "Error: attempt to index a nil value (field 'x')");
  EXPECT_NE(
      shown.find("\r\n1: [Globals] Line: 2 in function 'Helper'\r\n2: [Page1 -> Button1 -> On Click] Line: 2 "
                 "in main chunk"),
      std::string::npos)
      << shown;
}

TEST(ScriptErrors, NoReportMarkerEndsTheChunkSilentlyOnlyWhenExact) {
  LuaTestEngine lua;
  EXPECT_EQ(lua.Run("x = 1\nerror('__NOREPORT__', 0)\nx = 2", "Page1 -> On Show"), 0);
  EXPECT_TRUE(lua.errors().empty());
  EXPECT_EQ(lua.Eval("return x")[0], "1");
  // With a position in front the value is no longer the marker and is reported.
  EXPECT_EQ(lua.Run("error('__NOREPORT__')", "Page1 -> On Show"), LUA_ERRRUN);
  ASSERT_EQ(lua.errors().size(), 1u);
  EXPECT_EQ(lua.errors()[0].substr(0, 21), "Error: __NOREPORT__\r\n");
}

int EndScript(lua_State* L) {
  lua_pushstring(L, "__NOREPORT__");
  return lua_error(L);
}

TEST(ScriptErrors, AnActionEndingTheScriptReportsNothing) {
  LuaTestEngine lua;
  lua_register(lua.L(), "EndScript", EndScript);
  EXPECT_EQ(lua.Run("y = 1\nEndScript()\ny = 2", "Page1 -> On Show"), 0);
  EXPECT_TRUE(lua.errors().empty());
  EXPECT_EQ(lua.Eval("return y")[0], "1");
}

TEST(ScriptErrors, SyntaxErrorsReportTheDescriptionWithoutTraceback) {
  LuaTestEngine lua;
  EXPECT_EQ(lua.Run("local a = 1\nlocal b = 2\nlocal = 3", "Page1 -> On Show"), LUA_ERRSYNTAX);
  ASSERT_EQ(lua.errors().size(), 1u);
  EXPECT_EQ(lua.errors()[0], "Error: <name> expected near '='");
}

TEST(ScriptErrors, ErrorValuesThatAreNoTextAreShownEmpty) {
  LuaTestEngine lua;
  EXPECT_EQ(lua.Run("error({})", "P -> E"), LUA_ERRRUN);
  ASSERT_EQ(lua.errors().size(), 1u);
  EXPECT_EQ(lua.errors()[0], "");
  lua.ClearOutput();
  EXPECT_EQ(lua.Run("error(42, 0)", "P -> E"), LUA_ERRRUN);
  ASSERT_EQ(lua.errors().size(), 1u);
  EXPECT_EQ(lua.errors()[0].substr(0, 11), "Error: 42\r\n");
}

TEST(ScriptErrors, DisableRuntimeErrorDialogOnlyForTheBooleanTrue) {
  LuaTestEngine lua;
  lua.Run("_DisableRuntimeErrorDialog = 'true'\nerror('one', 0)", "P -> E");
  EXPECT_EQ(lua.errors().size(), 1u);
  EXPECT_EQ(lua.debugText(), "");
  lua.ClearOutput();
  lua.Run("_DisableRuntimeErrorDialog = true\nerror('two', 0)", "P -> E");
  EXPECT_TRUE(lua.errors().empty());
  EXPECT_EQ(lua.debugText(),
            "---Runtime Error Start---\r\nError: two\r\n\nStack Traceback:\n\r\n1: [P -> E] Line: 2 in main "
            "chunk\r\n---Runtime Error End---\r\n");
  // The Debug text goes through the script-side "Debug.Print", which a script may replace.
  lua.ClearOutput();
  lua.Run("Debug.Print = function(s) Seen = (Seen or '') .. s end\nerror('three', 0)", "P -> E");
  EXPECT_EQ(lua.debugText(), "");
  EXPECT_EQ(lua.Eval("return Seen:sub(1, 39)")[0], "---Runtime Error Start---\r\nError: three");
}

TEST(ScriptErrors, ParseErrorLocationByTheTableOfCases) {
  struct Case {
    std::string message;
    int line;
    std::string text;
  } cases[] = {
      {"[string \"--@@P -> E...\"]:3: boom", 3, "boom"},
      {"[string \"local this=\"a]b\";--@@P...\"]:12:  x y", 12, "x y"},  // a "]" inside the chunk part
      {"[C]: oops", -1, "unchanged"},                                    // no line number after the position
      {"no position", -1, "unchanged"},
      {"", -1, "unchanged"},
      {"[string \"x\"]", -1, "unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    int line = -1;
    std::string text = "unchanged";
    CLUAEngine::ParseErrorLocation(c.message, line, text);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(text, c.text);
  }
}

// A Lua error raised inside an action unwinds the C++ frames between it and the protected
// call, running their destructors.
struct Tracked {
  static int alive;
  Tracked() { ++alive; }
  ~Tracked() { --alive; }
};
int Tracked::alive = 0;

int HoldsAndFails(lua_State* L) {
  Tracked held;
  std::string text(1000, 'x');  // heap memory that must be freed too
  CheckArgCount(L, 3);
  return 0;
}

int CallsBack(lua_State* L) {
  Tracked held;
  std::vector<Tracked> more(3);
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_pushvalue(L, 1);
  lua_callk(L, 0, 0, 0, nullptr);  // the callback's error passes through this frame
  return 0;
}

TEST(ScriptErrors, LuaErrorsUnwindCppFramesAndRunDestructors) {
  LuaTestEngine lua;
  lua_register(lua.L(), "HoldsAndFails", HoldsAndFails);
  lua_register(lua.L(), "CallsBack", CallsBack);
  EXPECT_EQ(lua.Run("HoldsAndFails(1)", "P -> E"), LUA_ERRRUN);
  EXPECT_EQ(Tracked::alive, 0);
  EXPECT_EQ(lua.Run("CallsBack(function() CallsBack(function() HoldsAndFails() end) end)", "P -> E"),
            LUA_ERRRUN);
  EXPECT_EQ(Tracked::alive, 0);
  ASSERT_EQ(lua.errors().size(), 2u);
  EXPECT_EQ(lua.errors()[1].substr(0, 43), "Error: P -> E, Line 1: 3 arguments required");
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

}  // namespace

// A signal whose handler asks the engine to stop, sent to the test's thread by another thread
// once the script has started its loop (looping()).
CLUAEngine* g_engineToStop = nullptr;
std::atomic<bool> g_looping{false};
void StopOnSignal(int) { CLUAEngine::InterruptFromSignal(g_engineToStop); }
int Looping(lua_State*) {
  g_looping = true;
  return 0;
}

// An interrupt ends the running script quietly at its next step, whatever it is doing (a busy
// loop, a loop around pcall, a wait); until it is cancelled every chunk ends at once, afterwards
// chunks run again, the trace's line hook included.
TEST(ScriptInterrupt, ASignalEndsTheRunningScriptQuietlyUntilCancelled) {
  LuaTestEngine lua;
  g_engineToStop = &lua.Engine();
  lua_register(lua.L(), "looping", Looping);
  struct sigaction action {}, before {};
  action.sa_handler = StopOnSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &before), 0);
  const pthread_t self = pthread_self();
  const struct {
    const char* script;
    const char* n;
  } cases[] = {
      {"n = 1 looping() while true do end n = 'after'", "1"},
      {"n = 2 looping() while true do pcall(function() while true do end end) end", "2"},
      {"n = 3 looping() Application.Sleep(100000000) n = 'after'", "3"},
      {"Debug.SetTraceMode(true) n = 4 looping() while true do end", "4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    g_looping = false;
    std::thread signaller([self] {
      while (!g_looping) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      pthread_kill(self, SIGUSR1);
    });
    EXPECT_EQ(lua.Run(c.script, "Page1 -> On Show"), 0);
    signaller.join();
    EXPECT_TRUE(lua.errors().empty());
    EXPECT_TRUE(lua.Engine().IsInterruptRequested());
    // Still standing: the next chunk ends before its first statement.
    EXPECT_EQ(lua.Run("n = 'ran'", "Page1 -> On Timer"), 0);
    lua.Engine().CancelInterrupt();
    EXPECT_FALSE(lua.Engine().IsInterruptRequested());
    EXPECT_EQ(lua.Eval("return n")[0], c.n);
    lua.ClearOutput();
    EXPECT_EQ(lua.Run("m = 0\nfor i = 1, 5000 do m = m + 1 end", "Page1 -> On Timer"), 0);
    EXPECT_EQ(lua.Eval("return m")[0], "5000");
  }
  // The trace came back with its line hook.
  EXPECT_NE(lua.debugText().find("[2]: for i = 1, 5000 do m = m + 1 end"), std::string::npos) << lua.debugText();
  lua.Run("Debug.SetTraceMode(false)");
  sigaction(SIGUSR1, &before, nullptr);
}

// What the program itself does on the state (the page globals, the close queries, the
// notification texts, the plug-ins' functions) is never ended by an interrupt and never raises:
// outside any script an error would reach no protected call and end the process; inside a
// script's action it would unwind the action's own code instead of the script. A script that
// put a failing metatable on the globals changes nothing of that.
bool g_hostWorkReturned = false;
int InterruptThenHostWork(lua_State* L) {
  CLUAEngine* engine = CLUAEngine::FromState(L);
  engine->RequestInterrupt();  // a signal while an action waits
  engine->SetGlobalString("_SetWhileWaiting", "set");
  g_hostWorkReturned = true;
  return 0;
}

TEST(ScriptInterrupt, TheProgramsOwnWorkOnTheStateIsNeverEndedAndNeverRaises) {
  LuaTestEngine lua;
  CLUAEngine& engine = lua.Engine();
  CRuntimeDoc& doc = lua.Doc();
  ASSERT_EQ(lua.Run("_tblNotificationMessages = {}"), 0);
  // Outside any script, while an interrupt stands: new globals go through the globals' watch.
  engine.RequestInterrupt();
  engine.SetGlobalString("_PageCurrent", "Main");
  engine.SetGlobalBoolean("_Flag", true);
  EXPECT_TRUE(engine.GetGlobalBoolean("_Flag"));
  doc.SetNotificationText("Key", "text");
  EXPECT_EQ(doc.GetNotificationText("Key"), "text");
  EXPECT_TRUE(doc.QueryAllowProjectClose());
  EXPECT_EQ(lua_gettop(lua.L()), 0);
  engine.CancelInterrupt();
  EXPECT_EQ(lua.Eval("return _PageCurrent, _Flag")[0], "Main");

  // Inside an action: the work is done and the action returns; the script ends at its next step.
  lua_register(lua.L(), "InterruptThenHostWork", InterruptThenHostWork);
  g_hostWorkReturned = false;
  EXPECT_EQ(lua.Run("InterruptThenHostWork() n = 'after'", "Page1 -> On Show"), 0);
  EXPECT_TRUE(g_hostWorkReturned);
  EXPECT_TRUE(lua.errors().empty());
  engine.CancelInterrupt();
  EXPECT_EQ(lua.Eval("return _SetWhileWaiting, n")[0], "set");
  EXPECT_EQ(lua.Eval("return n")[0], "nil");

  // Globals whose metatable fails every lookup and assignment of a missing name.
  ASSERT_EQ(lua.Run("QueryAllowProjectClose = nil\n"
                    "setmetatable(_G, {__index = function() error('read') end,"
                    " __newindex = function() error('written') end})"),
            0);
  for (bool interrupted : {false, true}) {
    SCOPED_TRACE(interrupted);
    if (interrupted) engine.RequestInterrupt();
    engine.SetGlobalString("_Missing", "x");
    EXPECT_FALSE(engine.GetGlobalBoolean("_Missing"));
    EXPECT_EQ(doc.GetNotificationText("Key"), "text");
    EXPECT_TRUE(doc.QueryAllowProjectClose());
    engine.PushGlobal(lua.L(), "_Missing");
    EXPECT_TRUE(lua_isnil(lua.L(), -1));
    lua_settop(lua.L(), 0);
    engine.CancelInterrupt();
  }
  EXPECT_TRUE(lua.errors().empty());
}
