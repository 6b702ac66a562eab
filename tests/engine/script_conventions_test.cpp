// The action-calling conventions: last-error hooks, argument getters, path resolution, the
// Windows error table, module search paths and the document's script services.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/ScriptConventions.h"
#include "platform/base/path.h"
#include "script/ScriptLibraries.h"
#include "script/system/HTTPLibraryTransfer.h"
#include "platform/sys/files.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ScriptCases.h"
#include "tests/support/TempDir.h"

namespace {

using lvx::test::LuaTestEngine;
using lvx::test::TempDir;

// (code) -> nothing: stores the given code as an action would.
int StoreCode(lua_State* L) {
  // The reset runs before the arguments are checked, so even a call that then fails its count
  // check has already gone through the reset hook. The hook test relies on one reset for each
  // call.
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  // LuaGetInt converts instead of raising, so the text '1003' stores 1003 and 2.9 stores 2.
  SetScriptLastError(L, LuaGetInt(L, 1));
  return 0;
}

// Reads its arguments with the getters and returns what they gave.
int Getters(lua_State* L) {
  // All arguments are read before the first result is pushed. With a single argument, a push would
  // land at index 2, and the getters below would take that result for a missing argument.
  int asInt = LuaGetInt(L, 1);
  double asNumber = LuaGetNumber(L, 1);
  bool present = LuaArgPresent(L, 2);
  std::string optString = LuaOptString(L, 2, "default");
  double optNumber = LuaOptNumber(L, 3, -1.5);
  // Unlike the getters above, this one raises when a value is there but is no boolean; only an
  // absent or nil argument gives the default.
  bool optBoolean = LuaOptBoolean(L, 4, true);
  lua_pushinteger(L, asInt);
  lua_pushnumber(L, asNumber);
  lua_pushboolean(L, present);
  lua_pushstring(L, optString.c_str());
  lua_pushnumber(L, optNumber);
  lua_pushboolean(L, optBoolean);
  // Must equal the number of pushes above, because Lua takes that many values from the top of the
  // stack as the results.
  return 6;
}

// (a, b) -> the bytes of both as LuaCheckStringView gives them, joined by "|".
int TwoTexts(lua_State* L) {
  // Checked before the types, so a lone 'a' is reported as "2 arguments required." and not as a
  // wrong second argument.
  CheckArgCount(L, 2);
  const std::string_view a = LuaCheckStringView(L, 1), b = LuaCheckStringView(L, 2);
  std::string joined(a);
  joined += '|';
  joined += b;
  // The length is passed along because lua_pushstring would stop at the first zero byte: 'x\0y'
  // and '' must come back as the four bytes x, zero, y and "|".
  lua_pushlstring(L, joined.data(), joined.size());
  return 1;
}

int NeedsTable(lua_State* L) {
  // With no count check in front, a missing argument gets the same type message as a wrong one.
  LuaCheckTable(L, 1);
  return 0;
}

class ConventionsTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so the actions are registered anew each time
  // and hooks replaced by one test do not reach the next.
  void SetUp() override {
    lua_register(lua.L(), "StoreCode", StoreCode);
    lua_register(lua.L(), "Getters", Getters);
    lua_register(lua.L(), "NeedsTable", NeedsTable);
    lua_register(lua.L(), "TwoTexts", TwoTexts);
  }
  LuaTestEngine lua;
};

TEST_F(ConventionsTest, LastErrorGoesThroughTheScriptSide) {
  auto r = lua.Eval(
      "StoreCode(1100) local a = Application.GetLastError() StoreCode(0) return a, "
      "Application.GetLastError()");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "1100");
  EXPECT_EQ(r[1], "0");
  // The script's function and the engine's getter must agree: the 0 stored last is also what the
  // engine holds.
  EXPECT_EQ(lua.Engine().GetLastErrorCode(), 0);
}

