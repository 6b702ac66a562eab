#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kCheckBoxActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterCheckBoxLibrary(lua_State* L) { RegisterScriptLibrary(L, "CheckBox", kCheckBoxActions); }
