/*
 * Helpers for windowed objects: they take control ids from the host's pools and give them back,
 * move a window onto its rectangle, and build key-event prefixes.
 */
#include "objects/ControlWindows.h"

#include "objects/LumivexBaseObject.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

int AllocateControlId(IObjectControlHost* host, ControlIdPool pool) {
  CControlIdPools* pools = host ? host->GetControlIdPools() : nullptr;
  return pools ? (pools->*pool).Allocate() : -1;
}

void ReleaseControlId(IObjectControlHost* host, ControlIdPool pool, int& id) {
  if (CControlIdPools* pools = host ? host->GetControlIdPools() : nullptr) (pools->*pool).Release(id);
  // The caller's id ends as 0 even without pools, whereas a failed allocation gives -1.
  id = 0;
}

bool KeepControlOnRect(ui::Window* control, const lvx::base::Rect& rect) {
  if (control == nullptr || !control->IsWindow()) return false;
  // An unchanged rectangle returns false and spares the window a move and repaint.
  if (control->GetRectInParent() == rect) return false;
  control->MoveWindow(rect, true);
  return true;
}

std::string KeyEventPrefix(const std::string& name, const char* variable, int code) {
  return MakeThisPrefix(name) +
         KeyEventPrefix(variable, code, ui::IsKeyDown(VK_CONTROL), ui::IsKeyDown(VK_MENU), ui::IsKeyDown(VK_SHIFT));
}
