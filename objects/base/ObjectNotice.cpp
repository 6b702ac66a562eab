#include "objects/base/ObjectNotice.h"

#include "platform/ui/windows/window.h"

// The identity travels whole in the message's first parameter.
static_assert(sizeof(ui::WPARAM) >= sizeof(std::uint64_t));

bool PostObjectNotice(ui::WindowHandle window, std::uint64_t objectId, int value) {
  return ui::PostMessage(window, WM_KT_OBJECTNOTICE, static_cast<ui::WPARAM>(objectId), value);
}
