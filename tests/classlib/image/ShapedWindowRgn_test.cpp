// Window shapes from pictures: the covered pixels are exactly those not of the transparent
// colour, at the picture's size or at a requested one.

#include <gtest/gtest.h>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "classlib/foundation/drawing/ShapedWindowRgn.h"

namespace {

using lvx::base::Point;
using lvx::base::Rect;

// A 24-bit picture from a predicate on its pixels: true pixels are red (or the given colour),
// the rest magenta, the transparent colour of these tests.
template <typename F>
void Paint(CISImageEx& image, int w, int h, F opaque, COLORREF solid = RGB(255, 0, 0)) {
  ASSERT_EQ(image.Allocate(w, h, 24), ISIMAGE_OK);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = image.GetBits() + (y * w + x) * 3;
      COLORREF c = opaque(x, y) ? solid : RGB(255, 0, 255);
      p[0] = static_cast<std::uint8_t>(GetRValue(c));
      p[1] = static_cast<std::uint8_t>(GetGValue(c));
      p[2] = static_cast<std::uint8_t>(GetBValue(c));
    }
}

// Checks that the shape covers exactly the pixels the predicate names, each once.
template <typename F>
void ExpectCovers(const CShapeRegion& shape, int w, int h, F opaque) {
  std::vector<int> hits(static_cast<std::size_t>(w) * h, 0);
  for (const Rect& r : shape.rects) {
    ASSERT_FALSE(r.IsRectEmpty());
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        ASSERT_TRUE(x >= 0 && y >= 0 && x < w && y < h);
        hits[y * w + x]++;
      }
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(hits[y * w + x], opaque(x, y) ? 1 : 0) << x << "," << y;
}

constexpr COLORREF kMagenta = RGB(255, 0, 255);

TEST(ShapedWindowRgn, ShapesFollowThePixels) {
  struct Case {
    const char* what;
    bool (*opaque)(int, int);
    std::size_t maxRects;
  } cases[] = {
      {"no transparent pixel", [](int, int) { return true; }, 1},
      {"every pixel transparent", [](int, int) { return false; }, 0},
      {"a disc", [](int x, int y) { return (x - 20) * (x - 20) + (y - 15) * (y - 15) < 150; }, 40},
      {"a chequer of more than 2000 runs", [](int x, int y) { return (x + y) % 2 == 0; }, 100 * 60 / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CISImageEx image;
    Paint(image, 100, 60, c.opaque);
    CShapedWindowRgn rgn;
    ASSERT_TRUE(rgn.CreateFromImage(&image, nullptr, kMagenta));
    ASSERT_NE(rgn.GetRegion(), nullptr);
    ExpectCovers(*rgn.GetRegion(), 100, 60, c.opaque);
    EXPECT_LE(rgn.GetRegion()->rects.size(), c.maxRects);
    // The window layer's region covers the same pixels.
    ui::Region region = rgn.GetRegion()->ToRegion();
    for (int y = 0; y < 60; y += 3)
      for (int x = 0; x < 100; x += 3) ASSERT_EQ(region.Contains(Point{x, y}), c.opaque(x, y)) << x << "," << y;
  }
}

TEST(ShapedWindowRgn, OneChannelDifferenceIsOpaque) {
  CISImageEx image;
  Paint(image, 3, 1, [](int x, int) { return x == 1; }, RGB(255, 0, 254));
  CShapedWindowRgn rgn;
  ASSERT_TRUE(rgn.CreateFromImage(&image, nullptr, kMagenta));
  ASSERT_EQ(rgn.GetRegion()->rects.size(), 1u);
  EXPECT_EQ(rgn.GetRegion()->rects[0], (Rect{1, 0, 2, 1}));
  EXPECT_TRUE(rgn.GetRegion()->Contains(Point{1, 0}));
  EXPECT_FALSE(rgn.GetRegion()->Contains(Point{0, 0}));
}

TEST(ShapedWindowRgn, SizeAndDepthAreAppliedToThePicture) {
  // An 8-bit picture is made 24-bit; a requested size of twice the picture doubles the shape.
  CISImageEx rgb, eight;
  Paint(rgb, 10, 6, [](int x, int y) { return x < 5 && y < 3; });
  ASSERT_EQ(rgb.ConvertTo8Bit(eight, nullptr, 0), ISIMAGE_OK);
  lvx::base::Size twice{20, 12};
  CShapedWindowRgn rgn;
  ASSERT_TRUE(rgn.CreateFromImage(&eight, &twice, kMagenta));
  EXPECT_EQ(eight.GetBitsPerPixel(), 24);
  EXPECT_EQ(eight.GetWidth(), 20);
  ExpectCovers(*rgn.GetRegion(), 20, 12, [](int x, int y) { return x < 10 && y < 6; });
  EXPECT_EQ(rgn.GetRegion()->bounds, (Rect{0, 0, 10, 6}));

  CShapeRegion taken = rgn.DetachRegion();
  EXPECT_EQ(taken.rects.size(), 1u);
  EXPECT_EQ(rgn.GetRegion(), nullptr);

  CISImageEx empty;
  EXPECT_FALSE(rgn.CreateFromImage(&empty, nullptr, kMagenta));
  EXPECT_EQ(rgn.GetRegion(), nullptr);
}

}  // namespace
