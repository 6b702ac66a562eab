#pragma once
// The plug-in action of "Application" ("LoadActionPlugin"), added to its table after the
// library is registered.

struct lua_State;

void RegisterApplicationPluginActions(lua_State* L);
