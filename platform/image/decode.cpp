/*
 * Recognises picture formats, reads their headers and decodes them by passing the bytes to one
 * reader per format. A caller normally gets a type from GuessType, or picks a variant that asks
 * for another depth, then calls ReadHeader for the facts or Decode for the pixels. Readers come
 * back here for AllocatePicture, which applies the process-wide size limits, and for the helpers
 * in detail that change depth or set resolution. Decode turns memory exhaustion into a result code
 * and leaves an empty picture after a failure.
 */
#include "platform/image/decode.h"

#include <atomic>
#include <cstdio>
#include <new>

#include "platform/base/regular_file.h"
#include "platform/image/codecs.h"
#include "platform/image/ops.h"

namespace lvx::image {

namespace {
// Atomic because decoding threads may read the limits while another sets them. The starting values
// come from a default Limits.
std::atomic<int> g_maxSide{Limits{}.maxSide};
std::atomic<std::uint64_t> g_maxPixels{Limits{}.maxPixels};

// The length is passed separately because some signatures contain a zero byte, where strlen would
// stop early. The size test comes first, so short input is never read past its end.
bool StartsWith(const std::uint8_t* d, std::size_t n, const char* magic, std::size_t len) {
  return n >= len && std::memcmp(d, magic, len) == 0;
}
}  // namespace

Limits GetLimits() { return Limits{g_maxSide.load(), g_maxPixels.load()}; }

// Affects later checks only; pictures already allocated aren't measured again.
void SetLimits(const Limits& limits) {
  g_maxSide = limits.maxSide;
  g_maxPixels = limits.maxPixels;
}

bool WithinLimits(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return false;
  // Testing the sides first bounds both by an int, so the 64-bit product below can't overflow.
  if (width > g_maxSide.load() || height > g_maxSide.load()) return false;
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= g_maxPixels.load();
}

// Gives the picture zeroed pixels and matching size fields. Palette colours and resolution are
// left alone, so a reader may fill the palette before calling this, as BmpDecode does.
int AllocatePicture(Picture& pic, int width, int height, int bpp) {
  if (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32) return kKitBadParam;
  if (width <= 0 || height <= 0) return kKitBadParam;
  if (!WithinLimits(width, height)) return kKitTooLarge;
  std::vector<std::uint8_t> bits;
  try {
    // Built in a local vector, so running out of memory leaves `pic` as it was.
    bits.assign(Picture::RowBytesFor(width, bpp) * static_cast<std::size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    return kKitNoMemory;
  }
  pic.bits.swap(bits);
  pic.width = width;
  pic.height = height;
  pic.bpp = bpp;
  // 2 for 1 bit, 256 for 8 bits, 0 for direct colour. A reader with a shorter palette lowers it
  // afterwards.
  pic.paletteCount = bpp <= 8 ? 1 << bpp : 0;
  return kKitOk;
}

void FillGreyPalette(Picture& pic) {
  for (int i = 0; i < 256; ++i) {
    auto v = static_cast<std::uint8_t>(i);
    pic.palette[i] = Quad{v, v, v, v};
  }
  pic.paletteCount = 256;
}

// Order matters: long fixed signatures come first, then formats whose header has to be parsed to
// be believed. TGA has no signature at its start, so it is tried last, where it can't claim
// another format's file.
int GuessType(const std::uint8_t* d, std::size_t n) {
  if (!d || n < 2) return kTypeUnknown;
  if (StartsWith(d, n, "\x89PNG\r\n\x1a\n", 8)) return kTypePng;
  if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return kTypeJpeg;
  if (StartsWith(d, n, "GIF87a", 6) || StartsWith(d, n, "GIF89a", 6)) return kTypeGif;
  if (StartsWith(d, n, "II*\0", 4) || StartsWith(d, n, "MM\0*", 4)) return kTypeTiff;
  if (StartsWith(d, n, "8BPS", 4)) return kTypePsd;
  HeaderInfo info;
  // Two letters are weak evidence, so the header must parse as well; otherwise the remaining
  // formats still get their turn.
  if (StartsWith(d, n, "BM", 2) && detail::BmpHeader(d, n, info)) return kTypeBmp;
  if (detail::EmfHeader(d, n, info)) return kTypeEmf;
  if (detail::WmfHeader(d, n, info)) return kTypeWmf;
  if (detail::PcdHeader(d, n, info)) return kTypePcd;
  if (d[0] == 0x0A && detail::PcxHeader(d, n, info)) return kTypePcx;
  if (detail::WbmpHeader(d, n, info)) return kTypeWbmp;
  if (detail::TgaHeader(d, n, info)) return kTypeTga;
  return kTypeUnknown;
}

// Depth variants of a format share one header reader, since the requested depth matters only when
// decoding. `info` is cleared first, so no values from an earlier call survive.
bool ReadHeader(int type, const std::uint8_t* d, std::size_t n, HeaderInfo& info) {
  info = HeaderInfo{};
  if (!d) return false;
  switch (type) {
    case kTypeJpeg: case kTypeJpegGray: return detail::JpegHeader(d, n, info);
    case kTypeBmp: case kTypeBmp8: case kTypeBmp1: return detail::BmpHeader(d, n, info);
    case kTypePcx: case kTypePcx8: return detail::PcxHeader(d, n, info);
    case kTypePng: case kTypePng8: case kTypePngRgba: case kTypePng1: return detail::PngHeader(d, n, info);
    case kTypeTiff: case kTypeTiff8: case kTypeTiff32: case kTypeTiff1: return detail::TiffHeader(d, n, info);
    case kTypeTga: case kTypeTga8: return detail::TgaHeader(d, n, info);
    case kTypeWmf: return detail::WmfHeader(d, n, info);
    case kTypeEmf: return detail::EmfHeader(d, n, info);
    case kTypePsd: case kTypePsd8: return detail::PsdHeader(d, n, info);
    case kTypeWbmp: return detail::WbmpHeader(d, n, info);
    case kTypePcd: return detail::PcdHeader(d, n, info);
    case kTypeGif: return detail::GifHeader(d, n, info);
    default: return false;
  }
}

// `page` reaches only the TIFF reader; for other types it is ignored.
int Decode(int type, const std::uint8_t* d, std::size_t n, int page, Picture& out) {
  out = Picture{};
  if (!d || n == 0) return kKitTruncated;
  int rc = kKitUnsupported;
  // Readers also allocate buffers of their own, such as the index buffer in BmpDecode, and those
  // exceptions end here.
  try {
    switch (type) {
      case kTypeJpeg: case kTypeJpegGray: rc = detail::JpegDecode(type, d, n, out); break;
      case kTypeBmp: case kTypeBmp8: case kTypeBmp1: rc = detail::BmpDecode(type, d, n, out); break;
      case kTypePcx: case kTypePcx8: rc = detail::PcxDecode(type, d, n, out); break;
      case kTypePng: case kTypePng8: case kTypePngRgba: case kTypePng1:
        rc = detail::PngDecode(type, d, n, out);
        break;
      case kTypeTiff: case kTypeTiff8: case kTypeTiff32: case kTypeTiff1:
        rc = detail::TiffDecode(type, d, n, page, out);
        break;
      case kTypeTga: case kTypeTga8: rc = detail::TgaDecode(type, d, n, out); break;
      case kTypePsd: case kTypePsd8: rc = detail::PsdDecode(type, d, n, out); break;
      case kTypeWbmp: rc = detail::WbmpDecode(d, n, out); break;
      case kTypeGif: rc = detail::GifDecode(d, n, out); break;
      default: rc = kKitUnsupported; break;  // metafiles go through RenderMetafile; PCD has no reader
    }
  } catch (const std::bad_alloc&) {
    rc = kKitNoMemory;
  }
  // A reader may have filled part of `out` before failing; this drops it.
  if (rc != kKitOk) out = Picture{};
  return rc;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
  // A picture is a regular file: a pipe or a device named as one would never end.
  return lvx::base::ReadRegularFile(path, kMaxPictureFileBytes, out) == lvx::base::FileReadResult::kOk;
}

namespace detail {

// Only pixels, depth and palette count are replaced, so the resolution already in `pic` survives.
void IndexedToRgb(Picture& pic) {
  Picture rgb;
  if (Indexed8ToRgb(pic, pic.palette, rgb) != kKitOk) return;
  pic.bits.swap(rgb.bits);
  pic.bpp = 24;
  pic.paletteCount = 0;
}

// Acts on 24-bit input when 8 bits are wanted and on 8-bit input when they aren't. Pictures of 1
// or 32 bits pass through unchanged.
int ToRequestedDepth(Picture& pic, bool want8) {
  if (want8 && pic.bpp == 24) return RgbTo8(pic);
  if (!want8 && pic.bpp == 8) IndexedToRgb(pic);
  return kKitOk;
}

// With metres, 2835 becomes 28.35 per centimetre. Without, the numbers are kept as they are and
// mean only a ratio.
void SetResolutionPerMetre(Picture& pic, double x, double y, bool metres) {
  pic.xRes = metres ? x / 100.0 : x;
  pic.yRes = metres ? y / 100.0 : y;
  pic.resUnit = metres ? kResPerCm : kResNone;
}

void SetDefaultResolution(Picture& pic) {
  pic.xRes = pic.yRes = 300;
  pic.resUnit = kResNone;
}

void PackTo1Bit(Picture& pic) {
  std::vector<std::uint8_t> packed(Picture::RowBytesFor(pic.width, 1) * pic.height, 0);
  std::size_t rb = Picture::RowBytesFor(pic.width, 1);
  for (int y = 0; y < pic.height; ++y) {
    const std::uint8_t* s = pic.Row(y);
    std::uint8_t* t = packed.data() + rb * y;
    for (int x = 0; x < pic.width; ++x)
      if (s[x] & 1) t[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
  }
  pic.bits.swap(packed);
  pic.bpp = 1;
  // The count of 256 left by an 8-bit allocation is cut to 2, while a palette of one entry keeps
  // its count.
  if (pic.paletteCount > 2 || pic.paletteCount == 0) pic.paletteCount = 2;
}

int RgbTo8(Picture& pic) {
  Picture out;
  int rc = QuantizeRgbTo8(pic, out, 256);
  if (rc != kKitOk) return rc;
  // The move below replaces the whole picture, so the resolution has to be carried over first. If
  // quantising fails, the return above skips that replacement.
  out.xRes = pic.xRes;
  out.yRes = pic.yRes;
  out.resUnit = pic.resUnit;
  pic = std::move(out);
  return kKitOk;
}

}  // namespace detail
}  // namespace lvx::image
