/*
 * Presents a byte array defined elsewhere as a string view, using its stored length rather than a
 * terminator.
 */
#include "core/project/ArchivePassword.h"

#include <cstddef>

namespace lvx_generated {
extern const unsigned char kArchivePasswordBytes[];
extern const std::size_t kArchivePasswordLength;
}  // namespace lvx_generated

std::string_view GetArchivePassword() {
  return {reinterpret_cast<const char*>(lvx_generated::kArchivePasswordBytes),
          lvx_generated::kArchivePasswordLength};
}
