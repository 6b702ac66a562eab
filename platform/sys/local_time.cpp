/*
 * Turns a time in seconds into text in the local zone, through a locale object built once and kept
 * for later calls.
 */
#include "platform/sys/local_time.h"

#include <locale.h>
#include <time.h>

namespace lvx::sys {

std::string FormatLocalTime(std::int64_t seconds, const char* format) {
  static locale_t userLocale = [] {
    locale_t l = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    return l ? l : ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  }();
  ::tzset();  // the zone may have changed since the last call
  time_t t = static_cast<time_t>(seconds);
  struct tm tm;
  if (!::localtime_r(&t, &tm)) return std::string();
  char buf[256];
  // strftime answers 0 when the result does not fit the buffer, so a text too long for it comes
  // back empty, not cut.
  std::size_t n = userLocale ? ::strftime_l(buf, sizeof buf, format, &tm, userLocale)
                             : ::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
}

}  // namespace lvx::sys
