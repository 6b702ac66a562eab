#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kInputActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterInputLibrary(lua_State* L) { RegisterScriptLibrary(L, "Input", kInputActions); }
