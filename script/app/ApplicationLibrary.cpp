#include "engine/LUAEngine.h"
#include "core/RuntimeApp.h"
#include "core/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

// "Application.Exit" ([code]): the exit code of the process, no "On Show" afterwards, the main
// window asked to close; the running script ends without a report.
int Application_Exit(lua_State* L) {
  ResetScriptLastError(L);
  SetProcessExitCode(LuaArgPresent(L, 1) ? LuaGetInt(L, 1) : 0);
  if (CRuntimeDoc* doc = GetRuntimeDoc()) {
    doc->SetExitRequested(true);
    if (IRuntimeWindows* windows = doc->GetWindows()) windows->PostClose();
  }
  lua_pushstring(L, "__NOREPORT__");
  return lua_error(L);
}

// The last-error functions are the engine's own: every action reaches them through the
// script side, and the engine short-cuts the call while a script has not replaced them.
const luaL_Reg kApplicationActions[] = {
    {"GetLastError", CLUAEngine::Application_GetLastError},
    {"SetLastError", CLUAEngine::Application_SetLastError},
    {"ResetLastError", CLUAEngine::Application_ResetLastError},
    {"Exit", Application_Exit},
    {nullptr, nullptr},
};

}  // namespace

void RegisterApplicationLibrary(lua_State* L) {
  RegisterScriptLibrary(L, "Application", kApplicationActions);
}
