#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kDialogExActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterDialogExLibrary(lua_State* L) { RegisterScriptLibrary(L, "DialogEx", kDialogExActions); }
