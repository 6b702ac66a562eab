#include "core/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kINIFileActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterINIFileLibrary(lua_State* L) { RegisterScriptLibrary(L, "INIFile", kINIFileActions); }
