/*
 * Builds small image files in memory for decoder tests, so that expected pixels can be computed
 * instead of stored. PNG, JPEG, TIFF and GIF go through their libraries; BMP, TGA, PCX, WBMP and
 * PSD are put together byte by byte. Colours come mostly from Pattern, from SmoothPattern for
 * JPEG, or from an index such as (x + y) modulo the palette size. The TIFF maker is the one that
 * passes through a file on disk.
 */
#include "tests/support/image_fixtures.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <jpeglib.h>
#include <stdexcept>

#include "tests/support/TempDir.h"

namespace lvx::image::testing {

namespace {

void Put16le(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
// Low half first: 0x12345678 becomes 78 56 34 12.
void Put32le(Bytes& b, std::uint32_t v) {
  Put16le(b, v & 0xFFFF);
  Put16le(b, v >> 16);
}
void Put16be(Bytes& b, unsigned v) {
  b.push_back((v >> 8) & 0xFF);
  b.push_back(v & 0xFF);
}
void Put32be(Bytes& b, std::uint32_t v) {
  Put16be(b, v >> 16);
  Put16be(b, v & 0xFFFF);
}

void PngWrite(png_structp png, png_bytep data, png_size_t len) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + len);
}
// Memory needs no flushing, but a null callback would make libpng fall back to its stdio flush on
// a pointer that is no FILE.
void PngFlush(png_structp) {}

}  // namespace

// Neighbouring pixels differ strongly, so a swapped channel, row or column shows: (2, 1) gives 90,
// 70, 135. Red wraps from x = 7 (290 becomes 34) and green from y = 5 (270 becomes 14).
Rgb Pattern(int x, int y) {
  return Rgb{static_cast<std::uint8_t>(40 * x + 10), static_cast<std::uint8_t>(50 * y + 20),
             static_cast<std::uint8_t>((x * 7 + y * 13) * 5 % 256)};
}

// Small steps of 12 and 6 survive lossy compression with little error. Red stays in range up to x
// = 20 and green up to y = 19; blue needs x + y of at most 38, where it is 2.
Rgb SmoothPattern(int x, int y) {
  return Rgb{static_cast<std::uint8_t>(10 + 12 * x), static_cast<std::uint8_t>(20 + 12 * y),
             static_cast<std::uint8_t>(230 - 6 * x - 6 * y)};
}

