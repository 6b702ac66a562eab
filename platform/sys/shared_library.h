#pragma once
// Shared libraries loaded by path for one call.

#include <cstdint>
#include <string>

namespace lvx::sys {

enum class LibraryCall { kCalled, kNotLoaded, kNoEntry };
// Loads the library, calls `entryPoint` (a function without arguments that answers a 32-bit
// result), pauses 100 ms and unloads it. A missing entry point also pauses before the unload.
LibraryCall CallLibraryEntry(const std::string& path, const char* entryPoint, std::int32_t* result);

}  // namespace lvx::sys
