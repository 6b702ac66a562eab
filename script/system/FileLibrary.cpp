#include "core/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kFileActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterFileLibrary(lua_State* L) { RegisterScriptLibrary(L, "File", kFileActions); }
