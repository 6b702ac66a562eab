/* A test object plug-in. Each instance paints its rectangle in the colour its settings name
   ("RRGGBB", default blue), leaving the top-left 2 x 2 pixels clear; it offers the events
   "On Click" and "On Spin", asks for the object's cursor and sounds as SOUNDS says, and logs every
   call it gets. The Lua function PluginObjectTest.Log() answers the log; Messages() the number of
   window messages it saw; SetWindow(handle) gives every instance that window as its own (0: none),
   which it reports through has_window and get_window but never as the control window. Built with PLUGIN_VERSION set to the version it claims, and without the
   version or message export on request. */
#include <lumivex/plugin.h>

#include <lauxlib.h>
#include <lua.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef PLUGIN_VERSION
#define PLUGIN_VERSION LVX_PLUGIN_SDK_VERSION
#endif
#ifndef SOUNDS
#define SOUNDS 1
#endif
#define EXPORT __attribute__((visibility("default")))

typedef struct TestObject {
  lvx_plugin_object base;
  uint32_t colour;
} TestObject;

static char g_log[8192];
static int g_messages;
static lvx_plugin_window g_window;

static void Log(const char* format, int a, int b, int c, int d) {
  size_t used = strlen(g_log);
  if (used + 64 < sizeof g_log) snprintf(g_log + used, sizeof g_log - used, format, a, b, c, d);
}

static int32_t No(lvx_plugin_object* self) { (void)self; return 0; }
static int32_t Yes(lvx_plugin_object* self) { (void)self; return 1; }
static int32_t Sounds(lvx_plugin_object* self) { (void)self; return SOUNDS; }
static int32_t HasWindow(lvx_plugin_object* self) { (void)self; return g_window != 0; }
static lvx_plugin_window GetWindow(lvx_plugin_object* self) { (void)self; return g_window; }

static void Draw(lvx_plugin_object* self, const lvx_plugin_surface* s, lvx_plugin_window page, int32_t left,
                 int32_t top, int32_t right, int32_t bottom, int32_t visible, int32_t enabled) {
  (void)page;
  Log("draw(%d,%d,%d,%d)", left, top, right, bottom);
  Log("[%d%d];", visible, enabled, 0, 0);
  if (!visible) return;
  for (int32_t y = top; y < bottom; ++y) {
    if (y < s->origin_y || y >= s->origin_y + s->height) continue;
    uint32_t* row = (uint32_t*)((char*)s->pixels + (size_t)(y - s->origin_y) * (size_t)s->stride);
    for (int32_t x = left; x < right; ++x) {
      if (x < s->origin_x || x >= s->origin_x + s->width) continue;
      const int corner = x < left + 2 && y < top + 2;
      row[x - s->origin_x] = corner ? 0 : ((TestObject*)self)->colour;
    }
  }
}

static void Release(lvx_plugin_object* self) { (void)self; Log("release;", 0, 0, 0, 0); }

static void Show(lvx_plugin_object* self, int32_t visible) { (void)self; Log("show(%d);", visible, 0, 0, 0); }

static void SetSettings(lvx_plugin_object* self, const char* settings) {
  Log("settings;", 0, 0, 0, 0);
  if (settings && *settings) ((TestObject*)self)->colour = 0xFF000000u | (uint32_t)strtoul(settings, NULL, 16);
}

static int32_t EventInfo(lvx_plugin_object* self, int32_t index, lvx_plugin_event_info* info) {
  (void)self;
  static const char* const names[] = {"On Click", "On Spin"};
  static const char* const args[] = {"number e_X", "number e_Speed"};
  if (index < 0 || index > 1) return 0;
  snprintf(info->name, sizeof info->name, "%s", names[index]);
  snprintf(info->arguments, sizeof info->arguments, "%s", args[index]);
  return 1;
}

static int32_t EventCount(lvx_plugin_object* self) { (void)self; return 2; }

static int LuaLog(lua_State* L) {
  lua_pushstring(L, g_log);
  g_log[0] = 0;
  return 1;
}

static int LuaMessages(lua_State* L) {
  lua_pushinteger(L, g_messages);
  return 1;
}

static int LuaSetWindow(lua_State* L) {
  g_window = (lvx_plugin_window)luaL_checkinteger(L, 1);
  return 0;
}

static void Register(lvx_plugin_object* self, lua_State* L) {
  (void)self;
  static const luaL_Reg functions[] = {
      {"Log", LuaLog}, {"Messages", LuaMessages}, {"SetWindow", LuaSetWindow}, {NULL, NULL}};
  Log("register;", 0, 0, 0, 0);
  luaL_newlib(L, functions);
  lua_setglobal(L, "PluginObjectTest");
}

#define MOUSE(name, text)                                                                                   \
  static void name(lvx_plugin_object* self, lvx_plugin_window page, int32_t x, int32_t y, lvx_plugin_rect r) { \
    (void)self; (void)page;                                                                                 \
    Log(text "(%d,%d)", x, y, 0, 0);                                                                         \
    Log("@%d,%d;", r.left, r.top, 0, 0);                                                                     \
  }
MOUSE(Over, "over")
MOUSE(Out, "out")
MOUSE(LUp, "lup")
MOUSE(LDbl, "ldbl")
MOUSE(RDown, "rdown")
MOUSE(RUp, "rup")
MOUSE(RDbl, "rdbl")

static const lvx_plugin_object_ops kOps = {
    .has_window = HasWindow, .get_window = GetWindow, .draw = Draw, .release_resources = Release,
    .set_settings = SetSettings, .get_event_info = EventInfo, .event_count = EventCount,
    .register_functions = Register, .uses_object_cursor = Yes, .uses_object_sounds = Sounds, .uses_tooltip = Yes,
    .window_is_control = No, .mouse_over = Over, .mouse_out = Out, .lbutton_up = LUp, .lbutton_dblclk = LDbl,
    .show = Show, .rbutton_down = RDown, .rbutton_up = RUp, .rbutton_dblclk = RDbl,
};

#ifndef WITHOUT_VERSION
EXPORT int32_t ktPlg_GetSDKVersion(void) { return PLUGIN_VERSION; }
#endif

EXPORT lvx_plugin_object* ktPlg_Object_CreateObject(void) {
  TestObject* object = calloc(1, sizeof *object);
  if (!object) return NULL;
  object->base.ops = &kOps;
  object->colour = 0xFF0000FFu;
  Log("create;", 0, 0, 0, 0);
  return &object->base;
}

EXPORT void ktPlg_Object_DeleteObject(lvx_plugin_object* object) {
  Log("delete;", 0, 0, 0, 0);
  free(object);
}

#ifndef WITHOUT_MESSAGES
EXPORT uint8_t ktPlg_Object_TranslateMessage(const lvx_plugin_message* message) {
  (void)message;
  ++g_messages;
  return 1;
}
#endif
