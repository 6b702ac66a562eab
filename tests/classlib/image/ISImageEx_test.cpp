// The image class: detection with header refinement, loading rules, conversions, resizing
// and cropping against expected pixels.

#include <gtest/gtest.h>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "platform/image/decode.h"
#include "tests/support/TempDir.h"
#include "tests/support/image_fixtures.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

namespace img = lvx::image;
namespace fx = lvx::image::testing;
using fx::Bytes;

// Type 24 is what ImageTypeFromExtension returns for a name it does not know, so by default the
// bytes alone settle the format. The defaults also keep the alpha channel, and the tests on
// dropped alpha pass false.
int Load(CISImageEx& image, const Bytes& b, bool keepAlpha = true, int type = 24) {
  return image.LoadFromMemory(b.data(), b.size(), keepAlpha, type, 0);
}

// Returns the full path because the tests hand it to the file functions and compare it with what
// GetFileName reports.
std::string WriteTemp(const std::string& name, const Bytes& b) {
  std::string path = lvx::test::RunTempFolder() + "/" + name;
  fx::WriteFile(path, b);
  return path;
}

TEST(ISImageEx, DetectionRefinesTheTypeFromTheHeader) {
  struct Case {
    const char* name;
    Bytes bytes;
    int type;
  } cases[] = {
      {"jpeg", fx::MakeJpeg(8, 8, false), 0},
      {"jpeg grey", fx::MakeJpeg(8, 8, true), 1},
      {"bmp 24", fx::MakeBmp(3, 3, 24), 2},
      {"bmp 8", fx::MakeBmp(3, 3, 8), 3},
      {"bmp 4", fx::MakeBmp(3, 3, 4), 3},
      {"bmp 1", fx::MakeBmp(3, 3, 1), 21},
      {"pcx 24", fx::MakePcx(3, 3, 3), 4},
      {"pcx 8", fx::MakePcx(3, 3, 1), 5},
      {"png rgb", fx::MakePng({}), 6},
      {"png 16-bit grey", fx::MakePng({.colorType = 0, .bitDepth = 16}), 6},
      {"png palette", fx::MakePng({.colorType = 3}), 7},
      {"png grey", fx::MakePng({.colorType = 0}), 7},
      {"png rgba", fx::MakePng({.colorType = 6}), 8},
      {"png 1-bit palette", fx::MakePng({.colorType = 3, .bitDepth = 1, .paletteSize = 2}), 20},
      {"tiff rgb", fx::MakeTiff({}), 9},
      {"tiff palette", fx::MakeTiff({.samples = 1, .palette = true}), 10},
      {"tiff rgba", fx::MakeTiff({.samples = 4}), 11},
      {"tiff 1-bit", fx::MakeTiff({.samples = 1, .bits = 1}), 19},
      {"tga 24", fx::MakeTga(3, 3, 2, false), 12},
      {"tga mapped", fx::MakeTga(3, 3, 1, false), 13},
      {"psd rgb", fx::MakePsd(3, 3, 3, false), 16},
      {"psd grey", fx::MakePsd(3, 3, 1, false), 17},
      {"psd indexed", fx::MakePsd(3, 3, 2, false), 17},
      {"wbmp", fx::MakeWbmp(3, 3), 18},
      {"gif", fx::MakeGif(3, 3, 2, -1), 23},
  };
  // Each row runs twice, once through bare detection and once through a full load, and both must
  // arrive at the same type. The rows show how depth folds into types: 8-bit and 4-bit BMP share 3
  // while 1-bit has its own 21, and a 16-bit grey PNG counts as 6, like RGB, not as 7.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both start at -1, so a detection that leaves them unset fails the checks below.
    int w = -1, h = -1;
    EXPECT_EQ(CISImageEx::DetectImageType(c.bytes.data(), c.bytes.size(), nullptr, &w, &h), c.type);
    // The fixtures differ in width: JPEG (types 0 and 1) is 8 wide, PNG (6 to 8 and 20) and TIFF
    // (9 to 11 and 19) are 4 wide by default, and the rest are 3. A new row with another width
    // needs a new branch here.
    int wantWidth = c.type <= 1 ? 8 : (c.type >= 6 && c.type <= 11) || c.type == 19 || c.type == 20 ? 4 : 3;
    EXPECT_EQ(w, wantWidth);
    EXPECT_GT(h, 0);
    CISImageEx image;
    ASSERT_EQ(Load(image, c.bytes), ISIMAGE_OK);
    // This holds only because Load keeps alpha by default: an RGBA PNG loaded without it reports 6
    // instead of 8.
    EXPECT_EQ(image.GetSourceType(), c.type);
    EXPECT_EQ(image.GetFileName(), "memory");
  }
}

