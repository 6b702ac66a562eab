/* Functions for dynamic calls: integer and text arguments, every return type. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static char g_buffer[512];

EXPORT int32_t AddThree(int32_t a, int32_t b, int32_t c) { return a + b + c; }
EXPORT int32_t Negate(int32_t a) { return -a; }
EXPORT int32_t Answer(void) { return 42; }
EXPORT int32_t TextLength(const char* text) { return text ? (int32_t)strlen(text) : -1; }
/* Echoes its arguments as text: integers in decimal, the string between brackets. */
EXPORT const char* Describe(int32_t number, const char* text, int32_t other) {
  snprintf(g_buffer, sizeof g_buffer, "%d[%s]%d", number, text ? text : "(null)", other);
  return g_buffer;
}
EXPORT const char* NoText(void) { return NULL; }
EXPORT int32_t SumTwenty(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                         int32_t a8, int32_t a9, int32_t a10, int32_t a11, int32_t a12, int32_t a13, int32_t a14,
                         int32_t a15, int32_t a16, int32_t a17, int32_t a18, int32_t a19, int32_t a20) {
  /* weighted, so that a lost or moved argument shows */
  return a1 * 1 + a2 * 2 + a3 * 3 + a4 * 4 + a5 * 5 + a6 * 6 + a7 * 7 + a8 * 8 + a9 * 9 + a10 * 10 + a11 * 11 +
         a12 * 12 + a13 * 13 + a14 * 14 + a15 * 15 + a16 * 16 + a17 * 17 + a18 * 18 + a19 * 19 + a20 * 20;
}
