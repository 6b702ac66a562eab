#pragma once
// Input made by the program itself, delivered through the window system's own routing (mouse
// capture, focus, pre-translation) as if a user had produced it. Used by tests and automation.

#include "platform/base/types.h"
#include "platform/ui/app/messages.h"

namespace ui {
class Window;

namespace input {

// A mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN, ... WM_MBUTTONUP, WM_LBUTTONDBLCLK) at a
// point of `w`'s client area; `keys` are MK_ flags of the buttons and modifiers held.
// post: queue it behind waiting events instead of delivering it now. Input delivered now is
// not waiting input: a pump without input that runs meanwhile does not drop it; queued input
// it drops as it drops the user's.
bool Mouse(Window* w, UINT message, lvx::base::Point client, UINT keys = 0, bool post = false);
bool Wheel(Window* w, lvx::base::Point client, int delta, UINT keys = 0, bool post = false);
// A key message (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP) for the window with the
// focus in `w`'s top-level window. Modifiers as MK_SHIFT and MK_CONTROL; alt adds Alt.
bool Key(Window* w, UINT message, int vk, UINT modifiers = 0, bool alt = false, bool post = false);
// Types UTF-8 text into the window with the focus in `w`'s top-level window: a press and a
// release per character, carrying the character (letters and digits with their own keys).
bool Type(Window* w, const char* utf8, bool post = false);

}  // namespace input
}  // namespace ui
