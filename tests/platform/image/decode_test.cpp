// The imaging layer's readers: detection by content, depth and palette per type code, header
// facts, and refusal of truncated, crafted and oversized files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/image/decode.h"
#include "platform/image/metafile.h"
#include "tests/support/image_fixtures.h"

// Fixture specs are written with designated initialisers that name only what a case changes.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lvx::image {
namespace {

using testing::Bytes;
using testing::Pattern;

// Compares a 24-bit picture with the fixture's pattern, three bytes a pixel in the order red,
// green, blue. A failed ASSERT returns from this helper only; the calling test goes on.
void ExpectPattern24(const Picture& p, int tolerance = 0) {
  ASSERT_EQ(p.bpp, 24);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      auto want = Pattern(x, y);
      const std::uint8_t* px = p.Row(y) + 3 * x;
      ASSERT_NEAR(px[0], want.r, tolerance) << x << "," << y;
      ASSERT_NEAR(px[1], want.g, tolerance) << x << "," << y;
      ASSERT_NEAR(px[2], want.b, tolerance) << x << "," << y;
    }
}

// One sample file and what reading it should give. The guessed code names the format alone, while
// decodeAs also picks the depth: the palette PNG is recognised as kTypePng but read as kTypePng8
// to get 8 bits a pixel.
struct FormatCase {
  const char* name;
  Bytes bytes;
  int guessed;  // base code from the content
  int decodeAs;
  int bpp;
  int width, height;
};

// Builds new files on each call, so a test may change its bytes without affecting another test.
std::vector<FormatCase> Formats() {
  testing::PngSpec pal;
  pal.colorType = 3;
  testing::TiffSpec rgb;
  return {
      {"png", testing::MakePng({}), kTypePng, kTypePng, 24, 4, 3},
      {"png-palette", testing::MakePng(pal), kTypePng, kTypePng8, 8, 4, 3},
      {"jpeg", testing::MakeJpeg(16, 8, false), kTypeJpeg, kTypeJpeg, 24, 16, 8},
      {"tiff", testing::MakeTiff(rgb), kTypeTiff, kTypeTiff, 24, 4, 4},
      {"gif", testing::MakeGif(5, 4, 4, -1), kTypeGif, kTypeGif, 8, 5, 4},
      {"bmp24", testing::MakeBmp(5, 3, 24), kTypeBmp, kTypeBmp, 24, 5, 3},
      {"bmp8", testing::MakeBmp(5, 3, 8), kTypeBmp, kTypeBmp8, 8, 5, 3},
      {"tga", testing::MakeTga(5, 3, 2, false), kTypeTga, kTypeTga, 24, 5, 3},
      {"pcx", testing::MakePcx(5, 3, 3), kTypePcx, kTypePcx, 24, 5, 3},
      {"wbmp", testing::MakeWbmp(10, 3), kTypeWbmp, kTypeWbmp, 8, 10, 3},
      {"psd", testing::MakePsd(5, 3, 3, true), kTypePsd, kTypePsd, 24, 5, 3},
  };
}

TEST(ImageDecode, DetectsAndDecodesEveryFormatByContent) {
  for (auto& c : Formats()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GuessType(c.bytes.data(), c.bytes.size()), c.guessed);
    HeaderInfo h;
    // The header is read with the code guessed from the content, the way a caller that knows only
    // the bytes would do it.
    ASSERT_TRUE(ReadHeader(c.guessed, c.bytes.data(), c.bytes.size(), h));
    EXPECT_EQ(h.width, c.width);
    EXPECT_EQ(h.height, c.height);
    Picture p;
    ASSERT_EQ(Decode(c.decodeAs, c.bytes.data(), c.bytes.size(), 0, p), kKitOk);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.bpp, c.bpp);
    // The buffer holds exactly the rows, with no spare bytes, in every format.
    EXPECT_EQ(p.bits.size(), p.RowBytes() * p.height);
  }
}

