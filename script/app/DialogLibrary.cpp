#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kDialogActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterDialogLibrary(lua_State* L) { RegisterScriptLibrary(L, "Dialog", kDialogActions); }
