#pragma once
// Local-time formatting with the names of days and months of the user's locale (LC_TIME of the
// environment), whatever the process's own locale is set to.

#include <cstdint>
#include <string>

namespace lvx::sys {

// strftime of the local time of `seconds` (since 1970, 64-bit); empty when it cannot be formed.
std::string FormatLocalTime(std::int64_t seconds, const char* format);

}  // namespace lvx::sys
