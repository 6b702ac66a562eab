#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kDriveActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterDriveLibrary(lua_State* L) { RegisterScriptLibrary(L, "Drive", kDriveActions); }
