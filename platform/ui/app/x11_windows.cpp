/*
 * Lists top-level windows of an X display and controls them by id, whichever program owns them.
 * Each public call takes g_lock, gets the shared connection and, if it is given a window id,
 * checks that window with Exists before acting on it. The helpers in the unnamed namespace rely on
 * the caller holding the lock and must not take it again. Changes go out as Xlib requests or
 * client messages, followed by XFlush because no event loop serves this connection. Success means
 * the request was sent, not that the window manager or the owner carried it out.
 */
#include "platform/ui/app/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace ui::x11 {

namespace {

// One connection of our own; X errors (a window that went away) are answered quietly.
std::mutex g_lock;
Display* g_display = nullptr;
std::string g_displayName;  // the DISPLAY the connection was made for
// Written by QuietErrors while Xlib reads replies; clear it before a request whose failure
// matters.
int g_lastError = 0;

// Returning lets the program go on, where Xlib's default handler would end the process. Errors
// arrive asynchronously, so g_lastError says something about a request only after a round trip to
// the server.
int QuietErrors(Display*, XErrorEvent* e) {
  g_lastError = e->error_code;
  return 0;
}

// Opened on first use, and again when DISPLAY names another display.
Display* Connection() {
  const char* env = std::getenv("DISPLAY");
  const std::string name = env ? env : "";
  // A failed open leaves g_display null, so the next call tries again. With DISPLAY unset or empty
  // no connection is attempted.
  if (name != g_displayName || (!g_display && !name.empty())) {
    if (g_display) XCloseDisplay(g_display);
    g_display = nullptr;
    g_displayName = name;
    if (!name.empty()) g_display = XOpenDisplay(name.c_str());
    if (g_display) XSetErrorHandler(&QuietErrors);
  }
  return g_display;
}

// False makes the server create an atom it does not know yet, so the name need not be in use
// already.
Atom A(Display* d, const char* name) { return XInternAtom(d, name, False); }

// Appends the ids to out, at most 65536 of them. Returns false when the property is missing or is
// not a list of windows.
bool GetWindowsProperty(Display* d, Window w, const char* name, std::vector<Window>* out) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, A(d, name), 0, 65536, False, XA_WINDOW, &type, &format, &count, &after, &data) !=
          Success || !data)
    return false;
  bool ok = format == 32;
  if (ok) {
    // Xlib hands out format 32 items as longs, 8 bytes each on 64-bit Linux, so the data must not
    // be read as 32-bit integers.
    auto* ids = reinterpret_cast<unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) out->push_back(static_cast<Window>(ids[i]));
  }
  XFree(data);
  return ok;
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to the older WM_NAME. The read is limited to 1024
// units of 4 bytes, the result to 500 bytes.
std::string Title(Display* d, Window w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, A(d, "_NET_WM_NAME"), 0, 1024, False, A(d, "UTF8_STRING"), &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
      title = name;
      XFree(name);
    }
  }
  return title.substr(0, 500);
}

// Relies on the property the owning program sets on its window; 0 when there is none.
int Pid(Display* d, Window w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  int pid = 0;
  if (XGetWindowProperty(d, w, A(d, "_NET_WM_PID"), 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    if (format == 32 && count == 1) pid = static_cast<int>(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
  }
  return pid;
}

// The error code is cleared first, since an earlier request may have left one, and XSync brings in
// outstanding errors before it is read.
bool Exists(Display* d, Window w) {
  XWindowAttributes a;
  g_lastError = 0;
  bool ok = w != 0 && XGetWindowAttributes(d, w, &a) != 0;
  XSync(d, False);
  return ok && g_lastError == 0;
}

// The window manager keeps these states, so the request goes to the root window with the masks it
// listens on. Null for second changes one state only.
void SendState(Display* d, Window w, long action, const char* first, const char* second) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = A(d, "_NET_WM_STATE");
  e.xclient.format = 32;
  e.xclient.data.l[0] = action;  // 0 remove, 1 add
  e.xclient.data.l[1] = static_cast<long>(A(d, first));
  e.xclient.data.l[2] = second ? static_cast<long>(A(d, second)) : 0;
  e.xclient.data.l[3] = 1;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

}  // namespace

bool Available() {
  std::lock_guard g(g_lock);
  return Connection() != nullptr;
}

std::vector<ForeignWindow> ListTopLevel(bool visibleOnly) {
  std::lock_guard g(g_lock);
  std::vector<ForeignWindow> out;
  Display* d = Connection();
  if (!d) return out;
  std::vector<Window> ids;
  // Without a window manager that publishes its client list, the direct children of the root
  // window stand in for it.
  if (!GetWindowsProperty(d, DefaultRootWindow(d), "_NET_CLIENT_LIST", &ids)) {
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
      ids.assign(children, children + n);
      if (children) XFree(children);
    }
  }
  for (Window w : ids) {
    XWindowAttributes a;
    g_lastError = 0;
    // A window may close between the listing and this query; it is skipped and the rest still get
    // listed.
    if (!XGetWindowAttributes(d, w, &a) || g_lastError) continue;
    if (visibleOnly) {
      Window owner = 0;
      // The visible list also leaves out windows that are transient for another, such as dialogs.
      if (a.map_state != IsViewable || (XGetTransientForHint(d, w, &owner) && owner)) continue;
    }
    std::string title = Title(d, w);
    if (title.empty()) continue;
    // X ids use fewer than 32 bits, so the narrowing loses nothing.
    out.push_back({static_cast<std::uint32_t>(w), title, Pid(d, w)});
  }
  return out;
}

