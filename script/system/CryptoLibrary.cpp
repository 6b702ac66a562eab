#include "core/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kCryptoActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterCryptoLibrary(lua_State* L) { RegisterScriptLibrary(L, "Crypto", kCryptoActions); }
