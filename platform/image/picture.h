#pragma once
// The imaging layer's picture: pixels at 1, 8, 24 or 32 bits with the facts the loaders read
// from file headers. Rows run from the top and are exactly as long as their pixels need
// (no padding): (w + 7) / 8 bytes at 1 bit (most significant bit first), w at 8, 3w at 24
// (R, G, B) and 4w at 32 (R, G, B, A). Palette entries are B, G, R and an alpha byte.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lvx::image {

// Type codes of the loaders; the detected type of a picture is one of these.
enum TypeCode : int {
  kTypeJpeg = 0,
  kTypeJpegGray = 1,
  kTypeBmp = 2,
  kTypeBmp8 = 3,
  kTypePcx = 4,
  kTypePcx8 = 5,
  kTypePng = 6,
  kTypePng8 = 7,
  kTypePngRgba = 8,
  kTypeTiff = 9,
  kTypeTiff8 = 10,
  kTypeTiff32 = 11,
  kTypeTga = 12,
  kTypeTga8 = 13,
  kTypeWmf = 14,
  kTypeEmf = 15,
  kTypePsd = 16,
  kTypePsd8 = 17,
  kTypeWbmp = 18,
  kTypeTiff1 = 19,
  kTypePng1 = 20,
  kTypeBmp1 = 21,
  kTypePcd = 22,
  kTypeGif = 23,
  kTypeUnknown = 24,
};

// The layer's own error codes ("the kit's last error"). They never take the values the
// image class uses for its own results (0, 1, 2, 5, 1001).
enum KitError : int {
  kKitOk = 0,
  kKitFileOpen = 3,     // the file cannot be opened or read
  kKitTruncated = 4,    // the data ends before the picture does
  kKitBadData = 6,      // malformed or contradictory header or pixel data
  kKitUnsupported = 7,  // a variant or format this layer does not decode
  kKitTooLarge = 8,     // over the size caps
  kKitBadParam = 9,     // a wrong argument (depth, size, rectangle)
  kKitNoMemory = 10,    // pixel memory cannot be had
};

struct Quad {
  std::uint8_t b = 0, g = 0, r = 0, a = 0;
  friend bool operator==(const Quad&, const Quad&) = default;
};

// Resolution units as the image class reports them.
enum ResolutionUnit : int { kResNone = 1, kResPerInch = 2, kResPerCm = 3 };

struct Picture {
  int width = 0;
  int height = 0;
  int bpp = 0;  // 1, 8, 24 or 32; 0 when empty
  int paletteCount = 0;
  Quad palette[256];
  std::vector<std::uint8_t> bits;

  double xRes = 0;
  double yRes = 0;
  int resUnit = kResNone;
  // Transparency facts: the GIF transparent index, then the PNG colour type, the PNG
  // transparent index, bit depth, interlace method, tRNS entry count and tRNS grey value.
  int transparency[7] = {-1, -1, -1, -1, -1, -1, -1};

  bool Empty() const { return bpp == 0 || bits.empty(); }
  std::size_t RowBytes() const { return RowBytesFor(width, bpp); }
  std::uint8_t* Row(int y) { return bits.data() + static_cast<std::size_t>(y) * RowBytes(); }
  const std::uint8_t* Row(int y) const { return bits.data() + static_cast<std::size_t>(y) * RowBytes(); }

  static std::size_t RowBytesFor(int width, int bpp) {
    if (width <= 0) return 0;
    switch (bpp) {
      case 1: return (static_cast<std::size_t>(width) + 7) / 8;
      case 8: return static_cast<std::size_t>(width);
      case 24: return static_cast<std::size_t>(width) * 3;
      case 32: return static_cast<std::size_t>(width) * 4;
      default: return 0;
    }
  }
};

// Size caps for decoded and resized pictures; a crafted header asking for more fails with
// kKitTooLarge before any pixel memory is taken.
struct Limits {
  int maxSide = 16384;
  std::uint64_t maxPixels = 64ull * 1024 * 1024;
};
Limits GetLimits();
void SetLimits(const Limits& limits);  // tests and the fuzzer lower them
bool WithinLimits(std::int64_t width, std::int64_t height);

// Allocates width x height at bpp (zeroed) within the caps; the palette count becomes
// 1 << bpp up to 8 bits, else 0. Returns kKitOk, kKitTooLarge, kKitBadParam or kKitNoMemory.
int AllocatePicture(Picture& pic, int width, int height, int bpp);

// A palette of 256 greys, entry i = (i, i, i, i) as the loaders give it.
void FillGreyPalette(Picture& pic);

}  // namespace lvx::image