// Two kinds of damage are tried on each format: cutting the file at several lengths, then
// overwriting bytes at random. Reading may fail, but it must leave the picture either empty or
// consistent.
TEST(ImageDecode, TruncatedAndDamagedFilesFailWithoutCrashing) {
  for (auto& c : Formats()) {
    SCOPED_TRACE(c.name);
    for (std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{10}, c.bytes.size() / 2, c.bytes.size() - 1}) {
      if (keep >= c.bytes.size()) continue;
      // The kept bytes get a buffer of their own, so reading past the cut leaves the allocation
      // instead of finding the rest of the file.
      Bytes cut(c.bytes.begin(), c.bytes.begin() + static_cast<long>(keep));
      Picture p;
      int rc = Decode(c.decodeAs, cut.data(), cut.size(), 0, p);
      // GIF and PCX may legitimately finish early only when the cut falls in padding; every
      // other reader must see the missing pixels.
      if (keep < c.bytes.size() / 2 + 1) {
        // Only cuts that keep half of the file or less have to fail; the cut that drops just the
        // last byte may go either way.
        EXPECT_NE(rc, kKitOk) << "kept " << keep;
      }
      if (rc != kKitOk) {
        EXPECT_TRUE(p.Empty());
      }
    }
    // Random damage past the signature: any result but a crash.
    std::srand(7);
    for (int round = 0; round < 50; ++round) {
      Bytes bad = c.bytes;
      // The first eight bytes are left alone to keep the signature. The file must be longer than
      // that, or the remainder would be taken by zero.
      for (int k = 0; k < 4; ++k) bad[8 + std::rand() % (bad.size() - 8)] = static_cast<std::uint8_t>(std::rand());
      Picture p;
      int rc = Decode(c.decodeAs, bad.data(), bad.size(), 0, p);
      if (rc == kKitOk) {
        // Damage may go unnoticed, but the size of the buffer must still agree with the dimensions
        // the picture reports.
        EXPECT_EQ(p.bits.size(), p.RowBytes() * p.height);
      }
    }
  }
}

TEST(ImageDecode, OversizedHeadersAreRefusedBeforeAllocation) {
  // A BMP and a PNG that claim 100000 x 100000 pixels in a few bytes.
  Bytes bmp = testing::MakeBmp(2, 2, 24);
  // The width is stored low byte first: A0 86 01 00 is 0x186A0, or 100000. The fourth byte is zero
  // already, as it is for the height.
  bmp[18] = 0xA0, bmp[19] = 0x86, bmp[20] = 0x01;  // width 100000
  bmp[22] = 0xA0, bmp[23] = 0x86, bmp[24] = 0x01;  // height 100000
  Picture p;
  EXPECT_EQ(Decode(kTypeBmp, bmp.data(), bmp.size(), 0, p), kKitTooLarge);

  // The limits apply to the whole program, so they are saved here and put back at the end. The
  // checks in between are EXPECTs, which do not return early and so cannot skip the restoring.
  Limits old = GetLimits();
  SetLimits(Limits{64, 64 * 64});
  Bytes png = testing::MakePng({.width = 65, .height = 2});
  EXPECT_EQ(Decode(kTypePng, png.data(), png.size(), 0, p), kKitTooLarge);
  // Only 100 pixels in all, so the width alone has to cause the refusal. The 64 x 64 picture below
  // sits exactly on the limit and is accepted.
  Bytes gif = testing::MakeGif(100, 1, 2, -1);
  EXPECT_EQ(Decode(kTypeGif, gif.data(), gif.size(), 0, p), kKitTooLarge);
  Bytes small = testing::MakePng({.width = 64, .height = 64});
  EXPECT_EQ(Decode(kTypePng, small.data(), small.size(), 0, p), kKitOk);
  SetLimits(old);
}