TEST_F(ConventionsTest, ScriptsThatReplaceTheLastErrorFunctionsSeeEveryCode) {
  auto r = lua.Eval(
      "local seen, resets = {}, 0\n"
      "Application.SetLastError = function(c) seen[#seen + 1] = c end\n"
      "Application.ResetLastError = function() resets = resets + 1 end\n"
      "StoreCode(5) StoreCode('1003') StoreCode(2.9)\n"
      "return table.concat(seen, ','), resets, Application.GetLastError()");
  ASSERT_TRUE(r.ok) << r.error;
  // One entry for each StoreCode call, in order, after conversion to an integer: 5, then 1003 from
  // text, then 2.9 cut to 2.
  EXPECT_EQ(r[0], "5,1003,2");
  EXPECT_EQ(r[1], "3");
  EXPECT_EQ(r[2], "0");  // the engine's code was never written
  // Set to nil they silence the codes without errors; a failing hook is ignored.
  r = lua.Eval(
      "Application.SetLastError = nil\n"
      "Application.ResetLastError = function() error('broken') end\n"
      "StoreCode(9) return Application.GetLastError()");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "0");
  // Even without the table an action runs.
  r = lua.Eval("local app = Application Application = nil StoreCode(9) Application = app return 1");
  EXPECT_TRUE(r.ok) << r.error;
}

TEST_F(ConventionsTest, SetLastErrorPrintsInTraceModeWithTheScriptsMessageTable) {
  lua.Run(
      "_tblErrorMessages = {[1100] = 'Object not found.'}\nDebug.SetTraceMode(true)\nStoreCode(1100)\n"
      "StoreCode(7)\nDebug.SetTraceMode(false)",
      "P -> E");
  EXPECT_NE(
      lua.debugText().find("[3]: StoreCode(1100)\r\nTRACE: LastError = 1100 (\"Object not found.\")\r\n"),
      std::string::npos)
      << lua.debugText();
  // Code 7 has no entry in the script's table, so its message is printed as empty quotes.
  EXPECT_NE(lua.debugText().find("TRACE: LastError = 7 (\"\")\r\n"), std::string::npos);
}

