#pragma once
// What the windowed kinds share when their windows report keys: moving the focus by Tab in the
// object's page or dialog, and the modifier words of the "On Key" prefixes.

class CLumivexBaseObject;
class IObjectContainer;

// The one road of Tab from a control window: the focus goes to the next (forward) or previous
// object of the object's own container (page or dialog) in tab order, through the host, which
// applies the project's automatic tab order; nothing when the object is in no container or the
// container has no host.
void TabToNextObject(const CLumivexBaseObject& object, bool forward);
// The same for Tab on the window that shows the container; nothing for a null container.
void TabToNextObject(IObjectContainer* container, bool forward);
// Ctrl, Alt and Shift down at this moment.
struct KeyModifiers {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};
KeyModifiers CurrentKeyModifiers();
