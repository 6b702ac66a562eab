#include "engine/LUAEngine.h"
#include "core/RuntimeApp.h"
#include "core/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"
#include "script/app/ApplicationPageActions.h"

namespace {

// "Application.Exit" ([code]): the exit code of the process (a number, or a text that reads as
// one; without one the code stored before stays). With a main window: no "On Show" afterwards,
// the window asked to close, and the running script ends without a report. Before the main
// window exists ("Startup", "Globals", detection scripts) the code is only kept for the end of
// the run and the script goes on: nothing could carry out a close yet.
int Application_Exit(lua_State* L) {
  ResetScriptLastError(L);
  if (lua_isnumber(L, 1)) SetProcessExitCode(LuaGetInt(L, 1));
  CRuntimeDoc* doc = GetRuntimeDoc();
  IRuntimeWindows* windows = doc ? doc->GetWindows() : nullptr;
  if (windows == nullptr) {
    SetScriptLastError(L, 0);
    return 0;
  }
  doc->SetExitRequested(true);
  windows->PostClose();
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
  AddApplicationPageActions(L);
}