// A text argument is a string or a number (as its text, zero bytes kept); anything else, or
// too few arguments, raises the conventions' message naming the argument.
TEST_F(ConventionsTest, TextArgumentsByTheTableOfCases) {
  struct Case {
    const char* args;
    const char* result;  // the texts joined, or the end of the error message
    bool ok;
  } cases[] = {
      {"'a', 'b'", "a|b", true},
      {"12, 2.5", "12|2.5", true},
      {"'a', nil", "Argument 2 must be of type string.", false},
      {"true, 'b'", "Argument 1 must be of type string.", false},
      {"'a', {}", "Argument 2 must be of type string.", false},
      {"print, 'b'", "Argument 1 must be of type string.", false},
      {"'a'", "2 arguments required.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto r = lua.Eval(std::string("return TwoTexts(") + c.args + ")");
    ASSERT_EQ(r.ok, c.ok) << r.error;
    if (c.ok) {
      EXPECT_EQ(r[0], c.result);
    } else {
      // A search and not a comparison, because the raised message carries the chunk and line in
      // front of this text.
      EXPECT_NE(r.error.find(c.result), std::string::npos) << r.error;
    }
  }
  // The comparison is made inside Lua, so the zero byte need not survive the trip back through
  // Eval; only "true" or "false" does.
  const auto zero = lua.Eval("return TwoTexts('x\\0y', '') == 'x\\0y|'");
  ASSERT_TRUE(zero.ok) << zero.error;
  EXPECT_EQ(zero[0], "true");
}

TEST_F(ConventionsTest, GettersByTheTableOfCases) {
  // Integers are cut toward zero (3.9 gives 3, -2.5 gives -2) and held at the limits of int, so
  // 1e20 gives 2147483647. Text that is no number, and a table, count as 0. An explicit nil is
  // treated like a missing argument. The optional 2 shows as 2.0 because it is pushed back as a
  // float.
  struct Case {
    const char* args;
    const char* expected;  // int, number, present, opt string, opt number, opt boolean
  } cases[] = {
      {"3.9, 'x', 2, false", "3|3.9|true|x|2.0|false"},
      {"'12', nil, nil, nil", "12|12.0|false|default|-1.5|true"},
      {"'a', 5", "0|0.0|true|5|-1.5|true"},
      {"-2.5", "-2|-2.5|false|default|-1.5|true"},
      {"1e20", "2147483647|1e+20|false|default|-1.5|true"},
      {"-1e20", "-2147483648|-1e+20|false|default|-1.5|true"},
      {"0/0", "0|"},  // NaN: 0 as an integer (the number's text differs by platform)
      {"{}", "0|0.0|false|default|-1.5|true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // table.pack keeps the count in n, and each value goes through tostring first because
    // table.concat raises on booleans.
    auto v = lua.Eval(std::string("local t = table.pack(Getters(") + c.args +
                      ")) for i = 1, t.n do t[i] = tostring(t[i]) end return table.concat(t, '|')");
    ASSERT_TRUE(v.ok) << v.error;
    std::string expected = c.expected;
    // Only as many characters as the row gives are compared, which lets the NaN row check the
    // integer and leave the rest open.
    EXPECT_EQ(v[0].substr(0, expected.size()), expected);
  }
}

TEST_F(ConventionsTest, TypedChecksRaiseNamedArgumentErrors) {
  struct Case {
    const char* call;
    const char* message;
  } cases[] = {
      {"Getters(1, nil, nil, 5)", "Test, Line 1: Argument 4 must be of type boolean."},
      {"Getters(1, nil, nil, 'true')", "Test, Line 1: Argument 4 must be of type boolean."},
      {"NeedsTable('x')", "Test, Line 1: Argument 1 must be of type table."},
      {"NeedsTable()", "Test, Line 1: Argument 1 must be of type table."},
      {"StoreCode()", "Test, Line 1: 1 arguments required."},
  };
  for (const Case& c : cases) EXPECT_TRUE(lvx::test::RaisesExactly(lua, c.call, c.message));
  // The counterpart of the failing rows: an explicit nil for argument 4 takes the default, and an
  // empty table is enough for the table check.
  EXPECT_TRUE(lua.Eval("Getters(1, nil, nil, nil) NeedsTable({})").ok);
}

TEST(Win32ErrorToScriptError, MapsTheKnownNumbers) {
  // Each row is the Windows number and the script code expected for it. The last five rows show
  // the fallback: 0, a negative number and numbers without an entry of their own all give 9999.
  const int table[][2] = {{2, 1000},  {3, 1002},  {5, 1004},  {8, 1012},   {11, 1003}, {26, 1014},
                          {27, 1005}, {28, 1008}, {29, 1007}, {30, 1006},  {31, 1011}, {32, 1009},
                          {0, 9999},  {1, 9999},  {4, 9999},  {183, 9999}, {-1, 9999}};
  for (const auto& row : table) EXPECT_EQ(Win32ErrorToScriptError(row[0]), row[1]) << row[0];
}

TEST(ResolvePath, FindsProjectPathsBelowTheExecutableFolder) {
  TempDir exe;
  exe.Write("Images/Logo.png", "x");
  exe.Write("Data/a.txt", "x");
  const std::string& root = exe.Path();
  // A path that is found comes back with forward slashes and the case used on disk; one that is
  // not found comes back exactly as given, backslashes included. With wildcards only the folder is
  // looked up and the pattern is kept, so data\a?.txt becomes Data/a?.txt below the root. The
  // fields are std::string with explicit lengths where a zero byte is part of the path: 15
  // characters, the zero and ".txt" make 20.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"Images\\Logo.png", root + "/Images/Logo.png"},
      {"\\\\Images\\logo.PNG", root + "/Images/Logo.png"},  // leading separators, other case
      {"images/LOGO.png", root + "/Images/Logo.png"},
      {"Data\\*.txt", root + "/Data/*.txt"},
      {"data\\a?.txt", root + "/Data/a?.txt"},
      {"Missing\\*.txt", "Missing\\*.txt"},
      {"Images\\none.png", "Images\\none.png"},
      {"C:\\Windows\\x.dll", "C:\\Windows\\x.dll"},
      // Cut at its zero byte the path would name the picture: it names no file.
      {std::string("Images\\Logo.png\0.txt", 20), std::string(lvx::base::kNoFilePath)},
      {std::string("\0", 1), std::string(lvx::base::kNoFilePath)},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.in, root), c.out) << c.in;
}

