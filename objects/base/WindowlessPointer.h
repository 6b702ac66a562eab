#pragma once
// The pointer handling of the windowless kinds that have no looks of their own to change (images
// and hotspots): the hover state, the cursor, the highlight and click sounds and the events
// "On Enter", "On Leave" and "On Click". An invisible object only drops back to normal.

#include <string>

class CLumivexBaseObject;
namespace ui {
class Window;
}  // namespace ui

// The object's sounds: each a sound mode of CLumivexBaseObject and the object's own file.
struct PointerSounds {
  int highlightMode;
  const std::string& highlightFile;
  int clickMode;
  const std::string& clickFile;
};

void PointerOver(CLumivexBaseObject& object, ui::Window* pageWnd, const PointerSounds& sounds);
// `resetCursor`: the page's cursor comes back as the pointer leaves.
void PointerOut(CLumivexBaseObject& object, ui::Window* pageWnd, bool resetCursor);
void PointerDown(CLumivexBaseObject& object, const PointerSounds& sounds);
// "On Click" runs with the object in `stateDuringClick`; afterwards it is highlighted (the
// pointer is still over it) and the hover follows a script that hid or disabled it.
void PointerUp(CLumivexBaseObject& object, int stateDuringClick);
