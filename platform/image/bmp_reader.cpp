// Windows bitmap reader: core (12-byte) and info headers (40 to 124 bytes), 1/4/8-bit
// palettes, 16/24/32-bit pixels with or without bit fields, RLE4 and RLE8, bottom-up and
// top-down rows.

#include <algorithm>

#include "platform/image/codecs.h"
#include "platform/image/ops.h"

namespace lvx::image::detail {

namespace {

// What ParseBmp learns from the headers, shared by BmpHeader and BmpDecode. Offsets count from the
// start of the file.
struct BmpInfo {
  std::uint32_t dataOffset = 0;
  std::uint32_t headerSize = 0;
  // Both sizes are 64-bit so that negating the lowest 32-bit height, -2147483648, doesn't
  // overflow.
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::int32_t xPelsPerMeter = 0, yPelsPerMeter = 0;
  // Red, green, blue, alpha, in that order.
  std::uint32_t masks[4] = {0, 0, 0, 0};
  std::size_t paletteOffset = 0;
  int paletteEntrySize = 4;
};

constexpr std::uint32_t kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

// Reads fields in file order without testing each one: a failed cursor stays failed and gives
// zeros, so one Ok() test after a group covers them all. A true result means the fields agree with
// each other, not that palette or pixels are present.
bool ParseBmp(const std::uint8_t* d, std::size_t n, BmpInfo& bi) {
  ByteCursor c(d, n);
  if (c.U8() != 'B' || c.U8() != 'M') return false;
  c.Skip(8);
  bi.dataOffset = c.U32le();
  bi.headerSize = c.U32le();
  if (!c.Ok()) return false;
  if (bi.headerSize == 12) {
    // Core headers store unsigned 16-bit sizes, so they have no top-down form, and their palette
    // entries have no fourth byte.
    bi.width = c.U16le();
    bi.height = c.U16le();
    if (c.U16le() != 1) return false;
    bi.bitCount = c.U16le();
    bi.paletteEntrySize = 3;
  } else if (bi.headerSize >= 40 && bi.headerSize <= 124) {
    // The cast to 32 bits restores the sign before widening; without it a negative width would
    // look like a huge positive one and pass the test below.
    bi.width = static_cast<std::int32_t>(c.U32le());
    std::int64_t h = static_cast<std::int32_t>(c.U32le());
    if (c.U16le() != 1) return false;
    bi.bitCount = c.U16le();
    bi.compression = c.U32le();
    c.Skip(4);  // image size
    bi.xPelsPerMeter = static_cast<std::int32_t>(c.U32le());
    bi.yPelsPerMeter = static_cast<std::int32_t>(c.U32le());
    bi.colorsUsed = c.U32le();
    c.Skip(4);  // important colours
    bi.topDown = h < 0;
    bi.height = h < 0 ? -h : h;
    // The cursor is now at offset 54, just past the 40-byte header, which is where the masks start
    // in both layouts.
    if (bi.headerSize >= 52 || bi.compression == kBiBitfields || bi.compression == kBiAlphaBitfields) {
      // Masks follow the 40-byte header (inside it for V2 and later, after it for V1).
      for (int i = 0; i < 3; ++i) bi.masks[i] = c.U32le();
      if (bi.headerSize >= 56 || bi.compression == kBiAlphaBitfields) bi.masks[3] = c.U32le();
    }
  } else {
    return false;
  }
  if (!c.Ok() || bi.width <= 0 || bi.height <= 0) return false;
  switch (bi.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  // Each RLE form is tied to one depth, which lets DecodeRle choose its unpacking from bitCount
  // alone.
  if (bi.compression == kBiRle8 && bi.bitCount != 8) return false;
  if (bi.compression == kBiRle4 && bi.bitCount != 4) return false;
  if (bi.compression > kBiBitfields && bi.compression != kBiAlphaBitfields) return false;
  bi.paletteOffset = 14 + static_cast<std::size_t>(bi.headerSize);
  // Masks after a 40-byte header push the palette back: 14 + 40 + 12 = 66, or 70 with an alpha
  // mask. Longer headers already count them in headerSize.
  if (bi.headerSize == 40 && (bi.compression == kBiBitfields || bi.compression == kBiAlphaBitfields))
    bi.paletteOffset += bi.compression == kBiAlphaBitfields ? 16 : 12;
  return true;
}

// Position of the lowest set bit, 10 for 0x7C00. The zero test ends the loop for an empty mask.
int Shift(std::uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++s;
  return s;
}
int Bits(std::uint32_t mask) {
  int b = 0;
  for (; mask; mask >>= 1) b += mask & 1;
  return b;
}
// Extracts one channel and scales it to 0..255. Narrow channels are rounded to nearest: a 5-bit 16
// gives (16 * 255 + 15) / 31 = 132, and 31 gives 255.
std::uint8_t Channel(std::uint32_t v, std::uint32_t mask) {
  // An empty mask would make maxv zero and the last line divide by it.
  if (!mask) return 0;
  std::uint32_t x = (v & mask) >> Shift(mask);
  int bits = Bits(mask);
  // Wide channels keep their top 8 bits, so a 10-bit 1023 becomes 255. Leaving here also keeps the
  // shift below under 32.
  if (bits >= 8) return static_cast<std::uint8_t>(x >> (bits - 8));
  std::uint32_t maxv = (1u << bits) - 1;
  return static_cast<std::uint8_t>((x * 255 + maxv / 2) / maxv);
}

// RLE8 / RLE4 into a bottom-up index buffer of width x height bytes.
bool DecodeRle(ByteCursor& c, int bitCount, int w, int h, std::vector<std::uint8_t>& idx) {
  // Position in the stream, with y = 0 the bottom row. Runs past the right edge are clipped, not
  // wrapped: x keeps counting but nothing is stored until a row end resets it.
  int x = 0, y = 0;
  while (c.Ok()) {
    int count = c.U8();
    int value = c.U8();
    if (!c.Ok()) return false;
    if (count > 0) {
      for (int i = 0; i < count; ++i) {
        // RLE4 runs alternate two colours, high nibble first: count 3 with value 0x12 gives 1, 2,
        // 1.
        int v = bitCount == 8 ? value : ((i & 1) ? value & 0x0F : value >> 4);
        if (x < w && y < h) idx[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(v);
        ++x;
      }
    } else if (value == 0) {
      x = 0;
      // Ending the last row is enough to finish, so a stream without an end mark is still
      // accepted.
      if (++y >= h) return true;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      // A jump right and up. The pixels passed over keep the zero the caller filled in.
      x += c.U8();
      y += c.U8();
      if (y >= h) return true;
    } else {
      // Literal run of `value` pixels. Five RLE4 pixels take 3 bytes, an odd number, so one
      // padding byte follows.
      int bytes = bitCount == 8 ? value : (value + 1) / 2;
      int cur = 0;
      for (int i = 0; i < value; ++i) {
        int v;
        if (bitCount == 8) v = c.U8();
        else {
          if (!(i & 1)) cur = c.U8();
          v = (i & 1) ? cur & 0x0F : cur >> 4;
        }
        if (x < w && y < h) idx[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(v);
        ++x;
      }
      if (bytes & 1) c.U8();  // runs are padded to 16 bits
    }
  }
  return false;
}

}  // namespace

bool BmpHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info) {
  BmpInfo bi;
  // The upper bounds make the casts to int below lossless. The picture limits aren't applied here;
  // BmpDecode does that.
  if (!ParseBmp(d, n, bi) || bi.width > 0x7FFFFFFF || bi.height > 0x7FFFFFFF) return false;
  info.width = static_cast<int>(bi.width);
  info.height = static_cast<int>(bi.height);
  info.bitsPerPixel = bi.bitCount;
  return true;
}

int BmpDecode(int type, const std::uint8_t* d, std::size_t n, Picture& out) {
  BmpInfo bi;
  if (!ParseBmp(d, n, bi)) return n < 30 ? kKitTruncated : kKitBadData;
  // Must come before the casts to int and before anything is allocated from these sizes.
  if (!WithinLimits(bi.width, bi.height)) return kKitTooLarge;
  const int w = static_cast<int>(bi.width), h = static_cast<int>(bi.height);
  const bool indexed = bi.bitCount <= 8;

  Picture pic;
  if (indexed) {
    int maxColours = 1 << bi.bitCount;
    // Zero means a full palette. Larger claims are cut to what the depth can index, so a 4-bit
    // file claiming 200 colours reads 16.
    int count = bi.colorsUsed ? static_cast<int>(std::min<std::uint32_t>(bi.colorsUsed, maxColours)) : maxColours;
    ByteCursor pc(d, n);
    if (!pc.Seek(bi.paletteOffset)) return kKitTruncated;
    for (int i = 0; i < count; ++i) {
      Quad q;
      q.b = pc.U8();
      q.g = pc.U8();
      q.r = pc.U8();
      if (bi.paletteEntrySize == 4) pc.U8();
      q.a = 255;
      if (!pc.Ok()) return kKitTruncated;
      pic.palette[i] = q;
    }
    int rc = AllocatePicture(pic, w, h, 8);
    if (rc != kKitOk) return rc;
    // Set after AllocatePicture, which resets the count to 256 for 8 bits.
    pic.paletteCount = count;
  } else {
    int rc = AllocatePicture(pic, w, h, 24);
    if (rc != kKitOk) return rc;
  }

  ByteCursor c(d, n);
  if (!c.Seek(bi.dataOffset)) return kKitTruncated;
  if (bi.compression == kBiRle8 || bi.compression == kBiRle4) {
    if (bi.topDown) return kKitBadData;  // compressed bitmaps are bottom-up only
    std::vector<std::uint8_t> idx(static_cast<std::size_t>(w) * h, 0);
    if (!DecodeRle(c, bi.bitCount, w, h, idx)) return kKitTruncated;
    // Turns the bottom-up buffer over: with h = 3, stream row 0 lands in picture row 2.
    for (int y = 0; y < h; ++y) std::memcpy(pic.Row(h - 1 - y), &idx[static_cast<std::size_t>(y) * w], w);
  } else {
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, 16
    // bytes.
    std::size_t stride = ((static_cast<std::size_t>(w) * bi.bitCount + 31) / 32) * 4;
    // Dividing avoids the overflow that stride * h could have. Past this test the row loop can
    // read without further bounds checks.
    if (c.Left() / stride < static_cast<std::size_t>(h)) return kKitTruncated;
    std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    // Without bit fields, 16-bit pixels are 5-5-5.
    if (bi.bitCount == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (bi.compression == kBiBitfields || bi.compression == kBiAlphaBitfields) std::copy(bi.masks, bi.masks + 3, masks);
    for (int row = 0; row < h; ++row) {
      const std::uint8_t* s = c.Here() + stride * row;
      std::uint8_t* t = pic.Row(bi.topDown ? row : h - 1 - row);
      for (int x = 0; x < w; ++x) {
        switch (bi.bitCount) {
          // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
          case 1: t[x] = (s[x >> 3] >> (7 - (x & 7))) & 1; break;
          case 4: t[x] = (x & 1) ? s[x >> 1] & 0x0F : s[x >> 1] >> 4; break;
          case 8: t[x] = s[x]; break;
          case 24:
            // The file stores blue first, the picture red first.
            t[3 * x] = s[3 * x + 2];
            t[3 * x + 1] = s[3 * x + 1];
            t[3 * x + 2] = s[3 * x];
            break;
          default: {
            std::uint32_t v = bi.bitCount == 16
                                  ? static_cast<std::uint32_t>(s[2 * x] | (s[2 * x + 1] << 8))
                                  : static_cast<std::uint32_t>(s[4 * x] | (s[4 * x + 1] << 8) | (s[4 * x + 2] << 16) |
                                                               (static_cast<std::uint32_t>(s[4 * x + 3]) << 24));
            t[3 * x] = Channel(v, masks[0]);
            t[3 * x + 1] = Channel(v, masks[1]);
            t[3 * x + 2] = Channel(v, masks[2]);
          }
        }
      }
    }
  }
  // Has to run before the conversion to RGB below, which goes through the palette.
  if (indexed) {
    // Indices beyond a short palette point at black entries, which is what a reader shows.
    for (int i = pic.paletteCount; i < 256; ++i) pic.palette[i] = Quad{0, 0, 0, 255};
  }

  // Convert to the depth the type code asks for.
  if (type == kTypeBmp && indexed) {
    IndexedToRgb(pic);
  } else if (type == kTypeBmp8 && !indexed) {
    int rc = RgbTo8(pic);
    if (rc != kKitOk) return rc;
  } else if (type == kTypeBmp1) {
    // Packing keeps only the lowest bit of each index, so deeper sources are refused.
    if (bi.bitCount != 1) return kKitBadParam;
    PackTo1Bit(pic);
  }
  SetResolutionPerMetre(pic, bi.xPelsPerMeter, bi.yPelsPerMeter, bi.xPelsPerMeter > 0 || bi.yPelsPerMeter > 0);
  // The result is handed over only here, so the earlier error returns leave `out` untouched.
  out = std::move(pic);
  return kKitOk;
}

}  // namespace lvx::image::detail
