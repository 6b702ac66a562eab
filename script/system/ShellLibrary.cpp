#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kShellActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterShellLibrary(lua_State* L) { RegisterScriptLibrary(L, "Shell", kShellActions); }
