// Text fitting: the stepping rules, the back step, the edges kept by the anchor, and that the
// search ends for any text.

#include <gtest/gtest.h>

#include "classlib/foundation/fonts/KTFontFit.h"

namespace {

using lvx::base::Point;
using lvx::base::Rect;
using lvx::base::Size;

// A font whose characters are |height| wide and whose lines are |height| high.
KTFontFit::Measure Linear(const std::string& text, int* calls = nullptr) {
  auto lines = KTFontFit::SplitLines(text);
  std::size_t widest = 0;
  for (const auto& l : lines) widest = std::max(widest, l.size());
  return [widest, calls](int h) {
    if (calls) ++*calls;
    int a = h < 0 ? -h : h;
    return Size{a * static_cast<int>(widest), a};
  };
}

TEST(KTFontFit, SplitsLinesAtLineFeedsAndDropsCarriageReturns) {
  EXPECT_EQ(KTFontFit::SplitLines("ab\r\ncde"), (std::vector<std::string>{"ab", "cde"}));
  EXPECT_EQ(KTFontFit::SplitLines("x\n"), (std::vector<std::string>{"x", ""}));
  EXPECT_EQ(KTFontFit::SplitLines(""), (std::vector<std::string>{""}));
  EXPECT_EQ(KTFontFit::SplitLines("a\r\r\n"), (std::vector<std::string>{"a\r", ""}));
}

TEST(KTFontFit, WidthStepsGrowShrinkAndBackStep) {
  struct Case {
    const char* what;
    int width;
    bool allowEqual;
    int want;
  } cases[] = {
      {"grows until wider", 100, false, -24},     // -24: 96 + 6 > 100
      {"shrinks until narrower", 50, false, -10},  // -11 gives exactly 50, not enough
      {"shrinks to equal", 50, true, -11},
      {"steps back when the first step overshoots", 65, false, -16},  // -17: 74, d0 1 < 9
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rect r{10, 20, 10 + c.width, 60};
    int h = KTFontFit::FitToWidth(-16, r, "abcd", Point{10, 20}, c.allowEqual, Linear("abcd"));
    EXPECT_EQ(h, c.want);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 10 + 4 * -c.want + 6);
    EXPECT_EQ(r.bottom, 20 + -c.want + 6);
  }
}

TEST(KTFontFit, HeightStepsCountLines) {
  // Two lines of height |h|: the loop compares (|h| + 6) x 2 with the height.
  Rect r{0, 0, 10, 60};
  int h = KTFontFit::FitToHeight(-16, r, "a\r\nb", Point{0, 0}, false, Linear("a\nb"));
  EXPECT_EQ(h, -25);  // 62 > 60 at -25, d0 = 28 is not below 2
  EXPECT_EQ(r.bottom, 25 * 2 + 6);
}

TEST(KTFontFit, AnchorKeepsTheOppositeEdges) {
  Rect r{100, 200, 200, 240};
  int h = KTFontFit::FitToWidth(-16, r, "abcd", Point{0, 0}, false, Linear("abcd"));
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 240);
  EXPECT_EQ(r.left, 200 - 4 * -h - 6);
  EXPECT_EQ(r.top, 240 - -h - 6);
}

TEST(KTFontFit, EveryTextEnds) {
  Rect r{0, 0, 40, 40};
  EXPECT_EQ(KTFontFit::FitToWidth(-16, r, "", Point{}, false, Linear("")), -1);
  EXPECT_EQ(r, (Rect{0, 0, 5, 5}));
  EXPECT_EQ(KTFontFit::FitToHeight(-16, r, "", Point{}, false, Linear("")), -1);

  // Empty lines only: nothing to fit, the height stays.
  int calls = 0;
  r = Rect{0, 0, 40, 40};
  EXPECT_EQ(KTFontFit::FitToWidth(-16, r, "\n\r\n", Point{}, false, Linear("\n\r\n", &calls)), -16);
  EXPECT_LE(calls, 2);

  // A text that measures nothing at any height: the search stops at the bound.
  auto zero = [](int) { return Size{0, 0}; };
  r = Rect{0, 0, 40, 40};
  EXPECT_EQ(KTFontFit::FitToWidth(-16, r, "\xE2\x80\x8B", Point{}, false, zero), KTFontFit::kMinHeight);

  // A huge text shrinks past 0: the width fit tries 0, the height fit stops at -1.
  std::string huge(200000, 'x');
  huge += "\nx";
  r = Rect{0, 0, 10, 10};
  calls = 0;
  EXPECT_EQ(KTFontFit::FitToWidth(-16, r, huge, Point{}, false, Linear(huge, &calls)), 0);
  EXPECT_LT(calls, 40);
  r = Rect{0, 0, 10, 10};
  EXPECT_EQ(KTFontFit::FitToHeight(-16, r, huge, Point{}, false, Linear(huge)), -1);
  r = Rect{0, 0, 10, 10};
  EXPECT_EQ(KTFontFit::FitToWidth(-2, r, huge, Point{}, false, [](int) { return Size{1000, 1}; }), -1);
}

}  // namespace
