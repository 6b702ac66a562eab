/*
 * Registers "Video" with no actions; the null pair marks the list's end.
 */
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kVideoActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterVideoLibrary(lua_State* L) { RegisterScriptLibrary(L, "Video", kVideoActions); }
