// Drawing: edges, shapes, clipping, origins and pictures against expected pixels.

#include "platform/image/bitmap.h"
#include "tests/platform/ui/ui_test_util.h"

namespace {

using lvx::image::Bitmap;
using lvx::image::MakeArgb;
// The colour of a new DC's pixels; the tests compare with it to show that a pixel was not painted.
constexpr COLORREF kWhite = RGB(255, 255, 255);

class DCTest : public ::testing::Test {
 protected:
  void SetUp() override { uitest::App(); }
};

// One edge style with its expected colours. The outer pair is for the ring on the rectangle's
// border, the inner pair for the ring one pixel further in; TL is the top and left sides, BR the
// bottom and right ones.
struct EdgeCase {
  const char* name;
  unsigned edge;
  COLORREF outerTL, outerBR, innerTL, innerBR;
};

TEST_F(DCTest, EdgesPaintTheirRingsInTheSchemeColours) {
  const COLORREF light = ui::GetSysColor(COLOR_3DLIGHT), hi = ui::GetSysColor(COLOR_3DHILIGHT),
                 sh = ui::GetSysColor(COLOR_3DSHADOW), dk = ui::GetSysColor(COLOR_3DDKSHADOW);
  const EdgeCase cases[] = {
      {"raised", EDGE_RAISED, light, dk, hi, sh},
      {"sunken", EDGE_SUNKEN, sh, hi, dk, light},
      {"etched", EDGE_ETCHED, sh, hi, hi, sh},
      {"bump", EDGE_BUMP, light, dk, dk, light},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::DC dc(12, 10);
    // Leaves column 0 and column 11 of the DC free, so that painting outside the rectangle would
    // be seen.
    ui::Rect r{1, 0, 11, 10};
    ASSERT_TRUE(dc.DrawEdge(r, c.edge, BF_RECT | BF_ADJUST));
    // BF_ADJUST hands back the space inside both rings, each one pixel wide: left 1 becomes 3 and
    // right 11 becomes 9.
    EXPECT_EQ(r, (ui::Rect{3, 2, 9, 8}));
    // Outer ring: top row and left column (less the far corners) in one colour, bottom and right
    // in the other; the bottom-left and top-right corners belong to the bottom and right sides.
    EXPECT_EQ(dc.GetPixel({1, 0}), c.outerTL);
    EXPECT_EQ(dc.GetPixel({9, 0}), c.outerTL);
    // Right is exclusive, so 10 is the last column: the top side ends at 9 and this corner has the
    // right side's colour.
    EXPECT_EQ(dc.GetPixel({10, 0}), c.outerBR);
    EXPECT_EQ(dc.GetPixel({1, 8}), c.outerTL);
    EXPECT_EQ(dc.GetPixel({1, 9}), c.outerBR);
    EXPECT_EQ(dc.GetPixel({10, 9}), c.outerBR);
    // Inner ring.
    EXPECT_EQ(dc.GetPixel({2, 1}), c.innerTL);
    // The inner ring covers columns 2 to 9 and rows 1 to 8, so this is the last left-side pixel
    // above its bottom corner.
    EXPECT_EQ(dc.GetPixel({2, 7}), c.innerTL);
    EXPECT_EQ(dc.GetPixel({9, 1}), c.innerBR);
    EXPECT_EQ(dc.GetPixel({5, 8}), c.innerBR);
    // Untouched inside and outside.
    EXPECT_EQ(dc.GetPixel({5, 5}), kWhite);
    EXPECT_EQ(dc.GetPixel({0, 5}), kWhite);
    EXPECT_EQ(dc.GetPixel({11, 5}), kWhite);
  }
}

TEST_F(DCTest, EdgeSidesMiddleFlatAndMono) {
  ui::DC dc(10, 10);
  ui::Rect r{0, 0, 10, 10};
  // With only the top side asked for, both rings shrink to rows 0 and 1, and the face colour fills
  // everything else.
  dc.DrawEdge(r, EDGE_SUNKEN, BF_TOP | BF_MIDDLE);
  EXPECT_EQ(dc.GetPixel({5, 0}), ui::GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(dc.GetPixel({5, 1}), ui::GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(dc.GetPixel({0, 5}), ui::GetSysColor(COLOR_3DFACE));  // no left side: middle reaches the edge
  EXPECT_EQ(dc.GetPixel({9, 9}), ui::GetSysColor(COLOR_3DFACE));
  ui::DC flat(6, 6);
  ui::Rect f{0, 0, 6, 6};
  flat.DrawEdge(f, EDGE_RAISED, BF_RECT | BF_FLAT);
  // A flat edge has the shadow colour all round its outer ring and the face colour in its inner
  // one, whatever the raised style would give.
  EXPECT_EQ(flat.GetPixel({0, 0}), ui::GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(flat.GetPixel({5, 5}), ui::GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(flat.GetPixel({1, 1}), ui::GetSysColor(COLOR_3DFACE));
  ui::DC mono(6, 6);
  ui::Rect m{0, 0, 6, 6};
  mono.DrawEdge(m, EDGE_SUNKEN, BF_RECT | BF_MONO);
  EXPECT_EQ(mono.GetPixel({0, 3}), ui::GetSysColor(COLOR_WINDOWFRAME));
}

TEST_F(DCTest, ThreeDRectAndRectangleAndLines) {
  ui::DC dc(10, 10);
  dc.Draw3dRect(ui::Rect{0, 0, 10, 10}, RGB(255, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel({0, 0}), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel({8, 0}), RGB(255, 0, 0));
  // As with the edges, the top-right and bottom-left corners take the second colour.
  EXPECT_EQ(dc.GetPixel({9, 0}), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel({0, 9}), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel({1, 1}), kWhite);

  ui::DC box(10, 10);
  box.SetPen(ui::PenStyle::Solid, 1, RGB(0, 0, 0));
  box.SetBrush(RGB(0, 255, 0));
  box.Rectangle(ui::Rect{2, 2, 8, 8});
  EXPECT_EQ(box.GetPixel({2, 2}), RGB(0, 0, 0));
  EXPECT_EQ(box.GetPixel({7, 7}), RGB(0, 0, 0));  // right and bottom edges are exclusive
  EXPECT_EQ(box.GetPixel({8, 8}), kWhite);
  EXPECT_EQ(box.GetPixel({5, 5}), RGB(0, 255, 0));

  ui::DC line(10, 3);
  line.SetPen(ui::PenStyle::Solid, 1, RGB(0, 0, 0));
  line.MoveTo({1, 1});
  line.LineTo({6, 1});
  EXPECT_EQ(line.GetPixel({1, 1}), RGB(0, 0, 0));
  EXPECT_EQ(line.GetPixel({5, 1}), RGB(0, 0, 0));
  EXPECT_EQ(line.GetPixel({6, 1}), kWhite);  // the end point is not drawn
  // The position moves to the end point although that pixel stays unpainted, so a following line
  // would start there without a gap.
  EXPECT_EQ(line.GetCurrentPosition(), (ui::Point{6, 1}));
  // Column 10 is outside a DC 10 pixels wide, which reads as CLR_INVALID and not as white.
  EXPECT_EQ(line.GetPixel({10, 1}), CLR_INVALID);
}

TEST_F(DCTest, GradientRunsFromOneColourToTheOther) {
  ui::DC dc(4, 100);
  // The last argument makes the colour change from top to bottom. Red grows by 200 over 100 rows,
  // about 2 a row, so row 50 is near 100 and row 99 near 198; the tolerances leave room for
  // rounding.
  dc.GradientFill(ui::Rect{0, 0, 4, 100}, RGB(0, 0, 0), RGB(200, 100, 0), true);
  COLORREF top = dc.GetPixel({1, 0}), mid = dc.GetPixel({1, 50}), bottom = dc.GetPixel({1, 99});
  EXPECT_LE(GetRValue(top), 3);
  EXPECT_NEAR(GetRValue(mid), 100, 4);
  EXPECT_NEAR(GetGValue(mid), 50, 4);
  EXPECT_GE(GetRValue(bottom), 196);
}

TEST_F(DCTest, ClippingAndTheClipBox) {
  ui::DC dc(20, 20);
  ui::Rect box;
  // Without a clip the box is the whole surface.
  EXPECT_EQ(dc.GetClipBox(box), SIMPLEREGION);
  EXPECT_EQ(box, (ui::Rect{0, 0, 20, 20}));
  dc.IntersectClipRect(ui::Rect{5, 5, 15, 15});
  dc.FillSolidRect(ui::Rect{0, 0, 20, 20}, RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel({4, 4}), kWhite);
  EXPECT_EQ(dc.GetPixel({5, 5}), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel({15, 15}), kWhite);
  EXPECT_EQ(dc.GetClipBox(box), SIMPLEREGION);
  EXPECT_EQ(box, (ui::Rect{5, 5, 15, 15}));
  // Shares just the pixel {5, 5} with the clip; the next rectangle ends right before it.
  EXPECT_TRUE(dc.RectVisible(ui::Rect{0, 0, 6, 6}));
  EXPECT_FALSE(dc.RectVisible(ui::Rect{0, 0, 5, 5}));

  ui::Region two;
  two.AddRect(ui::Rect{0, 0, 2, 2});
  two.AddRect(ui::Rect{10, 10, 12, 12});
  // Selecting a region replaces the earlier clip and does not intersect with it: the first
  // rectangle lies wholly outside 5 to 15, yet it counts in the box below.
  EXPECT_EQ(dc.SelectClipRgn(&two), COMPLEXREGION);
  dc.GetClipBox(box);
  // The box is the bounding rectangle of both parts, so a point such as {5, 5} can be inside it
  // and still be clipped away.
  EXPECT_EQ(box, (ui::Rect{0, 0, 12, 12}));
  EXPECT_FALSE(dc.PtVisible({5, 5}));
  EXPECT_EQ(dc.SelectClipRgn(nullptr), SIMPLEREGION);

  // Save and restore bring back the clip; the window origin moves logical coordinates.
  int saved = dc.SaveDC();
  dc.IntersectClipRect(ui::Rect{0, 0, 1, 1});
  dc.RestoreDC(saved);
  // Under the 1 by 1 clip this point would be hidden, so the restore has brought back the full
  // surface.
  EXPECT_TRUE(dc.PtVisible({19, 19}));
  dc.SetWindowOrg({10, 10});
  // With the origin at {10, 10}, logical {10, 10} is pixel {0, 0}. The origin is set back before
  // reading, because reading uses logical coordinates too.
  dc.FillSolidRect(ui::Rect{10, 10, 11, 11}, RGB(0, 0, 255));
  dc.SetWindowOrg({0, 0});
  EXPECT_EQ(dc.GetPixel({0, 0}), RGB(0, 0, 255));
}

TEST_F(DCTest, BlitsWithTransparencyColourAlphaAndStretch) {
  const std::uint32_t red = MakeArgb(255, 255, 0, 0), green = MakeArgb(255, 0, 255, 0),
                      magenta = MakeArgb(255, 255, 0, 255);
  Bitmap src(4, 1);
  src.SetPixel(0, 0, red);
  src.SetPixel(1, 0, magenta);
  src.SetPixel(2, 0, green);
  src.SetPixel(3, 0, magenta);
  Bitmap dst(4, 1, MakeArgb(255, 0, 0, 255));
  {
    ui::DC dc(dst);  // draws straight into the bitmap's memory
    ui::BlitOptions o;
    // The two magenta pixels are skipped, so the blue of the target shows through at 1 and 3.
    o.transparentColor = RGB(255, 0, 255);
    ASSERT_TRUE(dc.DrawBitmap(ui::Point{0, 0}, src, o));
  }
  EXPECT_EQ(dst.Pixel(0, 0), red);
  EXPECT_EQ(dst.Pixel(1, 0), MakeArgb(255, 0, 0, 255));
  EXPECT_EQ(dst.Pixel(2, 0), green);
  EXPECT_EQ(dst.Pixel(3, 0), MakeArgb(255, 0, 0, 255));

  // Per-pixel alpha, constant opacity, and both together.
  struct AlphaCase {
    std::uint32_t pixel;
    std::uint8_t opacity;
    bool usePixelAlpha;
    int expectGreen;  // red over white: the green channel shows how much white is left
  };
  // Pixel alpha and opacity multiply. Alpha 128 alone covers about half, leaving 255 * (1 - 0.502)
  // = 127 of green; with opacity 128 as well the cover is about 0.252, leaving 191. Alpha 0 paints
  // solid red when pixel alpha is off and nothing when it is on.
  const AlphaCase cases[] = {
      {MakeArgb(128, 255, 0, 0), 255, true, 127}, {MakeArgb(255, 255, 0, 0), 128, true, 127},
      {MakeArgb(128, 255, 0, 0), 128, true, 191}, {MakeArgb(0, 255, 0, 0), 255, false, 0},
      {MakeArgb(0, 255, 0, 0), 255, true, 255},
  };
  for (const AlphaCase& c : cases) {
    Bitmap one(1, 1, c.pixel);
    // Larger than the picture, so that the pixel at {1, 1} shows whether the blit keeps to the
    // picture's size.
    ui::DC dc(2, 2);
    ui::BlitOptions o;
    o.opacity = c.opacity;
    o.usePixelAlpha = c.usePixelAlpha;
    dc.DrawBitmap(ui::Point{0, 0}, one, o);
    EXPECT_NEAR(GetGValue(dc.GetPixel({0, 0})), c.expectGreen, 2) << c.pixel << " " << int(c.opacity);
    // Red and white both have full red, so any mix of them keeps 255. A source taken as
    // premultiplied would miss this or the green value.
    EXPECT_EQ(GetRValue(dc.GetPixel({0, 0})), 255);
    EXPECT_EQ(dc.GetPixel({1, 1}), kWhite);
  }

  // Nearest-pixel stretch of a DC onto another, and a plain copy.
  ui::DC from(2, 1);
  from.SetPixel({0, 0}, RGB(10, 20, 30));
  from.SetPixel({1, 0}, RGB(40, 50, 60));
  ui::DC to(4, 2);
  ASSERT_TRUE(to.StretchBlt(ui::Rect{0, 0, 4, 2}, from, ui::Rect{0, 0, 2, 1}));
  // Each source pixel becomes a 2 by 2 block: columns 0 and 1 come from the first, 2 and 3 from
  // the second. The checks sit on both sides of the seam, where a smoothing stretch would mix the
  // colours.
  EXPECT_EQ(to.GetPixel({1, 1}), RGB(10, 20, 30));
  EXPECT_EQ(to.GetPixel({2, 0}), RGB(40, 50, 60));
  ui::DC copy(3, 3);
  // Copies one pixel from {1, 0} of the source to {1, 1}.
  ASSERT_TRUE(copy.BitBlt(1, 1, 1, 1, from, 1, 0));
  EXPECT_EQ(copy.GetPixel({1, 1}), RGB(40, 50, 60));
  EXPECT_EQ(copy.GetPixel({0, 0}), kWhite);
  // The first source pixel has the transparent colour and leaves white behind; only the second is
  // copied.
  ASSERT_TRUE(copy.TransparentBlt(ui::Rect{0, 0, 2, 1}, from, ui::Rect{0, 0, 2, 1}, RGB(10, 20, 30)));
  EXPECT_EQ(copy.GetPixel({0, 0}), kWhite);
  EXPECT_EQ(copy.GetPixel({1, 0}), RGB(40, 50, 60));
}

TEST_F(DCTest, PartlyOutsideBlitsKeepTheirScale) {
  Bitmap src(4, 4, MakeArgb(255, 0, 0, 0));
  src.SetPixel(3, 3, MakeArgb(255, 255, 0, 0));
  ui::DC dc(8, 8);
  // The source rectangle reaches past the picture; what exists is drawn at the asked scale.
  dc.DrawBitmap(ui::Rect{0, 0, 8, 8}, src, ui::Rect{0, 0, 8, 8});
  EXPECT_EQ(dc.GetPixel({0, 0}), RGB(0, 0, 0));
  // Source and target are both 8 by 8, so the scale stays 1 to 1 and the red corner lands at {3,
  // 3}. Cutting the source to the picture's 4 by 4 without cutting the target would double the
  // scale, move the red to {6, 6} and paint over {4, 4}.
  EXPECT_EQ(dc.GetPixel({3, 3}), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel({4, 4}), kWhite);
}

TEST_F(DCTest, PixelAlphaAndExternalMemory) {
  std::vector<std::uint32_t> mem(6, 0x00000000u);
  // The view is 3 pixels wide and 2 high with 12 bytes a row, that is 3 pixels of 4 bytes. The
  // vector must outlive the DC, which paints into its memory.
  ui::DC dc(ui::PixelView{mem.data(), 3, 2, 12});
  // The DC leaves the caller's pixels as they are and does not fill them with white first.
  EXPECT_EQ(dc.GetPixelAlpha({1, 1}), 0);
  dc.FillSolidRect(ui::Rect{1, 1, 2, 2}, RGB(1, 2, 3));
  // Pixel {1, 1} is at index 1 * 3 + 1 = 4. Memory holds alpha, red, green, blue from the highest
  // byte down, while a COLORREF has red lowest, so the fill must swap the channels and set full
  // alpha.
  EXPECT_EQ(mem[4], 0xFF010203u);
  EXPECT_EQ(dc.GetPixelAlpha({1, 1}), 255);
  // Column 3 is outside; -1 cannot be mistaken for a real alpha of 0 to 255.
  EXPECT_EQ(dc.GetPixelAlpha({3, 0}), -1);
}

}  // namespace
