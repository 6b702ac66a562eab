#pragma once
// What page objects need of the running document and its windows, as one narrow interface.
// The document implements it and hands it to every page and dialog it holds; an object reaches
// it through its container (CLumivexBaseObject::GetHost), never through a global. Tests plug in
// their own, so an object works (and can be tested) without a document or any window.

#include <optional>
#include <string>

#include "engine/ScriptChunk.h"
#include "platform/base/types.h"

class CKTDLLPluginManager;
class IObjectContainer;
struct lua_State;

namespace ui {
class Window;
}

struct CControlIdPools;

class IObjectHost {
 public:
  virtual ~IObjectHost() = default;

  // The project's page size (settings).
  virtual lvx::base::Size GetProjectPageSize() const = 0;
  // The page view's client size; none before the view exists.
  virtual std::optional<lvx::base::Size> GetViewClientSize() const = 0;
  // The innermost open dialog's size; none when no dialog is open.
  virtual std::optional<lvx::base::Size> GetOpenDialogSize() const = 0;
  // The client size of the window that hosts objects for scripts (the innermost open dialog's
  // window, else the main window); none when there is no such window.
  virtual std::optional<lvx::base::Size> GetScriptOwnerClientSize() const = 0;
  // The innermost open dialog's name, else the current page's name.
  virtual std::string GetCurrentContainerName() const = 0;
  // The script road: prefix, "--@@", the owner's chunk name, a line break and the script as
  // one chunk; the owner travels beside it.
  virtual int RunScript(const std::string& script, const ChunkOwner& owner, const std::string& prefix) = 0;
  // Invalidates a rectangle (with erase) on the window that shows the current objects; false
  // when there is none.
  virtual bool InvalidateCurrentContainer(const lvx::base::Rect& rect) = 0;
  // The objects of a page or dialog changed their order: raise the media windows that sit above
  // their siblings and redraw the window that shows the objects.
  virtual void OnObjectOrderChanged() {}
  // The project's standard highlight (click false) or click sound file; empty for none.
  virtual std::string GetStandardSound(bool click) const { return {}; }
  // Plays an object sound (a resolved path) on the object channel, 0, replacing what plays there.
  virtual void PlayObjectSound(const std::string& path) {}
  // Hands a control window to the skinning of the run; nothing while none is set up.
  virtual void SkinWindow(ui::Window* window) {}
  // Shows the cursor of an object's "Cursor" code over the window that shows it (0: the arrow).
  virtual void SetObjectCursor(ui::Window* pageWnd, int cursorType) {}
  // An event script changed an object's visible or enabled flag under the mouse: the hover
  // looks and cursor follow at once, as after a mouse move.
  virtual void RefreshHoverState() {}
  // The project's right-to-left reading setting.
  virtual bool IsRightToLeft() const { return false; }
  // The project's plug-in folder (scroll-bar skins and object plug-ins are looked up there).
  virtual std::string GetPluginFolder() const { return {}; }
  // The object plug-ins of the run; null when there are none.
  virtual CKTDLLPluginManager* GetPluginManager() { return nullptr; }
  // Says that a plug-in could not be used ("Failed to load plugin: <path> (#<code>)").
  virtual void ReportPluginLoadFailure(const std::string& path, int code) {}
  // The script engine's state, in which plug-ins register their functions; null without one.
  virtual lua_State* GetScriptState() { return nullptr; }
  // A project file name made usable: the copy below the executable's folder when it exists,
  // else the name unchanged.
  virtual std::string ResolveProjectPath(const std::string& path) const { return path; }
  // The document's pools of control ids; null without a document (a control then gets -1).
  virtual CControlIdPools* GetControlIdPools() { return nullptr; }
  // Tab in a control window, or on the window that shows the container: the focus moves to the
  // next (or previous) object in the container's tab order, page or dialog alike, while the
  // project keeps its automatic tab order (`_AutoTabOrder`).
  virtual void TabToNextObject(IObjectContainer& container, bool forward) {}
};

