/*
 * Registers "QuickTime" for scripts with an empty action list, just the terminating null pair.
 */
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kQuickTimeActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterQuickTimeLibrary(lua_State* L) { RegisterScriptLibrary(L, "QuickTime", kQuickTimeActions); }
