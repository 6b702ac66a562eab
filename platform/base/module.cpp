#include "platform/base/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <mutex>
#include <string>

namespace lvx::base {
namespace {

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string folder(path, static_cast<std::size_t>(n));
  const std::size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

void* Open(const std::string& name) {
  const std::string file = "liblvxmod_" + name + ".so";
  std::string candidates[] = {
      ExecutableFolder() + "/../lib/lumivex/" + file,
#ifdef LVX_MODULE_DIR
      std::string(LVX_MODULE_DIR) + "/" + file,
#endif
  };
  for (const std::string& path : candidates)
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  return nullptr;
}

std::mutex g_lock;
std::map<std::string, void*>& Handles() {
  static auto* handles = new std::map<std::string, void*>;  // null: tried and missing
  return *handles;
}

}  // namespace

void* ModuleSymbol(const char* name, const char* symbol) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto& handles = Handles();
  auto it = handles.find(name);
  if (it == handles.end()) it = handles.emplace(name, Open(name)).first;
  return it->second ? dlsym(it->second, symbol) : nullptr;
}

bool ModuleLoaded(const char* name) {
  std::lock_guard<std::mutex> guard(g_lock);
  const auto& handles = Handles();
  const auto it = handles.find(name);
  return it != handles.end() && it->second != nullptr;
}

}  // namespace lvx::base
