#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kServiceActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterServiceLibrary(lua_State* L) { RegisterScriptLibrary(L, "Service", kServiceActions); }
