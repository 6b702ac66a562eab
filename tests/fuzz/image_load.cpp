// Fuzzes the picture loaders: any bytes must load with a consistent picture or fail with an
// error code, never crash or read outside the data. The first byte picks the type code so
// that every reader is reached, not only the one the content test chooses.
#include <cstddef>
#include <cstdint>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "platform/image/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool limited = [] {
    lvx::image::SetLimits(lvx::image::Limits{2048, 1u << 22});
    return true;
  }();
  (void)limited;
  if (size < 1) return 0;
  const int type = data[0] % 26;  // 24 detects, 25 stands for 24 too
  CISImageEx image;
  const int rc = image.LoadFromMemory(data + 1, size - 1, true, type > 24 ? 24 : type, 0);
  if (rc != ISIMAGE_OK) {
    if (!image.IsEmpty()) __builtin_trap();
    return 0;
  }
  const auto& pic = image.Picture();
  if (pic.bits.size() != CISImageEx::CalcBufferSize(pic.width, pic.height, pic.bpp)) __builtin_trap();
  // Exercise the conversions on what was decoded.
  CISImageEx rgba;
  if (image.ConvertToRGBA(rgba) != ISIMAGE_OK) __builtin_trap();
  lvx::base::Size half{(pic.width + 1) / 2, (pic.height + 1) / 2};
  image.Resize(&half, 0, false);
  return 0;
}
