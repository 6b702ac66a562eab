#include "script/app/ContainerActions.h"

#include <string>

#include "core/pages/LumivexMenuPage.h"
#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "platform/ui/windows/window.h"
#include "script/LibraryServices.h"
#include "script/app/ContainerOperations.h"

namespace {

// An optional argument counts as given when its position exists; an explicit nil reads as 0.
bool ArgGiven(lua_State* L, int index) { return lua_gettop(L) >= index; }

}  // namespace

// "EnumerateObjects"(): the object names in list order; nil for a container without objects.
int ContainerAction_EnumerateObjects(lua_State* L, const ContainerActionTarget& target) {
  ResetScriptLastError(L);
  const CLumivexMenuPage* page = target.container(L);
  if (page) SetScriptLastError(L, kResultSuccess);
  if (page == nullptr || !EnumerateContainerObjects(*page, L)) lua_pushnil(L);
  return 1;
}

// "GetObjectType"(name): the kind code, -1 when there is no such object.
int ContainerAction_GetObjectType(lua_State* L, const ContainerActionTarget& target) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  int kind = -1;
  if (const CLumivexMenuPage* page = target.container(L))
    SetScriptLastError(L, GetContainerObjectType(*page, name, kind));
  lua_pushinteger(L, kind);
  return 1;
}

// "ClickObject"(name): runs the object's "On Click".
int ContainerAction_ClickObject(lua_State* L, const ContainerActionTarget& target) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  if (CLumivexMenuPage* page = target.container(L))
    SetScriptLastError(L, ClickContainerObject(*LibraryDocument(L), *page, name));
  return 0;
}

// "DeleteObject"(name): the first object of that name leaves the container; its rectangle is
// redrawn on the window that shows it. Without that window nothing is deleted (the library's
// code).
int ContainerAction_DeleteObject(lua_State* L, const ContainerActionTarget& target) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  CLumivexMenuPage* page = target.container(L);
  if (page == nullptr) return 0;
  ui::Window* window = target.window(L);
  if (window == nullptr) {
    SetScriptLastError(L, target.noWindowCode);
    return 0;
  }
  SetScriptLastError(L, DeleteContainerObject(*page, name, window));
  return 0;
}

// "GetObjectScript"(object, event): the script, "" on failure.
int ContainerAction_GetObjectScript(lua_State* L, const ContainerActionTarget& target) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string object = LuaCheckString(L, 1);
  const std::string event = LuaCheckString(L, 2);
  std::string script;
  if (const CLumivexMenuPage* page = target.container(L))
    SetScriptLastError(L, GetContainerObjectScript(*page, object, event, script));
  lua_pushlstring(L, script.data(), script.size());
  return 1;
}

// "SetObjectScript"(object, event, script).
int ContainerAction_SetObjectScript(lua_State* L, const ContainerActionTarget& target) {
  ResetScriptLastError(L);
  CheckArgCount(L, 3);
  const std::string object = LuaCheckString(L, 1);
  const std::string event = LuaCheckString(L, 2);
  const std::string script = LuaCheckString(L, 3);
  if (CLumivexMenuPage* page = target.container(L))
    SetScriptLastError(L, SetContainerObjectScript(*page, object, event, script));
  return 0;
}

// "SetObjectZOrder"(name, mode, [other]).
int ContainerAction_SetObjectZOrder(lua_State* L, const ContainerActionTarget& target) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string name = LuaCheckString(L, 1);
  const int mode = LuaGetInt(L, 2);
  const std::string other = ArgGiven(L, 3) ? LuaCheckString(L, 3) : std::string();
  if (CLumivexMenuPage* page = target.container(L))
    SetScriptLastError(L, SetContainerObjectZOrder(*page, name, mode, other));
  return 0;
}

// "SetFocus"([name]): the object's control, else the main window, takes the focus.
int ContainerAction_SetFocus(lua_State* L, const ContainerActionTarget& target) {
  ResetScriptLastError(L);
  const std::string name = ArgGiven(L, 1) ? LuaCheckString(L, 1) : std::string();
  if (const CLumivexMenuPage* page = target.container(L)) {
    SetContainerObjectFocus(*page, name);
    SetScriptLastError(L, kResultSuccess);
  }
  return 0;
}

// "GetFocus"(): the name of the object holding the focus, "" for none.
int ContainerAction_GetFocus(lua_State* L, const ContainerActionTarget& target) {
  ResetScriptLastError(L);
  std::string name;
  if (const CLumivexMenuPage* page = target.container(L)) {
    name = GetContainerFocusObject(*page);
    SetScriptLastError(L, kResultSuccess);
  }
  lua_pushlstring(L, name.data(), name.size());
  return 1;
}

// "GetRadioValue"([group], [return type]): value, name or text of the group's checked
// radio button; nil when none is checked.
int ContainerAction_GetRadioValue(lua_State* L, const ContainerActionTarget& target) {
  ResetScriptLastError(L);
  const std::string group = ArgGiven(L, 1) ? LuaCheckString(L, 1) : std::string();
  const int type = ArgGiven(L, 2) ? LuaGetInt(L, 2) : 0;
  std::string text;
  bool checked = false;
  if (const CLumivexMenuPage* page = target.container(L)) {
    const int code = GetContainerRadioValue(*page, group, type, text);
    SetScriptLastError(L, code);
    checked = code == kResultSuccess;
  }
  if (checked)
    lua_pushlstring(L, text.data(), text.size());
  else
    lua_pushnil(L);
  return 1;
}

// "SetRadioValue"(key, [group], [match by]): a nil group or match counts as absent.
int ContainerAction_SetRadioValue(lua_State* L, const ContainerActionTarget& target) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string key = LuaCheckString(L, 1);
  const std::string group = LuaArgPresent(L, 2) ? LuaCheckString(L, 2) : std::string();
  const int matchBy = LuaArgPresent(L, 3) ? LuaGetInt(L, 3) : 0;
  if (CLumivexMenuPage* page = target.container(L)) {
    SetContainerRadioValue(*page, group, key, matchBy);
    SetScriptLastError(L, kResultSuccess);
  }
  return 0;
}
