/*
 * Registers "Tree" in the given Lua state, with a list of zero actions.
 */
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kTreeActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterTreeLibrary(lua_State* L) { RegisterScriptLibrary(L, "Tree", kTreeActions); }
