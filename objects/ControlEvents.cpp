/*
 * Passes Tab moves on to the host of the object's container, which finds the next object, and
 * samples the modifier keys.
 */
#include "objects/ControlEvents.h"

#include "objects/LumivexBaseObject.h"
#include "objects/ObjectContainer.h"
#include "objects/ObjectHost.h"
#include "platform/ui/keys.h"

void TabToNextObject(const CLumivexBaseObject& object, bool forward) { TabToNextObject(object.GetContainer(), forward); }

void TabToNextObject(IObjectContainer* container, bool forward) {
  if (container == nullptr) return;
  if (IObjectControlHost* host = container->GetObjectHost()) host->TabToNextObject(*container, forward);
}

KeyModifiers CurrentKeyModifiers() {
  // The order must match the struct's fields; VK_MENU is Alt.
  return {ui::IsKeyDown(VK_CONTROL), ui::IsKeyDown(VK_MENU), ui::IsKeyDown(VK_SHIFT)};
}
