#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kMSIActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterMSILibrary(lua_State* L) { RegisterScriptLibrary(L, "MSI", kMSIActions); }
