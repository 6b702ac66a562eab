// The TIFF module: TIFF through libtiff over memory (pages, 1-bit, palette and grey 8-bit, RGB
// and RGBA, resolution and unit). The picture helpers it shares with the other readers are the
// platform layer's, reached through the table its entries are given.

#include <tiffio.h>

#include <algorithm>

#include "platform/image/codecs.h"
#include "platform/image/tiff_module.h"

namespace lvx::image {

namespace {
// Both entry points at the end of the file store this before they start work. The wrappers below
// use it without a null test, so no path may reach them before an entry has run.
const ImageHelpers* g_helpers = nullptr;  // the same table on every call
}

bool WithinLimits(std::int64_t width, std::int64_t height) { return g_helpers->withinLimits(width, height); }
int AllocatePicture(Picture& pic, int width, int height, int bpp) {
  return g_helpers->allocatePicture(pic, width, height, bpp);
}
namespace detail {
void PackTo1Bit(Picture& pic) { g_helpers->packTo1Bit(pic); }
int RgbTo8(Picture& pic) { return g_helpers->rgbTo8(pic); }
}  // namespace detail

}  // namespace lvx::image

namespace lvx::image::detail {

namespace {

// A read cursor over the caller's bytes, which are borrowed and must outlive the Tiff built on
// them. ReadProc and SeekProc keep pos at or below size.
struct MemFile {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
};

// Copies what is left when less than len remains: with size 100 and pos 90, a request for 20
// returns 10 and leaves pos at 100. At the end it returns 0.
tsize_t ReadProc(thandle_t h, tdata_t buf, tsize_t len) {
  auto* m = static_cast<MemFile*>(h);
  if (len < 0) return 0;
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(len), m->pos < m->size ? m->size - m->pos : 0);
  std::memcpy(buf, m->data + m->pos, n);
  m->pos += n;
  return static_cast<tsize_t>(n);
}
tsize_t WriteProc(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t SeekProc(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<MemFile*>(h);
  // A backward move arrives as a wrapped unsigned offset, and the addition wraps it back: pos 50
  // with an offset of -10 gives 40. An unknown whence counts from the start.
  std::uint64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
  std::uint64_t target = base + off;
  if (target > m->size) target = m->size;  // reads past the end then return nothing
  m->pos = static_cast<std::size_t>(target);
  return m->pos;
}
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) { return static_cast<MemFile*>(h)->size; }
// Zero tells libtiff that nothing was mapped, so the data comes through ReadProc.
int MapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void UnmapProc(thandle_t, tdata_t, toff_t) {}

// A nonzero result marks the message as handled, which keeps libtiff from passing it on to its
// global handlers.
int QuietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Owns the libtiff handle for one call. libtiff keeps the address of m_mem, so the object has to
// stay where it was built while the handle is open. After a failed open get() returns null, which
// callers must test.
class Tiff {
 public:
  Tiff(const std::uint8_t* d, std::size_t n) : m_mem{d, n} {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, QuietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, QuietHandler, nullptr);
    // Limits one libtiff allocation to 512 MiB, so sizes claimed by a file cannot ask for more in
    // one piece.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, static_cast<tmsize_t>(512) << 20);
    m_tif = TIFFClientOpenExt("memory", "rm", &m_mem, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                              UnmapProc, opts);
    // The open has taken what it needs from the options, so they are freed whether or not it
    // succeeded.
    TIFFOpenOptionsFree(opts);
  }
  ~Tiff() {
    if (m_tif) TIFFClose(m_tif);
  }
  TIFF* get() const { return m_tif; }

 private:
  MemFile m_mem;
  TIFF* m_tif = nullptr;
};

// T must be exactly the type libtiff stores for the tag: the value is written through an untyped
// variable argument, and the compiler cannot catch a mismatch.
template <typename T>
T Field(TIFF* t, ttag_t tag, T fallback) {
  T v{};
  return TIFFGetField(t, tag, &v) == 1 ? v : fallback;
}

// Reads the directory's picture as RGBA rows from the top.
int ReadRgba(TIFF* t, int w, int h, std::vector<std::uint32_t>& px) {
  px.assign(static_cast<std::size_t>(w) * h, 0);
  char emsg[1024];
  if (!TIFFRGBAImageOK(t, emsg)) return kKitUnsupported;
  // The final 0 asks libtiff to carry on after a read error rather than stop at the first one.
  if (!TIFFReadRGBAImageOriented(t, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), px.data(),
                                 ORIENTATION_TOPLEFT, 0))
    return kKitBadData;
  return kKitOk;
}

