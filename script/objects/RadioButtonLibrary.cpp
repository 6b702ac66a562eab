#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"

namespace {

const luaL_Reg kRadioButtonActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterRadioButtonLibrary(lua_State* L) {
  RegisterScriptLibrary(L, "RadioButton", kRadioButtonActions);
}