// Takes width * height pixels, row by row as 0xAARRGGBB, and stores 8-bit RGBA.
Bytes MakePngArgb(int width, int height, const std::vector<std::uint32_t>& argb) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so this has to be set before the writing calls
  // below.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png write");
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, width, height, 8, 6, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  Bytes row(static_cast<std::size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = argb[static_cast<std::size_t>(y) * width + x];
      // PNG wants the bytes as R, G, B, A: 0x80FF4020 becomes FF 40 20 80.
      row[4 * x] = (p >> 16) & 0xFF;
      row[4 * x + 1] = (p >> 8) & 0xFF;
      row[4 * x + 2] = p & 0xFF;
      row[4 * x + 3] = p >> 24;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes MakePng(const PngSpec& s) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png write");
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
               s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color plte[256];
  // Colour type 3 looks its pixels up in this table, so paletteSize must lie between 1 and 256. An
  // alpha list shorter than the palette leaves the remaining entries opaque.
  if (s.colorType == 3) {
    for (int i = 0; i < s.paletteSize; ++i)
      plte[i] = png_color{static_cast<png_byte>(i * 30), static_cast<png_byte>(100 + i), static_cast<png_byte>(200 - i)};
    png_set_PLTE(png, info, plte, s.paletteSize);
    if (!s.trnsAlpha.empty())
      png_set_tRNS(png, info, s.trnsAlpha.data(), static_cast<int>(s.trnsAlpha.size()), nullptr);
  }
  if (s.colorType == 0 && s.trnsGrey >= 0) {
    png_color_16 c{};
    c.gray = static_cast<png_uint_16>(s.trnsGrey);
    png_set_tRNS(png, info, nullptr, 0, &c);
  }
  if (s.phys) png_set_pHYs(png, info, s.xPpm, s.yPpm, PNG_RESOLUTION_METER);
  // Writes the chunks set above, so palette, transparency and density have to be set by now.
  png_write_info(png, info);
  const int channels = s.colorType == 2 ? 3 : s.colorType == 6 ? 4 : s.colorType == 4 ? 2 : 1;
  const int bytesPerSample = s.bitDepth == 16 ? 2 : 1;
  std::vector<Bytes> rows(s.height);
  for (int y = 0; y < s.height; ++y) {
    Bytes& row = rows[y];
    if (s.bitDepth < 8) {
      row.assign((s.width * s.bitDepth + 7) / 8, 0);
      int maxv = (1 << s.bitDepth) - 1;
      for (int x = 0; x < s.width; ++x) {
        int v = (x + y) % (maxv + 1);
        if (s.colorType == 3) v %= s.paletteSize;
        int bit = x * s.bitDepth;
        // Samples fill a byte from its high bits: at depth 2, x = 5, y = 0 has v = 1 and bit = 10,
        // so byte 1 gets 1 << 4.
        row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - s.bitDepth - bit % 8));
      }
      continue;
    }
    for (int x = 0; x < s.width; ++x) {
      std::vector<int> samples;
      if (s.colorType == 3) samples = {(x + y) % s.paletteSize};
      else if (s.colorType == 0 || s.colorType == 4) samples = {(x * 60 + y * 10) % 256};
      else {
        Rgb p = Pattern(x, y);
        samples = {p.r, p.g, p.b};
      }
      if (channels == 2 || channels == 4) samples.push_back(255 - 40 * x);
      for (int v : samples) {
        if (bytesPerSample == 2) {
          row.push_back(static_cast<std::uint8_t>(v));
          row.push_back(static_cast<std::uint8_t>(0x5A));  // low byte: must not matter at 8 bits
        } else {
          row.push_back(static_cast<std::uint8_t>(v));
        }
      }
    }
  }
  std::vector<png_bytep> ptrs(s.height);
  for (int y = 0; y < s.height; ++y) ptrs[y] = rows[y].data();
  // Takes all rows at once because for Adam7 libpng goes over the whole image several times.
  png_write_image(png, ptrs.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes MakeJpeg(int width, int height, bool grey, int densityUnit, int xDensity, int yDensity) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = width;
  c.image_height = height;
  c.input_components = grey ? 1 : 3;
  c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // Depends on the input colour space set above and resets the density fields, so these are filled
  // in afterwards.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  c.density_unit = static_cast<UINT8>(densityUnit);
  c.X_density = static_cast<UINT16>(xDensity);
  c.Y_density = static_cast<UINT16>(yDensity);
  jpeg_start_compress(&c, TRUE);
  Bytes row(static_cast<std::size_t>(width) * (grey ? 1 : 3));
  while (c.next_scanline < c.image_height) {
    int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < width; ++x) {
      Rgb p = SmoothPattern(x, y);
      if (grey) row[x] = p.r;
      else row[3 * x] = p.r, row[3 * x + 1] = p.g, row[3 * x + 2] = p.b;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  // mem and size are final only after jpeg_finish_compress; libjpeg allocated the buffer, and
  // freeing it is left to this function.
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}

Bytes MakeTiff(const TiffSpec& s) {
  // One fixed name in the shared run folder, removed again below, so calls must not overlap.
  std::string path = lvx::test::RunTempFolder() + "/fixture.tif";
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) throw std::runtime_error("tiff open");
  for (int page = 0; page < s.pages; ++page) {
    // Each page is one pixel wider than the last, so a test can tell which page was decoded.
    int w = s.width + page, h = s.height;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, s.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, s.samples);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    int photometric = s.palette ? PHOTOMETRIC_PALETTE : s.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    if (s.samples == 4) {
      std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    std::vector<std::uint16_t> r(256), g(256), b(256);
    if (s.palette) {
      // TIFF colour maps hold 16-bit values; times 257 spreads 0 to 255 over the full range, 255
      // giving 65535.
      for (int i = 0; i < 256; ++i) r[i] = static_cast<std::uint16_t>(i * 257), g[i] = 0x8080, b[i] = static_cast<std::uint16_t>((255 - i) * 257);
      TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    TIFFSetField(t, TIFFTAG_XRESOLUTION, s.xRes);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, s.yRes);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, s.unit);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    if (s.pages > 1) {
      TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
      TIFFSetField(t, TIFFTAG_PAGENUMBER, page, s.pages);
    }
    for (int y = 0; y < h; ++y) {
      Bytes row;
      if (s.bits == 1) {
        // One bit per pixel with the leftmost in the high bit, in a checkerboard that starts with
        // 0.
        row.assign((w + 7) / 8, 0);
        for (int x = 0; x < w; ++x)
          if ((x + y) % 2) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      } else {
        for (int x = 0; x < w; ++x) {
          Rgb p = Pattern(x, y);
          if (s.samples == 1) row.push_back(s.palette ? static_cast<std::uint8_t>(x * 16 + y) : p.r);
          else {
            row.push_back(p.r), row.push_back(p.g), row.push_back(p.b);
            if (s.samples == 4) row.push_back(static_cast<std::uint8_t>(255 - 40 * x));
          }
        }
      }
      TIFFWriteScanline(t, row.data(), y, 0);
    }
    // Ends this page and starts a new one, which is why the tags are set again on each turn.
    TIFFWriteDirectory(t);
  }
  TIFFClose(t);
  std::ifstream in(path, std::ios::binary);
  Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return out;
}