TEST(ImageDecode, PngHeaderFactsAndDepths) {
  // RGB pixels come through exactly.
  Picture p;
  Bytes rgb = testing::MakePng({.width = 4, .height = 3});
  ASSERT_EQ(Decode(kTypePng, rgb.data(), rgb.size(), 0, p), kKitOk);
  ExpectPattern24(p);
  // Slot 1 gives the colour type of the file: 2 for RGB here and 3 for the palette file below.
  EXPECT_EQ(p.transparency[1], 2);

  // 16 bits per sample read at 8 bits keep the high byte.
  Bytes deep = testing::MakePng({.width = 4, .height = 3, .bitDepth = 16});
  ASSERT_EQ(Decode(kTypePng, deep.data(), deep.size(), 0, p), kKitOk);
  ExpectPattern24(p);

  // Palette with tRNS: entry alphas and the first fully transparent index.
  testing::PngSpec pal{.colorType = 3, .paletteSize = 5, .trnsAlpha = {255, 128, 0, 0}};
  Bytes palBytes = testing::MakePng(pal);
  ASSERT_EQ(Decode(kTypePng8, palBytes.data(), palBytes.size(), 0, p), kKitOk);
  EXPECT_EQ(p.bpp, 8);
  EXPECT_EQ(p.transparency[1], 3);
  // Entries 2 and 3 are both fully transparent, and the first one is reported. Slot 5 gives the
  // number of alphas in the file, four for a palette of five.
  EXPECT_EQ(p.transparency[2], 2);
  EXPECT_EQ(p.transparency[5], 4);
  EXPECT_EQ(p.palette[1].a, 128);
  // The file gives no alpha for the fifth entry, and such entries count as opaque.
  EXPECT_EQ(p.palette[4].a, 255);
  EXPECT_EQ(p.palette[3].r, 90);
  EXPECT_EQ(p.Row(1)[2], 3);

  // Grey with a transparent grey value; the index is that value at 8 bits.
  Bytes grey = testing::MakePng({.colorType = 0, .bitDepth = 2, .trnsGrey = 1});
  ASSERT_EQ(Decode(kTypePng8, grey.data(), grey.size(), 0, p), kKitOk);
  // Two bits hold the values 0 to 3, spread over 0 to 255: value 1 becomes 1 * 255 / 3 = 85.
  EXPECT_EQ(p.transparency[2], 85);
  EXPECT_EQ(p.transparency[6], 1);
  EXPECT_EQ(p.Row(0)[1], 85);  // value 1 of 3 expanded

  // 1-bit rows stay packed.
  Bytes mono = testing::MakePng({.width = 9, .height = 2, .colorType = 0, .bitDepth = 1});
  ASSERT_EQ(Decode(kTypePng1, mono.data(), mono.size(), 0, p), kKitOk);
  EXPECT_EQ(p.bpp, 1);
  // Nine pixels at one bit each need two bytes. The leftmost pixel is the highest bit, so 0x55 is
  // a row that starts with 0 and alternates; the next row starts with 1.
  EXPECT_EQ(p.RowBytes(), 2u);
  EXPECT_EQ(p.Row(0)[0], 0x55);
  EXPECT_EQ(p.Row(1)[0], 0xAA);
  EXPECT_EQ(p.palette[1].r, 255);

  // RGBA, interlaced, with its alpha; the 24-bit read drops it.
  Bytes rgba = testing::MakePng({.width = 5, .height = 5, .colorType = 6, .interlace = true});
  ASSERT_EQ(Decode(kTypePngRgba, rgba.data(), rgba.size(), 0, p), kKitOk);
  EXPECT_EQ(p.bpp, 32);
  // At four bytes a pixel, 4 * 3 + 3 is the alpha of the pixel at x = 3.
  EXPECT_EQ(p.Row(4)[4 * 3 + 3], 255 - 120);
  EXPECT_EQ(p.Row(4)[4 * 3], Pattern(3, 4).r);
  ASSERT_EQ(Decode(kTypePng, rgba.data(), rgba.size(), 0, p), kKitOk);
  ExpectPattern24(p);

  // Pixels per metre become pixels per centimetre.
  Bytes phys = testing::MakePng({.phys = true, .xPpm = 3780, .yPpm = 7559});
  ASSERT_EQ(Decode(kTypePng, phys.data(), phys.size(), 0, p), kKitOk);
  EXPECT_EQ(p.resUnit, kResPerCm);
  EXPECT_DOUBLE_EQ(p.xRes, 37.8);
  EXPECT_DOUBLE_EQ(p.yRes, 75.59);
}

