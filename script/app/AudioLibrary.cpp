#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kAudioActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterAudioLibrary(lua_State* L) { RegisterScriptLibrary(L, "Audio", kAudioActions); }
