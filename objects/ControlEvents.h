#pragma once
// What the windowed list kinds share when their windows report keys: moving the focus by Tab
// in the object's page or dialog, and the modifier words of the "On Key" prefixes.

class CLumivexBaseObject;

// The focus goes to the next (forward) or previous object of the object's container in tab
// order; nothing when the object is in no container.
void TabToNextObject(const CLumivexBaseObject& object, bool forward);
// Ctrl, Alt and Shift down at this moment.
struct KeyModifiers {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};
KeyModifiers CurrentKeyModifiers();
