#ifndef LUMIVEX_PLUGIN_H
#define LUMIVEX_PLUGIN_H
/*
 * The interface between the Lumivex runtime and its plug-ins: shared objects kept in the
 * project's "Plugins" folder. Plain C with fixed-size Linux types, so that a plug-in can be
 * written in any language that builds a shared object with C linkage.
 *
 * Three kinds exist, told apart by what they export:
 *  - object plug-ins draw and drive "Plugin" page objects (ktPlg_Object_*);
 *  - action plug-ins add functions to the script engine (ktPlg_Action_RegisterActions);
 *  - transition plug-ins (files named "*.tns") play the change from one page to the next
 *    (ktPlg_GetPluginName, ktPlg_Transition_*).
 *
 * Every plug-in (object, action and transition) exports ktPlg_GetSDKVersion and answers the
 * interface version it was built with (LVX_PLUGIN_SDK_VERSION of this header). The runtime
 * refuses a plug-in whose version differs from its own: it is never called beyond that question.
 *
 * All exports and all slots use the platform's C calling convention. Everything runs on the
 * runtime's UI thread. Texts are UTF-8 and zero-terminated.
 *
 * Action and object plug-ins receive the runtime's Lua 5.3 state: they must link the same
 * shared Lua library as the runtime (Debian's liblua5.3-c++.so), never a copy of their own.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The interface version this header describes. */
#define LVX_PLUGIN_SDK_VERSION 3

struct lua_State;

/* A window of the runtime, as an opaque number; 0 names no window. */
typedef uintptr_t lvx_plugin_window;

typedef struct lvx_plugin_rect {
  int32_t left, top, right, bottom; /* right and bottom lie outside */
} lvx_plugin_rect;

/*
 * Pixels to draw on: 32 bits each, 0xAARRGGBB in native byte order, alpha not premultiplied,
 * rows top-down and `stride` bytes apart. Pixel (x, y) of the page lies at
 * row (y - origin_y), column (x - origin_x); only pixels inside the surface may be touched.
 */
typedef struct lvx_plugin_surface {
  uint32_t* pixels;
  int32_t width;
  int32_t height;
  int32_t stride;
  int32_t origin_x;
  int32_t origin_y;
} lvx_plugin_surface;

/* A window message as object plug-ins see every one (ktPlg_Object_TranslateMessage). */
typedef struct lvx_plugin_message {
  lvx_plugin_window window;
  uint32_t message;
  uint64_t wparam;
  int64_t lparam;
  int32_t x, y; /* the mouse position in screen coordinates when the message was made */
} lvx_plugin_message;

/* An event a plug-in object offers to the project's scripts (slot 10). */
#define LVX_PLUGIN_EVENT_NAME_SIZE 200
#define LVX_PLUGIN_EVENT_ARGS_SIZE 200
typedef struct lvx_plugin_event_info {
  char name[LVX_PLUGIN_EVENT_NAME_SIZE];      /* for example "On Click" */
  char arguments[LVX_PLUGIN_EVENT_ARGS_SIZE]; /* the Lua argument list, for example "number e_ID" */
} lvx_plugin_event_info;

typedef struct lvx_plugin_object lvx_plugin_object;

/*
 * The operations of a plug-in object, in this order. The runtime calls only the slots whose
 * comment says when; the others are the plug-in's own and may be null. Every slot the runtime
 * calls must be set. BOOL results are int32_t: 0 false, anything else true.
 */
