#pragma once
// Action plug-ins: shared objects that register further script functions in the engine's Lua
// state (interface in include/lumivex/plugin.h). Each is loaded once, by path compared without
// case, and stays loaded until the engine is destroyed after its state, which holds their
// functions.

#include <memory>
#include <string>
#include <vector>

#include "platform/lua/lua.h"
#include "platform/sys/shared_object.h"

// One loaded action plug-in; its module is unloaded with it.
struct CKTModuleInfo {
  std::string m_path;
  lvx::sys::SharedObject m_module;
};

class CKTLUALoadModule {
 public:
  // The results of Load.
  enum LoadResult {
    kLoaded = 0,           // loaded now or before
    kFileMissing = 1,      // empty path or no such file
    kLoadFailed = 2,       // the loader refused the file
    kExportMissing = 3,    // no register export, or no version export while a version is required
    kVersionMismatch = 4,  // built for another interface version
  };
  static constexpr int kNoVersionCheck = -1;

  // The interface version plug-ins must be built for.
  int m_requiredVersion;

  CKTLUALoadModule();
  ~CKTLUALoadModule();
  CKTLUALoadModule(const CKTLUALoadModule&) = delete;
  CKTLUALoadModule& operator=(const CKTLUALoadModule&) = delete;

  // Set by the engine right after it created the state.
  void SetState(lua_State* L) { m_state = L; }
  // Registers into `L` (a thread of the engine's state, such as the one running the calling
  // script); null: the engine's state.
  int Load(const std::string& path, lua_State* L = nullptr);
  std::size_t GetCount() const { return m_modules.size(); }
  // Unloads every module; the engine calls it after it closed its state.
  void UnloadAll() { m_modules.clear(); }

 private:
  lua_State* m_state = nullptr;
  std::vector<std::unique_ptr<CKTModuleInfo>> m_modules;
};
