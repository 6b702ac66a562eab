/*
 * Registers "ListBox" as a script library whose action table is still empty.
 */
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kListBoxActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterListBoxLibrary(lua_State* L) { RegisterScriptLibrary(L, "ListBox", kListBoxActions); }