TEST(ImageDecode, JpegColourGreyAndDensity) {
  Picture p;
  Bytes colour = testing::MakeJpeg(16, 8, false, 1, 300, 150);
  ASSERT_EQ(Decode(kTypeJpeg, colour.data(), colour.size(), 0, p), kKitOk);
  // Lossy: every channel stays close to the gradient the fixture encoded.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      auto want = testing::SmoothPattern(x, y);
      const std::uint8_t* px = p.Row(y) + 3 * x;
      ASSERT_NEAR(px[0], want.r, 16) << x << "," << y;
      ASSERT_NEAR(px[1], want.g, 16) << x << "," << y;
      ASSERT_NEAR(px[2], want.b, 16) << x << "," << y;
    }
  // The density unit passed to the fixture decides this: 1 is per inch, and 2, used for the grey
  // file below, is per centimetre.
  EXPECT_EQ(p.resUnit, kResPerInch);
  EXPECT_EQ(p.xRes, 300);
  EXPECT_EQ(p.yRes, 150);
  HeaderInfo h;
  Bytes grey = testing::MakeJpeg(8, 8, true, 2, 40, 40);
  ASSERT_TRUE(ReadHeader(kTypeJpeg, grey.data(), grey.size(), h));
  EXPECT_EQ(h.bitsPerPixel, 8);
  ASSERT_EQ(Decode(kTypeJpegGray, grey.data(), grey.size(), 0, p), kKitOk);
  EXPECT_EQ(p.bpp, 8);
  EXPECT_EQ(p.resUnit, kResPerCm);
  // The grey palette maps each index to itself, so a pixel's byte is also its brightness. The
  // fourth member follows the value too and is not 255.
  EXPECT_EQ(p.palette[77], (Quad{77, 77, 77, 77}));
}

TEST(ImageDecode, TiffPagesDepthsAndResolution) {
  Picture p;
  // Unit 3 is the centimetre in TIFF, so the numbers arrive without conversion.
  Bytes rgb = testing::MakeTiff({.xRes = 300, .yRes = 600, .unit = 3});
  ASSERT_EQ(Decode(kTypeTiff, rgb.data(), rgb.size(), 0, p), kKitOk);
  ExpectPattern24(p);
  EXPECT_EQ(p.resUnit, kResPerCm);
  EXPECT_EQ(p.xRes, 300);
  EXPECT_EQ(p.yRes, 600);

  Bytes rgba = testing::MakeTiff({.samples = 4});
  ASSERT_EQ(Decode(kTypeTiff32, rgba.data(), rgba.size(), 0, p), kKitOk);
  EXPECT_EQ(p.bpp, 32);
  // The alpha of the pixel at x = 2 in the first row: byte 4 * 2 + 3 of the row.
  EXPECT_EQ(p.Row(0)[4 * 2 + 3], 255 - 80);

  Bytes pal = testing::MakeTiff({.samples = 1, .palette = true});
  HeaderInfo h;
  ASSERT_TRUE(ReadHeader(kTypeTiff, pal.data(), pal.size(), h));
  EXPECT_EQ(h.bitsPerPixel, 8);
  ASSERT_EQ(Decode(kTypeTiff8, pal.data(), pal.size(), 0, p), kKitOk);
  EXPECT_EQ(p.bpp, 8);
  EXPECT_EQ(p.paletteCount, 256);
  // The pixel at x = 3, y = 2 has index 50, the entry whose colours are checked below.
  EXPECT_EQ(p.Row(2)[3], 3 * 16 + 2);
  EXPECT_EQ(p.palette[50].r, 50);
  EXPECT_EQ(p.palette[50].b, 205);

  Bytes mono = testing::MakeTiff({.width = 10, .samples = 1, .bits = 1});
  ASSERT_EQ(Decode(kTypeTiff1, mono.data(), mono.size(), 0, p), kKitOk);
  EXPECT_EQ(p.bpp, 1);
  EXPECT_EQ(p.paletteCount, 2);
  EXPECT_EQ(p.palette[0].r, 255);  // white, then black
  EXPECT_EQ(p.palette[1].r, 0);
  // Stored value 1 is white in a min-is-black picture, so index 0.
  EXPECT_EQ(p.Row(0)[0], 0xAA);

  // Pages count from 0, so 2 is the last of three and 3 must be refused. The width of 6 shows that
  // the right page was read, as the first one is 4 wide.
  Bytes pages = testing::MakeTiff({.pages = 3});
  ASSERT_EQ(Decode(kTypeTiff, pages.data(), pages.size(), 2, p), kKitOk);
  EXPECT_EQ(p.width, 6);
  EXPECT_NE(Decode(kTypeTiff, pages.data(), pages.size(), 3, p), kKitOk);

  // A damaged file whose bits-per-sample and samples-per-pixel multiply beyond an int.
  static const char kHugeFields[] =
      "\x49\x49\x2a\x00\x18\x00\x00\x00\x00\x10\x20\x30\x01\x11\x21\x31\x02\x12\x22\x32\x03\x13\x23"
      "\x33\x0e\x00\x00\x01\x03\x00\x01\x00\x00\x00\x04\x00\x00\x00\x01\x01\x03\x00\x01\x00\x00\x00\x04"
      "\x00\x00\x00\x02\x01\x03\x00\x01\x00\x00\x00\x08\xeb\x00\x00\x03\x01\x03\x00\x01\x00\x00\x00\x01"
      "\x00\x00\x00\x06\x01\x03\x00\x01\xff\xff\xff\xff\x00\x00\x00\x11\x01\x04\x00\x01\x00\x00\x00\x08"
      "\x00\x00\x00\x15\x01\x03\x00\x01\x00\x00\x00\xff\xff\xff\xff\xe3\x01\x03\x00\x01\x00\xff\x00\x14"
      "\xf5\x03\x28\xeb\x06\x3c\xe1\x09\x50\xd7\x0c\x64\xcd\x0f\x78\xc3\x12\x8c\xb9\x15\x21\xf9\x04\x01"
      "\x00\x00\x05\x00\x2c";
  // The size of the array includes the zero that ends the literal, which is not part of the file.
  Bytes huge(kHugeFields, kHugeFields + sizeof kHugeFields - 1);
  huge.resize(huge.size() + 48, 0);
  // The header may be refused or accepted. If it is accepted, the depth must be positive, which a
  // product that overflowed an int might not be.
  if (ReadHeader(kTypeTiff, huge.data(), huge.size(), h)) {
    EXPECT_GT(h.bitsPerPixel, 0);
  }
  EXPECT_NE(Decode(kTypeTiff, huge.data(), huge.size(), 0, p), kKitOk);
}

