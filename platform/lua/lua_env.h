#pragma once
#include <string>

// Process environment as the script engine needs it (module search lists, PATH).
namespace lvx::lua {

// The variable's value; false and an empty value when it is not set.
bool GetEnvironmentVariable(const std::string& name, std::string& value);
// Sets (or replaces) the variable for this process and the processes it starts.
bool SetEnvironmentVariable(const std::string& name, const std::string& value);

// The system's module search lists of the Lua the runtime links (what LUA_PATH and LUA_CPATH
// stand for when they are not set), ";"-separated, without entries below the current folder.
// The folders come from the build (pkg-config of lua5.3-c++: its module folders, whose native
// one carries the architecture's multiarch name), so another architecture finds its modules.
std::string SystemModulePath();
std::string SystemModuleCPath();

}  // namespace lvx::lua
