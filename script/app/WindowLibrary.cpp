// "Window": any top-level window by its handle. The program's own windows are reached
// everywhere (their handles are the window layer's); other programs' windows are reached where
// the display is X11 (their handles are X11 window ids).
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "classlib/foundation/drawing/ShapedWindowRgn.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "platform/base/path.h"
#include "platform/sys/files.h"
#include "platform/sys/system_facts.h"
#include "platform/ui/paint/region.h"
#include "platform/ui/windows/window.h"
#include "platform/ui/app/x11_windows.h"
#include "script/ScriptLibraries.h"

namespace {

// Lets scripts find, show, move, reorder, retitle, shape and close windows by a numeric handle. An
// action that takes a handle first resolves it to a Target, then drives an own window through its
// ui::Window or a foreign one through the ui::x11 calls, and stores 2000 when the handle is
// neither. Nothing is kept between calls, so a handle is resolved anew each time. The enumerations
// hand out handles as signed 32-bit text, the form the resolving step turns back.
constexpr int kMaskFileMissing = 1000;
constexpr int kNotAWindow = 2000;
constexpr int kMaskNotLoaded = 2006;
constexpr int kRegionNotSet = 2007;

// A handle: the program's own window, another program's window, or none.
struct Target {
  // At most one of the two is set. A foreign id of 0 means none, which is why TargetOf never looks
  // up handle 0.
  ui::Window* own = nullptr;
  std::uint32_t foreign = 0;
  bool Valid() const { return own || foreign; }
};

Target TargetOf(lua_State* L, int index) {
  // Read as signed and then turned to unsigned, to undo the text form of the enumerations: a
  // handle 2147483649 is listed as "-2147483647", and the cast gives 2147483649 again.
  const auto handle = static_cast<std::uint32_t>(LuaNumberToInteger<std::int32_t>(LuaGetNumber(L, index)));
  Target t;
  if (handle == 0) return t;
  ui::Window* w = ui::Window::FromHandle(handle);
  // Own windows are tried first, so a live one is driven by the window layer and not as an X11
  // window.
  if (w && w->IsWindow()) t.own = w;
  else if (ui::x11::IsWindow(handle)) t.foreign = handle;
  return t;
}

int ShowAction(lua_State* L, ui::Show own, ui::x11::ShowHow foreign) {
  ResetScriptLastError(L);
  // The five actions that end here carry no count in the action table, so the count is checked at
  // this point.
  CheckArgCount(L, 1);
  Target t = TargetOf(L, 1);
  if (t.own) t.own->ShowWindow(own);
  else if (t.foreign) ui::x11::Show(t.foreign, foreign);
  SetScriptLastError(L, t.Valid() ? kResultSuccess : kNotAWindow);
  return 0;
}

int Window_Hide(lua_State* L) { return ShowAction(L, ui::Show::Hide, ui::x11::ShowHow::Hide); }
int Window_Show(lua_State* L) { return ShowAction(L, ui::Show::Show, ui::x11::ShowHow::Show); }
int Window_Maximize(lua_State* L) { return ShowAction(L, ui::Show::Maximize, ui::x11::ShowHow::Maximize); }
int Window_Minimize(lua_State* L) { return ShowAction(L, ui::Show::Minimize, ui::x11::ShowHow::Minimize); }
int Window_Restore(lua_State* L) { return ShowAction(L, ui::Show::Restore, ui::x11::ShowHow::Restore); }

int Window_Close(lua_State* L) {
  Target t = TargetOf(L, 1);
  // A missing mode is 0, a request to close. Mode 1 ends the owning process, and other values
  // change nothing, though a valid handle still stores success.
  int mode = LuaNumberToInteger<int>(LuaOptNumber(L, 2, 0));
  if (t.Valid() && mode == 0) {
    if (t.own) t.own->PostClose();
    else ui::x11::Close(t.foreign);
  } else if (t.Valid() && mode == 1) {
    // Ends the window's process with exit code 0; for the program's own window, the program.
    if (t.own) lvx::sys::EndCurrentProcess(0);
    const int pid = ui::x11::OwnerPid(t.foreign);
    // A pid of 0 or less names no single process and is left alone. The program's own pid is
    // skipped too, so an X11 id cannot end the program by this path.
    if (pid > 0 && pid != lvx::sys::CurrentProcessId()) lvx::sys::KillProcess(pid);
  }
  SetScriptLastError(L, t.Valid() ? kResultSuccess : kNotAWindow);
  return 0;
}

// Lists titled windows: {[handle text] = title or process file}.
int EnumerateAction(lua_State* L, bool titles) {
  ResetScriptLastError(L);
  const bool visibleOnly = LuaArgPresent(L, 1) ? LuaCheckBoolean(L, 1) : true;
  struct Entry {
    std::string key, value;
  };
  // Gathered first, so that an empty result can become nil and the table can be created at its
  // final size.
  std::vector<Entry> entries;
  std::vector<lvx::sys::ProcessEntry> processes;
  std::string ownExe;
  // If the process list cannot be read, the file names stay empty while the windows are still
  // listed.
  if (lvx::sys::ListProcesses(&processes))
    for (const auto& p : processes)
      if (p.pid == lvx::sys::CurrentProcessId()) ownExe = p.imageName;
  for (ui::Window* w : ui::Window::GetTopLevelWindows()) {
    const std::string title = w->GetWindowText();
    if (title.empty()) continue;
    // Visible-only also leaves out own windows that have an owner, even when they are on screen.
    if (visibleOnly && (!w->IsWindowVisible() || w->GetOwner())) continue;
    entries.push_back({std::to_string(static_cast<std::int32_t>(w->GetHandle())), titles ? title : ownExe});
  }
  for (const auto& f : ui::x11::ListTopLevel(visibleOnly)) {
    if (f.pid == lvx::sys::CurrentProcessId()) continue;  // the program's own, listed above
    std::string exe;
    for (const auto& p : processes)
      if (p.pid == f.pid) exe = p.imageName;
    entries.push_back({std::to_string(static_cast<std::int32_t>(f.id)), titles ? f.title : exe});
  }
  SetScriptLastError(L, kResultSuccess);
  // No match gives nil, not an empty table, so a script must test the result before it walks
  // through it. The code is success either way.
  if (entries.empty()) {
    lua_pushnil(L);
    return 1;
  }
  lua_createtable(L, 0, static_cast<int>(entries.size()));
  for (const auto& e : entries) {
    lua_pushlstring(L, e.value.data(), e.value.size());
    lua_setfield(L, -2, e.key.c_str());
  }
  return 1;
}

int Window_EnumerateTitles(lua_State* L) { return EnumerateAction(L, true); }
int Window_EnumerateProcesses(lua_State* L) { return EnumerateAction(L, false); }

bool ScreenRect(const Target& t, lvx::base::Rect* r) {
  if (t.own) {
    *r = t.own->GetWindowRect();
    return true;
  }
  // False for an empty target and also when X11 gives no rectangle. GetPos and GetSize report both
  // as 2000.
  return t.foreign && ui::x11::GetRect(t.foreign, r);
}

int Window_GetPos(lua_State* L) {
  ResetScriptLastError(L);
  Target t = TargetOf(L, 1);
  lvx::base::Rect r;
  if (!ScreenRect(t, &r)) {
    SetScriptLastError(L, kNotAWindow);
    lua_pushnil(L);
    return 1;
  }
  lua_createtable(L, 0, 2);
  lua_pushinteger(L, r.left);
  lua_setfield(L, -2, "X");
  lua_pushinteger(L, r.top);
  lua_setfield(L, -2, "Y");
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

int Window_GetSize(lua_State* L) {
  Target t = TargetOf(L, 1);
  lvx::base::Rect r;
  if (!ScreenRect(t, &r)) {
    SetScriptLastError(L, kNotAWindow);
    lua_pushnil(L);
    return 1;
  }
  lua_createtable(L, 0, 2);
  // The right and bottom edges lie outside the window: left 100 and right 740 give a width of 640.
  lua_pushinteger(L, r.right - r.left);
  lua_setfield(L, -2, "Width");
  lua_pushinteger(L, r.bottom - r.top);
  lua_setfield(L, -2, "Height");
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

// The rectangle a move takes: the outer rectangle in screen coordinates for a top-level window
// (the one GetPos and GetSize report), the parent's client coordinates for a child.
lvx::base::Rect MoveRect(const Target& t) {
  lvx::base::Rect r;
  // A child must be measured in its parent's coordinates, because SetPos and SetSize hand part of
  // this rectangle back to Move. Screen values would shift the child by its parent's position.
  if (t.own) r = t.own->IsTopLevel() ? t.own->GetWindowRect() : t.own->GetRectInParent();
  else ScreenRect(t, &r);
  return r;
}

// Needs a valid target: without an own window the foreign id is used unchecked.
void Move(const Target& t, const lvx::base::Rect& r) {
  if (t.own) t.own->MoveOuterWindow(r, true);
  else ui::x11::MoveResize(t.foreign, r);
}

int Window_SetPos(lua_State* L) {
  Target t = TargetOf(L, 1);
  const int x = LuaGetInt(L, 2), y = LuaGetInt(L, 3);
  if (t.Valid()) {
    lvx::base::Rect r = MoveRect(t);
    // Only the corner changes. A 640 by 480 window at 100, 50 that is sent to 0, 0 stays 640 by
    // 480.
    r.MoveToXY(x, y);
    Move(t, r);
  }
  SetScriptLastError(L, t.Valid() ? kResultSuccess : kNotAWindow);
  return 0;
}

int Window_SetSize(lua_State* L) {
  Target t = TargetOf(L, 1);
  const int width = LuaGetInt(L, 2), height = LuaGetInt(L, 3);
  if (t.Valid()) {
    const lvx::base::Rect r = MoveRect(t);
    // The reverse of SetPos: the corner is kept and the size is replaced.
    Move(t, lvx::base::MakeRectWH(r.left, r.top, width, height));
  }
  SetScriptLastError(L, t.Valid() ? kResultSuccess : kNotAWindow);
  return 0;
}

int Window_SetText(lua_State* L) {
  Target t = TargetOf(L, 1);
  std::string text = LuaCheckString(L, 2);
  if (t.own) t.own->SetWindowText(text);
  else if (t.foreign) ui::x11::SetTitle(t.foreign, text);
  SetScriptLastError(L, t.Valid() ? kResultSuccess : kNotAWindow);
  return 0;
}

int Window_SetOrder(lua_State* L) {
  Target t = TargetOf(L, 1);
  const std::int64_t after = LuaNumberToInteger<std::int32_t>(LuaGetNumber(L, 2));
  if (t.own) {
    // 0, 1, -1 and -2 are the special values known from Win32's SetWindowPos: top, bottom, topmost
    // on and topmost off. Other values are taken as the handle of an own window to be placed
    // below; one that is not found changes nothing.
    if (after == 0) t.own->BringWindowToTop();
    else if (after == 1) t.own->SendToBottom();
    else if (after == -1) t.own->SetTopmost(true);
    else if (after == -2) t.own->SetTopmost(false);
    else if (ui::Window* sibling = ui::Window::FromHandle(static_cast<ui::WindowHandle>(after)))
      t.own->PlaceBelow(sibling);
  } else if (t.foreign) {
    ui::x11::SetOrder(t.foreign, after);
  }
  SetScriptLastError(L, t.Valid() ? kResultSuccess : kNotAWindow);
  return 0;
}

int Window_SetMask(lua_State* L) {
  Target t = TargetOf(L, 1);
  std::string file = LuaCheckString(L, 2);
  const bool fit = lua_gettop(L) >= 3 ? LuaCheckBoolean(L, 3) : true;
  // Keeps the low 32 bits, so -1 becomes 0xFFFFFFFF. A missing colour is 0, which is black.
  const auto transparent = static_cast<COLORREF>(
      static_cast<std::uint64_t>(LuaNumberToInteger<std::int64_t>(lua_gettop(L) >= 4 ? LuaGetNumber(L, 4) : 0)));
  // An empty name stays empty, since it asks for the shape to be removed and must not turn into a
  // path.
  if (!file.empty()) file = ResolvePath(L, file);
  int code = kResultSuccess;
  // The order decides which code is stored: a foreign window with a missing mask file gives 1000,
  // and 2007 only once the image has loaded.
  if (!t.Valid()) {
    code = kNotAWindow;
  } else if (file.empty()) {
    if (t.own) t.own->SetWindowRgn(nullptr);
    else code = kRegionNotSet;  // other programs' shapes are not changed here
  } else {
    const std::string native = lvx::base::NativePath(file);
    CISImageEx image;
    // A folder counts as a missing file.
    if (!lvx::sys::PathExists(native) || lvx::sys::IsDirectory(native)) {
      code = kMaskFileMissing;
    } else if (image.LoadFromFile(native, true, 24 /* detected from the file */, 0) != ISIMAGE_OK) {
      code = kMaskNotLoaded;
    } else if (!t.own) {
      code = kRegionNotSet;
    } else {
      CShapedWindowRgn shape;
      lvx::base::Rect r = t.own->GetWindowRect();
      // The outer size, which the shape is fitted to. Without fitting, a null size is passed
      // instead.
      const lvx::base::Size size{r.right - r.left, r.bottom - r.top};
      if (shape.CreateFromImage(&image, fit ? &size : nullptr, transparent) && shape.GetRegion()) {
        const ui::Region region = shape.DetachRegion().ToRegion();
        t.own->SetWindowRgn(&region);
      }
    }
  }
  SetScriptLastError(L, code);
  return 0;
}

// Counts cover the required arguments only: Close leaves out its mode, SetMask its fit flag and
// colour.
const ScriptAction kWindowActions[] = {
    {"Close", Window_Close, 1},       {"EnumerateProcesses", Window_EnumerateProcesses},
    {"EnumerateTitles", Window_EnumerateTitles},
    {"GetPos", Window_GetPos},     {"GetSize", Window_GetSize, 1},
    {"Hide", Window_Hide},         {"Maximize", Window_Maximize},
    {"Minimize", Window_Minimize}, {"Restore", Window_Restore},
    {"SetMask", Window_SetMask, 2},   {"SetOrder", Window_SetOrder, 2},
    {"SetPos", Window_SetPos, 3},     {"SetSize", Window_SetSize, 3},
    {"SetText", Window_SetText, 2},   {"Show", Window_Show},
    {nullptr, nullptr},
};

}  // namespace

void RegisterWindowLibrary(lua_State* L) { RegisterScriptLibrary(L, "Window", kWindowActions); }
