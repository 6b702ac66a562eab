#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kSystemActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterSystemLibrary(lua_State* L) { RegisterScriptLibrary(L, "System", kSystemActions); }
