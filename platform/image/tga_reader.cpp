// Targa reader: colour-mapped, true-colour and grey pictures, raw or run-length encoded,
// 8/15/16/24/32 bits, any origin corner.

#include "platform/image/codecs.h"
#include "platform/image/ops.h"

namespace lvx::image::detail {

namespace {

struct TgaInfo {
  int idLength, mapType, imageType, mapFirst, mapLength, mapEntryBits, width, height, depth, descriptor;
};

// Reads the 18 header bytes in file order and lets through only the type and depth pairs TgaDecode
// handles. The cursor is tested after all reads, so t must not be used when this returns false.
bool ParseTga(const std::uint8_t* d, std::size_t n, TgaInfo& t) {
  ByteCursor c(d, n);
  t.idLength = c.U8();
  t.mapType = c.U8();
  t.imageType = c.U8();
  t.mapFirst = c.U16le();
  t.mapLength = c.U16le();
  t.mapEntryBits = c.U8();
  c.Skip(4);
  t.width = c.U16le();
  t.height = c.U16le();
  t.depth = c.U8();
  t.descriptor = c.U8();
  if (!c.Ok() || t.width == 0 || t.height == 0) return false;
  if (t.mapType > 1 || (t.descriptor & 0xC0)) return false;
  // Bit 3 marks run-length encoding: type 10 gives base 2, true colour.
  int base = t.imageType & ~8;
  if (t.imageType != base && t.imageType != base + 8) return false;
  switch (base) {
    case 1:
      if (t.mapType != 1 || t.depth != 8 || t.mapLength == 0) return false;
      break;
    case 2:
      if (t.depth != 15 && t.depth != 16 && t.depth != 24 && t.depth != 32) return false;
      break;
    case 3:
      if (t.depth != 8) return false;
      break;
    default: return false;
  }
  if (t.mapType == 1) {
    if (t.mapEntryBits != 15 && t.mapEntryBits != 16 && t.mapEntryBits != 24 && t.mapEntryBits != 32) return false;
    // Other types may carry a larger map, since their entries are skipped rather than stored in
    // the 256-slot palette.
    if (t.mapFirst + t.mapLength > 256 && base == 1) return false;
  }
  // There must be room for the header, id, colour map and at least one pixel packet.
  std::size_t need = 18 + static_cast<std::size_t>(t.idLength) +
                     static_cast<std::size_t>(t.mapType ? t.mapLength * ((t.mapEntryBits + 7) / 8) : 0);
  // Without id and map, need is 18: a bare header fails and 19 bytes pass. Missing pixels show
  // only when TgaDecode reads them.
  return n > need;
}

void ReadColour(const std::uint8_t* p, int bits, std::uint8_t rgba[4]) {
  switch (bits) {
    case 8: rgba[0] = rgba[1] = rgba[2] = p[0], rgba[3] = 255; break;
    case 15:
    case 16: {
      // Low byte first, five bits a channel, red highest: bytes 00 7C give 0x7C00, so red is 31 *
      // 255 / 31 = 255. The top bit is ignored.
      int v = p[0] | (p[1] << 8);
      rgba[0] = static_cast<std::uint8_t>(((v >> 10) & 31) * 255 / 31);
      rgba[1] = static_cast<std::uint8_t>(((v >> 5) & 31) * 255 / 31);
      rgba[2] = static_cast<std::uint8_t>((v & 31) * 255 / 31);
      rgba[3] = 255;
      break;
    }
    case 24: rgba[0] = p[2], rgba[1] = p[1], rgba[2] = p[0], rgba[3] = 255; break;
    default: rgba[0] = p[2], rgba[1] = p[1], rgba[2] = p[0], rgba[3] = p[3]; break;
  }
}

}  // namespace

// Reports the depth stored in the file, which can differ from that of the decoded picture.
bool TgaHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info) {
  TgaInfo t;
  if (!ParseTga(d, n, t)) return false;
  info.width = t.width;
  info.height = t.height;
  info.bitsPerPixel = t.depth;
  return true;
}

