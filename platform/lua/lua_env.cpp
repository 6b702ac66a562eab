/*
 * Wraps the C library's process environment calls and builds Lua's two module search lists by
 * joining fixed folders with the version and module folders that the build's macros supply as
 * string literals.
 */
#include "platform/lua/lua_env.h"

#include <cstdlib>

// Set by the build (platform/CMakeLists.txt) from pkg-config of lua5.3-c++.
#ifndef LVX_LUA_VERSION
#error "LVX_LUA_VERSION, LVX_LUA_LMOD_DIR and LVX_LUA_CMOD_DIR come from the build"
#endif

namespace lvx::lua {

bool GetEnvironmentVariable(const std::string& name, std::string& value) {
  const char* found = std::getenv(name.c_str());
  if (found == nullptr) {
    value.clear();
    return false;
  }
  // Copied at once, because a later setenv may invalidate the pointer getenv returned.
  value = found;
  return true;
}

bool SetEnvironmentVariable(const std::string& name, const std::string& value) {
  if (name.empty() || name.find('=') != std::string::npos) return false;
  return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

std::string SystemModulePath() {
  const std::string local = "/usr/local/share/lua/" LVX_LUA_VERSION;
  const std::string localLib = "/usr/local/lib/lua/" LVX_LUA_VERSION;
  const std::string system = LVX_LUA_LMOD_DIR;
  // Lua tries the templates from left to right with the module name in place of "?", so a local
  // module hides a system one.
  return local + "/?.lua;" + local + "/?/init.lua;" + localLib + "/?.lua;" + localLib + "/?/init.lua;" + system +
         "/?.lua;" + system + "/?/init.lua";
}

std::string SystemModuleCPath() {
  const std::string localLib = "/usr/local/lib/lua/" LVX_LUA_VERSION;
  return localLib + "/?.so;" LVX_LUA_CMOD_DIR "/?.so;/usr/lib/lua/" LVX_LUA_VERSION "/?.so;" + localLib +
         "/loadall.so";
}

}  // namespace lvx::lua
