/*
 * Registers the script library "PDF", whose action list holds no entry.
 */
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kPDFActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterPDFLibrary(lua_State* L) { RegisterScriptLibrary(L, "PDF", kPDFActions); }
