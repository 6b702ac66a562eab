/* A test transition plug-in: wipes the new page in from the left, column by column, over the
   duration its settings name ("ms=<n>", default 100) and cuts its settings text at the first
   ';'. It logs what it is handed and each frame's time; TransitionTest_Log() answers the log.
   Variants: PLUGIN_VERSION (the version it claims), WITHOUT_VERSION, WITHOUT_SETTINGS (lacks
   ktPlg_Transition_GetSettings), NAME (its display name), LONG_NAME (a name of 12000 bytes) and
   NAME_SIZE (always answers that the buffer is too small, asking for that size). */
#include <lumivex/plugin.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef PLUGIN_VERSION
#define PLUGIN_VERSION LVX_PLUGIN_SDK_VERSION
#endif
#ifndef NAME
#define NAME "Wipe"
#endif
#define EXPORT __attribute__((visibility("default")))

static char g_log[16384];

static void Log(const char* text) {
  size_t used = strlen(g_log);
  if (used + strlen(text) + 1 < sizeof g_log) strcat(g_log, text);
}

EXPORT const char* TransitionTest_Log(void) { return g_log; }
EXPORT void TransitionTest_ClearLog(void) { g_log[0] = 0; }

#ifndef WITHOUT_VERSION
EXPORT int32_t ktPlg_GetSDKVersion(void) { return PLUGIN_VERSION; }
#endif

EXPORT int32_t ktPlg_GetPluginName(char* buffer, int32_t* size) {
  char line[64];
  snprintf(line, sizeof line, "name(%d);", (int)*size);
  Log(line);
#ifdef NAME_SIZE
  (void)buffer;
  *size = NAME_SIZE;
  return -1;
#else
#ifdef LONG_NAME
  const int32_t length = 12000;
#else
  const int32_t length = (int32_t)strlen(NAME);
#endif
  if (*size < length + 1) {
    *size = length;
    return -1;
  }
#ifdef LONG_NAME
  memset(buffer, 'L', (size_t)length);
  buffer[length] = 0;
#else
  memcpy(buffer, NAME, (size_t)length + 1);
#endif
  return 0;
#endif
}

#ifndef WITHOUT_SETTINGS
EXPORT int32_t ktPlg_Transition_GetSettings(char* buffer, int32_t* size) {
  (void)buffer;
  (void)size;
  Log("settings called;");
  return 0;
}
#endif

EXPORT int32_t ktPlg_Transition_DoPageTransition(const lvx_plugin_surface* screen, const lvx_plugin_surface* page,
                                                 int32_t width, int32_t height, int32_t offset_x, int32_t offset_y,
                                                 const lvx_transition_host* host, char* settings) {
  char line[256];
  snprintf(line, sizeof line, "play(%d,%d,%d,%d,%d,%d,'%.100s');", (int)width, (int)height, (int)offset_x,
           (int)offset_y, (int)screen->width, (int)page->height, settings);
  Log(line);
  double duration = 100;
  const char* ms = strstr(settings, "ms=");
  if (ms) duration = atof(ms + 3);
  char* cut = strchr(settings, ';');
  if (cut) *cut = 0;
  for (;;) {
    const uint32_t t = host->elapsed_ms(host->context);
    double progress = duration > 0 ? t / duration : 1;
    if (progress > 1) progress = 1;
    const int32_t edge = (int32_t)(progress * width);
    for (int32_t y = 0; y < height; ++y) {
      uint32_t* to = (uint32_t*)((char*)screen->pixels + (size_t)y * (size_t)screen->stride);
      const uint32_t* from = (const uint32_t*)((const char*)page->pixels + (size_t)y * (size_t)page->stride);
      memcpy(to, from, (size_t)edge * 4);
    }
    snprintf(line, sizeof line, "frame(%u);", (unsigned)t);
    Log(line);
    if (!host->present(host->context)) {
      Log("stopped;");
      break;
    }
    if (progress >= 1) break;
  }
  return 0;
}
