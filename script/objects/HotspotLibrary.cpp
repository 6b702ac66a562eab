/*
 * Registers "Hotspot" as a script library whose action table is still empty.
 */
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kHotspotActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterHotspotLibrary(lua_State* L) { RegisterScriptLibrary(L, "Hotspot", kHotspotActions); }