TEST(ISImageEx, ExtensionTable) {
  struct {
    const char* name;
    int type;
  } cases[] = {{"a.JPG", 0}, {"a.jpeg", 0}, {"b.Bmp", 2},   {"c.pcx", 4},  {"d.png", 6},   {"e.tif", 9},
               {"e.TIFF", 9}, {"f.tga", 12}, {"g.wmf", 14},  {"h.emf", 15}, {"i.psd", 16},  {"j.wbmp", 18},
               {"j.wbm", 18}, {"k.gif", 23}, {"dir.png/x", 24}, {"noext", 24}, {"l.jpe", 24}, {"m.", 24}};
  // Case is ignored and only an extension of the last path part counts, so "dir.png/x" is unknown.
  // The name yields one type per format, for instance 6 for PNG, which the header may later refine
  // to 7, 8 or 20.
  for (const auto& c : cases) EXPECT_EQ(CISImageEx::ImageTypeFromExtension(c.name), c.type) << c.name;
}

TEST(ISImageEx, ContentWinsOverExtensionAndUnknownContentFails) {
  CISImageEx image;
  // The name says PNG and the bytes say GIF. The load must succeed and report type 23, while the
  // file name stays as given.
  std::string gifAsPng = WriteTemp("x.png", fx::MakeGif(4, 2, 4, 1));
  ASSERT_EQ(image.LoadFromFile(gifAsPng, true, 24, 0), ISIMAGE_OK);
  EXPECT_EQ(image.GetSourceType(), 23);
  EXPECT_EQ(image.GetFileName(), gifAsPng);

  Bytes junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
  // The image still holds the GIF at this point, so the check that follows also proves that a
  // failed load drops the earlier picture.
  EXPECT_EQ(image.LoadFromFile(WriteTemp("nodot", junk), true, 24, 0), ISIMAGE_EMPTY);
  EXPECT_TRUE(image.IsEmpty());
  // In memory there is no name: the bytes are tried as JPEG and the reader's error comes back.
  int rc = Load(image, junk);
  EXPECT_NE(rc, ISIMAGE_OK);
  EXPECT_NE(rc, ISIMAGE_EMPTY);
  EXPECT_TRUE(image.IsEmpty());

  EXPECT_EQ(image.LoadFromFile("", true, 24, 0), ISIMAGE_EMPTYPATH);
  // A file that cannot be opened returns the reader's own code, distinct from the results for an
  // empty path and for unknown content.
  EXPECT_EQ(image.LoadFromFile(lvx::test::RunTempFolder() + "/missing.png", true, 24, 0), img::kKitFileOpen);

  // These values are sentinels: the 7 must survive the call on the missing file, which shows that
  // a failure leaves the caller's width alone.
  int w = 7, h = 9;
  GetImageFileSize(lvx::test::RunTempFolder() + "/missing.png", &w, &h);
  EXPECT_EQ(w, 7);
  GetImageFileSize(gifAsPng, &w, &h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
}

TEST(ISImageEx, AlphaAndTransparencyRules) {
  CISImageEx image;
  Bytes rgba = fx::MakePng({.colorType = 6});
  // Dropping alpha changes the depth and the reported type together: the same bytes give 24 bits
  // and type 6 here, but 32 bits when alpha is kept.
  ASSERT_EQ(Load(image, rgba, false), ISIMAGE_OK);
  EXPECT_EQ(image.GetBitsPerPixel(), 24);
  EXPECT_EQ(image.GetSourceType(), 6);
  ASSERT_EQ(Load(image, rgba, true), ISIMAGE_OK);
  EXPECT_EQ(image.GetBitsPerPixel(), 32);

  // Palette PNG: the transparent entry loses its alpha; grey PNG: the entry becomes black too.
  ASSERT_EQ(Load(image, fx::MakePng({.colorType = 3, .trnsAlpha = {255, 0}})), ISIMAGE_OK);
  // The transparency list is {255, 0}, so entry 1 is the one with alpha 0. Its green stays at 101,
  // which shows that the colour survives.
  EXPECT_EQ(image.GetPngTransparentIndex(), 1);
  EXPECT_EQ(image.GetPalette()[1].a, 0);
  EXPECT_EQ(image.GetPalette()[1].g, 101);
  ASSERT_EQ(Load(image, fx::MakePng({.colorType = 0, .trnsGrey = 60})), ISIMAGE_OK);
  EXPECT_EQ(image.GetPalette()[60], (img::Quad{0, 0, 0, 0}));

  // A greyscale JPEG's palette entries have four equal bytes: RGBA makes it opaque.
  ASSERT_EQ(Load(image, fx::MakeJpeg(8, 8, true)), ISIMAGE_OK);
  CISImageEx out;
  ASSERT_EQ(image.ConvertToRGBA(out), ISIMAGE_OK);
  // An 8 x 8 picture has 64 pixels of four bytes, and the alpha is byte 3 of each.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(out.GetBits()[4 * i + 3], 255);

  // GIF with transparent index 5: those pixels become transparent white.
  ASSERT_EQ(Load(image, fx::MakeGif(7, 3, 7, 5)), ISIMAGE_OK);
  EXPECT_EQ(image.GetPalette()[5].a, 0);
  ASSERT_EQ(image.MakeRGBAWithTransparency(), ISIMAGE_OK);
  ASSERT_EQ(image.GetBitsPerPixel(), 32);
  // Rows have no padding, so the pixel number is 7 x 2 + 3 = 17 and the byte offset is 68.
  const std::uint8_t* p = image.GetBits() + 4 * (7 * 2 + 3);  // (3, 2): index 5
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{255, 255, 255, 0}));
  p = image.GetBits() + 4 * 1;  // (1, 0): index 1
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{20, 245, 3, 255}));

  // A 1-bit picture has no GIF index: same as MakeRGBA.
  CISImageEx a, b;
  // Two separate loads are needed because both calls convert the picture in place. A width of 9
  // makes each row spill one bit into a second byte.
  ASSERT_EQ(Load(a, fx::MakeBmp(9, 2, 1)), ISIMAGE_OK);
  ASSERT_EQ(Load(b, fx::MakeBmp(9, 2, 1)), ISIMAGE_OK);
  ASSERT_EQ(a.MakeRGBAWithTransparency(), ISIMAGE_OK);
  ASSERT_EQ(b.MakeRGBA(), ISIMAGE_OK);
  EXPECT_EQ(a.Picture().bits, b.Picture().bits);
}

