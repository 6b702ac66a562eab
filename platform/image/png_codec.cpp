// PNG through libpng, with the header facts the image class keeps (colour type, transparent
// index, bit depth, interlace, tRNS entries, pixels per metre).

#include <png.h>

#include <csetjmp>

#include "platform/image/codecs.h"

namespace lvx::image::detail {

namespace {

// Read position over the caller's bytes. ReadFn sets truncated before raising the libpng error,
// which lets PngDecode tell a short input from a malformed one. PngReader keeps a reference, so
// the Source must outlive it.
struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  bool truncated = false;
};

// Delivers exactly len bytes or fails. Since pos never exceeds size, the subtraction cannot wrap,
// whereas pos + len could. png_error does not return, so the copy is not reached after a failure.
void ReadFn(png_structp png, png_bytep out, png_size_t len) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  if (len > s->size - s->pos) {
    s->truncated = true;
    png_error(png, "truncated");
  }
  std::memcpy(out, s->data + s->pos, len);
  s->pos += len;
}

// libpng requires that its error handler not return. The jump lands in whichever of ReadInfo and
// ReadRows is running, and each must arm its own setjmp because a jump into a function that has
// returned is undefined.
void ErrorFn(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void WarningFn(png_structp, png_const_charp) {}

// Copies of what ReadInfo finds, independent of libpng's own memory. A value of -1 means the file
// does not supply that fact. plte is filled only up to numPalette.
struct PngFacts {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  int numTrans = 0, transIndex = -1, transGrey = -1;
  png_byte transAlpha[256];
  png_color plte[256];
  int numPalette = 0;
  png_uint_32 xppm = 0, yppm = 0;
  int physUnit = -1;
};

// Owns the libpng read structures and frees them on success and failure alike. ReadInfo must
// succeed before ReadRows is called, since the latter continues from the same stream position.
class PngReader {
 public:
  explicit PngReader(Source& src) : m_src(src) {}
  ~PngReader() {
    if (m_png) png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
  }
  // Everything that libpng can longjmp out of stays in these two functions, whose frames
  // hold no object with a destructor.
  bool ReadInfo(PngFacts& f);
  bool ReadRows(int type, std::uint8_t** rows, std::size_t rowBytes, int& outBpp, bool& sizeMismatch);

 private:
  Source& m_src;
  png_structp m_png = nullptr;
  png_infop m_info = nullptr;
};

bool PngReader::ReadInfo(PngFacts& f) {
  m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorFn, WarningFn);
  if (!m_png) return false;
  m_info = png_create_info_struct(m_png);
  if (!m_info) return false;
  if (setjmp(png_jmpbuf(m_png))) return false;
  Limits lim = GetLimits();
  // A side above the cap makes png_read_info raise an error. Only the sides are limited here;
  // PngDecode tests the total pixel count itself.
  png_set_user_limits(m_png, static_cast<png_uint_32>(lim.maxSide), static_cast<png_uint_32>(lim.maxSide));
  png_set_chunk_malloc_max(m_png, 8u << 20);
  png_set_read_fn(m_png, &m_src, ReadFn);
  png_read_info(m_png, m_info);
  png_get_IHDR(m_png, m_info, &f.width, &f.height, &f.bitDepth, &f.colorType, &f.interlace, nullptr, nullptr);
  png_colorp plte = nullptr;
  if (png_get_PLTE(m_png, m_info, &plte, &f.numPalette) && plte) {
    f.numPalette = std::min(f.numPalette, 256);
    std::memcpy(f.plte, plte, sizeof(png_color) * f.numPalette);
  }
  png_bytep alpha = nullptr;
  png_color_16p colour = nullptr;
  // A tRNS chunk may list fewer entries than the palette has, and the remaining ones are opaque.
  // PngDecode reads an alpha for each palette entry, so the default has to be in place first.
  std::memset(f.transAlpha, 255, sizeof f.transAlpha);
  if (png_get_tRNS(m_png, m_info, &alpha, &f.numTrans, &colour)) {
    if (f.colorType == PNG_COLOR_TYPE_PALETTE && alpha) {
      f.numTrans = std::min(f.numTrans, 256);
      std::memcpy(f.transAlpha, alpha, f.numTrans);
      // Takes the first fully transparent entry: alphas 255, 128, 0, 0 give index 2. Partly
      // transparent entries alone leave transIndex at -1.
      for (int i = 0; i < f.numTrans; ++i)
        if (alpha[i] == 0) {
          f.transIndex = i;
          break;
        }
    } else if (f.colorType == PNG_COLOR_TYPE_GRAY && colour) {
      f.transGrey = colour->gray;
      int maxv = (1 << f.bitDepth) - 1;
      // Scales the grey to 8 bits to match the decoded pixels: a 4-bit 5 becomes 5 * 255 / 15 =
      // 85, and a 16-bit value keeps its high byte. transGrey keeps the unscaled value.
      f.transIndex = f.bitDepth == 16 ? colour->gray >> 8 : colour->gray * 255 / maxv;
    }
  }
  int unit = 0;
  if (png_get_pHYs(m_png, m_info, &f.xppm, &f.yppm, &unit)) f.physUnit = unit;
  return true;
}

