// "Plugin": exactly the eight common actions; no property actions and no constants. What reaches
// the plug-in (its show operation, its window following a resize or an enabled change) is the
// object's and the document's part.
#include "objects/base/ObjectKinds.h"
#include "script/ScriptLibraries.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

const ObjectLibrary kPluginLibrary = {
    .kind = kKindPlugin,
};

const luaL_Reg kPluginActions[] = {
    {nullptr, nullptr},
};

}  // namespace

void RegisterPluginLibrary(lua_State* L) { RegisterObjectLibrary(L, kPluginLibrary, kPluginActions); }
