#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kPluginActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterPluginLibrary(lua_State* L) { RegisterScriptLibrary(L, "Plugin", kPluginActions); }
