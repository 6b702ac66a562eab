#include "core/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kMathActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterMathLibrary(lua_State* L) { RegisterScriptLibrary(L, "Math", kMathActions); }
