#include "core/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kFolderActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterFolderLibrary(lua_State* L) { RegisterScriptLibrary(L, "Folder", kFolderActions); }
