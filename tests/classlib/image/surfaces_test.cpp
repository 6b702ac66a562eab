// Off-screen surfaces: the stride rule, the blend formula against expected pixels, clipping,
// the copy back onto the target, and pictures drawn and blended through the image class.

#include <gtest/gtest.h>

#include "classlib/foundation/drawing/DIBSMemDC.h"
#include "classlib/foundation/drawing/ISImageEx.h"
#include "classlib/foundation/drawing/KTMemDC.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"

namespace {

using lvx::base::Point;
using lvx::base::Rect;

// A target context over a picture of its own, so that what reaches it can be read back.
struct Target {
  // Starts as opaque black, so a pixel that reads back as black was not reached by any drawing. It
  // is declared before the context because members are built in that order and the context is made
  // from it.
  lvx::image::Bitmap pixels{40, 30, 0xFF000000u};
  ui::DC dc{pixels};
  Target() {
    ui::Application::Ensure();
    // A colour unlike the black start lets the tests tell a surface's background fill from a
    // target that was never touched.
    dc.SetBkColor(RGB(10, 20, 30));
  }
  // Reads the picture itself rather than the context, so it shows only what has really arrived
  // there.
  COLORREF At(int x, int y) const {
    std::uint32_t v = pixels.Pixel(x, y);
    return RGB(lvx::image::RedOf(v), lvx::image::GreenOf(v), lvx::image::BlueOf(v));
  }
};

// Four bytes per pixel in the order R, G, B, A, the layout AlphaBlendBits takes.
std::vector<std::uint8_t> Solid(int w, int h, int r, int g, int b, int a) {
  std::vector<std::uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                                      static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a)});
  return px;
}

TEST(DIBSMemDC, StrideAndGridRounding) {
  // A row is three bytes per pixel rounded up to a multiple of four: 101 pixels need 303 bytes and
  // get 304, while 100 pixels need exactly 300.
  EXPECT_EQ(CDIBSMemDC::StrideFor(100), 300);
  EXPECT_EQ(CDIBSMemDC::StrideFor(101), 304);
  EXPECT_EQ(CDIBSMemDC::StrideFor(1), 4);
  struct {
    int value, step, down, up;
  } cases[] = {{-5, 4, -8, -4}, {5, 4, 4, 8}, {-4, 4, -8, -4}, {4, 4, 4, 8}, {0, 4, -4, 0}, {7, 1, 7, 7}, {-3, 0, -3, -3}};
  // Rounding down is not symmetric: 4 stays at 4, but 0 goes to -4 and -4 goes to -8, so a value
  // of zero or less moves a whole step even when it is on the grid. With a step of 0 the value
  // comes back unchanged.
  for (const auto& c : cases) {
    EXPECT_EQ(CDIBSMemDC::RoundDownToGrid(c.value, c.step), c.down) << c.value << "/" << c.step;
    EXPECT_EQ(CDIBSMemDC::RoundUpToGrid(c.value, c.step), c.up) << c.value << "/" << c.step;
  }
  EXPECT_EQ(CDIBSMemDC::OffsetRectByOrigin(Rect{5, 6, 10, 12}, Point{2, 3}), (Rect{3, 3, 8, 9}));

  Target t;
  Rect area{0, 0, 101, 10};
  CDIBSMemDC mem(&t.dc, &area, nullptr, true, true, false, false);
  ASSERT_TRUE(mem.IsValid());
  EXPECT_EQ(mem.GetStride(), 304);
  EXPECT_EQ(mem.GetHeader().biWidth, 101);
  EXPECT_EQ(mem.GetHeader().biHeight, 10);
  EXPECT_EQ(mem.GetHeader().biBitCount, 24);
}

