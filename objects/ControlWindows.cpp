#include "objects/ControlWindows.h"

#include "objects/LumivexBaseObject.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

int AllocateControlId(IObjectHost* host, ControlIdPool pool) {
  CControlIdPools* pools = host ? host->GetControlIdPools() : nullptr;
  return pools ? (pools->*pool).Allocate() : -1;
}

void ReleaseControlId(IObjectHost* host, ControlIdPool pool, int& id) {
  if (CControlIdPools* pools = host ? host->GetControlIdPools() : nullptr) (pools->*pool).Release(id);
  id = 0;
}

bool KeepControlOnRect(ui::Window* control, const lvx::base::Rect& rect) {
  if (control == nullptr || !control->IsWindow()) return false;
  if (control->GetRectInParent() == rect) return false;
  control->MoveWindow(rect, true);
  return true;
}

std::string KeyEventPrefix(const std::string& name, const char* variable, int code) {
  auto word = [](int vk) { return ui::IsKeyDown(vk) ? "true" : "false"; };
  return MakeThisPrefix(name) + "local " + variable + "=" + std::to_string(code) +
         ";local e_Modifiers = {};e_Modifiers.ctrl=" + word(VK_CONTROL) + ";e_Modifiers.alt=" + word(VK_MENU) +
         ";e_Modifiers.shift=" + word(VK_SHIFT);
}