TEST(ResolvePath, UsesTheDocumentsFolderAndFindsScriptFiles) {
  TempDir exe;
  exe.Write("Proj/Scripts/lib.lua", "return 1");
  exe.Write("top.lua", "return 2");
  LuaTestEngine lua;
  lua.Doc().SetExecutableFolder(exe.Path() + "/");
  lua.Doc().SetDataFolderName("Proj");
  // The trailing slash given above is dropped, so joining with "/" does not double it.
  EXPECT_EQ(lua.Doc().GetExecutableFolder(), exe.Path());
  lua_State* L = lua.L();
  EXPECT_EQ(ResolvePath(L, "TOP.lua"), exe.Path() + "/top.lua");
  EXPECT_EQ(FindScriptFile(L, "top.lua"), exe.Path() + "/top.lua");
  // There is no lib.lua directly in the executable folder, so this one is found in the Scripts
  // folder below the data folder.
  EXPECT_EQ(FindScriptFile(L, "lib.lua"), exe.Path() + "/Proj/Scripts/lib.lua");
  EXPECT_EQ(FindScriptFile(L, exe.Path() + "/top.lua"), exe.Path() + "/top.lua");
  // A missing script gives an empty string, whereas ResolvePath hands back its input when nothing
  // matches.
  EXPECT_EQ(FindScriptFile(L, "none.lua"), "");
  // A file of the same name in the working folder never stands in for the project's.
  TempDir work;
  work.Write("lib.lua", "return 'planted'");
  work.Write("planted.lua", "return 'planted'");
  // The working folder belongs to the whole process, so it is remembered here and put back at the
  // end; otherwise later tests would run inside a temporary folder.
  const std::string before = lvx::sys::GetCurrentFolder();
  ASSERT_TRUE(lvx::sys::SetCurrentFolder(work.Path()));
  EXPECT_EQ(FindScriptFile(L, "lib.lua"), exe.Path() + "/Proj/Scripts/lib.lua");
  EXPECT_EQ(FindScriptFile(L, "planted.lua"), "");
  // Only relative names are kept away from the working folder; a full path is accepted even
  // outside the project.
  EXPECT_EQ(FindScriptFile(L, work.Path() + "/planted.lua"), work.Path() + "/planted.lua");
  ASSERT_TRUE(lvx::sys::SetCurrentFolder(before));
}

// The engine needs no document: the folders are handed to it.
TEST(ResolvePath, AnEngineWithoutADocumentUsesTheFoldersItWasGiven) {
  TempDir exe;
  exe.Write("Proj/Scripts/lib.lua", "return 1");
  CLUAEngine engine({});
  engine.SetProjectFolders({exe.Path(), "Proj"});
  // The lookup ignores case here too: LIB.lua finds lib.lua and returns the name as it is on disk.
  EXPECT_EQ(FindScriptFile(engine.GetState(), "LIB.lua"), exe.Path() + "/Proj/Scripts/lib.lua");
  // Folders resolve as well as files, again with the case used on disk.
  EXPECT_EQ(ResolvePath(engine.GetState(), "proj/scripts"), exe.Path() + "/Proj/Scripts");
}

TEST(ModulePaths, PackagePathsAreAbsoluteAndFindTheProjectsModules) {
  TempDir exe;
  exe.Write("My Proj/Scripts/mymod.lua", "return 'from scripts'");
  LuaTestEngine lua;
  // The space in the folder name is deliberate input: it must stand unquoted in the package paths
  // for require to find the module.
  lua.Engine().SetPackagePaths(exe.Path(), "My Proj");
  auto r = lua.Eval("return require('mymod'), package.path, package.cpath");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "from scripts");
  // rfind with position 0 can only match at the start, so a result of 0 means "begins with". The
  // project's entries must come first to win over modules of the same name further back.
  EXPECT_EQ(r[1].rfind(exe.Path() + "/My Proj/Scripts/?;" + exe.Path() + "/My Proj/Scripts/?.lua;", 0), 0u);
  EXPECT_EQ(r[2].rfind(exe.Path() + "/My Proj/Scripts/?.so;", 0), 0u);
  // No entry of the native module list resolves against the current folder.
  std::string cpath = r[2] + ";";
  // The ";" added above closes the last entry, so the loop sees it too: "/a;/b;" yields "/a" and
  // then "/b".
  for (size_t pos = 0, end; (end = cpath.find(';', pos)) != std::string::npos; pos = end + 1) {
    std::string entry = cpath.substr(pos, end - pos);
    if (!entry.empty()) {
      EXPECT_EQ(entry[0], '/') << entry;
    }
  }
}

