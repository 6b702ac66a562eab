/*
 * Turns pointer messages into looks, sounds and events, using the visual state as the memory of
 * what has already happened. Entering highlights the object, a press sets it down, a release fires
 * the click and highlights it again, and leaving returns it to normal. Repeated moves or presses
 * in the same state therefore play and fire nothing more.
 */
#include "objects/base/WindowlessPointer.h"

#include "objects/base/WindowlessDrawing.h"

namespace {

// False (and back to normal) for an invisible object.
bool ShownOrReset(CLumivexBaseObject& object) {
  if (object.IsVisible()) return true;
  object.SetVisualState(kVisualNormal);
  return false;
}

}  // namespace

void CPointerObject::OnMouseOver(ui::Window* pageWnd, int, int) {
  if (!ShownOrReset(*this)) return;
  if (IObjectDisplayHost* host = DisplayHost()) host->SetObjectCursor(pageWnd, GetCursor());
  // The down look is kept too, so moving with the button held does not fire "On Enter" again.
  if (GetVisualState() == kVisualDown || GetVisualState() == kVisualHighlight) return;
  SetVisualState(kVisualHighlight);
  PlaySound(false);
  FireAndFollowHover(*this, "On Enter");
}

void CPointerObject::OnMouseOut(ui::Window* pageWnd, int, int) {
  if (!ShownOrReset(*this)) return;
  if (GetVisualState() == kVisualNormal) return;
  SetVisualState(kVisualNormal);
  if (m_resetCursorOnLeave)
    if (IObjectDisplayHost* host = DisplayHost()) host->SetObjectCursor(pageWnd, 0);
  FireEvent("On Leave", ThisPrefix(GetName()));
}

void CPointerObject::OnLButtonDown(ui::Window*, int, int) {
  if (!ShownOrReset(*this)) return;
  if (GetVisualState() == kVisualDown) return;
  SetVisualState(kVisualDown);
  PlaySound(true);
}

void CPointerObject::OnLButtonUp(ui::Window*, int, int) {
  if (!ShownOrReset(*this)) return;
  if (m_stateDuringClick != kLookOfThePress) SetVisualState(m_stateDuringClick);
  const bool visible = IsVisible(), enabled = IsEnabled();
  FireEvent("On Click", ThisPrefix(GetName()));
  // Set after the script, so it replaces any look the script chose, and before the flag check, so
  // that RefreshHoverState has the last word on a hidden or disabled object.
  SetVisualState(kVisualHighlight);
  if (IsVisible() != visible || IsEnabled() != enabled)
    if (IObjectDisplayHost* host = DisplayHost()) host->RefreshHoverState();
}

void CPointerObject::OnRButtonUp(ui::Window*, int, int) { FireRightClick(); }
