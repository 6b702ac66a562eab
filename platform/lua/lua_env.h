#pragma once
#include <string>

// Process environment as the script engine needs it (module search lists, PATH).
namespace lvx::lua {

// The variable's value; false and an empty value when it is not set.
bool GetEnvironmentVariable(const std::string& name, std::string& value);
// Sets (or replaces) the variable for this process and the processes it starts.
bool SetEnvironmentVariable(const std::string& name, const std::string& value);

}  // namespace lvx::lua