TEST(ImageDecode, GifPaletteAndTransparentIndex) {
  Picture p;
  Bytes gif = testing::MakeGif(6, 3, 6, 5);
  ASSERT_EQ(Decode(kTypeGif, gif.data(), gif.size(), 0, p), kKitOk);
  EXPECT_EQ(p.transparency[0], 5);
  // Six colours do not fill a table, whose size is a power of two, so the count is the next one
  // up: 1 << 3.
  EXPECT_EQ(p.paletteCount, 8);  // 1 << bits of the colour table
  EXPECT_EQ(p.Row(2)[3], 5);
  EXPECT_EQ(p.palette[3].r, 60);
  Bytes plain = testing::MakeGif(6, 3, 2, -1);
  ASSERT_EQ(Decode(kTypeGif, plain.data(), plain.size(), 0, p), kKitOk);
  // -1 means that no index is transparent; 0 could not say so, being a valid index.
  EXPECT_EQ(p.transparency[0], -1);
  EXPECT_EQ(p.paletteCount, 2);
}

TEST(ImageDecode, OwnReadersGiveExactPixels) {
  Picture p;
  // BMP rows may be stored from the bottom or from the top. Both files must give the same picture,
  // with row 0 at the top.
  for (bool topDown : {false, true}) {
    Bytes bmp = testing::MakeBmp(5, 3, 24, topDown);
    ASSERT_EQ(Decode(kTypeBmp, bmp.data(), bmp.size(), 0, p), kKitOk);
    ExpectPattern24(p);
    EXPECT_EQ(p.resUnit, kResPerCm);
    EXPECT_DOUBLE_EQ(p.xRes, 37.8);
  }
  Bytes bmp32 = testing::MakeBmp(5, 3, 32);
  ASSERT_EQ(Decode(kTypeBmp, bmp32.data(), bmp32.size(), 0, p), kKitOk);
  ExpectPattern24(p);
  for (int bits : {4, 8}) {
    Bytes bmp = testing::MakeBmp(5, 3, bits);
    ASSERT_EQ(Decode(kTypeBmp8, bmp.data(), bmp.size(), 0, p), kKitOk);
    // The four-bit file is widened to one byte a pixel, so the same position holds the same index
    // at both depths. Only the palette size differs, 16 or 256.
    EXPECT_EQ(p.Row(1)[2], 3);
    EXPECT_EQ(p.palette[3].r, 252);
    EXPECT_EQ(p.paletteCount, 1 << bits);
  }
  Bytes bmp1 = testing::MakeBmp(9, 2, 1);
  ASSERT_EQ(Decode(kTypeBmp1, bmp1.data(), bmp1.size(), 0, p), kKitOk);
  EXPECT_EQ(p.bpp, 1);
  EXPECT_EQ(p.Row(0)[0], 0x55);
  EXPECT_EQ(p.Row(1)[0], 0xAA);
  // The ninth pixel stands alone in the highest bit of the second byte, and the seven bits after
  // it are zero.
  EXPECT_EQ(p.Row(1)[1], 0x80);

  // In TGA, type 2 is plain true colour and 10 the same run-length coded; 9, used below, is
  // run-length coded with a colour map. The order of the rows must not show in the result either.
  for (int type : {2, 10}) {
    for (bool top : {false, true}) {
      Bytes tga = testing::MakeTga(5, 3, type, top);
      ASSERT_EQ(Decode(kTypeTga, tga.data(), tga.size(), 0, p), kKitOk) << type;
      ExpectPattern24(p);
    }
  }
  Bytes tgaMapped = testing::MakeTga(5, 3, 9, true);
  ASSERT_EQ(Decode(kTypeTga8, tgaMapped.data(), tgaMapped.size(), 0, p), kKitOk);
  EXPECT_EQ(p.Row(2)[4], 6);
  EXPECT_EQ(p.palette[6], (Quad{6, 12, 96, 255}));

  // The last argument is the number of colour planes: three give a 24-bit picture, and one gives
  // indices into a palette.
  Bytes pcx = testing::MakePcx(5, 3, 3);
  ASSERT_EQ(Decode(kTypePcx, pcx.data(), pcx.size(), 0, p), kKitOk);
  ExpectPattern24(p);
  Bytes pcx8 = testing::MakePcx(5, 3, 1);
  ASSERT_EQ(Decode(kTypePcx8, pcx8.data(), pcx8.size(), 0, p), kKitOk);
  EXPECT_EQ(p.Row(2)[3], 5);
  EXPECT_EQ(p.palette[5], (Quad{2, 250, 5, 255}));

  // WBMP sizes are stored seven bits to a byte, so any width above 127 needs more than one: 200 is
  // 1 * 128 + 72.
  Bytes wbmp = testing::MakeWbmp(200, 2);
  ASSERT_EQ(Decode(kTypeWbmp, wbmp.data(), wbmp.size(), 0, p), kKitOk);
  EXPECT_EQ(p.width, 200);
  EXPECT_EQ(p.paletteCount, 2);
  // Each pixel takes a whole byte although the file has one bit for it, so the row is indexed by x
  // directly.
  EXPECT_EQ(p.Row(1)[2], 1);
  EXPECT_EQ(p.Row(1)[1], 0);

  for (bool rle : {false, true}) {
    Bytes psd = testing::MakePsd(5, 3, 3, rle);
    ASSERT_EQ(Decode(kTypePsd, psd.data(), psd.size(), 0, p), kKitOk);
    ExpectPattern24(p);
    // Mode 2 is PSD's indexed colour. It is read as kTypePsd8 and keeps its palette, while mode 3
    // above gives 24 bits.
    Bytes indexed = testing::MakePsd(5, 3, 2, rle);
    HeaderInfo h;
    ASSERT_TRUE(ReadHeader(kTypePsd, indexed.data(), indexed.size(), h));
    EXPECT_EQ(h.psdColorMode, 2);
    ASSERT_EQ(Decode(kTypePsd8, indexed.data(), indexed.size(), 0, p), kKitOk);
    EXPECT_EQ(p.Row(2)[4], 42);
    EXPECT_EQ(p.palette[42], (Quad{77, 213, 42, 255}));
  }
}

