#include "script/objects/KindLibraries.h"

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

// A table walk; nothing follows the keys.
int ReadNewFlash(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  auto* flash = dynamic_cast<CLumivexFlashObject*>(&object);
  if (flash == nullptr) return kResultNoApplierTarget;
  CNewObjectReader reader(L, kFlashKeys, object, table, offset);
  reader.Walk([&](const std::string& key, int index) {
    int number = 0;
    std::uint32_t colour = 0;
    bool flag = false;
    std::string text;
    if (key == "FlashFile") {
      // Resolved against the project at once (a Video's file, by contrast, is kept as given).
      if (ReadPropertyString(L, index, text)) flash->m_movieFile = ResolvePath(L, text);
    } else if (key == "Alignment") {
      if (ReadPropertyNumber(L, index, number) && number >= 0 && number <= 8) flash->m_alignment = number;
    } else if (key == "Menu") {
      if (ReadPropertyNumber(L, index, number)) flash->m_menu = number != 0 ? 1 : 0;
    } else if (key == "Quality") {
      if (ReadPropertyNumber(L, index, number) && number >= 0 && number <= 3) flash->m_quality = number;
    } else if (key == "ScalingMode") {
      if (ReadPropertyNumber(L, index, number) && number >= 0 && number <= 2) flash->m_scalingMode = number;
    } else if (key == "OverrideBackground" || key == "DeviceFont" || key == "AutoStart" || key == "Loop") {
      if (!ReadPropertyBoolean(L, index, flag)) return true;
      int& field = key == "OverrideBackground" ? flash->m_overrideBackground
                   : key == "DeviceFont"       ? flash->m_deviceFont
                   : key == "AutoStart"        ? flash->m_autoStart
                                               : flash->m_loop;
      field = flag ? 1 : 0;
    } else if (key == "BGOverrideColor") {
      if (ReadPropertyColour(L, index, colour)) flash->m_backgroundColor = colour;
    } else {
      return false;
    }
    return true;
  });
  reader.Finish();
  return kResultSuccess;
}

}  // namespace

ObjectLibraryBinding FlashReading() { return {&kFlashKeys, nullptr}; }
