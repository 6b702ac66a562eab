#include "core/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kXMLActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterXMLLibrary(lua_State* L) { RegisterScriptLibrary(L, "XML", kXMLActions); }
