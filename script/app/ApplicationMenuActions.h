#pragma once
// The menu and notification-area actions of "Application", added to its table after the
// library is registered.

struct lua_State;

void RegisterApplicationMenuActions(lua_State* L);
