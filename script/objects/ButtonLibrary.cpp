#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kButtonActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterButtonLibrary(lua_State* L) { RegisterScriptLibrary(L, "Button", kButtonActions); }
