#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kParagraphActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterParagraphLibrary(lua_State* L) { RegisterScriptLibrary(L, "Paragraph", kParagraphActions); }