TEST(DIBSMemDC, BlendFormulaAgainstExpectedPixels) {
  Target t;
  // The area does not start at the origin, so the checks also prove that the points given to the
  // surface are in target coordinates.
  Rect area{10, 5, 30, 25};
  CDIBSMemDC mem(&t.dc, &area, nullptr, true, true, false, false);
  ASSERT_TRUE(mem.IsValid());
  // Filled with the target's background colour.
  EXPECT_EQ(mem.GetPixelAt(Point{10, 5}), RGB(10, 20, 30));
  mem->FillSolidRect(area, RGB(200, 100, 0));

  // Full opacity is not just another weight. With weight (255 x 255) >> 8 = 254, red would end at
  // 41 instead of 40, and alpha 100 would weigh 99 and give 138 instead of 137. So at opacity 255
  // the alpha itself is the weight, and alpha 255 copies the pixel.
  struct Case {
    const char* what;
    int a, opacity;
    COLORREF want;
  } cases[] = {
      {"opacity 0 changes nothing", 255, 0, RGB(200, 100, 0)},
      {"alpha 255 at opacity 255 copies", 255, 255, RGB(40, 250, 90)},
      // weight (255 x 128) >> 8 = 127: 200 + ((127 x (40 - 200)) >> 8) = 200 - 80 = 120
      {"opacity 128, alpha 255: weight 127", 255, 128, RGB(120, 174, 44)},
      // alpha 100: 200 + ((100 x -160) >> 8) = 200 - 63 (arithmetic shift of -62.5) = 137
      {"alpha 100 at opacity 255", 100, 255, RGB(137, 158, 35)},
      {"alpha 0 at opacity 255", 0, 255, RGB(200, 100, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Blending changes the surface, so each case starts again from the same base colour.
    mem->FillSolidRect(area, RGB(200, 100, 0));
    auto px = Solid(2, 2, 40, 250, 90, c.a);
    Point at{12, 7};
    ASSERT_TRUE(mem.AlphaBlendBits(px.data(), 2, 2, &at, static_cast<std::uint8_t>(c.opacity)));
    // The 2 x 2 block at (12, 7) ends at (13, 8), so this is its last pixel and (14, 8) is the
    // first one beyond it.
    EXPECT_EQ(mem.GetPixelAt(Point{13, 8}), c.want);
    EXPECT_EQ(mem.GetPixelAt(Point{14, 8}), RGB(200, 100, 0));
  }

  // Partly outside the area: only the overlap changes; wholly outside: nothing, and true.
  mem->FillSolidRect(area, RGB(0, 0, 0));
  auto px = Solid(4, 4, 255, 255, 255, 255);
  // The 4 x 4 block covers (8, 3) to (11, 6), of which only the four pixels from (10, 5) to (11,
  // 6) lie in the area.
  Point corner{8, 3};
  ASSERT_TRUE(mem.AlphaBlendBits(px.data(), 4, 4, &corner, 255));
  EXPECT_EQ(mem.GetPixelAt(Point{10, 5}), RGB(255, 255, 255));
  EXPECT_EQ(mem.GetPixelAt(Point{11, 6}), RGB(255, 255, 255));
  EXPECT_EQ(mem.GetPixelAt(Point{12, 6}), RGB(0, 0, 0));
  Point away{100, 100};
  EXPECT_TRUE(mem.AlphaBlendBits(px.data(), 4, 4, &away, 255));
  // A null pointer is refused even where nothing would have been drawn.
  EXPECT_FALSE(mem.AlphaBlendBits(nullptr, 4, 4, &away, 255));

  // The copy reads back what was blended, rows top-down, R-G-B; pixels outside stay.
  std::vector<std::uint8_t> rgb(4 * 4 * 3, 7);
  ASSERT_TRUE(mem.CopyBitsToRGB(rgb.data(), 4, 4, &corner));
  EXPECT_EQ(rgb[0], 7);                          // (8, 3) is outside the area
  EXPECT_EQ(rgb[(2 * 4 + 2) * 3], 255);          // (10, 5)
  EXPECT_EQ(rgb[(3 * 4 + 3) * 3 + 1], 255);      // (11, 6)
}

TEST(DIBSMemDC, CopiesBackOnlyWhenAskedAndDegradesToTheTarget) {
  Target t;
  {
    // The inner braces matter: the surface copies itself to the target when it is destroyed, so
    // the result can be read only after the scope ends.
    Rect area{0, 0, 20, 10};
    CDIBSMemDC mem(&t.dc, &area, nullptr, true, true, false, false);
    mem->FillSolidRect(Rect{2, 2, 4, 4}, RGB(255, 0, 0));
    EXPECT_EQ(t.At(2, 2), RGB(0, 0, 0));  // not yet: drawing stays off screen
  }
  EXPECT_EQ(t.At(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(t.At(10, 5), RGB(10, 20, 30));  // the background fill came back too
  EXPECT_EQ(t.At(25, 5), RGB(0, 0, 0));     // outside the area
  {
    Rect area{0, 0, 20, 10};
    // The fourth argument is now false, so the green square is thrown away and the red one from
    // the block before is still there.
    CDIBSMemDC mem(&t.dc, &area, nullptr, false, true, false, false);
    mem->FillSolidRect(Rect{2, 2, 4, 4}, RGB(0, 255, 0));
  }
  EXPECT_EQ(t.At(2, 2), RGB(255, 0, 0));
  {
    // An empty clip box: no surface, drawing goes straight to the target.
    t.dc.IntersectClipRect(Rect{5, 5, 5, 5});
    // Without a rectangle the area comes from the context's clip box, which is empty here. The
    // narrowed clip stays on the target, so this case comes last.
    CDIBSMemDC mem(&t.dc, nullptr, nullptr, true, true, false, false);
    EXPECT_FALSE(mem.IsValid());
    EXPECT_EQ(&mem.DC(), &t.dc);
    auto px = Solid(1, 1, 1, 2, 3, 255);
    Point at{0, 0};
    EXPECT_TRUE(mem.AlphaBlendBits(px.data(), 1, 1, &at, 255));  // true: the area is empty
  }
}

TEST(KTMemDC, FillsWithBackgroundAndCopiesBack) {
  Target t;
  {
    Rect area{5, 5, 15, 15};
    CKTMemDC mem(&t.dc, &area);
    ASSERT_TRUE(mem.IsOffScreen());
    mem->FillSolidRect(Rect{6, 6, 8, 8}, RGB(0, 0, 255));
    // While the surface lives the target is still black. The fill and the square arrive together
    // when it is destroyed.
    EXPECT_EQ(t.At(6, 6), RGB(0, 0, 0));
  }
  EXPECT_EQ(t.At(6, 6), RGB(0, 0, 255));
  EXPECT_EQ(t.At(12, 12), RGB(10, 20, 30));
  EXPECT_EQ(t.At(4, 4), RGB(0, 0, 0));
}

TEST(ISImageExDrawing, DrawsAndBlendsThroughTheSurface) {
  Target t;
  CISImageEx rgba;
  ASSERT_EQ(rgba.Allocate(2, 1, 32), ISIMAGE_OK);
  // An opaque red pixel followed by a blue one with alpha 0, which must leave no trace.
  const std::uint8_t px[8] = {255, 0, 0, 255, 0, 0, 255, 0};
  std::copy(px, px + 8, rgba.GetBits());
  {
    Rect area{0, 0, 10, 10};
    CDIBSMemDC mem(&t.dc, &area, nullptr, true, true, false, false);
    Point at{3, 3};
    EXPECT_EQ(rgba.AlphaBlendTo(&mem, &at, 255), ISIMAGE_OK);
    EXPECT_EQ(mem.GetPixelAt(Point{3, 3}), RGB(255, 0, 0));
    EXPECT_EQ(mem.GetPixelAt(Point{4, 3}), RGB(10, 20, 30));  // alpha 0
    CISImageEx rgb;
    ASSERT_EQ(rgba.ConvertToRGB(rgb), ISIMAGE_OK);
    EXPECT_EQ(rgb.AlphaBlendTo(&mem, &at, 255), ISIMAGE_EMPTY);  // 32-bit pictures only
  }
  CISImageEx rgb;
  ASSERT_EQ(rgb.Allocate(2, 2, 24), ISIMAGE_OK);
  std::fill(rgb.GetBits(), rgb.GetBits() + 12, 200);
  Point at{20, 20};
  // Here the picture goes straight to the target with no surface between, so it can be read back
  // at once. It covers (20, 20) to (21, 21).
  EXPECT_EQ(rgb.Draw(&t.dc, &at), ISIMAGE_OK);
  EXPECT_EQ(t.At(21, 21), RGB(200, 200, 200));
  EXPECT_EQ(t.At(22, 22), RGB(0, 0, 0));
  CISImageEx empty;
  EXPECT_EQ(empty.Draw(&t.dc, &at), ISIMAGE_EMPTY);
}

}  // namespace
