// The script engine and the document's script road: chunk text and names, error reports,
// "__NOREPORT__", tracebacks, the trace, and argument errors raised by actions.
#include <gtest/gtest.h>

#include <string>

#include "core/ScriptConventions.h"
#include "tests/support/LuaTestEngine.h"

namespace {

using lvx::test::LuaTestEngine;

// An action with the standard pattern: (string, boolean) -> string; code 7 stored on success.
int TestAction(lua_State* L) {
  // The reset comes before the checks and the 7 after them, so a call stopped by a bad argument
  // never stores the success code.
  ResetScriptLastError(L);
  // The count is checked before the types: TestAction('x') is told that 2 arguments are required,
  // not that argument 2 has the wrong type.
  CheckArgCount(L, 2);
  std::string text = LuaCheckString(L, 1);
  bool flag = LuaCheckBoolean(L, 2);
  SetScriptLastError(L, 7);
  lua_pushstring(L, (text + (flag ? "+" : "-")).c_str());
  return 1;
}

// GoogleTest builds a new fixture for each test, so globals, errors and the chunk name start
// fresh; TestAction must therefore be registered again in every SetUp.
class ScriptEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { lua_register(lua.L(), "TestAction", TestAction); }
  LuaTestEngine lua;
};

// x has to be a global: a local would end with its chunk, and the second script could not reach 42
// + 1 = 43.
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
      {"TestAction({}, true)", "Error: Page1 -> Button1 -> On Click, Line 1: Argument 1 must be of type string."},
      {"TestAction(true, true)", "Error: Page1 -> Button1 -> On Click, Line 1: Argument 1 must be of type string."},
      {"TestAction('a', nil)", "Error: Page1 -> Button1 -> On Click, Line 1: Argument 2 must be of type boolean."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // All cases share one engine, so errors left from the previous case would break the count of
    // exactly one below.
    lua.ClearOutput();
    EXPECT_EQ(lua.Run(c.script, chunk, "local this=\"Button1\";"), LUA_ERRRUN);
    ASSERT_EQ(lua.errors().size(), 1u);
    const std::string& shown = lua.errors()[0];
    ASSERT_EQ(shown.substr(0, std::string(c.expected).size()), c.expected) << shown;
    // Followed by a blank line and a traceback whose first entry is the event's main chunk.
    std::string line = std::string(c.expected).substr(std::string(c.expected).find("Line ") + 5);
    // In the first case "4: 2 arguments required." is cut at its first colon, leaving "4" for the
    // traceback check.
    line = line.substr(0, line.find(':'));
    EXPECT_NE(shown.find("\r\n\nStack Traceback:\n\r\n1: [" + chunk + "] Line: " + line + " in main chunk"),
              std::string::npos)
        << shown;
  }
}

TEST_F(ScriptEngineTest, NumbersAreAcceptedAsStrings) {
  // GetLastError stands last in the list so that it reads the code the two calls stored.
  auto r = lua.Eval("return TestAction(5, true), TestAction(2.5, false), Application.GetLastError()");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "5+");
  EXPECT_EQ(r[1], "2.5-");
  EXPECT_EQ(r[2], "7");
}

}  // namespace
