#include "objects/base/WindowlessPointer.h"

#include "objects/base/LumivexBaseObject.h"
#include "objects/base/WindowlessDrawing.h"

namespace {

// False (and back to normal) for an invisible object.
bool ShownOrReset(CLumivexBaseObject& object) {
  if (object.IsVisible()) return true;
  object.SetVisualState(kVisualNormal);
  return false;
}

}  // namespace

void PointerOver(CLumivexBaseObject& object, ui::Window* pageWnd, const PointerSounds& sounds) {
  if (!ShownOrReset(object)) return;
  if (IObjectDisplayHost* host = object.DisplayHost()) host->SetObjectCursor(pageWnd, object.GetCursor());
  if (object.GetVisualState() == kVisualDown || object.GetVisualState() == kVisualHighlight) return;
  object.SetVisualState(kVisualHighlight);
  object.PlayObjectSound(sounds.highlightMode, sounds.highlightFile, false);
  FireAndFollowHover(object, "On Enter");
}

void PointerOut(CLumivexBaseObject& object, ui::Window* pageWnd, bool resetCursor) {
  if (!ShownOrReset(object)) return;
  if (object.GetVisualState() == kVisualNormal) return;
  object.SetVisualState(kVisualNormal);
  if (resetCursor)
    if (IObjectDisplayHost* host = object.DisplayHost()) host->SetObjectCursor(pageWnd, 0);
  object.FireEvent("On Leave", MakeThisPrefix(object.GetName()));
}

void PointerDown(CLumivexBaseObject& object, const PointerSounds& sounds) {
  if (!ShownOrReset(object)) return;
  if (object.GetVisualState() == kVisualDown) return;
  object.SetVisualState(kVisualDown);
  object.PlayObjectSound(sounds.clickMode, sounds.clickFile, true);
}

void PointerUp(CLumivexBaseObject& object, int stateDuringClick) {
  if (!ShownOrReset(object)) return;
  object.SetVisualState(stateDuringClick);
  const bool visible = object.IsVisible(), enabled = object.IsEnabled();
  object.FireEvent("On Click", MakeThisPrefix(object.GetName()));
  object.SetVisualState(kVisualHighlight);
  if (object.IsVisible() != visible || object.IsEnabled() != enabled)
    if (IObjectDisplayHost* host = object.DisplayHost()) host->RefreshHoverState();
}
