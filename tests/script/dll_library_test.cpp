// The "DLL" library: calls into a test library from Lua, the codes of each failure and the
// argument checks.
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <string>

#include "tests/script/script_cases.h"

namespace {

using lvx::test::ScriptCase;

// Each call loads the test library named by the Lua global lib. Text and error code are checked
// together, because an empty answer can mean success: 'NoText' gives "" with 0, while 'Missing'
// gives "" with 2401.
TEST(DLLLibrary, CallFunctionAnswersTextAndCodes) {
  lvx::test::LuaTestEngine lua;
  lua.Engine().SetGlobalString("lib", std::string(LVX_TEST_PLUGIN_DIR) + "/dll_functions.so");
  // The quoted argument of 'Describe' keeps its comma, and an unclosed quote is refused with 2402.
  // Twenty arguments are the accepted maximum here: the trailing comma of string.rep adds no
  // twenty-first. The 210 equals 1+2+...+20, not the plain sum of twenty ones.
  const ScriptCase cases[] = {
      {"DLL.CallFunction(lib, 'AddThree', '4,5,6')", "15", 0},
      {"DLL.CallFunction(lib, 'AddThree', '4,5,6', nil, nil)", "15", 0},  // nil numbers count as 0
      {"DLL.CallFunction(lib, 'Negate', '-8', 1, 1)", "8", 0},
      {"DLL.CallFunction(lib, 'Answer')", "42", 0},
      {"DLL.CallFunction(lib, 'Describe', '5,\"word, too\",6', 2)", "5[word, too]6", 0},
      {"DLL.CallFunction(lib, 'NoText', '', 2)", "", 0},
      {"DLL.CallFunction(lib, 'Answer', '', 3)", "", 0},
      {"DLL.CallFunction(lib, 'Missing')", "", 2401},
      {"DLL.CallFunction(lib .. '.gone', 'Answer')", "", 2400},
      {"DLL.CallFunction(lib, 'Describe', '1,\"open,2', 2)", "", 2402},
      {"DLL.CallFunction(lib, 'SumTwenty', string.rep('1,', 21))", "", 2402},
      {"DLL.CallFunction(lib, 'SumTwenty', string.rep('1,', 20))", "210", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
}

TEST(DLLLibrary, WrongArgumentsAreScriptErrors) {
  lvx::test::LuaTestEngine lua;
  // The calls lack the function name, pass nil for the argument text and pass a table as the name.
  // Each must stop the script rather than set a code.
  for (const char* call : {"DLL.CallFunction('x')", "DLL.CallFunction('x', 'f', nil)", "DLL.CallFunction('x', {})"}) {
    const lvx::test::LuaResult r = lua.Eval(call);
    EXPECT_FALSE(r.ok) << call;
  }
}

}  // namespace
