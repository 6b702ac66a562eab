#pragma once
// The interface between the platform layer and its TIFF module, a shared object loaded at the
// first TIFF picture (libtiff brings WebP, LERC, JBIG, libdeflate, zstd and xz with it).

#include <cstddef>
#include <cstdint>

#include "platform/image/decode.h"
#include "platform/image/picture.h"

namespace lvx::image {

// The platform layer's picture helpers the module's reader uses.
struct ImageHelpers {
  bool (*withinLimits)(std::int64_t width, std::int64_t height);
  int (*allocatePicture)(Picture& pic, int width, int height, int bpp);
  void (*packTo1Bit)(Picture& pic);
  int (*rgbTo8)(Picture& pic);
};

using TiffHeaderFn = bool (*)(const std::uint8_t* d, std::size_t n, HeaderInfo* info, const ImageHelpers* helpers);
using TiffDecodeFn = int (*)(int type, const std::uint8_t* d, std::size_t n, int page, Picture* out,
                             const ImageHelpers* helpers);
inline constexpr const char* kTiffModule = "tiff";

}  // namespace lvx::image
