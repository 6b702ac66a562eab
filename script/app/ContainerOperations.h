#pragma once
// The object actions that "Page" and "DialogEx" share, on one container: a page or a dialog
// definition. Object names match exactly (the first in list order wins, whatever its kind),
// event names without regard to case. Results are last-error codes.

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "platform/lua/lua.h"

class CLumivexBaseObject;
class CLumivexMenuPage;
class CRuntimeDoc;
namespace ui {
class ToolTip;
class Window;
}

constexpr int kResultNameTaken = 1120;       // the container already holds an object of that name
constexpr int kResultBadObjectKind = 1123;   // "CreateObject" with a kind scripts may not name
constexpr int kResultCannotCreate = 1126;    // the object could not be made
constexpr int kResultEventNotFound = 1128;  // the object has no event of that name
constexpr int kResultBadZOrderMode = 1130;  // a z-order mode outside 0..5

// The first object of exactly that name in list order, whatever its kind; the empty name is a
// name like any other. Null when there is none.
CLumivexBaseObject* FindContainerObject(const CLumivexMenuPage& container, const std::string& name);
// Pushes {1 = name, 2 = name, ...} in list order when the container holds an object; false
// (nothing pushed) for an empty container.
bool EnumerateContainerObjects(const CLumivexMenuPage& container, lua_State* L);
// Kind code of the first object of that name; -1 and 1100 when there is none.
int GetContainerObjectType(const CLumivexMenuPage& container, const std::string& name, int& kind);
// Runs the object's "On Click" (hidden or disabled objects too) as
// "<container> -> <object> -> On Click"; 1100 when there is no such object.
int ClickContainerObject(CRuntimeDoc& doc, CLumivexMenuPage& container, const std::string& name);
// Deletes the first object of that name (any kind) by the container's deletion rule: it leaves
// the list at once and is destroyed now, or when the outermost running event of the container
// returns. Its rectangle is then redrawn on the window when there is one. 1100 when there is no
// such object.
int DeleteContainerObject(CLumivexMenuPage& container, const std::string& name, ui::Window* window);
// Where the object factory puts a new object: the redraw switch to follow, the window that
// shows the container (redrawn, and owner of the tooltip control), and the scroll offset that
// kinds reading "X" and "Y" by fixed look-up add.
struct ObjectFactoryPlace {
  bool redraw = false;
  ui::Window* window = nullptr;
  ui::ToolTip* tooltips = nullptr;
  lvx::base::Point offset;
};
// The object factory of "Page.CreateObject" and "DialogEx.CreateObject": a new object of the
// kind, named `name`, made by its description's `create` and read from the properties table at
// stack index 3 by its reading, as the state's kind table pairs them (StateObjectKinds in
// script/objects/ObjectKinds.h), appended to the container, given the next
// tooltip number and, with the redraw switch on, drawn. 1120 for a name the container holds
// (any kind; exact), 1123 for a kind scripts may not name, 1126 for a kind the runtime cannot
// make yet, or the reading's code (the object is then thrown away). The table is read without
// running any script.
int CreateContainerObject(lua_State* L, CLumivexMenuPage& container, const std::string& name, int kind,
                          const ObjectFactoryPlace& place);
// The plug-in object (IPluginObjectRole) whose instance has the handle, in the innermost open dialog, else
// on the current page; its container through `where`. Null when there is none.
CLumivexBaseObject* FindPluginObjectOnCurrent(const CRuntimeDoc& doc, std::uint64_t handle,
                                              CLumivexMenuPage** where);
// The first plug-in object of that exact name, in the innermost open dialog, else on the current page.
CLumivexBaseObject* FindPluginObjectByNameOnCurrent(const CRuntimeDoc& doc, const std::string& name);
int GetContainerObjectScript(const CLumivexMenuPage& container, const std::string& object,
                             const std::string& event, std::string& script);
// Replaces the script of an event the object has; no event is created.
int SetContainerObjectScript(CLumivexMenuPage& container, const std::string& object, const std::string& event,
                             const std::string& script);
// Modes: 0 to the front, 1 to the back, 2 forward, 3 backward, 4 in front of other, 5 behind other.
int SetContainerObjectZOrder(CLumivexMenuPage& container, const std::string& name, int mode,
                             const std::string& other);

// The window that takes the keyboard focus for an object: the control of the kinds that can
// hold it (Flash, Web, Input, ListBox, ComboBox, Tree, RadioButton, RichText, CheckBox, Grid,
// PDF, QuickTime, xButton, plug-ins); none for the others. onlyIfValid: an existing window only.
ui::Window* GetObjectFocusWnd(CLumivexBaseObject& object, bool onlyIfValid);
// The first visible object of that name takes the focus when it can hold it; otherwise the
// main window does.
void SetContainerObjectFocus(const CLumivexMenuPage& container, const std::string& name);
// Name of the first visible object whose control has the focus; empty when none.
std::string GetContainerFocusObject(const CLumivexMenuPage& container);
// The group's checked radio button: its value (type 0), object name (1) or text (2); a type
// outside 0..2 reads as 0. 1302 on a page and 5002 on a dialog when none is checked.
int GetContainerRadioValue(const CLumivexMenuPage& container, const std::string& group, int type,
                           std::string& text);
// Checks the buttons of the group whose value (0), object name (1) or text (2) is the key and
// unchecks the others; matchBy outside 0..2 reads as 0.
void SetContainerRadioValue(CLumivexMenuPage& container, const std::string& group, const std::string& key,
                            int matchBy);