TEST(ISImageEx, RgbaToRgbBlendsOverWhiteWithTheIntegerFormula) {
  CISImageEx rgba;
  ASSERT_EQ(rgba.Allocate(3, 1, 32), ISIMAGE_OK);
  // The three pixels cover a partial alpha, a full one and a zero one.
  const std::uint8_t px[12] = {100, 0, 255, 128, 10, 20, 30, 255, 0, 0, 0, 0};
  std::copy(px, px + 12, rgba.GetBits());
  CISImageEx rgb;
  ASSERT_EQ(rgba.ConvertToRGB(rgb), ISIMAGE_OK);
  // 255 + ((128 * (100 - 255)) >> 8) with an arithmetic shift is 177; 0 gives 127.
  const std::vector<int> want = {177, 127, 255, 10, 20, 30, 255, 255, 255};
  // Rounding down also keeps opaque pixels exact: for the 10, 255 x (10 - 255) is -62475, which
  // shifts to -245, and 255 - 245 = 10. Truncation towards zero would give 11.
  EXPECT_EQ(std::vector<int>(rgb.GetBits(), rgb.GetBits() + 9), want);
}

TEST(ISImageEx, TiffPixelsAreMadeSquare) {
  CISImageEx image;
  // Twice as many pixels per unit down as across means each pixel is half as tall as it is wide,
  // so the height becomes 8 x 100 / 200 = 4 and the width stays.
  ASSERT_EQ(Load(image, fx::MakeTiff({.width = 4, .height = 8, .xRes = 100, .yRes = 200})), ISIMAGE_OK);
  EXPECT_EQ(image.GetWidth(), 4);
  EXPECT_EQ(image.GetHeight(), 4);
  // A milder difference is left alone: scaling by 100 / 120 would give about 7 rows, but all 8 are
  // kept.
  ASSERT_EQ(Load(image, fx::MakeTiff({.width = 4, .height = 8, .xRes = 100, .yRes = 120})), ISIMAGE_OK);
  EXPECT_EQ(image.GetHeight(), 8);
  // A crafted ratio that would ask for a huge picture fails instead of allocating it.
  EXPECT_EQ(Load(image, fx::MakeTiff({.width = 4, .height = 8, .xRes = 1e6f, .yRes = 1})), img::kKitTooLarge);
  EXPECT_TRUE(image.IsEmpty());
}