typedef struct lvx_plugin_object_ops {
  void (*reserved0)(lvx_plugin_object* self);
  void (*reserved1)(lvx_plugin_object* self);
  /* 2: the plug-in has a window that follows the object's rectangle */
  int32_t (*has_window)(lvx_plugin_object* self);
  /* 3: that window (0: none) */
  lvx_plugin_window (*get_window)(lvx_plugin_object* self);
  void (*reserved4)(lvx_plugin_object* self);
  /* 5: draw the object; also called for hidden or disabled objects, the plug-in decides */
  void (*draw)(lvx_plugin_object* self, const lvx_plugin_surface* surface, lvx_plugin_window page,
               int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t visible, int32_t enabled);
  /* 6: give back what drawing built; the next draw builds it again */
  void (*release_resources)(lvx_plugin_object* self);
  /* 7: the settings text; -1 with the size needed in *size when the buffer is too small */
  int32_t (*get_settings)(lvx_plugin_object* self, char* buffer, int32_t* size);
  /* 8: the object's settings text, after loading */
  void (*set_settings)(lvx_plugin_object* self, const char* settings);
  void (*reserved9)(lvx_plugin_object* self);
  /* 10: fills the event of that index (0 .. event_count - 1); non-zero when filled */
  int32_t (*get_event_info)(lvx_plugin_object* self, int32_t index, lvx_plugin_event_info* info);
  /* 11: the number of events the plug-in offers */
  int32_t (*event_count)(lvx_plugin_object* self);
  /* 12: register the plug-in's script functions in the runtime's Lua state */
  void (*register_functions)(lvx_plugin_object* self, struct lua_State* L);
  /* 13: show the object's cursor over it */
  int32_t (*uses_object_cursor)(lvx_plugin_object* self);
  /* 14: play the object's highlight and click sounds */
  int32_t (*uses_object_sounds)(lvx_plugin_object* self);
  /* 15: keep a tooltip for the object */
  int32_t (*uses_tooltip)(lvx_plugin_object* self);
  /* 16: the plug-in's window counts as the object's control window (show, enable, focus) */
  int32_t (*window_is_control)(lvx_plugin_object* self);
  /* 17: take the keyboard focus */
  void (*set_focus)(lvx_plugin_object* self);
  /* 18: show or hide */
  void (*show)(lvx_plugin_object* self, int32_t visible);
  /* 19, 20: the mouse came over the object, left it (page window, position, object rectangle) */
  void (*mouse_over)(lvx_plugin_object* self, lvx_plugin_window page, int32_t x, int32_t y, lvx_plugin_rect rect);
  void (*mouse_out)(lvx_plugin_object* self, lvx_plugin_window page, int32_t x, int32_t y, lvx_plugin_rect rect);
  /* 21: not called; the left button going down plays the click sound only */
  void (*lbutton_down)(lvx_plugin_object* self, lvx_plugin_window page, int32_t x, int32_t y, lvx_plugin_rect rect);
  /* 22 .. 26: the buttons, with the same arguments */
  void (*lbutton_up)(lvx_plugin_object* self, lvx_plugin_window page, int32_t x, int32_t y, lvx_plugin_rect rect);
  void (*lbutton_dblclk)(lvx_plugin_object* self, lvx_plugin_window page, int32_t x, int32_t y, lvx_plugin_rect rect);
  void (*rbutton_down)(lvx_plugin_object* self, lvx_plugin_window page, int32_t x, int32_t y, lvx_plugin_rect rect);
  void (*rbutton_up)(lvx_plugin_object* self, lvx_plugin_window page, int32_t x, int32_t y, lvx_plugin_rect rect);
  void (*rbutton_dblclk)(lvx_plugin_object* self, lvx_plugin_window page, int32_t x, int32_t y, lvx_plugin_rect rect);
} lvx_plugin_object_ops;

/* A plug-in object begins with its operations; the plug-in may keep its own data after them. */
struct lvx_plugin_object {
  const lvx_plugin_object_ops* ops;
};

/* Exports of every object and action plug-in. */
typedef int32_t (*ktPlg_GetSDKVersion_fn)(void);

/* Exports of object plug-ins. */
typedef lvx_plugin_object* (*ktPlg_Object_CreateObject_fn)(void);
typedef void (*ktPlg_Object_DeleteObject_fn)(lvx_plugin_object* object);
/* Optional: sees every window message before the runtime; the result is ignored. */
typedef uint8_t (*ktPlg_Object_TranslateMessage_fn)(const lvx_plugin_message* message);

/* Export of action plug-ins: registers its functions in the state; the result is ignored. */
typedef int32_t (*ktPlg_Action_RegisterActions_fn)(struct lua_State* L);

/*
 * Transition plug-ins. The runtime hands the screen's pixels (showing the old page when the
 * call begins) and the new page's pixels, both page_width x page_height with their origin at
 * the page's top-left corner; offset_x and offset_y tell where the page lies in the window. The
 * plug-in composes each frame into the screen surface, calls present() to show it and stops when
 * present() answers 0 or when the new page is fully shown. present() waits for the display's
 * next frame; elapsed_ms() is the transition's clock, 0 at the first frame and advanced by each
 * present(). The settings are a writable copy of the page's settings text: a plug-in may
 * shorten it by writing a NUL within it, and the page keeps the shortened text.
 */
typedef struct lvx_transition_host {
  void* context;
  int32_t (*present)(void* context);
  uint32_t (*elapsed_ms)(void* context);
} lvx_transition_host;

/* Writes the display name into buffer (of *size bytes); -1 with *size set when too small. */
typedef int32_t (*ktPlg_GetPluginName_fn)(char* buffer, int32_t* size);
typedef int32_t (*ktPlg_Transition_DoPageTransition_fn)(const lvx_plugin_surface* screen,
                                                        const lvx_plugin_surface* new_page,
                                                        int32_t page_width, int32_t page_height,
                                                        int32_t offset_x, int32_t offset_y,
                                                        const lvx_transition_host* host,
                                                        char* settings);
/* Never called by the runtime; a transition plug-in exports it all the same. */
typedef int32_t (*ktPlg_Transition_GetSettings_fn)(char* buffer, int32_t* size);

#ifdef __cplusplus
}
#endif

#endif /* LUMIVEX_PLUGIN_H */
