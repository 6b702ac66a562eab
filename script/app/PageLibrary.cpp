#include "core/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kPageActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterPageLibrary(lua_State* L) { RegisterScriptLibrary(L, "Page", kPageActions); }
