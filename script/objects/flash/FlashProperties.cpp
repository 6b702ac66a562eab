#include "script/objects/KindLibraries.h"

#include <array>

#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKinds.h"
#include "objects/flash/FlashObject.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

int ReadNewFlash(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

// The shared keys the factory reads for the kind: "Enabled", "Visible", "X", "Y", "Width",
// "Height", "TooltipText" and the anchors.
const ObjectLibrary kFlashKeys = {
    .kind = kKindFlash,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip,
    .readNew = ReadNewFlash,
};

using F = CLumivexFlashObject;
using FK = KindProperties<F>;
// The factory's keys; the kind has no property actions.
constexpr std::array kFlashProperties = {
    // Resolved against the project at once (a Video's file, by contrast, is kept as given).
    FK::String<&F::m_movieFile>("FlashFile").SetBy(property_rules::SetResolvedPath<F, &F::m_movieFile>),
    FK::Int<&F::m_alignment>("Alignment").Range(0, 8),
    FK::Int<&F::m_menu>("Menu").SetBy(property_rules::SetSwitch<F, &F::m_menu>),
    FK::Int<&F::m_quality>("Quality").Range(0, 3),
    FK::Int<&F::m_scalingMode>("ScalingMode").Range(0, 2),
    FK::Flag<&F::m_overrideBackground>("OverrideBackground"),
    FK::Flag<&F::m_deviceFont>("DeviceFont"),
    FK::Flag<&F::m_autoStart>("AutoStart"),
    FK::Flag<&F::m_loop>("Loop"),
    FK::Colour<&F::m_backgroundColor>("BGOverrideColor"),
};

// A table walk; nothing follows the keys.
int ReadNewFlash(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  if (dynamic_cast<CLumivexFlashObject*>(&object) == nullptr) return kResultNoApplierTarget;
  return ReadNewObjectSharedKeys(object, L, table, offset, kFlashKeys, kFlashProperties);
}

}  // namespace

ObjectLibraryBinding FlashReading() { return {&kFlashKeys, nullptr, kFlashProperties}; }