bool IsWindow(std::uint32_t id) {
  std::lock_guard g(g_lock);
  Display* d = Connection();
  return d && Exists(d, id);
}

bool Show(std::uint32_t id, ShowHow how) {
  std::lock_guard g(g_lock);
  Display* d = Connection();
  if (!d || !Exists(d, id)) return false;
  switch (how) {
    case ShowHow::Hide: XUnmapWindow(d, id); break;
    case ShowHow::Show: XMapWindow(d, id); break;
    case ShowHow::Minimize: XIconifyWindow(d, id, DefaultScreen(d)); break;
    case ShowHow::Maximize:
      // Mapped first, so that a hidden or minimized window appears as well as changing its state.
      XMapWindow(d, id);
      SendState(d, id, 1, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
      break;
    case ShowHow::Restore:
      XMapWindow(d, id);
      SendState(d, id, 0, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
      break;
  }
  XFlush(d);
  return true;
}

// Asks the owner to close the window instead of destroying it, so the program may prompt or
// refuse, and the window can outlive a true result.
bool Close(std::uint32_t id) {
  std::lock_guard g(g_lock);
  Display* d = Connection();
  if (!d || !Exists(d, id)) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = id;
  e.xclient.message_type = A(d, "WM_PROTOCOLS");
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(A(d, "WM_DELETE_WINDOW"));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, id, False, NoEventMask, &e);
  XFlush(d);
  return true;
}

int OwnerPid(std::uint32_t id) {
  std::lock_guard g(g_lock);
  Display* d = Connection();
  return d && Exists(d, id) ? Pid(d, id) : 0;
}

bool GetRect(std::uint32_t id, lvx::base::Rect* rect) {
  std::lock_guard g(g_lock);
  Display* d = Connection();
  if (!d || !Exists(d, id)) return false;
  Window root, child;
  int x, y;
  unsigned int w, h, border, depth;
  if (!XGetGeometry(d, id, &root, &x, &y, &w, &h, &border, &depth)) return false;
  int sx = 0, sy = 0;
  // XGetGeometry gives a position relative to the parent, often a window manager's frame, so the
  // corner is translated to root coordinates.
  XTranslateCoordinates(d, id, root, 0, 0, &sx, &sy, &child);
  // The outer corner (where a move puts it) and the size a resize sets.
  sx -= static_cast<int>(border);
  sy -= static_cast<int>(border);
  // With a border of 2, an inner corner at 102,52 and size 300 by 200, this gives 100,50,400,250.
  if (rect) *rect = {sx, sy, sx + static_cast<int>(w), sy + static_cast<int>(h)};
  return true;
}

bool MoveResize(std::uint32_t id, const lvx::base::Rect& r) {
  std::lock_guard g(g_lock);
  Display* d = Connection();
  if (!d || !Exists(d, id)) return false;
  const int w = r.right - r.left, h = r.bottom - r.top;
  // X rejects a width or height of 0, so an empty or inverted rectangle becomes 1 pixel in that
  // direction.
  XMoveResizeWindow(d, id, r.left, r.top, static_cast<unsigned>(w > 0 ? w : 1), static_cast<unsigned>(h > 0 ? h : 1));
  XFlush(d);
  return true;
}

bool SetTitle(std::uint32_t id, const std::string& title) {
  std::lock_guard g(g_lock);
  Display* d = Connection();
  if (!d || !Exists(d, id)) return false;
  XStoreName(d, id, title.c_str());
  // Both names are set because Title, like current window managers, reads this one first, while
  // older programs know only WM_NAME. The length is in bytes.
  XChangeProperty(d, id, A(d, "_NET_WM_NAME"), A(d, "UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  XFlush(d);
  return true;
}

// Values of after: 0 raises, 1 lowers, -1 asks for staying above other windows, -2 ends that, and
// another value is the id of the window to go beneath.
bool SetOrder(std::uint32_t id, std::int64_t after) {
  std::lock_guard g(g_lock);
  Display* d = Connection();
  if (!d || !Exists(d, id)) return false;
  if (after == 0) XRaiseWindow(d, id);
  else if (after == 1) XLowerWindow(d, id);
  else if (after == -1) SendState(d, id, 1, "_NET_WM_STATE_ABOVE", nullptr);
  else if (after == -2) SendState(d, id, 0, "_NET_WM_STATE_ABOVE", nullptr);
  else if (Exists(d, static_cast<Window>(after))) {
    XWindowChanges c{};
    c.sibling = static_cast<Window>(after);
    // Together with the sibling this means directly under that window, not at the bottom of the
    // stack.
    c.stack_mode = Below;
    XConfigureWindow(d, id, CWSibling | CWStackMode, &c);
  }
  XFlush(d);
  return true;
}

}  // namespace ui::x11
