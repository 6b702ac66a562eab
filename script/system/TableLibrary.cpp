#include "core/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kTableActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterTableLibrary(lua_State* L) { RegisterScriptLibrary(L, "Table", kTableActions); }