TEST(ISImageEx, ResizeAndCrop) {
  CISImageEx image;
  ASSERT_EQ(Load(image, fx::MakeBmp(4, 4, 24)), ISIMAGE_OK);
  CISImageEx copy;
  // Asking for the size the picture already has must give identical bytes, with no filtering.
  ASSERT_EQ(copy.ResizeFrom(image, 4, 4, 0, false), ISIMAGE_OK);
  EXPECT_EQ(copy.Picture().bits, image.Picture().bits);

  // The box filter halves to the mean of each 2 x 2 block.
  lvx::base::Size half{2, 2};
  // Only the copy shrinks. The original stays 4 x 4 because the expected means below are computed
  // from it.
  ASSERT_EQ(copy.Resize(&half, 0, false), ISIMAGE_OK);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) sum += image.GetBits()[((2 * y + dy) * 4 + 2 * x + dx) * 3 + c];
        // The tolerance accepts rounding to the nearest value, which is off by 0.5 at most, but
        // rejects plain truncation, which would be off by 0.75 for a mean such as 10.75.
        EXPECT_NEAR(copy.GetBits()[(y * 2 + x) * 3 + c], sum / 4.0, 0.6);
      }
  EXPECT_EQ(copy.GetSourceType(), 2);

  // A GIF with a transparent index keeps it, and fully transparent areas stay transparent.
  CISImageEx gif;
  ASSERT_EQ(Load(gif, fx::MakeGif(4, 4, 8, 5)), ISIMAGE_OK);
  lvx::base::Size big{8, 8};
  // Growing must pick existing indices rather than mix them, since the mean of two palette indices
  // is not a colour between them. Target (6, 4) maps to source (3, 2), which holds index 5.
  ASSERT_EQ(gif.Resize(&big, 0, false), ISIMAGE_OK);
  EXPECT_EQ(gif.GetBitsPerPixel(), 8);
  EXPECT_EQ(gif.GetGifTransparentIndex(), 5);
  EXPECT_EQ(gif.GetBits()[4 * 8 + 6], 5);  // from source (3, 2)
  EXPECT_EQ(gif.GetBits()[2 * 8 + 6], 4);  // from source (3, 1)

  // Crop: reversed rectangles are normalised; parts outside the picture are clipped.
  CISImageEx a, b;
  a.CopyFrom(image);
  b.CopyFrom(image);
  // The corners are swapped into {1, 1, 3, 3}. Right and bottom are exclusive, so the result is 2
  // x 2 and starts at source pixel (1, 1).
  ASSERT_EQ(a.Crop({3, 3, 1, 1}), ISIMAGE_OK);
  ASSERT_EQ(b.Crop({1, 1, 3, 3}), ISIMAGE_OK);
  EXPECT_EQ(a.Picture().bits, b.Picture().bits);
  EXPECT_EQ(a.GetWidth(), 2);
  EXPECT_EQ(a.GetBits()[0], image.GetBits()[(1 * 4 + 1) * 3]);
  ASSERT_EQ(a.CopyFrom(image), ISIMAGE_OK);
  // Clipping to the 4 x 4 picture leaves {2, 0, 4, 3}, which is 2 wide and 3 high.
  ASSERT_EQ(a.Crop({2, -5, 100, 3}), ISIMAGE_OK);
  EXPECT_EQ(a.GetWidth(), 2);
  EXPECT_EQ(a.GetHeight(), 3);
  EXPECT_NE(a.Crop({50, 50, 60, 60}), ISIMAGE_OK);
  EXPECT_EQ(a.GetWidth(), 2);  // a failed crop keeps the picture

  // Over the caps: refused, the picture unchanged.
  lvx::base::Size huge{100000, 100000};
  EXPECT_EQ(image.Resize(&huge, 0, false), img::kKitTooLarge);
  EXPECT_EQ(image.GetWidth(), 4);
}

