/*
 * Registers "xButton" with a table that holds no actions, only its terminator.
 */
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kxButtonActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterxButtonLibrary(lua_State* L) { RegisterScriptLibrary(L, "xButton", kxButtonActions); }
