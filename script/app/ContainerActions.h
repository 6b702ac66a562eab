#pragma once
// The object actions that "Page" and "DialogEx" share, as Lua actions over one container: each
// library names where its container comes from and the window that shows it, and registers
// one-line actions that call these.

#include "platform/lua/lua.h"

class CLumivexMenuPage;
namespace ui {
class Window;
}

struct ContainerActionTarget {
  // The container, or null with the library's own code stored (no page, no dialog open).
  CLumivexMenuPage* (*container)(lua_State* L);
  // The window that shows it; null when there is none (a deletion then stores `noWindowCode`).
  ui::Window* (*window)(lua_State* L);
  int noWindowCode;
};

int ContainerAction_EnumerateObjects(lua_State* L, const ContainerActionTarget& target);
int ContainerAction_GetObjectType(lua_State* L, const ContainerActionTarget& target);
int ContainerAction_ClickObject(lua_State* L, const ContainerActionTarget& target);
int ContainerAction_DeleteObject(lua_State* L, const ContainerActionTarget& target);
int ContainerAction_GetObjectScript(lua_State* L, const ContainerActionTarget& target);
int ContainerAction_SetObjectScript(lua_State* L, const ContainerActionTarget& target);
int ContainerAction_SetObjectZOrder(lua_State* L, const ContainerActionTarget& target);
int ContainerAction_SetFocus(lua_State* L, const ContainerActionTarget& target);
int ContainerAction_GetFocus(lua_State* L, const ContainerActionTarget& target);
int ContainerAction_GetRadioValue(lua_State* L, const ContainerActionTarget& target);
int ContainerAction_SetRadioValue(lua_State* L, const ContainerActionTarget& target);
