#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kWindowActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterWindowLibrary(lua_State* L) { RegisterScriptLibrary(L, "Window", kWindowActions); }
