// Text fitting: the stepping rules, the back step, the edges kept by the anchor, that the
// search ends for any text, and that it answers as stepping one height at a time does with a
// few dozen measurements.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>

#include "classlib/foundation/fonts/KTFontFit.h"
#include "tests/classlib/font/FontFitSteps.h"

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

// The pixel size a height stands for: negative heights are the character height, positive ones
// the cell height (a little more than the character), 0 the font's default size.
double PixelSize(int h) {
  if (h == 0) return 12;
  return h < 0 ? -static_cast<double>(h) : h * 0.8;
}

// Measures of every shape a font's can have as it grows: never smaller for a larger size, but
// with steps, plateaus and a ceiling. `widest` characters on the widest line.
using Shape = std::function<Size(int h, int widest)>;
struct NamedShape {
  const char* name;
  Shape shape;
};
const NamedShape kShapes[] = {
    {"linear",
     [](int h, int n) {
       return Size{static_cast<int>(PixelSize(h)) * n, static_cast<int>(PixelSize(h))};
     }},
    {"rounded per character",
     [](int h, int n) {
       const double a = PixelSize(h);
       return Size{static_cast<int>(std::lround(a * 0.55)) * n, static_cast<int>(std::lround(a * 1.17))};
     }},
    {"in plateaus",
     [](int h, int n) {
       const int a = static_cast<int>(PixelSize(h));
       return Size{a / 7 * 7 * n, a / 5 * 5};
     }},
    {"with a ceiling",
     [](int h, int n) {
       const int a = static_cast<int>(PixelSize(h));
       return Size{std::min(a * n, 300), std::min(a, 40)};
     }},
};

KTFontFit::Measure Measuring(const Shape& shape, const std::string& text, int* calls) {
  std::size_t widest = 0;
  for (const auto& line : KTFontFit::SplitLines(text)) widest = std::max(widest, line.size());
  return [shape, widest, calls](int h) {
    ++*calls;
    return shape(h, static_cast<int>(widest));
  };
}

TEST(KTFontFit, SearchAnswersAsSteppingOneHeightAtATime) {
  const std::string texts[] = {"a", "abcd", "a\r\nbb\nccc", "\nx\n", std::string(102400, 'A')};
  const int starts[] = {-16, -2, -1, 0, 1, 2, 30, -4095, -4096, -4097, -6000};
  const int sizes[] = {0, 1, 6, 7, 13, 50, 65, 100, 1000, 30000, 2000000000};
  int worst = 0;
  for (const NamedShape& shape : kShapes)
    for (const std::string& text : texts)
      for (int start : starts)
        for (int size : sizes)
          for (bool allowEqual : {false, true})
            for (bool byHeight : {false, true}) {
              // The anchor at the corner, or elsewhere: the far edges are kept.
              const Point anchor = size % 2 == 0 ? Point{10, 20} : Point{0, 0};
              Rect expected{10, 20, 10 + size, 20 + size}, got = expected;
              int stepCalls = 0, calls = 0;
              const int want = lvx::test::FitStepByStep(start, expected, text, anchor, allowEqual,
                                                        Measuring(shape.shape, text, &stepCalls), byHeight);
              const KTFontFit::Measure measure = Measuring(shape.shape, text, &calls);
              const int h = byHeight ? KTFontFit::FitToHeight(start, got, text, anchor, allowEqual, measure)
                                     : KTFontFit::FitToWidth(start, got, text, anchor, allowEqual, measure);
              std::ostringstream what;
              what << shape.name << ", text of " << text.size() << ", start " << start << ", size " << size
                   << (allowEqual ? ", equal allowed" : "") << (byHeight ? ", by height" : ", by width");
              ASSERT_EQ(h, want) << what.str();
              ASSERT_EQ(got, expected) << what.str();
              worst = std::max(worst, calls);
            }
  // Stepping measured up to some four thousand times per fitting.
  EXPECT_LE(worst, 20);
}

// Starts at the ends of int step no further than the ends of the range.
TEST(KTFontFit, StartsAtTheEndsOfIntStopAtTheEndsOfTheRange) {
  auto measure = [](int h) {
    const std::int64_t a = std::min<std::int64_t>(h < 0 ? -std::int64_t{h} : h, 1000);
    return Size{static_cast<int>(a) * 4, static_cast<int>(a)};
  };
  Rect r{0, 0, 1, 1};
  EXPECT_EQ(KTFontFit::FitToWidth(INT_MAX, r, "abcd", Point{}, false, measure), -1);
  r = Rect{0, 0, 100000, 100000};
  EXPECT_EQ(KTFontFit::FitToWidth(INT_MIN, r, "abcd", Point{}, false, measure), KTFontFit::kMinHeight);
  r = Rect{0, 0, 100000, 100000};
  EXPECT_EQ(KTFontFit::FitToHeight(INT_MIN, r, "abcd", Point{}, false, measure), KTFontFit::kMinHeight);
}

}  // namespace
