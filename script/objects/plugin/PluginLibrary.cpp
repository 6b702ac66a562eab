// "Plugin": exactly the eight common actions; no property actions and no constants. What reaches
// the plug-in (its show operation, its window following a resize or an enabled change) is the
// object's and the document's part.
#include "objects/base/ObjectKinds.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

const ObjectLibrary kPluginLibrary = {
    .kind = kKindPlugin,
};

const ScriptAction kPluginActions[] = {
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding PluginLibrary() { return {&kPluginLibrary, kPluginActions, {}}; }