TEST(ISImageEx, EightBitReduction) {
  CISImageEx image;
  ASSERT_EQ(Load(image, fx::MakeBmp(6, 5, 24)), ISIMAGE_OK);
  // Few colours: an exact palette, so converting back gives the same pixels.
  CISImageEx eight, back;
  // With no palette given, one is built. The picture has 6 x 5 = 30 pixels and so at most 30
  // colours, which fit without loss, yet the palette is still reported with 256 entries.
  ASSERT_EQ(image.ConvertTo8Bit(eight, nullptr, 0), ISIMAGE_OK);
  EXPECT_EQ(eight.GetPaletteCount(), 256);
  ASSERT_EQ(eight.ConvertToRGB(back), ISIMAGE_OK);
  EXPECT_EQ(back.Picture().bits, image.Picture().bits);
  // To a given palette of black and white: every index is 0 or 1.
  img::Quad bw[2] = {{0, 0, 0, 255}, {255, 255, 255, 255}};
  // This call replaces the picture itself, so the round trip above has to be compared before it. A
  // palette passed in keeps its own length, 2, instead of growing to 256.
  ASSERT_EQ(image.ReduceTo8Bit(bw, 2), ISIMAGE_OK);
  EXPECT_EQ(image.GetBitsPerPixel(), 8);
  EXPECT_EQ(image.GetPaletteCount(), 2);
  for (int i = 0; i < 30; ++i) ASSERT_LE(image.GetBits()[i], 1);
  // 1 bit to 8: one byte per pixel, the two entries kept.
  CISImageEx mono, unpacked;
  ASSERT_EQ(Load(mono, fx::MakeBmp(9, 2, 1)), ISIMAGE_OK);
  ASSERT_EQ(mono.ConvertTo8Bit(unpacked, nullptr, 0), ISIMAGE_OK);
  // This is the last pixel of the second row. At one byte per pixel it is byte 17, whereas in the
  // 1-bit source it sits in the second byte of its row.
  EXPECT_EQ(unpacked.GetBits()[9 + 8], 1);
  EXPECT_EQ(unpacked.GetPalette()[1], mono.GetPalette()[1]);
  EXPECT_EQ(unpacked.GetPaletteCount(), 256);
}

TEST(ISImageEx, StorageRules) {
  // Rows are rounded up to whole bytes and no further: 9 bits take 2 bytes, times 3 rows is 6, and
  // at 24 bits 27 x 3 is 81. A four-byte row alignment would give 12 and 84.
  EXPECT_EQ(CISImageEx::CalcBufferSize(9, 3, 1), 6u);
  EXPECT_EQ(CISImageEx::CalcBufferSize(9, 3, 24), 81u);
  EXPECT_EQ(CISImageEx::BitsToBytes(9), 2);
  CISImageEx a, b;
  ASSERT_EQ(a.Allocate(9, 3, 8), ISIMAGE_OK);
  EXPECT_EQ(a.GetPaletteCount(), 256);
  EXPECT_EQ(a.GetRowBytes(), 9);
  EXPECT_EQ(a.Allocate(9, 3, 16), ISIMAGE_EMPTY);
  // This would be 2 to the power 42 bytes, a size that does not fit in 32 bits, so it must be
  // refused rather than wrap to a small allocation.
  EXPECT_EQ(a.Allocate(1 << 20, 1 << 20, 32), ISIMAGE_NOMEMORY);
  // The failed allocations above left the first image empty although it had held a 9 x 3 picture,
  // and an empty image has nothing to hand over.
  EXPECT_EQ(b.TakeOver(a), ISIMAGE_EMPTY);
  ASSERT_EQ(a.Allocate(2, 2, 24), ISIMAGE_OK);
  // Ownership moves: the source ends up empty and the receiver has the picture.
  ASSERT_EQ(b.TakeOver(a), ISIMAGE_OK);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(b.GetWidth(), 2);
  CISImageEx empty;
  CISImageEx out;
  EXPECT_EQ(empty.ConvertToRGB(out), ISIMAGE_EMPTY);
  EXPECT_EQ(empty.MakeRGBA(), ISIMAGE_EMPTY);
  EXPECT_EQ(empty.Crop({0, 0, 1, 1}), ISIMAGE_EMPTY);
}

}  // namespace
