#pragma once
// What page objects need of the running document and its windows, split by role: a kind asks
// its base for the roles it uses (CLumivexBaseObject::LayoutHost(), DisplayHost(), ...) and sees
// nothing else. The document implements every role as one IObjectHost and hands it to every page
// and dialog it holds; an object reaches it through its container, never through a global.
// What an object has to tell (a scroll bar held, a radio button checked, news of its own) goes
// the other way, as a notice to its container (objects/base/ObjectNotice.h). Tests plug in their own
// host, so an object works (and can be tested) without a document or any window.

#include <functional>
#include <optional>
#include <string>

#include "engine/ScriptChunk.h"
#include "objects/base/ObjectNotice.h"
#include "platform/base/types.h"
#include "platform/lua/lua.h"

class CKTDLLPluginManager;
class IObjectContainer;
struct lua_State;

namespace ui {
class Window;
}

struct CControlIdPools;

// The sizes an object lays itself out against (anchors, fitted text).
class IObjectLayoutHost {
 public:
  virtual ~IObjectLayoutHost() = default;
  // The project's page size (settings).
  virtual lvx::base::Size GetProjectPageSize() const = 0;
  // The page view's client size; none before the view exists.
  virtual std::optional<lvx::base::Size> GetViewClientSize() const = 0;
  // The innermost open dialog's size; none when no dialog is open.
  virtual std::optional<lvx::base::Size> GetOpenDialogSize() const = 0;
  // The client size of the window that hosts objects for scripts (the innermost open dialog's
  // window, else the main window); none when there is no such window.
  virtual std::optional<lvx::base::Size> GetScriptOwnerClientSize() const = 0;
};

// The road of an object's event scripts.
class IObjectScriptHost {
 public:
  virtual ~IObjectScriptHost() = default;
  // Prefix, "--@@", the owner's chunk name, a line break and the script as one chunk; the owner
  // travels beside it.
  virtual int RunScript(const std::string& script, const ChunkOwner& owner, const std::string& prefix) = 0;
};

// The window that shows the objects.
class IObjectDisplayHost {
 public:
  virtual ~IObjectDisplayHost() = default;
  // Invalidates a rectangle (with erase) on the window that shows the current objects; false
  // when there is none.
  virtual bool InvalidateCurrentContainer(const lvx::base::Rect& rect) = 0;
  // The objects of a page or dialog changed their order: raise the media windows that sit above
  // their siblings and redraw the window that shows the objects.
  virtual void OnObjectOrderChanged() {}
  // Shows the cursor of an object's "Cursor" code over the window that shows it (0: the arrow).
  virtual void SetObjectCursor(ui::Window* pageWnd, int cursorType) {}
  // An event script changed an object's visible or enabled flag under the mouse: the hover
  // looks and cursor follow at once, as after a mouse move.
  virtual void RefreshHoverState() {}
  // Hands a control window to the skinning of the run; nothing while none is set up.
  virtual void SkinWindow(ui::Window* window) {}
};

// The project's settings and sounds that objects follow.
class IObjectProjectHost {
 public:
  virtual ~IObjectProjectHost() = default;
  // The project's right-to-left reading setting.
  virtual bool IsRightToLeft() const { return false; }
  // A project file name made usable: the copy below the executable's folder when it exists,
  // else the name unchanged.
  virtual std::string ResolveProjectPath(const std::string& path) const { return path; }
  // The project's plug-in folder (scroll-bar skins and object plug-ins are looked up there).
  virtual std::string GetPluginFolder() const { return {}; }
  // The project's standard highlight (click false) or click sound file; empty for none.
  virtual std::string GetStandardSound(bool click) const { return {}; }
  // Plays an object sound (a resolved path) on the object channel, 0, replacing what plays there.
  virtual void PlayObjectSound(const std::string& path) {}
};

// Control windows: their ids and Tab between them.
class IObjectControlHost {
 public:
  virtual ~IObjectControlHost() = default;
  // The document's pools of control ids; null without a document (a control then gets -1).
  virtual CControlIdPools* GetControlIdPools() { return nullptr; }
  // Tab in a control window, or on the window that shows the container: the focus moves to the
  // next (or previous) object in the container's tab order, page or dialog alike, while the
  // project keeps its automatic tab order (`_AutoTabOrder`).
  virtual void TabToNextObject(IObjectContainer& container, bool forward) {}
};

// Object plug-ins: their manager, their failures and the state they register functions in.
class IObjectPluginHost {
 public:
  virtual ~IObjectPluginHost() = default;
  // The object plug-ins of the run; null when there are none.
  virtual CKTDLLPluginManager* GetPluginManager() { return nullptr; }
  // Says that a plug-in could not be used ("Failed to load plugin: <path> (#<code>)").
  virtual void ReportPluginLoadFailure(const std::string& path, int code) {}
  // The script engine's state, in which plug-ins register their functions; null without one.
  virtual lua_State* GetScriptState() { return nullptr; }
  // Runs `work` on that state (when there is one) as the program's own work, not a script's: the
  // engine runs it protected and never interrupted. The stack is as before afterwards.
  virtual void WorkOnScriptState(const std::function<void(lua_State*)>& work) {
    if (lua_State* L = GetScriptState()) {
      const int top = lua_gettop(L);
      work(L);
      lua_settop(L, top);
    }
  }
};

// Every role together: what a page or dialog holds and hands to its objects by role.
class IObjectHost : public IObjectLayoutHost,
                    public IObjectScriptHost,
                    public IObjectDisplayHost,
                    public IObjectProjectHost,
                    public IObjectControlHost,
                    public IObjectPluginHost,
                    public IObjectNoticeHost {
 public:
  // Nobody answers notices by default (a test host without windows).
  std::intptr_t OnObjectNotice(IObjectContainer&, const ObjectNotice&) override { return kNoNoticeAnswer; }
};
