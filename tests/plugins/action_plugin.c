/* A test action plug-in: registers the table "PluginTest" with two functions and counts its
   registrations in the global "PluginTestRegistered". Built with PLUGIN_VERSION set to the
   interface version it claims, and without the version or register export on request. */
#include <lumivex/plugin.h>

#include <lauxlib.h>
#include <lua.h>

#ifndef PLUGIN_VERSION
#define PLUGIN_VERSION LVX_PLUGIN_SDK_VERSION
#endif

#ifndef WITHOUT_VERSION
__attribute__((visibility("default"))) int32_t ktPlg_GetSDKVersion(void) { return PLUGIN_VERSION; }
#endif

#ifndef WITHOUT_REGISTER
static int Add(lua_State* L) {
  lua_pushinteger(L, luaL_checkinteger(L, 1) + luaL_checkinteger(L, 2));
  return 1;
}

static int Greet(lua_State* L) {
  lua_pushfstring(L, "Hello, %s!", luaL_checkstring(L, 1));
  return 1;
}

__attribute__((visibility("default"))) int32_t ktPlg_Action_RegisterActions(lua_State* L) {
  static const luaL_Reg functions[] = {{"Add", Add}, {"Greet", Greet}, {NULL, NULL}};
  luaL_newlib(L, functions);
  lua_setglobal(L, "PluginTest");
  lua_getglobal(L, "PluginTestRegistered");
  lua_pushinteger(L, lua_tointeger(L, -1) + 1);
  lua_setglobal(L, "PluginTestRegistered");
  lua_pushstring(L, "left on the stack"); /* the loader empties the stack */
  return 1;
}
#endif
