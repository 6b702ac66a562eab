/*
 * Connects control windows with their id pools, their object's rectangle and the script prefix of
 * key events.
 */
#include "objects/base/ControlWindows.h"

#include "objects/base/LumivexBaseObject.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/windows/window.h"

int AllocateControlId(IObjectControlHost* host, int kind) {
  CControlIdPools* pools = host ? host->GetControlIdPools() : nullptr;
  CUniqueWindowIDMgr* pool = pools ? pools->ForKind(kind) : nullptr;
  return pool ? pool->Allocate() : -1;
}

void ReleaseControlId(IObjectControlHost* host, int kind, int& id) {
  CControlIdPools* pools = host ? host->GetControlIdPools() : nullptr;
  if (CUniqueWindowIDMgr* pool = pools ? pools->ForKind(kind) : nullptr) pool->Release(id);
  // Cleared even without a host or pool, so the caller keeps no stale id.
  id = 0;
}

bool KeepControlOnRect(ui::Window* control, const lvx::base::Rect& rect) {
  if (control == nullptr || !control->IsWindow()) return false;
  // An equal rectangle is left alone, which saves a move and repaint.
  if (control->GetRectInParent() == rect) return false;
  control->MoveWindow(rect, true);
  return true;
}

// Samples the modifiers now, so call it while the key event is being handled.
std::string KeyEventPrefix(const std::string& name, const char* variable, int code) {
  return ThisPrefix(name) +
         KeyEventPrefix(variable, code, ui::IsKeyDown(VK_CONTROL), ui::IsKeyDown(VK_MENU), ui::IsKeyDown(VK_SHIFT));
}
