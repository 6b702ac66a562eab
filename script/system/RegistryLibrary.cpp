#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kRegistryActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterRegistryLibrary(lua_State* L) { RegisterScriptLibrary(L, "Registry", kRegistryActions); }
