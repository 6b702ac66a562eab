#include "core/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kTextFileActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterTextFileLibrary(lua_State* L) { RegisterScriptLibrary(L, "TextFile", kTextFileActions); }
