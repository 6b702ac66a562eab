#pragma once
// Runs tables of Lua expressions through the engine and compares each result and the last
// error code it left; checks the error a call raises.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/LuaTestEngine.h"

namespace lvx::test {

struct ScriptCase {
  const char* expression;  // Lua expression; its first value is checked
  const char* result;      // as luaL_tolstring writes it
  int code;                // Application.GetLastError() after it
};

inline void RunScriptCases(LuaTestEngine& lua, const ScriptCase* begin, const ScriptCase* end) {
  for (const ScriptCase* c = begin; c != end; ++c) {
    const LuaResult r = lua.Eval(std::string("local v = ") + c->expression + "\nreturn v, Application.GetLastError()");
    ASSERT_TRUE(r.ok) << c->expression << ": " << r.error;
    ASSERT_EQ(r.size(), 2u) << c->expression;
    EXPECT_EQ(r[0], c->result) << c->expression;
    EXPECT_EQ(r[1], std::to_string(c->code)) << c->expression;
  }
}

template <size_t N>
void RunScriptCases(LuaTestEngine& lua, const ScriptCase (&cases)[N]) {
  RunScriptCases(lua, cases, cases + N);
}

// Passes when code, run as the chunk `chunk`, raises an error whose text holds `message`: the
// chunk and line come before an action's message, so the message alone is enough. Otherwise it
// says what was raised instead.
//   EXPECT_TRUE(Raises(lua, "Grid.GetRowCount()", "1 arguments required."));
inline ::testing::AssertionResult Raises(LuaTestEngine& lua, const std::string& code,
                                         const std::string& message, const std::string& chunk = "Test") {
  const LuaResult r = lua.Eval(code, chunk);
  if (r.ok) return ::testing::AssertionFailure() << code << "\n  raised nothing; expected: " << message;
  if (r.error.find(message) == std::string::npos)
    return ::testing::AssertionFailure() << code << "\n  raised: " << r.error << "\n  expected: " << message;
  return ::testing::AssertionSuccess();
}

// The same, the whole error text equal to `text` (where it was raised included).
inline ::testing::AssertionResult RaisesExactly(LuaTestEngine& lua, const std::string& code,
                                                const std::string& text, const std::string& chunk = "Test") {
  const LuaResult r = lua.Eval(code, chunk);
  if (r.ok) return ::testing::AssertionFailure() << code << "\n  raised nothing; expected: " << text;
  if (r.error != text)
    return ::testing::AssertionFailure() << code << "\n  raised: " << r.error << "\n  expected: " << text;
  return ::testing::AssertionSuccess();
}

}  // namespace lvx::test
