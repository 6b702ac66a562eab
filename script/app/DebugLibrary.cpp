#include "engine/LUAEngine.h"
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

// The trace and print functions are the engine's own: the line hook asks "Debug.GetTraceMode"
// on every line and short-cuts the call while a script has not replaced it.
const luaL_Reg kDebugActions[] = {
    {"Print", CLUAEngine::Debug_Print},
    {"SetTraceMode", CLUAEngine::Debug_SetTraceMode},
    {"GetTraceMode", CLUAEngine::Debug_GetTraceMode},
    {nullptr, nullptr},
};

}  // namespace

void RegisterDebugLibrary(lua_State* L) { RegisterScriptLibrary(L, "Debug", kDebugActions); }
