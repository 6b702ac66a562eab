#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kHTTPActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterHTTPLibrary(lua_State* L) { RegisterScriptLibrary(L, "HTTP", kHTTPActions); }