// Reads 8-bit (or fewer bits, unpacked) single-channel scanlines of a contiguous picture.
int ReadIndexed(TIFF* t, int w, int h, int bits, Picture& pic) {
  if (TIFFIsTiled(t)) return kKitUnsupported;
  tmsize_t sl = TIFFScanlineSize(t);
  // The scanline must hold every pixel the loop indexes: 10 pixels of 4 bits need (40 + 7) / 8 = 5
  // bytes.
  if (sl <= 0 || static_cast<std::uint64_t>(sl) < (static_cast<std::uint64_t>(w) * bits + 7) / 8) return kKitBadData;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(sl));
  for (int y = 0; y < h; ++y) {
    if (TIFFReadScanline(t, line.data(), static_cast<std::uint32_t>(y), 0) < 0) return kKitBadData;
    std::uint8_t* row = pic.Row(y);
    for (int x = 0; x < w; ++x) {
      if (bits == 8) row[x] = line[x];
      else {
        int pos = x * bits;
        // The leftmost pixel sits in the high bits. With 4 bits and x = 3, pos is 12, so byte 1 is
        // shifted by 0 and masked with 15, giving its low half.
        row[x] = static_cast<std::uint8_t>((line[pos >> 3] >> (8 - bits - (pos & 7))) & ((1 << bits) - 1));
      }
    }
  }
  return kKitOk;
}

}  // namespace

// Reads only the first directory's tags and decodes no pixels. On failure info is left untouched.
bool TiffHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info) {
  Tiff tif(d, n);
  TIFF* t = tif.get();
  if (!t) return false;
  std::uint32_t w = Field<std::uint32_t>(t, TIFFTAG_IMAGEWIDTH, 0), h = Field<std::uint32_t>(t, TIFFTAG_IMAGELENGTH, 0);
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
  std::uint16_t bps = 1, spp = 1;
  TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
  info.width = static_cast<int>(w);
  info.height = static_cast<int>(h);
  // Both fields come from the file: their product may exceed an int.
  const std::uint32_t bits = std::uint32_t{bps} * spp;
  info.bitsPerPixel = bits > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(bits);
  return true;
}

