// The system's module search lists name the folders of the Lua the program runs with, found
// by the build, not written for one architecture.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/lua/lua.h"
#include "platform/lua/lua_env.h"

namespace {

std::vector<std::string> Entries(const std::string& list) {
  std::vector<std::string> entries;
  std::size_t pos = 0;
  while (pos <= list.size()) {
    std::size_t end = list.find(';', pos);
    if (end == std::string::npos) end = list.size();
    entries.push_back(list.substr(pos, end - pos));
    pos = end + 1;
  }
  return entries;
}

// The folder of the Lua library in use, asked of the dynamic loader, with links resolved ("/lib"
// may stand for "/usr/lib"): the shared library loaded into this process, or, where Lua is
// linked into the program, the system's shared build of the same Lua.
std::string LoadedLuaLibraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&lua_newstate), &info) == 0 || info.dli_fname == nullptr) return {};
  const std::filesystem::path library = std::filesystem::canonical(info.dli_fname);
  if (library != std::filesystem::canonical("/proc/self/exe")) return library.parent_path().string();
  void* shared = dlopen("liblua5.3-c++.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (shared == nullptr) return {};
  std::string folder;
  if (void* symbol = dlsym(shared, "lua_newstate"); symbol != nullptr && dladdr(symbol, &info) != 0 && info.dli_fname)
    folder = std::filesystem::canonical(info.dli_fname).parent_path().string();
  dlclose(shared);
  return folder;
}

// The folder of an entry ("<folder>/?.so"), links resolved as far as it exists.
std::string EntryFolder(const std::string& entry) {
  return std::filesystem::weakly_canonical(std::filesystem::path(entry).parent_path()).string();
}

}  // namespace

TEST(SystemModulePaths, NativeModulesAreLookedUpBesideTheLuaLibraryInUse) {
  const std::string folder = LoadedLuaLibraryFolder();
  ASSERT_FALSE(folder.empty());
  const std::string version = std::to_string(LUA_VERSION_NUM / 100) + "." + std::to_string(LUA_VERSION_NUM % 100);
  const std::string native = folder + "/lua/" + version;
  const std::vector<std::string> cpath = Entries(lvx::lua::SystemModuleCPath());
  EXPECT_TRUE(std::any_of(cpath.begin(), cpath.end(),
                          [&](const std::string& e) { return e.ends_with("/?.so") && EntryFolder(e) == native; }))
      << native << " in " << lvx::lua::SystemModuleCPath();
  // Every entry is absolute and of this Lua's version; no other architecture's folder.
  for (const std::string& list : {lvx::lua::SystemModulePath(), lvx::lua::SystemModuleCPath()}) {
    for (const std::string& entry : Entries(list)) {
      ASSERT_FALSE(entry.empty()) << list;
      EXPECT_EQ(entry[0], '/') << entry;
      EXPECT_NE(entry.find("/lua/" + version + "/"), std::string::npos) << entry;
      if (entry.find("-linux-") != std::string::npos) {
        EXPECT_EQ(EntryFolder(entry).rfind(folder + "/", 0), 0u) << entry;
      }
    }
  }
}
