#include "platform/base/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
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

// Found by the real executable (a project's link resolved), never by a path of the build: a
// copy of the runtime that carries its modules in lib/lumivex beside it (a shipped project
// folder) uses those, and an install or a build folder has them in lib/lumivex beside the
// executable's folder (bin/lumivex, app/lumivex).
void* Open(const std::string& name) {
  const std::string file = "liblvxmod_" + name + ".so";
  const std::string folder = ExecutableFolder();
  // What the run then goes without is an error of the installation: say it once, on standard
  // error, so that a missing sound or video can be traced.
  for (const char* below : {"/lib/lumivex/", "/../lib/lumivex/"}) {
    const std::string path = folder + below + file;
    if (folder.empty() || ::access(path.c_str(), F_OK) != 0) continue;
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    // A module that is there but does not load (a library of its own missing) is not stood in
    // for by another copy.
    const char* why = dlerror();
    std::fprintf(stderr, "lumivex: cannot load the %s module: %s\n", name.c_str(), why ? why : path.c_str());
    return nullptr;
  }
  std::fprintf(stderr, "lumivex: no %s module (%s in %s/lib/lumivex or %s/../lib/lumivex)\n", name.c_str(),
               file.c_str(), folder.c_str(), folder.c_str());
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
