/*
 * Registers "ComboBox" as a script library whose action table is still empty.
 */
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kComboBoxActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterComboBoxLibrary(lua_State* L) { RegisterScriptLibrary(L, "ComboBox", kComboBoxActions); }
