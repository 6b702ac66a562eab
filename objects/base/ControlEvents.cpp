/*
 * Passes Tab on to the host of the object's container and samples the modifier keys. The object
 * overload only finds the container; the container overload does the null checks.
 */
#include "objects/base/ControlEvents.h"

#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectContainer.h"
#include "objects/base/ObjectHost.h"
#include "platform/ui/app/keys.h"

void TabToNextObject(const CLumivexBaseObject& object, bool forward) { TabToNextObject(object.GetContainer(), forward); }

void TabToNextObject(IObjectContainer* container, bool forward) {
  if (container == nullptr) return;
  if (IObjectControlHost* host = container->GetObjectHost()) host->TabToNextObject(*container, forward);
}

KeyModifiers CurrentKeyModifiers() {
  // VK_MENU is the Alt key; the values follow KeyModifiers' field order.
  return {ui::IsKeyDown(VK_CONTROL), ui::IsKeyDown(VK_MENU), ui::IsKeyDown(VK_SHIFT)};
}
