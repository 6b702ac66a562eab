/*
 * Hands "SlideShow" to RegisterScriptLibrary with no actions; an entry must precede the null pair.
 */
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kSlideShowActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterSlideShowLibrary(lua_State* L) { RegisterScriptLibrary(L, "SlideShow", kSlideShowActions); }
