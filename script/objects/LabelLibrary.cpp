/*
 * Registers "Label" as a script library whose action table is still empty.
 */
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kLabelActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterLabelLibrary(lua_State* L) { RegisterScriptLibrary(L, "Label", kLabelActions); }
