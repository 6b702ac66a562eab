#include "core/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kStatusDlgActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterStatusDlgLibrary(lua_State* L) { RegisterScriptLibrary(L, "StatusDlg", kStatusDlgActions); }