// Sets up the conversions for the wanted type, then fills the caller's rows. On false, mismatch
// tells a row size disagreement from a libpng error.
bool PngReader::ReadRows(int type, std::uint8_t** rows, std::size_t rowBytes, int& outBpp, bool& mismatch) {
  if (setjmp(png_jmpbuf(m_png))) return false;
  int colorType = png_get_color_type(m_png, m_info);
  int bitDepth = png_get_bit_depth(m_png, m_info);
  if (type == kTypePng1) {
    outBpp = 1;  // rows stay packed as stored
  } else if (type == kTypePng8) {
    // Palette indices are only spread to one byte each, while greys are also scaled to 0..255: a
    // 2-bit index 2 stays 2, but a 2-bit grey 2 becomes 170. That fits the 256-step grey palette
    // PngDecode sets.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_packing(m_png);
    else png_set_expand_gray_1_2_4_to_8(m_png);
    png_set_strip_16(m_png);
    outBpp = 8;
  } else {
    png_set_strip_16(m_png);
    png_set_palette_to_rgb(m_png);
    png_set_expand_gray_1_2_4_to_8(m_png);
    png_set_gray_to_rgb(m_png);
    if (type == kTypePngRgba) {
      png_set_tRNS_to_alpha(m_png);
      // Files without an alpha channel get opaque filler, so that rows come out at four bytes per
      // pixel.
      if (!(colorType & PNG_COLOR_MASK_ALPHA)) png_set_add_alpha(m_png, 0xFF, PNG_FILLER_AFTER);
      outBpp = 32;
    } else {
      // Expanding a palette that has tRNS entries also yields alpha, so stripping is needed even
      // when the colour type has none.
      png_set_strip_alpha(m_png);
      outBpp = 24;
    }
  }
  (void)bitDepth;
  // Needed before the update call so that png_read_image runs all the passes of an interlaced
  // file.
  png_set_interlace_handling(m_png);
  png_read_update_info(m_png, m_info);
  // libpng writes this many bytes through each row pointer, so a difference must stop the read
  // before any pixel is written. Ten pixels at 24 bits must give 30.
  if (png_get_rowbytes(m_png, m_info) != rowBytes) {
    mismatch = true;
    return false;
  }
  png_read_image(m_png, rows);
  // Reads the chunks after the pixels, so an input cut off before its end chunk fails even though
  // the rows are complete.
  png_read_end(m_png, nullptr);
  return true;
}

}  // namespace

bool PngHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info) {
  Source src{d, n};
  PngReader reader(src);
  PngFacts f;
  if (!reader.ReadInfo(f)) return false;
  info.width = static_cast<int>(f.width);
  info.height = static_cast<int>(f.height);
  int channels = f.colorType == PNG_COLOR_TYPE_RGB ? 3
                 : f.colorType == PNG_COLOR_TYPE_RGBA ? 4
                 : f.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
  // This is the stored depth, not the decoded one: 16-bit RGBA gives 64, a 4-bit palette file 4.
  info.bitsPerPixel = f.bitDepth * channels;
  info.pngColorType = f.colorType;
  info.pngBitDepth = f.bitDepth;
  return true;
}

