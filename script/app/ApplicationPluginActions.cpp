/*
 * Adds the Lua action that loads an action plug-in to the existing "Application" table, so that
 * table has to be registered first. The action finds the file, hands it to the engine's plug-in
 * list and turns the outcome into a last-error code; the script gets no return value.
 */
#include "script/app/ApplicationPluginActions.h"

#include "engine/KTLUALoadModule.h"
#include "engine/LUAEngine.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "platform/base/path.h"

namespace {

enum PluginResult : int {
  kPluginFileMissing = 1000,
  kPluginNotLoaded = 1100,
  kPluginVersionRefused = 1140,
};

// "Application.LoadActionPlugin" (file): loads an action plug-in into the running state, once.
int Application_LoadActionPlugin(lua_State* L) {
  const std::string path = FindScriptFile(L, LuaCheckString(L, 1));
  CLUAEngine* engine = CLUAEngine::FromState(L);
  int code = kResultSuccess;
  if (path.empty() || !lvx::base::GetFileId(lvx::base::NativePath(path))) {
    code = kPluginFileMissing;
  } else if (engine == nullptr) {
    code = kPluginNotLoaded;
  } else {
    // The registration runs on this call's stack, which the loader empties afterwards.
    const int result = engine->GetActionPlugins().Load(path, L);
    // Failures other than a version mismatch share 1100, the code also stored when the state has
    // no engine.
    code = result == CKTLUALoadModule::kLoaded           ? kResultSuccess
           : result == CKTLUALoadModule::kVersionMismatch ? kPluginVersionRefused
                                                         : kPluginNotLoaded;
  }
  SetScriptLastError(L, code);
  return 0;
}

const ScriptAction kApplicationPluginActions[] = {
    {"LoadActionPlugin", Application_LoadActionPlugin, 1},
    {nullptr, nullptr},
};

}  // namespace

void RegisterApplicationPluginActions(lua_State* L) {
  lua_getglobal(L, "Application");
  // Without an "Application" table nothing is added, and the pop below still balances the stack.
  if (lua_istable(L, -1)) SetScriptActions(L, kApplicationPluginActions, 0);
  lua_pop(L, 1);
}
