/*
 * Registers "Image" as a script library whose action table is still empty.
 */
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kImageActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterImageLibrary(lua_State* L) { RegisterScriptLibrary(L, "Image", kImageActions); }
