#pragma once
// Runs tables of Lua expressions through the engine and compares each result and the last
// error code it left.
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

}  // namespace lvx::test
