/*
 * Registers the name "Web" with an action list that ends immediately.
 */
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kWebActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterWebLibrary(lua_State* L) { RegisterScriptLibrary(L, "Web", kWebActions); }
