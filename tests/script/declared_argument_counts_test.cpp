// Actions whose table declares their argument count: the engine's check must report a short call
// exactly as an action that checks for itself does (the same text, chunk and line, the last error
// reset first, the same order of what the script sees), and an action that runs gets its
// arguments and the upvalues its library shares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "tests/support/LuaTestEngine.h"

namespace {

using lvx::test::LuaTestEngine;

// The same action twice: once checking its own count, once relying on its table's count.
int Joined(lua_State* L) {
  const std::string text = LuaCheckString(L, 1) + LuaCheckString(L, 2);
  SetScriptLastError(L, 42);
  lua_pushstring(L, text.c_str());
  return 1;
}
int HandChecked(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  return Joined(L);
}
// An action of a library that shares one upvalue (as the object libraries share theirs).
int Shared(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  return 1;
}

const ScriptAction kHand[] = {{"Join", HandChecked}, {nullptr, nullptr}};
const ScriptAction kDeclared[] = {{"Join", Joined, 2}, {nullptr, nullptr}};
const ScriptAction kShared[] = {{"Counted", Shared, 1}, {"Own", Shared}, {nullptr, nullptr}};

class DeclaredArgumentCounts : public ::testing::Test {
 protected:
  void SetUp() override {
    lua_State* L = lua.L();
    RegisterScriptLibrary(L, "Hand", kHand);
    RegisterScriptLibrary(L, "Declared", kDeclared);
    lua_createtable(L, 0, 2);
    lua_pushstring(L, "shared value");
    SetScriptActions(L, kShared, 1);
    lua_setglobal(L, "Sharing");
    lua_settop(L, 0);
  }
  // What a script sees of one call, with the last error set before it and the reset watched.
  std::string Seen(const std::string& library, const std::string& arguments) {
    const std::string script =
        "local log = {} local reset = Application.ResetLastError "
        "Application.ResetLastError = function() log[#log + 1] = 'reset' reset() end "
        "Application.SetLastError(7) "
        "local ok, r = pcall(" + library + ".Join" + (arguments.empty() ? "" : ", " + arguments) + ") "
        "log[#log + 1] = tostring(ok) .. ':' .. tostring(r) .. ':' .. Application.GetLastError() "
        "Application.ResetLastError = reset "
        "return table.concat(log, '|')";
    const lvx::test::LuaResult r = lua.Eval(script, "Page1 -> On Show");
    return r.ok ? r[0] : "error: " + r.error;
  }
  LuaTestEngine lua;
};

TEST_F(DeclaredArgumentCounts, AShortCallReadsAsTheActionsOwnCheck) {
  const struct {
    const char* arguments;
    const char* seen;
  } cases[] = {
      {"", "reset|false:Page1 -> On Show, Line 1: 2 arguments required.:0"},
      {"'a'", "reset|false:Page1 -> On Show, Line 1: 2 arguments required.:0"},
      // A nil counts as given; its type is then the action's to refuse.
      {"'a', nil", "reset|false:Page1 -> On Show, Line 1: Argument 2 must be of type string.:0"},
      {"'a', 'b'", "reset|true:ab:42"},
      {"'a', 'b', 'c'", "reset|true:ab:42"},
      // The type check after the count is the action's, reached the same way.
      {"'a', {}", "reset|false:Page1 -> On Show, Line 1: Argument 2 must be of type string.:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string hand = Seen("Hand", c.arguments);
    EXPECT_EQ(Seen("Declared", c.arguments), hand);
    EXPECT_EQ(hand, c.seen);
  }
}

TEST_F(DeclaredArgumentCounts, ActionsKeepTheUpvaluesTheirLibraryShares) {
  const lvx::test::LuaResult r =
      lua.Eval("local ok, e = pcall(Sharing.Counted) return Sharing.Counted(1), Sharing.Own(), tostring(ok), e");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "shared value");
  EXPECT_EQ(r[1], "shared value");
  EXPECT_EQ(r[2], "false");
  EXPECT_EQ(r[3], "Test, Line 1: 1 arguments required.");
}

// Counted actions are called through a pool of trampolines given out per table line; lines past
// the pool (more than any build registers) keep the same reset, check and upvalues.
TEST_F(DeclaredArgumentCounts, LinesBeyondThePoolOfTrampolinesCheckTheSame) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int i = 0; i < 1100; ++i) n.push_back("Join" + std::to_string(i));
    n.push_back("Join");  // the line the reading of a short call below uses
    return n;
  }();
  static const std::vector<ScriptAction> many = [] {
    std::vector<ScriptAction> lines;
    for (const std::string& name : names) lines.push_back({name.c_str(), Joined, 2});
    lines.push_back({nullptr, nullptr});
    return lines;
  }();
  static const std::vector<ScriptAction> sharing = [] {
    std::vector<ScriptAction> lines;
    for (int i = 0; i < 1100; ++i) lines.push_back({names[static_cast<std::size_t>(i)].c_str(), Shared, 1});
    lines.push_back({nullptr, nullptr});
    return lines;
  }();
  lua_State* L = lua.L();
  RegisterScriptLibrary(L, "Many", many.data());
  lua_createtable(L, 0, 1100);
  lua_pushstring(L, "shared value");
  SetScriptActions(L, sharing.data(), 1);
  lua_setglobal(L, "ManyShared");
  for (const char* action : {"Join0", "Join1099"}) {
    SCOPED_TRACE(action);
    const std::string library = std::string("Many.") + action;
    const std::string shared = std::string("ManyShared.") + action;
    const std::string script = "local ok, e = pcall(" + library + ", 'a') return " + library +
                               "('a', 'b'), tostring(ok), e, Application.GetLastError(), " + shared + "(1)";
    const lvx::test::LuaResult r = lua.Eval(script, "Page1 -> On Show");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0], "ab");
    EXPECT_EQ(r[1], "false");
    EXPECT_EQ(r[2], "Page1 -> On Show, Line 1: 2 arguments required.");
    EXPECT_EQ(r[3], "42");
    EXPECT_EQ(r[4], "shared value");
  }
  EXPECT_EQ(Seen("Many", "'a'"), "reset|false:Page1 -> On Show, Line 1: 2 arguments required.:0");
}

}  // namespace
