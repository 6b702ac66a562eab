// Readers for the two small formats of our own: WBMP (type 0, 1 bit) and the composite image
// of PSD files (bitmap, grey, indexed, RGB, CMYK, duotone and Lab at 1, 8 or 16 bits, raw or
// PackBits).

#include <algorithm>

#include "platform/image/codecs.h"

namespace lvx::image::detail {

namespace {

// ---- WBMP ---------------------------------------------------------------------------------

bool ReadUintVar(ByteCursor& c, std::uint32_t& v) {
  // Each byte carries seven bits, highest group first, and a set top bit announces another byte:
  // 83 00 gives 3 * 128 + 0 = 384. A fifth byte that still announces more is refused, as is a
  // result above 0xFFFFFF.
  v = 0;
  for (int i = 0; i < 5; ++i) {
    std::uint8_t b = c.U8();
    if (!c.Ok()) return false;
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) return v <= 0xFFFFFF;
  }
  return false;
}

// dataOffset has to be recorded because width and height are stored in a variable number of bytes,
// so the pixels have no fixed start.
struct WbmpInfo {
  std::uint32_t width, height;
  std::size_t dataOffset;
};

// Success guarantees nonzero sides, which WbmpDecode relies on when it divides by the row length.
bool ParseWbmp(const std::uint8_t* d, std::size_t n, WbmpInfo& w) {
  ByteCursor c(d, n);
  std::uint32_t type;
  if (!ReadUintVar(c, type) || type != 0) return false;
  if (c.U8() != 0 || !c.Ok()) return false;  // no extension headers
  if (!ReadUintVar(c, w.width) || !ReadUintVar(c, w.height) || w.width == 0 || w.height == 0) return false;
  w.dataOffset = c.Pos();
  return true;
}

// ---- PSD ----------------------------------------------------------------------------------

struct PsdInfo {
  // mode is the file's colour mode number: 0 bitmap, 1 grey, 2 indexed, 3 RGB, 4 CMYK, 7
  // multichannel, 8 duotone, 9 Lab.
  int channels, height, width, depth, mode;
};

// Reads the 26-byte fixed header, in which height comes before width. Any mode number passes here,
// and sides up to 300000; PsdDecode applies the size caps and decides which modes it can read.
bool ParsePsd(const std::uint8_t* d, std::size_t n, PsdInfo& p) {
  ByteCursor c(d, n);
  if (c.U32be() != 0x38425053) return false;  // "8BPS"
  if (c.U16be() != 1) return false;            // version 2 (large documents) is not read
  c.Skip(6);
  p.channels = c.U16be();
  std::uint32_t h = c.U32be(), w = c.U32be();
  p.depth = c.U16be();
  p.mode = c.U16be();
  if (!c.Ok() || p.channels < 1 || p.channels > 56 || h == 0 || w == 0 || h > 300000 || w > 300000) return false;
  p.height = static_cast<int>(h);
  p.width = static_cast<int>(w);
  return p.depth == 1 || p.depth == 8 || p.depth == 16;
}

// PackBits into exactly `size` bytes; false when the input ends early.
bool UnpackBits(ByteCursor& c, std::size_t packed, std::uint8_t* dst, std::size_t size) {
  std::size_t end = c.Pos() + packed, i = 0;
  if (packed > c.Left()) return false;
  while (i < size && c.Pos() < end) {
    // The control byte is signed. 0 to 127 means that h + 1 literal bytes follow, and -1 to -127
    // repeats the next byte 1 - h times: FE is -2 and gives three copies. -128 does nothing.
    auto h = static_cast<std::int8_t>(c.U8());
    if (h >= 0) {
      std::size_t k = static_cast<std::size_t>(h) + 1;
      if (k > size - i || !c.Read(dst + i, k)) return false;
      i += k;
    } else if (h != -128) {
      std::size_t k = static_cast<std::size_t>(1 - h);
      std::uint8_t v = c.U8();
      if (k > size - i) return false;
      std::memset(dst + i, v, k);
      i += k;
    }
  }
  // Moves to the declared end of the packed row wherever the loop stopped, so that the next row
  // starts in the right place even if this one had spare bytes.
  if (!c.Seek(end)) return false;
  return i == size;
}

}  // namespace

