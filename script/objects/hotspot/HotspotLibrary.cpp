// "Hotspot": six of the common actions (a hotspot has no visibility actions and draws nothing,
// so nothing is redrawn) and its property table, which holds only shared keys.
#include "objects/windowless/HotspotObject.h"
#include "objects/base/ObjectKinds.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

int ReadNewHotspot(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kHotspotLibrary = {
    .kind = kKindHotspot,
    .hasVisibility = false,
    .redraws = false,
    .keys = kKeyHeight | kKeyTooltip | kKeyCursor | kKeySounds,
    .readNew = ReadNewHotspot,
};

// The factory's walk: the shared keys are all a hotspot has.
int ReadNewHotspot(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  return ReadNewObjectSharedKeys(object, L, table, offset, kHotspotLibrary);
}

int Hotspot_GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, nullptr); }

int Hotspot_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    writer.HandPositionToMove();
    writer.Walk();
  });
}

const ScriptAction kHotspotActions[] = {
    {"GetProperties", Hotspot_GetProperties},
    {"SetProperties", Hotspot_SetProperties},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding HotspotLibrary() { return {&kHotspotLibrary, kHotspotActions, {}}; }
