// TIFF: read by the TIFF module, loaded at the first TIFF picture (see tiff_module.h).

#include "platform/base/module.h"
#include "platform/image/codecs.h"
#include "platform/image/tiff_module.h"

namespace lvx::image::detail {

namespace {

const ImageHelpers& Helpers() {
  static const ImageHelpers helpers{&WithinLimits, &AllocatePicture, &PackTo1Bit, &RgbTo8};
  return helpers;
}

}  // namespace

bool TiffHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info) {
  const auto header = reinterpret_cast<TiffHeaderFn>(base::ModuleSymbol(kTiffModule, "lvx_tiff_header"));
  return header && header(d, n, &info, &Helpers());
}

int TiffDecode(int type, const std::uint8_t* d, std::size_t n, int page, Picture& out) {
  const auto decode = reinterpret_cast<TiffDecodeFn>(base::ModuleSymbol(kTiffModule, "lvx_tiff_decode"));
  if (!decode) return kKitUnsupported;  // the module is not installed
  return decode(type, d, n, page, &out, &Helpers());
}

}  // namespace lvx::image::detail