bool WbmpHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info) {
  WbmpInfo w;
  if (!ParseWbmp(d, n, w)) return false;
  // No magic number: the content test accepts the header only with the exact data size.
  std::uint64_t need = static_cast<std::uint64_t>((w.width + 7) / 8) * w.height;
  // A width of 10 and a height of 4 take 2 * 4 = 8 bytes, and both a shorter and a longer
  // remainder are refused. WbmpDecode is more lenient and ignores extra bytes.
  if (n - w.dataOffset != need) return false;
  info.width = static_cast<int>(w.width);
  info.height = static_cast<int>(w.height);
  info.bitsPerPixel = 1;
  return true;
}

int WbmpDecode(const std::uint8_t* d, std::size_t n, Picture& out) {
  WbmpInfo w;
  // The shortest possible header is four bytes: type, fixed header byte, width and height.
  if (!ParseWbmp(d, n, w)) return n < 4 ? kKitTruncated : kKitBadData;
  if (!WithinLimits(w.width, w.height)) return kKitTooLarge;
  std::size_t row = (w.width + 7) / 8;
  // Dividing the remaining bytes by the row length avoids a product of row and height that could
  // overflow.
  if ((n - w.dataOffset) / row < w.height) return kKitTruncated;
  Picture pic;
  int rc = AllocatePicture(pic, static_cast<int>(w.width), static_cast<int>(w.height), 8);
  if (rc != kKitOk) return rc;
  for (std::uint32_t y = 0; y < w.height; ++y) {
    const std::uint8_t* s = d + w.dataOffset + row * y;
    // Expands each bit to a whole byte holding 0 or 1, the leftmost pixel being the highest bit:
    // pixel 10 is byte 1 shifted right by 5. The picture is therefore 8 bits deep with a two-entry
    // palette.
    for (std::uint32_t x = 0; x < w.width; ++x) pic.Row(static_cast<int>(y))[x] = (s[x >> 3] >> (7 - (x & 7))) & 1;
  }
  pic.palette[0] = Quad{0, 0, 0, 255};
  pic.palette[1] = Quad{255, 255, 255, 255};
  pic.paletteCount = 2;
  SetDefaultResolution(pic);
  out = std::move(pic);
  return kKitOk;
}

bool PsdHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info) {
  PsdInfo p;
  if (!ParsePsd(d, n, p)) return false;
  info.width = p.width;
  info.height = p.height;
  // RGB and CMYK count three channels at most, so 8-bit CMYK reports 24, the depth PsdDecode
  // builds for it. 16-bit RGB reports 48.
  info.bitsPerPixel = p.mode == 3 || p.mode == 4 ? p.depth * std::min(p.channels, 3) : p.depth;
  info.psdColorMode = p.mode;
  return true;
}