int PngDecode(int type, const std::uint8_t* d, std::size_t n, Picture& out) {
  Source src{d, n};
  PngReader reader(src);
  PngFacts f;
  if (!reader.ReadInfo(f)) {
    if (src.truncated) return kKitTruncated;
    // Over the user limits libpng reports an error as well; tell the two apart.
    if (n >= 24 && std::memcmp(d + 12, "IHDR", 4) == 0) {
      ByteCursor c(d + 16, 8);
      std::uint32_t w = c.U32be(), h = c.U32be();
      if (w && h && w <= 0x7FFFFFFF && h <= 0x7FFFFFFF && !WithinLimits(w, h)) return kKitTooLarge;
    }
    return kKitBadData;
  }
  // Two sides within the cap can still exceed the pixel cap: 16384 x 16384 is four times the
  // default of 64 * 1024 * 1024.
  if (!WithinLimits(f.width, f.height)) return kKitTooLarge;
  const bool paletteOrGrey = f.colorType == PNG_COLOR_TYPE_PALETTE || f.colorType == PNG_COLOR_TYPE_GRAY;
  if (type == kTypePng1 && !(paletteOrGrey && f.bitDepth == 1)) return kKitBadParam;
  // An 8-bit read of a true-colour file goes through 24 bits and quantisation.
  const int readType = (type == kTypePng8 && !paletteOrGrey) ? kTypePng : type;

  Picture pic;
  int bpp = readType == kTypePng1 ? 1 : readType == kTypePng8 ? 8 : readType == kTypePngRgba ? 32 : 24;
  int rc = AllocatePicture(pic, static_cast<int>(f.width), static_cast<int>(f.height), bpp);
  if (rc != kKitOk) return rc;
  std::vector<std::uint8_t*> rows(pic.height);
  // These pointers lead into pic's pixel buffer, which must not be resized or replaced until
  // ReadRows is done.
  for (int y = 0; y < pic.height; ++y) rows[y] = pic.Row(y);
  int outBpp = 0;
  bool mismatch = false;
  if (!reader.ReadRows(readType, rows.data(), pic.RowBytes(), outBpp, mismatch))
    return src.truncated ? kKitTruncated : mismatch ? kKitUnsupported : kKitBadData;

  if (bpp <= 8) {
    if (f.colorType == PNG_COLOR_TYPE_PALETTE) {
      for (int i = 0; i < f.numPalette; ++i)
        pic.palette[i] = Quad{f.plte[i].blue, f.plte[i].green, f.plte[i].red, f.transAlpha[i]};
      // Pixels may hold indices beyond the file's palette, so the rest becomes opaque black and
      // the 8-bit count is given as 256.
      for (int i = f.numPalette; i < 256; ++i) pic.palette[i] = Quad{0, 0, 0, 255};
      pic.paletteCount = bpp == 1 ? 2 : 256;
    } else if (bpp == 1) {
      pic.palette[0] = Quad{0, 0, 0, 255};
      pic.palette[1] = Quad{255, 255, 255, 255};
      pic.paletteCount = 2;
    } else {
      for (int i = 0; i < 256; ++i) {
        auto v = static_cast<std::uint8_t>(i);
        pic.palette[i] = Quad{v, v, v, 255};
      }
      pic.paletteCount = 256;
    }
  }
  if (type == kTypePng8 && readType != type) {
    rc = RgbTo8(pic);
    if (rc != kKitOk) return rc;
  }
  pic.transparency[1] = f.colorType;
  pic.transparency[2] = f.transIndex;
  pic.transparency[3] = f.bitDepth;
  pic.transparency[4] = f.interlace;
  pic.transparency[5] = f.numTrans;
  pic.transparency[6] = f.transGrey;
  SetResolutionPerMetre(pic, f.xppm, f.yppm, f.physUnit == PNG_RESOLUTION_METER);
  out = std::move(pic);
  return kKitOk;
}

}  // namespace lvx::image::detail