// A PSD picture of w x h with raw planes of the given mode, depth and channel count, every
// sample byte 0x40.
Bytes PsdOf(int mode, int depth, int channels, int w = 5, int h = 3) {
  // The signature, version 1 and six reserved bytes; the fields after them must follow in exactly
  // this order, with the height before the width.
  Bytes b = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
  // PSD numbers are stored high byte first, and put32 keeps that order by writing its upper half
  // before the lower.
  const auto put16 = [&](int v) { b.push_back(std::uint8_t(v >> 8)), b.push_back(std::uint8_t(v)); };
  const auto put32 = [&](std::uint32_t v) { put16(int(v >> 16)), put16(int(v & 0xFFFF)); };
  put16(channels);
  put32(std::uint32_t(h));
  put32(std::uint32_t(w));
  put16(depth);
  put16(mode);
  put32(0);  // colour mode data
  put32(0);  // image resources
  put32(0);  // layers
  put16(0);  // raw
  // Packed rows are rounded up to whole bytes: a width of 5 takes 1 byte at depth 1, 5 bytes at
  // depth 8 and 10 at depth 16.
  const std::size_t row = depth == 1 ? std::size_t(w + 7) / 8 : std::size_t(w) * std::size_t(depth / 8);
  // For three channels of 5 x 3 at depth 1 this adds 9 bytes, where a reader taking a byte per
  // sample would want 45.
  b.insert(b.end(), row * std::size_t(h) * std::size_t(channels), 0x40);
  return b;
}

