#pragma once
// Window messages of the runtime. The private WM_KT_ messages keep their values and meaning
// because page objects, the sound manager and worker threads post them to each other by number;
// they are defined here once so that the platform controls (tray, edit) and the product share them.
// Timer and command ids belong to the runtime core.

#include <cstdint>

#include "platform/base/types.h"

namespace ui {
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT = std::uint32_t;
// A window handle: a number that is never reused, so a message addressed to a window that is
// gone finds nothing instead of a newer window. 0 is no window.
using WindowHandle = std::uint64_t;

constexpr LPARAM MAKELPARAM(int lo, int hi) {
  return static_cast<LPARAM>(static_cast<std::uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<std::int16_t>(l & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }

// The neutral message record: what an application-wide hook, a plug-in and a window's
// pre-translation see of an input event or a posted message.
struct Message {
  WindowHandle window = 0;  // the window the message is for
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  lvx::base::Point pt;  // cursor position in screen coordinates when the message was made
  std::uint32_t time = 0;
};
}  // namespace ui

// Standard message numbers the layer delivers (the values scripts and plug-ins know).
constexpr ui::UINT WM_NULL = 0x0000;
constexpr ui::UINT WM_DESTROY = 0x0002;
constexpr ui::UINT WM_SIZE = 0x0005;
constexpr ui::UINT WM_SETFOCUS = 0x0007;
constexpr ui::UINT WM_KILLFOCUS = 0x0008;
constexpr ui::UINT WM_PAINT = 0x000F;
constexpr ui::UINT WM_CLOSE = 0x0010;
constexpr ui::UINT WM_QUIT = 0x0012;
constexpr ui::UINT WM_SHOWWINDOW = 0x0018;
constexpr ui::UINT WM_SETCURSOR = 0x0020;
constexpr ui::UINT WM_CONTEXTMENU = 0x007B;
constexpr ui::UINT WM_KEYDOWN = 0x0100;
constexpr ui::UINT WM_KEYUP = 0x0101;
constexpr ui::UINT WM_CHAR = 0x0102;
constexpr ui::UINT WM_SYSKEYDOWN = 0x0104;
constexpr ui::UINT WM_SYSKEYUP = 0x0105;
constexpr ui::UINT WM_COMMAND = 0x0111;
constexpr ui::UINT WM_TIMER = 0x0113;
constexpr ui::UINT WM_MOUSEMOVE = 0x0200;
constexpr ui::UINT WM_LBUTTONDOWN = 0x0201;
constexpr ui::UINT WM_LBUTTONUP = 0x0202;
constexpr ui::UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr ui::UINT WM_RBUTTONDOWN = 0x0204;
constexpr ui::UINT WM_RBUTTONUP = 0x0205;
constexpr ui::UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr ui::UINT WM_MBUTTONDOWN = 0x0207;
constexpr ui::UINT WM_MBUTTONUP = 0x0208;
constexpr ui::UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr ui::UINT WM_MOUSEWHEEL = 0x020A;
constexpr ui::UINT WM_USER = 0x0400;
constexpr ui::UINT WM_APP = 0x8000;

// WM_SIZE types.
constexpr ui::UINT SIZE_RESTORED = 0;
constexpr ui::UINT SIZE_MINIMIZED = 1;
constexpr ui::UINT SIZE_MAXIMIZED = 2;

// Mouse key-state flags (wParam of mouse messages).
constexpr ui::UINT MK_LBUTTON = 0x0001;
constexpr ui::UINT MK_RBUTTON = 0x0002;
constexpr ui::UINT MK_SHIFT = 0x0004;
constexpr ui::UINT MK_CONTROL = 0x0008;
constexpr ui::UINT MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// Private messages. wParam/lParam as the handlers expect them; a message that names an object
// carries the object's id, which the handler looks up among the live objects before use.
constexpr ui::UINT WM_KT_PAGESHOWN = WM_USER + 8;
constexpr ui::UINT WM_KT_AUDIOEVENT = WM_USER + 9;
constexpr ui::UINT WM_KT_DIALOGSHOWN = WM_USER + 12;
constexpr ui::UINT WM_KT_DIALOGDRAG = WM_USER + 13;
constexpr ui::UINT WM_KT_TREECHECK = WM_USER + 14;
constexpr ui::UINT WM_KT_TREEEDITLABEL = WM_USER + 15;
constexpr ui::UINT WM_KT_SCROLLCAPTURE = WM_USER + 27;
constexpr ui::UINT WM_KT_SCROLLRELEASE = WM_USER + 28;
constexpr ui::UINT WM_KT_SCROLLQUERY = WM_USER + 29;
constexpr ui::UINT WM_KT_RADIOCHECKED = WM_USER + 32;
constexpr ui::UINT WM_KT_RADIOARROWKEY = WM_USER + 33;
constexpr ui::UINT WM_KT_DIALOGCLIENTSIZE = WM_USER + 42;
constexpr ui::UINT WM_KT_VIDEOFINISHED = WM_USER + 44;
constexpr ui::UINT WM_KT_CHANNELFINISHED = WM_USER + 66;
constexpr ui::UINT WM_KT_PAGEJUMP = WM_USER + 67;
constexpr ui::UINT WM_KT_SLIDESHOWEVENT = WM_USER + 89;
constexpr ui::UINT WM_KT_OBJECTNOTICE = WM_USER + 90;
constexpr ui::UINT WM_KT_QTMOVIEEND = WM_USER + 101;
constexpr ui::UINT WM_KT_EDITKEY = WM_USER + 152;
constexpr ui::UINT WM_KT_RICHEDITKEY = WM_USER + 153;
constexpr ui::UINT WM_KT_RICHEDITFOCUS = WM_USER + 157;
constexpr ui::UINT WM_KT_TRAYNOTIFY = WM_USER + 321;
constexpr ui::UINT WM_KT_GRAPHNOTIFY = WM_APP + 1;
