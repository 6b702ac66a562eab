#include "core/LUAEngine.h"
#include "core/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

// The last-error functions are the engine's own: every action reaches them through the
// script side, and the engine short-cuts the call while a script has not replaced them.
const luaL_Reg kApplicationActions[] = {
    {"GetLastError", CLUAEngine::Application_GetLastError},
    {"SetLastError", CLUAEngine::Application_SetLastError},
    {"ResetLastError", CLUAEngine::Application_ResetLastError},
    {nullptr, nullptr},
};

}  // namespace

void RegisterApplicationLibrary(lua_State* L) {
  RegisterScriptLibrary(L, "Application", kApplicationActions);
}
