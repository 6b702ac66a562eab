// Rectangle arithmetic at the limits of int: positions and sizes from scripts and files reach
// it as any int, and every result must be a rectangle within int (the sanitizer build stops
// on an overflow).
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/base/types.h"

namespace {

using lvx::base::MakeRectWH;
using lvx::base::Point;
using lvx::base::Rect;

// Each row applies one change. Moves limit the distance, so the size survives: a width of 100
// pushed past the right limit ends at INT_MAX - 100 to INT_MAX. Inflating and deflating limit each
// edge by itself, so the size may change and the rectangle may turn inside out: a top of 0 less
// INT_MIN stops at INT_MAX, while the bottom becomes INT_MIN + 10.
TEST(RectArithmetic, StopsAtTheLimitsOfInt) {
  const struct Case {
    const char* what;
    Rect start;
    std::function<void(Rect&)> change;
    Rect expected;
  } cases[] = {
      {"ordinary move", {10, 20, 110, 70}, [](Rect& r) { r.OffsetRect(5, -5); }, {15, 15, 115, 65}},
      {"move right past the limit keeps the size",
       {10, 20, 110, 70},
       [](Rect& r) { r.OffsetRect(INT_MAX, 0); },
       {INT_MAX - 100, 20, INT_MAX, 70}},
      {"move up past the limit keeps the size",
       {10, -20, 110, 30},
       [](Rect& r) { r.OffsetRect(0, INT_MIN); },
       {10, INT_MIN, 110, INT_MIN + 50}},
      {"move to the far corner",
       {10, 20, 110, 70},
       [](Rect& r) { r.MoveToXY(INT_MAX, INT_MIN); },
       {INT_MAX - 100, INT_MIN, INT_MAX, INT_MIN + 50}},
      {"move back from the far corner",
       {INT_MAX - 100, INT_MIN, INT_MAX, INT_MIN + 50},
       [](Rect& r) { r.MoveToXY(INT_MIN, INT_MAX); },
       {INT_MIN, INT_MAX - 50, INT_MIN + 100, INT_MAX}},
      {"inflate after an extreme move",
       {INT_MAX - 100, INT_MIN, INT_MAX, INT_MIN + 50},
       [](Rect& r) { r.InflateRect(3, 3); },
       {INT_MAX - 103, INT_MIN, INT_MAX, INT_MIN + 53}},
      {"inflate by the limit",
       {0, 0, 10, 10},
       [](Rect& r) { r.InflateRect(INT_MAX, INT_MIN); },
       {-INT_MAX, INT_MAX, INT_MAX, INT_MIN + 10}},
      {"deflate by the limit",
       {0, 0, 10, 10},
       [](Rect& r) { r.DeflateRect(INT_MIN, 1); },
       {INT_MIN, 1, INT_MAX, 9}},
      {"an inverted rectangle moves whole",
       {50, 0, -50, 10},
       [](Rect& r) { r.OffsetRect(INT_MAX, 0); },
       {INT_MAX, 0, INT_MAX - 100, 10}},
  };
  for (const Case& c : cases) {
    Rect r = c.start;
    c.change(r);
    EXPECT_EQ(r, c.expected) << c.what;
  }
}

TEST(RectArithmetic, SizesAndCentresOfExtremeRectangles) {
  const Rect whole{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  // The true width is 2^32 - 1, which does not fit an int, so it stops at INT_MAX.
  EXPECT_EQ(whole.Width(), INT_MAX);
  EXPECT_EQ(whole.Height(), INT_MAX);
  // The edges add up to -1, and half of that rounds towards zero.
  EXPECT_EQ(whole.CenterPoint(), (Point{0, 0}));
  EXPECT_EQ((Rect{INT_MAX, INT_MAX, INT_MIN, INT_MIN}).Width(), INT_MIN);
  // Adding these two edges as int would overflow. The exact centre is INT_MAX - 0.5, which rounds
  // down to INT_MAX - 1.
  EXPECT_EQ((Rect{INT_MAX - 1, 0, INT_MAX, 0}).CenterPoint(), (Point{INT_MAX - 1, 0}));

  EXPECT_EQ(MakeRectWH(10, 20, 30, 40), (Rect{10, 20, 40, 60}));
  // Unlike a move, this keeps the left and top edges and gives up size: the right edge stops at
  // INT_MAX and the bottom edge at INT_MIN.
  EXPECT_EQ(MakeRectWH(INT_MAX - 5, INT_MIN, INT_MAX, INT_MIN),
            (Rect{INT_MAX - 5, INT_MIN, INT_MAX, INT_MIN}));
  // With the left edge held at 100, only INT_MAX - 100 of the requested width is left.
  EXPECT_EQ(MakeRectWH(100, 0, INT_MAX, 0).Width(), INT_MAX - 100);

  EXPECT_EQ(lvx::base::SaturatingAdd(INT_MAX, 1), INT_MAX);
  EXPECT_EQ(lvx::base::SaturatingAdd(INT_MIN, -1), INT_MIN);
  EXPECT_EQ(lvx::base::SaturatingSub(INT_MIN, 1), INT_MIN);
  EXPECT_EQ(lvx::base::SaturatingSub(INT_MAX, INT_MIN), INT_MAX);
  EXPECT_EQ(lvx::base::SaturatingSub(-5, 7), -12);
}

}  // namespace