TEST(ModulePaths, EnvironmentListsPutTheScriptsFolderFirstWithoutBareEntries) {
  ::unsetenv("LUA_PATH");
  ::unsetenv("LUA_CPATH");
  ::setenv("LUA_DEV", "/opt/luadev", 1);
  // Copied into a string because the pointer from getenv may no longer be valid once PATH is
  // changed below.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  LuaTestEngine lua;
  ASSERT_TRUE(lua.Engine().SetLuaPath("/app", "Data"));
  ASSERT_TRUE(lua.Engine().SetLuaCPath("/app", "Data"));
  ASSERT_TRUE(lua.Engine().AppendScriptsFolderToPath("/app", "Data"));
  std::string path = std::getenv("LUA_PATH"), cpath = std::getenv("LUA_CPATH");
  // With LUA_PATH unset, the standard Lua 5.3 locations follow the project's two entries.
  EXPECT_EQ(path.rfind("/app/Data/Scripts/?;/app/Data/Scripts/?.lua;/usr/local/share/lua/5.3/?.lua;", 0), 0u)
      << path;
  // The LUA_DEV folder comes next, and the executable folder last.
  EXPECT_NE(path.find(";/opt/luadev/lua/?.lua;/app/?.lua;/app/?;"), std::string::npos) << path;
  EXPECT_EQ(cpath.rfind("/app/Data/Scripts/?.so;", 0), 0u) << cpath;
  EXPECT_NE(cpath.find("/opt/luadev/clibs/?.so;/app/?.so;"), std::string::npos) << cpath;
  for (const std::string& list : {path, cpath}) {
    std::string all = list + ";";
    for (size_t pos = 0, end; (end = all.find(';', pos)) != std::string::npos; pos = end + 1) {
      std::string entry = all.substr(pos, end - pos);
      if (!entry.empty()) {
        EXPECT_EQ(entry[0], '/') << entry;
      }
    }
  }
  // PATH is separated by colons and gets the folder at its end; an empty PATH must not leave a
  // leading colon.
  EXPECT_EQ(std::string(std::getenv("PATH")),
            oldPath.empty() ? "/app/Data/Scripts" : oldPath + ":/app/Data/Scripts");
  // An existing list is kept behind the project's entries.
  ::setenv("LUA_PATH", "/x/?.lua", 1);
  // The inherited list takes the place of the standard locations: /x/?.lua now stands between the
  // Scripts entries and the LUA_DEV one, and the /usr/local entries are gone.
  ASSERT_TRUE(lua.Engine().SetLuaPath("/app", "Data"));
  EXPECT_EQ(std::string(std::getenv("LUA_PATH")),
            "/app/Data/Scripts/?;/app/Data/Scripts/?.lua;/x/?.lua;/opt/luadev/lua/?.lua;/app/?.lua;/app/?;");
  ::setenv("PATH", oldPath.c_str(), 1);
  ::unsetenv("LUA_PATH");
  ::unsetenv("LUA_CPATH");
  ::unsetenv("LUA_DEV");
}

