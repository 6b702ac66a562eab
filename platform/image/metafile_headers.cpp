// Header tests for the formats that are recognised but rendered (metafiles) or not decoded
// (PCD): detection needs them even where no pixels come out.

#include <cstdlib>

#include "platform/image/codecs.h"

namespace lvx::image::detail {

bool WmfHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info) {
  ByteCursor c(d, n);
  std::uint32_t key = c.U32le();
  if (!c.Ok()) return false;
  if (key == 0x9AC6CDD7) {  // placeable metafile: bounds in logical units and units per inch
    c.Skip(2);
    auto left = static_cast<std::int16_t>(c.U16le()), top = static_cast<std::int16_t>(c.U16le());
    auto right = static_cast<std::int16_t>(c.U16le()), bottom = static_cast<std::int16_t>(c.U16le());
    int inch = c.U16le();
    if (!c.Ok() || inch == 0) return false;
    info.width = std::abs(right - left) * 96 / inch;
    info.height = std::abs(bottom - top) * 96 / inch;
    info.bitsPerPixel = 24;
    return true;
  }
  c.Seek(0);
  int type = c.U16le(), headerWords = c.U16le(), version = c.U16le();
  if (!c.Ok() || (type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
    return false;
  info.width = info.height = 0;  // a plain metafile carries no size; rendering decides
  info.bitsPerPixel = 24;
  return true;
}

bool EmfHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info) {
  ByteCursor c(d, n);
  if (c.U32le() != 1) return false;
  c.Skip(4);
  auto left = static_cast<std::int32_t>(c.U32le()), top = static_cast<std::int32_t>(c.U32le());
  auto right = static_cast<std::int32_t>(c.U32le()), bottom = static_cast<std::int32_t>(c.U32le());
  c.Seek(40);
  if (c.U32le() != 0x464D4520 || !c.Ok()) return false;  // " EMF"
  std::int64_t w = static_cast<std::int64_t>(right) - left + 1, h = static_cast<std::int64_t>(bottom) - top + 1;
  info.width = w > 0 && w < 0x7FFFFFFF ? static_cast<int>(w) : 0;
  info.height = h > 0 && h < 0x7FFFFFFF ? static_cast<int>(h) : 0;
  info.bitsPerPixel = 24;
  return true;
}

bool PcdHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info) {
  if (n < 2048 + 7 || std::memcmp(d + 2048, "PCD_IPI", 7) != 0) return false;
  info.width = 768;  // the base resolution of the format
  info.height = 512;
  info.bitsPerPixel = 24;
  return true;
}

}  // namespace lvx::image::detail

