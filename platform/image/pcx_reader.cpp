// PCX reader: 1-bit (1 to 4 planes), 2- and 4-bit, 8-bit with the 256-colour palette at the end
// of the file, and 24/32-bit pictures in 3 or 4 planes; run-length encoded or raw.

#include "platform/image/codecs.h"

namespace lvx::image::detail {

namespace {

// Header fields shared by PcxHeader and PcxDecode. bytesPerLine is the length of one plane's row,
// so a full scan line takes planes * bytesPerLine bytes. It may exceed what the pixels need; the
// surplus is padding that the pixel loop steps over.
struct PcxInfo {
  int version, encoding, bits, planes, bytesPerLine, width, height;
};

// Accepts only the depth and plane combinations that PcxDecode can unpack. The minimum of 129
// bytes is the 128-byte header plus at least one byte of data.
bool ParsePcx(const std::uint8_t* d, std::size_t n, PcxInfo& p) {
  if (n < 129 || d[0] != 0x0A) return false;
  ByteCursor c(d, n);
  c.Skip(1);
  p.version = c.U8();
  p.encoding = c.U8();
  p.bits = c.U8();
  int xmin = c.U16le(), ymin = c.U16le(), xmax = c.U16le(), ymax = c.U16le();
  c.Seek(65);
  p.planes = c.U8();
  p.bytesPerLine = c.U16le();
  if (!c.Ok()) return false;
  if (p.version != 0 && p.version != 2 && p.version != 3 && p.version != 4 && p.version != 5) return false;
  if (p.encoding > 1) return false;
  // The window corners are inclusive: xmin 0 and xmax 639 give a width of 640. Reversed corners
  // give zero or less and are refused.
  p.width = xmax - xmin + 1;
  p.height = ymax - ymin + 1;
  if (p.width <= 0 || p.height <= 0) return false;
  bool ok = (p.bits == 1 && p.planes >= 1 && p.planes <= 4) || ((p.bits == 2 || p.bits == 4) && p.planes == 1) ||
            (p.bits == 8 && (p.planes == 1 || p.planes == 3 || p.planes == 4));
  if (!ok) return false;
  // Ten pixels at 1 bit need (10 + 7) / 8 = 2 bytes. PcxDecode indexes plane rows without a bounds
  // test and relies on this minimum.
  return p.bytesPerLine >= (p.width * p.bits + 7) / 8;
}

}  // namespace

bool PcxHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info) {
  PcxInfo p;
  if (!ParsePcx(d, n, p)) return false;
  info.width = p.width;
  info.height = p.height;
  info.bitsPerPixel = p.bits * p.planes;
  return true;
}

int PcxDecode(int type, const std::uint8_t* d, std::size_t n, Picture& out) {
  PcxInfo p;
  if (!ParsePcx(d, n, p)) return n < 129 ? kKitTruncated : kKitBadData;
  if (!WithinLimits(p.width, p.height)) return kKitTooLarge;
  const std::size_t lineBytes = static_cast<std::size_t>(p.planes) * p.bytesPerLine;
  const std::size_t total = lineBytes * p.height;
  // Every encoded byte yields at least one byte, so a stream shorter than needed for this
  // many lines at the best compression (63:2) cannot hold the picture.
  if (total / 32 > n) return kKitTruncated;
  std::vector<std::uint8_t> raw(total);
  ByteCursor c(d, n);
  c.Seek(128);
  std::size_t i = 0;
  // The data is decoded as one stream, so a run may cross planes and scan lines; one passing the
  // end of the picture is cut off. With encoding 1, the bytes C5 07 write five 7s, and with
  // encoding 0 each byte stands for itself.
  while (i < total) {
    std::uint8_t b = c.U8();
    if (!c.Ok()) return kKitTruncated;
    if (p.encoding == 1 && (b & 0xC0) == 0xC0) {
      std::size_t count = b & 0x3F;
      std::uint8_t v = c.U8();
      if (!c.Ok()) return kKitTruncated;
      for (std::size_t k = 0; k < count && i < total; ++k) raw[i++] = v;
    } else {
      raw[i++] = b;
    }
  }
  const std::size_t dataEnd = c.Pos();

  Picture pic;
  const bool truecolour = p.bits == 8 && p.planes >= 3;
  int rc = AllocatePicture(pic, p.width, p.height, truecolour ? 24 : 8);
  if (rc != kKitOk) return rc;
  if (!truecolour) {
    if (p.bits == 8) {
      // The 256-colour palette: a 0x0C marker and 768 bytes at the end of the file.
      if (n < 769 || n - 769 < dataEnd || d[n - 769] != 0x0C) {
        FillGreyPalette(pic);
      } else {
        const std::uint8_t* q = d + n - 768;
        for (int k = 0; k < 256; ++k) pic.palette[k] = Quad{q[3 * k + 2], q[3 * k + 1], q[3 * k], 255};
        pic.paletteCount = 256;
      }
    } else if (p.bits == 1 && p.planes == 1) {
      pic.palette[0] = Quad{0, 0, 0, 255};
      pic.palette[1] = Quad{255, 255, 255, 255};
      pic.paletteCount = 2;
    } else {
      // The header holds 16 RGB triples from offset 16. All are copied, but the count follows the
      // depth: one plane of 2 bits gives 4, four planes of 1 bit give 16.
      for (int k = 0; k < 16; ++k) pic.palette[k] = Quad{d[16 + 3 * k + 2], d[16 + 3 * k + 1], d[16 + 3 * k], 255};
      pic.paletteCount = 1 << (p.bits * p.planes);
    }
  }
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* line = &raw[lineBytes * y];
    std::uint8_t* t = pic.Row(y);
    for (int x = 0; x < p.width; ++x) {
      if (truecolour) {
        // The planes of a line follow one another, so the channels are gathered from three places.
        // A fourth plane is left out.
        for (int ch = 0; ch < 3; ++ch) t[3 * x + ch] = line[ch * p.bytesPerLine + x];
      } else if (p.bits == 8) {
        t[x] = line[x];
      } else {
        int v = 0;
        for (int pl = 0; pl < p.planes; ++pl) {
          const std::uint8_t* plane = line + pl * p.bytesPerLine;
          int bitPos = x * p.bits;
          // At 2 bits, pixel 5 starts at bit 10: byte 1, shifted right by 8 - 2 - 2 = 4, masked
          // with 3. With several 1-bit planes, plane 0 supplies the lowest bit, so plane bits 1,
          // 0, 1 make index 5.
          int bits = (plane[bitPos >> 3] >> (8 - p.bits - (bitPos & 7))) & ((1 << p.bits) - 1);
          v |= bits << (pl * p.bits);
        }
        t[x] = static_cast<std::uint8_t>(v);
      }
    }
  }
  if ((rc = ToRequestedDepth(pic, type == kTypePcx8)) != kKitOk) return rc;
  SetDefaultResolution(pic);
  out = std::move(pic);
  return kKitOk;
}

}  // namespace lvx::image::detail
