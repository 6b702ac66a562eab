/*
 * Registers the script library name "RichText"; its action list holds no functions.
 */
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kRichTextActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterRichTextLibrary(lua_State* L) { RegisterScriptLibrary(L, "RichText", kRichTextActions); }
