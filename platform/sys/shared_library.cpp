#include "platform/sys/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include "platform/base/regular_file.h"

namespace lvx::sys {

LibraryCall CallLibraryEntry(const std::string& path, const char* entryPoint, std::int32_t* result) {
  // A bare name would be searched for; a name with a folder is that file.
  std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  // The loader's open would wait for a writer of a pipe.
  if (base::IsSpecialFile(file)) return LibraryCall::kNotLoaded;
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return LibraryCall::kNotLoaded;
  using Entry = std::int32_t (*)();
  Entry entry = reinterpret_cast<Entry>(::dlsym(handle, entryPoint));
  std::int32_t r = 0;
  if (entry) r = entry();
  ::usleep(100 * 1000);
  ::dlclose(handle);
  if (!entry) return LibraryCall::kNoEntry;
  if (result) *result = r;
  return LibraryCall::kCalled;
}

}  // namespace lvx::sys