// One bit per sample is bitmap mode's alone: any other mode at depth 1 would read a byte per
// sample from a plane of one bit per sample, past its end.
TEST(ImageDecode, PsdDepthsPerMode) {
  struct Case {
    int mode, depth, channels, type, rc;
  };
  // The first six rows pair a mode with a depth it allows, and the last six give depth 1 to modes
  // other than 0. The type code follows the mode: one-channel pictures are read at 8 bits, the
  // rest at 24.
  const Case cases[] = {
      {0, 1, 1, kTypePsd8, kKitOk},       {1, 8, 1, kTypePsd8, kKitOk},      {1, 16, 1, kTypePsd8, kKitOk},
      {3, 16, 3, kTypePsd, kKitOk},       {4, 8, 4, kTypePsd, kKitOk},       {9, 8, 3, kTypePsd, kKitOk},
      {1, 1, 1, kTypePsd8, kKitBadData},  {3, 1, 3, kTypePsd, kKitBadData},  {4, 1, 4, kTypePsd, kKitBadData},
      {7, 1, 1, kTypePsd8, kKitBadData},  {8, 1, 1, kTypePsd8, kKitBadData}, {9, 1, 3, kTypePsd, kKitBadData},
  };
  for (const Case& c : cases) {
    const Bytes psd = PsdOf(c.mode, c.depth, c.channels);
    Picture p;
    // The exact code matters: an unsupported or too large result would mean that the file was
    // refused for another reason.
    EXPECT_EQ(Decode(c.type, psd.data(), psd.size(), 0, p), c.rc) << "mode " << c.mode << " depth " << c.depth;
    if (c.rc == kKitOk) {
      EXPECT_EQ(p.width, 5);
    }
  }
  // The fuzzer's find: a Lab picture of 5 x 3 at one bit per sample, 96 bytes.
  static const char kFound[] =
      "\x38\x42\x50\x53\x00\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00\x03\x00\x00\x00\x05\x00\x01"
      "\x00\x09\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x82\xa5\xc8\xeb\x0e";
  const Bytes found(kFound, kFound + sizeof kFound - 1);
  // Confirms that the literal still has its full length before the result below is relied on.
  ASSERT_EQ(found.size(), 96u);
  Picture p;
  EXPECT_EQ(Decode(kTypePsd, found.data(), found.size(), 0, p), kKitBadData);
}

TEST(ImageDecode, UnrecognisedContentAndMetafiles) {
  Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
  EXPECT_EQ(GuessType(text.data(), text.size()), kTypeUnknown);
  // A placeable metafile header is recognised by content.
  Bytes wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(GuessType(wmf.data(), wmf.size()), kTypeWmf);
  HeaderInfo h;
  ASSERT_TRUE(ReadHeader(kTypeWmf, wmf.data(), wmf.size(), h));
  EXPECT_EQ(h.width, 96);
  Picture p;
  // The marker belongs at byte 2048 and is seven bytes long, so the buffer has to reach at least
  // 2055.
  Bytes pcd(2100, 0);
  std::memcpy(pcd.data() + 2048, "PCD_IPI", 7);
  EXPECT_EQ(GuessType(pcd.data(), pcd.size()), kTypePcd);
  // Being recognised does not mean being readable: this format has a type code, but decoding it
  // reports that it is unsupported.
  EXPECT_EQ(Decode(kTypePcd, pcd.data(), pcd.size(), 0, p), kKitUnsupported);
}

}  // namespace
}  // namespace lvx::image
