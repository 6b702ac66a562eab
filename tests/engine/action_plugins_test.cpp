// Action plug-ins: the loader's result for each kind of file, registration into the state, one
// load per path whatever its case, and the document's start-up reports.
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/document/RuntimeDoc.h"
#include "engine/KTLUALoadModule.h"
#include "platform/base/text.h"
#include "platform/lua/lua.h"
#include "tests/support/LuaTestEngine.h"

namespace {

const std::string kPlugins = LVX_TEST_PLUGIN_DIR;

// Runs the chunk and returns its last result as text, so a global that was never set reads "nil"
// and a number such as 42 reads "42". The text belongs to the Lua string on the stack, so it is
// copied before lua_settop drops that string.
std::string Global(lua_State* L, const char* code) {
  if (luaL_dostring(L, code) != LUA_OK) return std::string("error: ") + lua_tostring(L, -1);
  std::size_t size = 0;
  const char* text = luaL_tolstring(L, -1, &size);
  std::string value(text, size);
  lua_settop(L, 0);
  return value;
}

// One row: the file to load, the version the loader must require, the code Load must return, and
// the text Global must then read, where "nil" means that registration never ran.
struct LoadCase {
  std::string file;
  int required;
  int result;
  const char* registrations;  // PluginTestRegistered afterwards
};

TEST(ActionPlugins, EachKindOfFileGivesItsResult) {
  const std::string notALibrary = testing::TempDir() + "/not_a_library.so";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // loader opens the file.
  std::ofstream(notALibrary) << "text, not a library";
  const int sdk = LVX_PLUGIN_SDK_VERSION;
  const LoadCase cases[] = {
      {kPlugins + "/action_plugin.so", sdk, CKTLUALoadModule::kLoaded, "1"},
      {kPlugins + "/missing.so", sdk, CKTLUALoadModule::kFileMissing, "nil"},
      {"", sdk, CKTLUALoadModule::kFileMissing, "nil"},
      {notALibrary, sdk, CKTLUALoadModule::kLoadFailed, "nil"},
      {kPlugins + "/action_plugin_unregistered.so", sdk, CKTLUALoadModule::kExportMissing, "nil"},
      {kPlugins + "/action_plugin_unversioned.so", sdk, CKTLUALoadModule::kExportMissing, "nil"},
      {kPlugins + "/action_plugin_unversioned.so", CKTLUALoadModule::kNoVersionCheck, CKTLUALoadModule::kLoaded, "1"},
      // Another interface version is refused before anything of it is called: older and newer.
      {kPlugins + "/action_plugin_v2.so", sdk, CKTLUALoadModule::kVersionMismatch, "nil"},
      {kPlugins + "/action_plugin_v4.so", sdk, CKTLUALoadModule::kVersionMismatch, "nil"},
  };
  for (const LoadCase& c : cases) {
    // Each row gets a fresh state; in a shared one the "1" left by the first row would still be
    // there when a later row expects "nil".
    lua_State* L = luaL_newstate();
    {
      CKTLUALoadModule loader;
      loader.SetState(L);
      loader.m_requiredVersion = c.required;
      EXPECT_EQ(loader.Load(c.file), c.result) << c.file;
      EXPECT_EQ(loader.GetCount(), c.result == CKTLUALoadModule::kLoaded ? 1u : 0u) << c.file;
      EXPECT_EQ(Global(L, "return PluginTestRegistered"), c.registrations) << c.file;
      lua_close(L);
    }
  }
}

TEST(ActionPlugins, RegisteredFunctionsRunAndAPathLoadsOnce) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  {
    CKTLUALoadModule loader;
    loader.SetState(L);
    const std::string path = kPlugins + "/action_plugin.so";
    ASSERT_EQ(loader.Load(path), CKTLUALoadModule::kLoaded);
    // This must come before the first call of Global, which empties the stack itself and would
    // hide anything left there.
    EXPECT_EQ(lua_gettop(L), 0);  // what the registration left is gone
    EXPECT_EQ(Global(L, "return PluginTest.Add(2, 40)"), "42");
    EXPECT_EQ(Global(L, "return PluginTest.Greet('there')"), "Hello, there!");
    EXPECT_EQ(loader.Load(path), CKTLUALoadModule::kLoaded);
    // The name differs only in case, so kLoaded with the count still at 1 means it was matched to
    // the module already held.
    EXPECT_EQ(loader.Load(kPlugins + "/ACTION_PLUGIN.SO"), CKTLUALoadModule::kLoaded);
    EXPECT_EQ(loader.GetCount(), 1u);
    EXPECT_EQ(Global(L, "return PluginTestRegistered"), "1");
    lua_close(L);  // the state goes before the modules that hold its functions
  }
}

TEST(ActionPlugins, LoadActionPluginAnswersCodes) {
  lvx::test::LuaTestEngine lua;
  // The scripts join this global with the file name, so the directory needs no quoting inside Lua
  // source.
  lua.Engine().SetGlobalString("dir", kPlugins);
  const struct {
    const char* call;
    const char* code;
  } cases[] = {
      {"Application.LoadActionPlugin(dir .. '/action_plugin.so')", "0"},
      {"Application.LoadActionPlugin(dir .. '/action_plugin.so')", "0"},  // once only
      {"Application.LoadActionPlugin(dir .. '/missing.so')", "1000"},
      {"Application.LoadActionPlugin(dir .. '/action_plugin_v2.so')", "1140"},
      {"Application.LoadActionPlugin(dir .. '/action_plugin_unregistered.so')", "1100"},
  };
  // The rows share one engine and their order matters: the second is a repeated load only because
  // the first succeeded.
  for (const auto& c : cases) {
    // The code is read in the same chunk as the call. A refused plug-in raises no Lua error, so
    // r.ok holds for the failing rows too.
    const lvx::test::LuaResult r = lua.Eval(std::string(c.call) + "\nreturn Application.GetLastError()");
    ASSERT_TRUE(r.ok) << c.call << ": " << r.error;
    EXPECT_EQ(r[0], c.code) << c.call;
  }
  // The refused loads leave the first plug-in working, and its two loads registered it once.
  const lvx::test::LuaResult r = lua.Eval("return PluginTest.Add(1, 2), PluginTestRegistered");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "3");
  EXPECT_EQ(r[1], "1");
}

}  // namespace
