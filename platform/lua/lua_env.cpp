#include "platform/lua/lua_env.h"

#include <cstdlib>

namespace lvx::lua {

bool GetEnvironmentVariable(const std::string& name, std::string& value) {
  const char* found = std::getenv(name.c_str());
  if (found == nullptr) {
    value.clear();
    return false;
  }
  value = found;
  return true;
}

bool SetEnvironmentVariable(const std::string& name, const std::string& value) {
  if (name.empty() || name.find('=') != std::string::npos) return false;
  return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

}  // namespace lvx::lua