TEST(DocumentScriptServices, GlobalsNotificationsAndTheCloseQuery) {
  LuaTestEngine lua;
  CLUAEngine& engine = lua.Engine();
  // The length keeps the zero byte in the global; the script later measures 3 characters, not 1.
  engine.SetGlobalString("_S", std::string("a\0b", 3));
  engine.SetGlobalBoolean("_AutoTabOrder", true);
  EXPECT_TRUE(engine.GetGlobalBoolean("_AutoTabOrder"));
  engine.SetGlobalNil("_AutoTabOrder");
  // A global that is nil reads as false, without an error.
  EXPECT_FALSE(engine.GetGlobalBoolean("_AutoTabOrder"));
  lua.Run("_IgnoreInvalidCertificate = 'true'", "Startup");
  EXPECT_FALSE(IsIgnoreInvalidCertificate(lua.L()));  // a boolean only
  lua.Run("_IgnoreInvalidCertificate = true", "Startup");
  EXPECT_TRUE(IsIgnoreInvalidCertificate(lua.L()));
  EXPECT_EQ(lua.Eval("return #_S")[0], "3");

  EXPECT_EQ(lua.Doc().GetNotificationText("MSG_X"), "");  // no table yet
  lua.Run("_tblNotificationMessages = {N = 5, T = {}}", "Startup");
  lua.Doc().SetNotificationText("MSG_X", "Searching...");
  EXPECT_EQ(lua.Doc().GetNotificationText("MSG_X"), "Searching...");
  // A number in the table is given as its text, while a table value or a missing key gives an
  // empty string.
  EXPECT_EQ(lua.Doc().GetNotificationText("N"), "5");
  EXPECT_EQ(lua.Doc().GetNotificationText("T"), "");
  EXPECT_EQ(lua.Doc().GetNotificationText("none"), "");

  // Only the boolean false holds the project open. Nil, 0, 'no', a function that raises and a
  // global that is no function all let it close, so a broken script cannot block closing.
  struct Case {
    const char* definition;
    bool allow;
  } cases[] = {
      {"QueryAllowProjectClose = nil", true},
      {"function QueryAllowProjectClose() return false end", false},
      {"function QueryAllowProjectClose() return true end", true},
      {"function QueryAllowProjectClose() return nil end", true},
      {"function QueryAllowProjectClose() return 0 end", true},
      {"function QueryAllowProjectClose() return 'no' end", true},
      {"function QueryAllowProjectClose() error('x') end", true},
      {"QueryAllowProjectClose = 5", true},
  };
  for (const Case& c : cases) {
    lua.Run(c.definition, "Globals");
    EXPECT_EQ(lua.Doc().QueryAllowProjectClose(), c.allow) << c.definition;
    // Each query must leave the Lua stack as it found it, on the failing paths too, or repeated
    // queries would pile up values.
    EXPECT_EQ(lua_gettop(lua.L()), 0);
  }
  // The error raised by the query function above is swallowed and not reported to the user.
  EXPECT_TRUE(lua.errors().empty());
}

TEST(DocumentScriptServices, TransferErrorFieldsNeedADocument) {
  CLUAEngine bare(kScriptLibraries);  // a state without a document
  SetHttpErrorInfo(bare.GetState(), 12029, 404);
  EXPECT_EQ(GetHttpErrorNumber(bare.GetState()), 0);  // no document: ignored
  LuaTestEngine lua;
  SetHttpErrorInfo(lua.L(), 12029, 404);
  SetFtpErrorNumber(lua.L(), 12014);
  EXPECT_EQ(GetHttpErrorNumber(lua.L()), 12029);
  EXPECT_EQ(GetHttpStatusCode(lua.L()), 404);
  EXPECT_EQ(GetFtpErrorNumber(lua.L()), 12014);
  EXPECT_EQ(lua.Doc().GetTransferErrors().httpStatusCode, 404);  // kept by the document
  // Storing values through the other state changes nothing here, so they are not shared across the
  // process.
  EXPECT_EQ(GetHttpErrorNumber(bare.GetState()), 0);
  SetHttpErrorInfo(lua.L(), 0, 0);
  SetFtpErrorNumber(lua.L(), 0);
  // Zeros overwrite the earlier numbers; one sum covers all three fields.
  EXPECT_EQ(GetHttpErrorNumber(lua.L()) + GetHttpStatusCode(lua.L()) + GetFtpErrorNumber(lua.L()), 0);
}

}  // namespace