// Palette and grey pictures wanted as 8-bit keep their sample values as indexes; the rest goes
// through libtiff's RGBA conversion and is reduced to the wanted type. The result is built in a
// local picture, so out is unchanged on an error return.
int TiffDecode(int type, const std::uint8_t* d, std::size_t n, int page, Picture& out) {
  Tiff tif(d, n);
  TIFF* t = tif.get();
  if (!t) return n < 8 ? kKitTruncated : kKitBadData;
  if (page < 0 || page > 65535) return kKitBadParam;
  // Opening already stands on directory 0, so only later pages need a move.
  if (page > 0 && !TIFFSetDirectory(t, static_cast<tdir_t>(page))) return kKitBadParam;
  std::uint32_t w = Field<std::uint32_t>(t, TIFFTAG_IMAGEWIDTH, 0), h = Field<std::uint32_t>(t, TIFFTAG_IMAGELENGTH, 0);
  if (w == 0 || h == 0) return kKitBadData;
  // The limits are checked before anything is allocated, and the int casts below rely on this
  // test.
  if (w > 0x7FFFFFFF || h > 0x7FFFFFFF || !WithinLimits(w, h)) return kKitTooLarge;
  std::uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
  TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
  if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric)) photometric = PHOTOMETRIC_MINISWHITE;
  const int iw = static_cast<int>(w), ih = static_cast<int>(h);

  Picture pic;
  int rc = kKitOk;
  const bool single = spp == 1 && planar == PLANARCONFIG_CONTIG;
  const bool paletted = single && photometric == PHOTOMETRIC_PALETTE && bps <= 8;
  const bool grey = single && (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) &&
                    (bps == 8 || bps == 4 || bps == 2);
  if (type == kTypeTiff8 && (paletted || grey)) {
    if ((rc = AllocatePicture(pic, iw, ih, 8)) != kKitOk) return rc;
    if ((rc = ReadIndexed(t, iw, ih, bps, pic)) != kKitOk) return rc;
    if (paletted) {
      std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
      if (!TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b)) return kKitBadData;
      // The colour map holds 16-bit values, of which the high byte is kept. Each Quad is built
      // blue first.
      int entries = 1 << bps;
      for (int i = 0; i < entries; ++i)
        pic.palette[i] = Quad{static_cast<std::uint8_t>(b[i] >> 8), static_cast<std::uint8_t>(g[i] >> 8),
                              static_cast<std::uint8_t>(r[i] >> 8), 255};
      for (int i = entries; i < 256; ++i) pic.palette[i] = Quad{0, 0, 0, 255};
    } else {
      int maxv = (1 << bps) - 1;
      for (int i = 0; i < 256; ++i) {
        // Spreads the levels over 0 to 255: for 4 bits, index 5 becomes 5 * 255 / 15 = 85, or 170
        // when zero means white.
        int v = i <= maxv ? i * 255 / maxv : 255;
        if (photometric == PHOTOMETRIC_MINISWHITE) v = 255 - v;
        auto q = static_cast<std::uint8_t>(v);
        pic.palette[i] = Quad{q, q, q, 255};
      }
    }
    pic.paletteCount = 256;
  } else {
    std::vector<std::uint32_t> px;
    if ((rc = ReadRgba(t, iw, ih, px)) != kKitOk) return rc;
    // A 1-bit result is first built with one byte per pixel and packed later; an 8-bit one starts
    // as 24-bit colour for RgbTo8.
    int bpp = type == kTypeTiff32 ? 32 : type == kTypeTiff1 ? 8 : 24;
    if (type == kTypeTiff8) bpp = 24;
    if ((rc = AllocatePicture(pic, iw, ih, bpp)) != kKitOk) return rc;
    for (int y = 0; y < ih; ++y) {
      std::uint8_t* row = pic.Row(y);
      for (int x = 0; x < iw; ++x) {
        std::uint32_t v = px[static_cast<std::size_t>(y) * iw + x];
        std::uint8_t r = TIFFGetR(v), g = TIFFGetG(v), b = TIFFGetB(v), a = TIFFGetA(v);
        // With alpha 128, a stored 64 becomes (16320 + 64) / 128 = 128. Alpha 0 is left out
        // because it would divide by zero, and 255 needs no change.
        if (bpp == 32 && a != 255 && a != 0) {
          // The RGBA interface hands out premultiplied colour; pictures here are not.
          r = static_cast<std::uint8_t>(std::min(255, (r * 255 + a / 2) / a));
          g = static_cast<std::uint8_t>(std::min(255, (g * 255 + a / 2) / a));
          b = static_cast<std::uint8_t>(std::min(255, (b * 255 + a / 2) / a));
        }
        if (bpp == 8) {
          // The weights add up to 1000: pure red gives 76 and turns black, pure green gives 149
          // and turns white.
          row[x] = (r * 299 + g * 587 + b * 114) / 1000 < 128 ? 1 : 0;  // 1 = black
        } else {
          // Pixels are stored red first, unlike the palette entries.
          row[x * (bpp / 8)] = r;
          row[x * (bpp / 8) + 1] = g;
          row[x * (bpp / 8) + 2] = b;
          if (bpp == 32) row[4 * x + 3] = a;
        }
      }
    }
    if (type == kTypeTiff1) {
      pic.palette[0] = Quad{255, 255, 255, 255};
      pic.palette[1] = Quad{0, 0, 0, 255};
      pic.paletteCount = 2;
      PackTo1Bit(pic);
    } else if (type == kTypeTiff8) {
      if ((rc = RgbTo8(pic)) != kKitOk) return rc;
      pic.paletteCount = 256;
    }
  }
  float xr = 0, yr = 0;
  std::uint16_t unit = RESUNIT_NONE;
  TIFFGetField(t, TIFFTAG_XRESOLUTION, &xr);
  TIFFGetField(t, TIFFTAG_YRESOLUTION, &yr);
  // A file without the unit tag gets libtiff's default, inches. Missing resolutions stay 0.
  TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
  pic.xRes = xr;
  pic.yRes = yr;
  pic.resUnit = unit == RESUNIT_INCH ? kResPerInch : unit == RESUNIT_CENTIMETER ? kResPerCm : kResNone;
  out = std::move(pic);
  return kKitOk;
}

}  // namespace lvx::image::detail

extern "C" __attribute__((visibility("default"))) bool lvx_tiff_header(const std::uint8_t* d, std::size_t n,
                                                                       lvx::image::HeaderInfo* info,
                                                                       const lvx::image::ImageHelpers* helpers) {
  lvx::image::g_helpers = helpers;
  return lvx::image::detail::TiffHeader(d, n, *info);
}

extern "C" __attribute__((visibility("default"))) int lvx_tiff_decode(int type, const std::uint8_t* d, std::size_t n,
                                                                      int page, lvx::image::Picture* out,
                                                                      const lvx::image::ImageHelpers* helpers) {
  // Stored first, since the decoder needs the table for its limits and its allocation.
  lvx::image::g_helpers = helpers;
  return lvx::image::detail::TiffDecode(type, d, n, page, *out);
}
