#include "core/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kZipActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterZipLibrary(lua_State* L) { RegisterScriptLibrary(L, "Zip", kZipActions); }
