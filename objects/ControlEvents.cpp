#include "objects/ControlEvents.h"

#include "objects/LumivexBaseObject.h"
#include "objects/ObjectContainer.h"
#include "platform/ui/keys.h"

void TabToNextObject(const CLumivexBaseObject& object, bool forward) {
  if (auto* container = dynamic_cast<CObjectContainer*>(object.GetContainer())) container->MoveFocusByTabOrder(forward);
}

KeyModifiers CurrentKeyModifiers() {
  return {ui::IsKeyDown(VK_CONTROL), ui::IsKeyDown(VK_MENU), ui::IsKeyDown(VK_SHIFT)};
}