namespace {
int GifWrite(GifFileType* gif, const GifByteType* data, int len) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + len);
  return len;
}
}  // namespace

Bytes MakeGif(int width, int height, int colours, int transparentIndex) {
  Bytes out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &err);
  // Finds the smallest power of two that holds the colours, as a GIF colour table needs one: 5
  // colours give bits = 3 and 8 entries.
  int bits = 1;
  while ((1 << bits) < colours) ++bits;
  ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
  for (int i = 0; i < (1 << bits); ++i)
    map->Colors[i] = GifColorType{static_cast<GifByteType>(i * 20), static_cast<GifByteType>(255 - i * 10),
                                  static_cast<GifByteType>(i * 3)};
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, bits, 0, map);
  // A negative index means nothing is transparent. The block applies to the image that follows, so
  // it goes before the image descriptor.
  if (transparentIndex >= 0) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.TransparentColor = transparentIndex;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
  }
  EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
  std::vector<GifPixelType> line(width);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) line[x] = static_cast<GifPixelType>((x + y) % colours);
    EGifPutLine(gif, line.data(), width);
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

Bytes MakeBmp(int w, int h, int bits, bool topDown) {
  // Rows are padded to 4 bytes: w = 5 at 24 bits needs 15 bytes and gets 16.
  const int stride = ((w * bits + 31) / 32) * 4;
  const int colours = bits <= 8 ? 1 << bits : 0;
  Bytes b = {'B', 'M'};
  Put32le(b, 14 + 40 + colours * 4 + stride * h);
  Put32le(b, 0);
  Put32le(b, 14 + 40 + colours * 4);
  Put32le(b, 40);
  Put32le(b, w);
  // A negative height marks rows stored from the top.
  Put32le(b, static_cast<std::uint32_t>(topDown ? -h : h));
  Put16le(b, 1);
  Put16le(b, bits);
  Put32le(b, 0);
  Put32le(b, stride * h);
  Put32le(b, 3780);  // 96 dpi in pixels per metre
  // Twice the horizontal density, so mixed-up axes would show.
  Put32le(b, 7560);
  Put32le(b, 0);
  Put32le(b, 0);
  for (int i = 0; i < colours; ++i) {
    b.push_back(static_cast<std::uint8_t>(i * 3));        // blue
    b.push_back(static_cast<std::uint8_t>(i * 5 % 256));  // green
    b.push_back(static_cast<std::uint8_t>(255 - i));      // red
    b.push_back(0);
  }
  for (int row = 0; row < h; ++row) {
    // Without topDown the bottom row comes first, so file row 0 of h = 4 is image row 3.
    int y = topDown ? row : h - 1 - row;
    Bytes line(stride, 0);
    for (int x = 0; x < w; ++x) {
      Rgb p = Pattern(x, y);
      int v = (x + y) % (colours ? colours : 1);
      switch (bits) {
        case 1: if (v) line[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8)); break;
        // The even pixel takes the high half: values 3 and 4 at x = 2 and 3 make byte 1 0x34.
        case 4: line[x / 2] |= static_cast<std::uint8_t>(x % 2 ? v : v << 4); break;
        case 8: line[x] = static_cast<std::uint8_t>(v); break;
        case 24: line[3 * x] = p.b, line[3 * x + 1] = p.g, line[3 * x + 2] = p.r; break;
        default: line[4 * x] = p.b, line[4 * x + 1] = p.g, line[4 * x + 2] = p.r, line[4 * x + 3] = 0; break;
      }
    }
    b.insert(b.end(), line.begin(), line.end());
  }
  return b;
}

