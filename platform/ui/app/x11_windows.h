#pragma once
// Other programs' top-level windows on an X11 display (EWMH), by their window id. Everything
// answers "no such window" where the display is not X11.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace ui::x11 {

struct ForeignWindow {
  std::uint32_t id = 0;
  std::string title;
  int pid = 0;  // 0 when the window does not say
};

bool Available();  // an X11 display can be opened
// The client windows the window manager lists (else the root's children) that have a title;
// with visibleOnly, mapped windows without an owner (WM_TRANSIENT_FOR) only.
std::vector<ForeignWindow> ListTopLevel(bool visibleOnly);
bool IsWindow(std::uint32_t id);
enum class ShowHow { Hide, Show, Minimize, Maximize, Restore };
bool Show(std::uint32_t id, ShowHow how);
bool Close(std::uint32_t id);  // asks the window to close (WM_DELETE_WINDOW / _NET_CLOSE_WINDOW)
int OwnerPid(std::uint32_t id);
bool GetRect(std::uint32_t id, lvx::base::Rect* rect);  // screen coordinates
bool MoveResize(std::uint32_t id, const lvx::base::Rect& rect);
bool SetTitle(std::uint32_t id, const std::string& title);
// 0 top, 1 bottom, -1 topmost, -2 not topmost, else placed below that window.
bool SetOrder(std::uint32_t id, std::int64_t after);

}  // namespace ui::x11
