#include "core/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kStringActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterStringLibrary(lua_State* L) { RegisterScriptLibrary(L, "String", kStringActions); }