Bytes MakeTga(int w, int h, int imageType, bool topOrigin) {
  // Type 10 splits into base 2 (true colour) and the run-length bit 8; base 1 is colour-mapped,
  // and other bases are written as grey.
  const int base = imageType & 7;
  const bool rle = imageType & 8;
  Bytes b;
  b.push_back(0);                   // id length
  b.push_back(base == 1 ? 1 : 0);   // colour map type
  b.push_back(static_cast<std::uint8_t>(imageType));
  Put16le(b, 0);
  Put16le(b, base == 1 ? 16 : 0);   // map length
  b.push_back(base == 1 ? 24 : 0);  // map entry bits
  Put16le(b, 0);
  Put16le(b, 0);
  Put16le(b, w);
  Put16le(b, h);
  b.push_back(base == 2 ? 24 : 8);
  b.push_back(topOrigin ? 0x20 : 0);
  if (base == 1)
    for (int i = 0; i < 16; ++i) b.push_back(static_cast<std::uint8_t>(i)), b.push_back(static_cast<std::uint8_t>(i * 2)), b.push_back(static_cast<std::uint8_t>(i * 16));
  for (int row = 0; row < h; ++row) {
    int y = topOrigin ? row : h - 1 - row;
    Bytes px;
    for (int x = 0; x < w; ++x) {
      Rgb p = Pattern(x, y);
      if (base == 2) px.push_back(p.b), px.push_back(p.g), px.push_back(p.r);
      else if (base == 1) px.push_back(static_cast<std::uint8_t>((x + y) % 16));
      else px.push_back(p.r);
    }
    if (!rle) {
      b.insert(b.end(), px.begin(), px.end());
    } else {
      // One raw packet per pixel except the first two pixels of a row, sent as a run of 2 when
      // equal; a run packet of the row's first pixel repeated once keeps the encoder simple.
      int bpp = base == 2 ? 3 : 1;
      for (int x = 0; x < w; ++x) {
        // The low seven bits hold the count minus one, so both headers cover a single pixel and
        // are followed by bpp bytes.
        b.push_back(x % 2 ? 0x00 : 0x80);  // alternate run(1) and raw(1) packets
        b.insert(b.end(), px.begin() + x * bpp, px.begin() + (x + 1) * bpp);
      }
    }
  }
  return b;
}

