/*
 * Registers "Grid" as a script library whose action table is still empty.
 */
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kGridActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterGridLibrary(lua_State* L) { RegisterScriptLibrary(L, "Grid", kGridActions); }
