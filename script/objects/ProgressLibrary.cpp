/*
 * Registers the "Progress" script library, whose own action list holds just its terminator.
 */
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kProgressActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterProgressLibrary(lua_State* L) { RegisterScriptLibrary(L, "Progress", kProgressActions); }
