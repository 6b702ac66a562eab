#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kFTPWIActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterFTPWILibrary(lua_State* L) { RegisterScriptLibrary(L, "FTPWI", kFTPWIActions); }