Bytes MakePcx(int w, int h, int planes) {
  // PCX rows have an even length: w = 5 gives 6.
  const int bpl = (w + 1) & ~1;
  Bytes b(128, 0);
  b[0] = 0x0A, b[1] = 5, b[2] = 1, b[3] = 8;
  // The header stores the last coordinates, not the size, low byte first.
  b[8] = static_cast<std::uint8_t>((w - 1) & 0xFF), b[9] = static_cast<std::uint8_t>((w - 1) >> 8);
  b[10] = static_cast<std::uint8_t>((h - 1) & 0xFF), b[11] = static_cast<std::uint8_t>((h - 1) >> 8);
  b[65] = static_cast<std::uint8_t>(planes);
  b[66] = static_cast<std::uint8_t>(bpl & 0xFF), b[67] = static_cast<std::uint8_t>(bpl >> 8);
  for (int y = 0; y < h; ++y)
    for (int p = 0; p < planes; ++p)
      for (int x = 0; x < bpl; ++x) {
        // The padding column repeats the last pixel.
        Rgb c = Pattern(std::min(x, w - 1), y);
        std::uint8_t v = planes == 1 ? static_cast<std::uint8_t>((x + y) % 256) : p == 0 ? c.r : p == 1 ? c.g : c.b;
        // A byte with both top bits set would read as a run header, so 0xC8 is written as C1 C8;
        // the first byte of a row gets a run whatever its value.
        if ((v & 0xC0) == 0xC0 || x == 0) b.push_back(0xC1);  // a run of one
        b.push_back(v);
      }
  if (planes == 1) {
    // Marks the 256-colour palette, which ends the file: 769 bytes with this one.
    b.push_back(0x0C);
    for (int i = 0; i < 256; ++i) b.push_back(static_cast<std::uint8_t>(i)), b.push_back(static_cast<std::uint8_t>(255 - i)), b.push_back(static_cast<std::uint8_t>(i / 2));
  }
  return b;
}

Bytes MakeWbmp(int w, int h) {
  Bytes b = {0, 0};
  // Seven bits to a byte, high part first, with the top bit meaning that more follows: 200 becomes
  // 81 48. Two bytes reach up to 16383.
  auto uintvar = [&](unsigned v) {
    if (v >= 128) b.push_back(static_cast<std::uint8_t>(0x80 | (v >> 7)));
    b.push_back(static_cast<std::uint8_t>(v & 0x7F));
  };
  uintvar(w);
  uintvar(h);
  for (int y = 0; y < h; ++y) {
    Bytes row((w + 7) / 8, 0);
    for (int x = 0; x < w; ++x)
      if ((x + y) % 3 == 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

Bytes MakePsd(int w, int h, int mode, bool rle) {
  const int channels = mode == 3 ? 3 : 1;
  Bytes b = {'8', 'B', 'P', 'S'};
  Put16be(b, 1);
  b.insert(b.end(), 6, 0);
  Put16be(b, channels);
  Put32be(b, h);
  Put32be(b, w);
  Put16be(b, 8);
  Put16be(b, mode);
  if (mode == 2) {
    // 256 entries for each of three colours, stored as all reds, all greens, then all blues.
    Put32be(b, 768);
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 256; ++i) b.push_back(static_cast<std::uint8_t>(c == 0 ? i : c == 1 ? 255 - i : 77));
  } else {
    Put32be(b, 0);
  }
  Put32be(b, 0);  // image resources
  Put32be(b, 0);  // layers
  // With 1, a table of packed row lengths for every channel comes before any pixel data; each is w
  // + 1, a header byte and w samples.
  Put16be(b, rle ? 1 : 0);
  auto sample = [&](int ch, int x, int y) -> std::uint8_t {
    Rgb p = Pattern(x, y);
    if (mode != 3) return static_cast<std::uint8_t>((x * 10 + y) % 256);
    return ch == 0 ? p.r : ch == 1 ? p.g : p.b;
  };
  if (!rle) {
    for (int ch = 0; ch < channels; ++ch)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.push_back(sample(ch, x, y));
    return b;
  }
  // Each row as one literal packet (header w - 1), w <= 128.
  for (int i = 0; i < channels * h; ++i) Put16be(b, w + 1);
  for (int ch = 0; ch < channels; ++ch)
    for (int y = 0; y < h; ++y) {
      b.push_back(static_cast<std::uint8_t>(w - 1));
      for (int x = 0; x < w; ++x) b.push_back(sample(ch, x, y));
    }
  return b;
}

// Replaces an existing file; the folder must be there already, as none is made.
void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace lvx::image::testing