// Assigns out only after every step has succeeded, so a failed decode leaves the caller's picture
// as it was.
int TgaDecode(int type, const std::uint8_t* d, std::size_t n, Picture& out) {
  TgaInfo t;
  // ParseTga gives no reason, so the length decides: a file of 18 bytes or more that is cut inside
  // its colour map counts as bad data.
  if (!ParseTga(d, n, t)) return n < 18 ? kKitTruncated : kKitBadData;
  if (!WithinLimits(t.width, t.height)) return kKitTooLarge;
  int base = t.imageType & ~8;
  bool rle = t.imageType & 8;
  ByteCursor c(d, n);
  c.Skip(18 + static_cast<std::size_t>(t.idLength));
  Picture pic;
  // Colour map (only colour-mapped pictures use it; others skip it).
  if (t.mapType == 1) {
    int bytes = (t.mapEntryBits + 7) / 8;
    for (int i = 0; i < t.mapLength; ++i) {
      std::uint8_t raw[4] = {0, 0, 0, 0}, rgba[4];
      c.Read(raw, bytes);
      ReadColour(raw, t.mapEntryBits == 15 ? 16 : t.mapEntryBits, rgba);
      int slot = t.mapFirst + i;
      // The palette takes blue first, and an alpha stored in the map is dropped.
      if (base == 1 && slot < 256) pic.palette[slot] = Quad{rgba[2], rgba[1], rgba[0], 255};
    }
    if (!c.Ok()) return kKitTruncated;
  }
  const bool indexed = base != 2;
  int rc = AllocatePicture(pic, t.width, t.height, indexed ? 8 : 32);
  if (rc != kKitOk) return rc;
  if (base == 3) FillGreyPalette(pic);
  else if (base == 1) pic.paletteCount = 256;

  const int bytes = (t.depth + 7) / 8;
  const std::size_t total = static_cast<std::size_t>(t.width) * t.height;
  std::vector<std::uint8_t> raw(total * bytes);
  if (!rle) {
    if (!c.Read(raw.data(), raw.size())) return kKitTruncated;
  } else {
    std::size_t i = 0;
    while (i < total) {
      int header = c.U8();
      int count = (header & 0x7F) + 1;
      if (!c.Ok()) return kKitTruncated;
      // A packet may claim more than is left: with 2 pixels to go, header 0x84 asks for 5 and is
      // cut to 2, keeping writes inside raw. Packets may cross row ends, as i counts over the
      // whole picture.
      if (count > static_cast<int>(total - i)) count = static_cast<int>(total - i);
      if (header & 0x80) {
        std::uint8_t px[4];
        if (!c.Read(px, bytes)) return kKitTruncated;
        for (int k = 0; k < count; ++k, ++i) std::memcpy(&raw[i * bytes], px, bytes);
      } else {
        if (!c.Read(&raw[i * bytes], static_cast<std::size_t>(count) * bytes)) return kKitTruncated;
        i += count;
      }
    }
  }
  const bool top = t.descriptor & 0x20, right = t.descriptor & 0x10;
  for (int y = 0; y < t.height; ++y) {
    // raw stays in file order and the flips happen here: without the top bit, y = 0 of a picture 4
    // rows high lands in row 3.
    std::uint8_t* row = pic.Row(top ? y : t.height - 1 - y);
    for (int x = 0; x < t.width; ++x) {
      const std::uint8_t* p = &raw[(static_cast<std::size_t>(y) * t.width + x) * bytes];
      int tx = right ? t.width - 1 - x : x;
      if (indexed) {
        row[tx] = p[0];
      } else {
        std::uint8_t rgba[4];
        ReadColour(p, t.depth, rgba);
        std::memcpy(row + 4 * tx, rgba, 4);
      }
    }
  }
  if (!indexed) {
    // True colour was read with its alpha; the codes ask for 24 bits or fewer.
    Picture rgb;
    if ((rc = RgbaToRgb(pic, rgb)) != kKitOk) return rc;
    // Only the pixels move over, so bpp must change with them: they now take three bytes each.
    pic.bits.swap(rgb.bits);
    pic.bpp = 24;
  }
  if ((rc = ToRequestedDepth(pic, type == kTypeTga8)) != kKitOk) return rc;
  SetDefaultResolution(pic);
  out = std::move(pic);
  return kKitOk;
}

}  // namespace lvx::image::detail
