// The 48 script libraries: registration order, globals, package.loaded and action types.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "script/ScriptLibraries.h"
#include "tests/support/LuaTestEngine.h"

namespace {

using lvx::test::LuaTestEngine;

// The order is part of the engine's contract (libraries may see each other's tables while
// they register), so it is spelled out here rather than taken from the list under test.
const std::vector<std::string> kExpectedOrder = {
    "Application", "Audio",    "Button",    "CheckBox",  "ComboBox",  "Crypto",      "Grid",     "Debug",
    "Dialog",      "DialogEx", "DLL",       "Drive",     "File",      "Folder",      "HTTP",     "FTPWI",
    "Hotspot",     "Image",    "INIFile",   "Input",     "Label",     "ListBox",     "Math",     "Paragraph",
    "Page",        "PDF",      "Plugin",    "Progress",  "QuickTime", "RadioButton", "Registry", "RichText",
    "Service",     "Shell",    "SlideShow", "StatusDlg", "String",    "System",      "Table",    "TextFile",
    "Tree",        "Video",    "Web",       "Window",    "XML",       "xButton",     "Zip",      "MSI"};

TEST(ScriptRegistration, FortyEightLibrariesInTheFixedOrder) {
  std::vector<std::string> names;
  for (const ScriptLibraryRegistration& library : kScriptLibraries) names.push_back(library.name);
  EXPECT_EQ(names, kExpectedOrder);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 48u);
}

TEST(ScriptRegistration, EachLibraryIsAGlobalTableInPackageLoadedWithOnlyFunctions) {
  LuaTestEngine lua;
  lua_State* L = lua.L();
  for (const std::string& name : kExpectedOrder) {
    SCOPED_TRACE(name);
    lua_getglobal(L, name.c_str());
    ASSERT_EQ(lua_type(L, -1), LUA_TTABLE);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_getfield(L, -1, name.c_str());
    EXPECT_TRUE(lua_rawequal(L, -1, -4)) << "package.loaded entry is not the global table";
    lua_pop(L, 3);
    // Every registered action is a function; libraries may also hold integer constants, and
    // "XML" its setting "Delimiter" (a text).
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      ASSERT_EQ(lua_type(L, -2), LUA_TSTRING);
      std::string key = lua_tostring(L, -2);
      int type = lua_type(L, -1);
      const bool setting = name == "XML" && key == "Delimiter" && type == LUA_TSTRING;
      EXPECT_TRUE(type == LUA_TFUNCTION || (type == LUA_TNUMBER && lua_isinteger(L, -1)) || setting)
          << name << "." << key << " is a " << lua_typename(L, type);
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
  }
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST(ScriptRegistration, RequireFindsALibraryWithoutLoadingAFile) {
  LuaTestEngine lua;
  auto r = lua.Eval("return require('String') == String, require('xButton') == xButton");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "true");
  EXPECT_EQ(r[1], "true");
}

}  // namespace
