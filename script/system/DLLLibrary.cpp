#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kDLLActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterDLLLibrary(lua_State* L) { RegisterScriptLibrary(L, "DLL", kDLLActions); }