// Steps over the variable-length sections to the composite image, loads the needed channels as
// separate planes, then merges them into 8-bit or 24-bit pixels. The sections must be walked in
// file order because each one's length gives the start of the next.
int PsdDecode(int type, const std::uint8_t* d, std::size_t n, Picture& out) {
  PsdInfo p;
  if (!ParsePsd(d, n, p)) return n < 26 ? kKitTruncated : kKitBadData;
  if (!WithinLimits(p.width, p.height)) return kKitTooLarge;
  int planesWanted;
  switch (p.mode) {
    case 0:
      if (p.depth != 1) return kKitBadData;
      planesWanted = 1;
      break;
    // Only the first channel of these modes is used. Apart from indexed mode, it is shown through
    // a grey palette.
    case 1: case 2: case 7: case 8: case 9: planesWanted = 1; break;
    case 3: planesWanted = std::min(p.channels, 3); break;
    case 4: planesWanted = std::min(p.channels, 4); break;
    default: return kKitUnsupported;
  }
  // Further channels are ignored, but missing ones are an error: the CMYK conversion below reads
  // plane 3, which would not exist.
  if ((p.mode == 3 && p.channels < 3) || (p.mode == 4 && p.channels < 4)) return kKitBadData;
  // One bit per sample belongs to bitmap mode only; the other modes read a byte (or two) per
  // sample, which a 1-bit plane does not hold.
  if (p.mode != 0 && p.depth == 1) return kKitBadData;
  ByteCursor c(d, n);
  c.Seek(26);
  std::uint32_t modeLen = c.U32be();
  // Indexed files keep their palette in this section, so its start is remembered before it is
  // skipped.
  std::size_t modeData = c.Pos();
  if (!c.Skip(modeLen)) return kKitTruncated;
  std::uint32_t resLen = c.U32be();
  if (!c.Skip(resLen)) return kKitTruncated;
  std::uint32_t layerLen = c.U32be();
  if (!c.Skip(layerLen)) return kKitTruncated;
  int compression = c.U16be();
  if (!c.Ok()) return kKitTruncated;
  if (compression > 1) return kKitUnsupported;

  const std::size_t rowBytes = p.depth == 1 ? (static_cast<std::size_t>(p.width) + 7) / 8
                                            : static_cast<std::size_t>(p.width) * (p.depth / 8);
  const std::size_t planeBytes = rowBytes * p.height;
  std::vector<std::size_t> counts;
  if (compression == 1) {
    // The row length table covers every channel, unused ones too, and stands before all packed
    // data, so it is read whole. Testing the remaining input first keeps a false header from
    // causing a large allocation.
    std::size_t rows = static_cast<std::size_t>(p.channels) * p.height;
    if (c.Left() / 2 < rows) return kKitTruncated;
    counts.resize(rows);
    for (auto& k : counts) k = c.U16be();
  } else if (c.Left() / planeBytes < static_cast<std::size_t>(planesWanted)) {
    return kKitTruncated;
  }
  std::vector<std::vector<std::uint8_t>> planes(planesWanted, std::vector<std::uint8_t>(planeBytes));
  // Channels are stored one after another, not interleaved, so reading stops after the last wanted
  // plane.
  for (int ch = 0; ch < planesWanted; ++ch) {
    if (compression == 0) {
      c.Read(planes[ch].data(), planeBytes);
    } else {
      for (int y = 0; y < p.height; ++y)
        if (!UnpackBits(c, counts[static_cast<std::size_t>(ch) * p.height + y], planes[ch].data() + rowBytes * y,
                        rowBytes))
          return kKitTruncated;
    }
    if (!c.Ok()) return kKitTruncated;
  }
  auto sample = [&](int ch, int x, int y) -> std::uint8_t {
    const std::uint8_t* row = planes[ch].data() + rowBytes * y;
    return p.depth == 16 ? row[2 * x] : row[x];  // the high byte of big-endian 16-bit samples
  };

  Picture pic;
  const bool indexed = p.mode == 0 || p.mode == 1 || p.mode == 2 || p.mode == 7 || p.mode == 8 || p.mode == 9;
  int rc = AllocatePicture(pic, p.width, p.height, indexed ? 8 : 24);
  if (rc != kKitOk) return rc;
  if (p.mode == 0) {
    // A set bit is black in bitmap mode, the reverse of the WBMP palette above.
    pic.palette[0] = Quad{255, 255, 255, 255};
    pic.palette[1] = Quad{0, 0, 0, 255};
    pic.paletteCount = 2;
  } else if (p.mode == 2) {
    // The palette is three tables of 256 bytes, all reds, then greens, then blues. The earlier
    // skip over modeLen proved that the section lies within the input, so this length test is
    // enough to read it.
    if (modeLen < 768 || p.depth != 8) return kKitBadData;
    const std::uint8_t* q = d + modeData;
    for (int k = 0; k < 256; ++k) pic.palette[k] = Quad{q[512 + k], q[256 + k], q[k], 255};
    pic.paletteCount = 256;
  } else if (indexed) {
    FillGreyPalette(pic);
  }
  for (int y = 0; y < p.height; ++y) {
    std::uint8_t* t = pic.Row(y);
    for (int x = 0; x < p.width; ++x) {
      if (p.mode == 0) {
        t[x] = (planes[0][rowBytes * y + (x >> 3)] >> (7 - (x & 7))) & 1;
      } else if (indexed) {
        t[x] = sample(0, x, y);
      } else if (p.mode == 3) {
        for (int k = 0; k < 3; ++k) t[3 * x + k] = sample(k, x, y);
      } else {  // CMYK, stored inverted (0 = full ink)
        int k = sample(3, x, y);
        // With inverted inks, the product of ink and black gives the light that is left: 200 with
        // black 128 becomes 200 * 128 / 255 = 100. A stored black of 0 makes the pixel black.
        for (int ch = 0; ch < 3; ++ch) t[3 * x + ch] = static_cast<std::uint8_t>(sample(ch, x, y) * k / 255);
      }
    }
  }
  if ((rc = ToRequestedDepth(pic, type == kTypePsd8)) != kKitOk) return rc;
  SetDefaultResolution(pic);
  // The result is handed over only here, so a failure at any earlier step leaves the caller's
  // picture untouched.
  out = std::move(pic);
  return kKitOk;
}

}  // namespace lvx::image::detail
