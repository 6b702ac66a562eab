// The Progress control's own painting against expected pixels: segmented and smooth bars in both
// orientations, the XP bands, the space after the last block at 100 %, a range without width and
// ranges past 16 bits; and the 256-band gradients.

#include <gtest/gtest.h>

#include <algorithm>

#include "objects/base/Gradients.h"
#include "objects/forms/ProgressObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"

namespace {

using lvx::base::Rect;

constexpr COLORREF kBar = RGB(0, 0, 200), kBack = RGB(250, 250, 250);

class ProgressPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    ASSERT_TRUE(m_page.CreateFrame("page", ui::WS_Popup, Rect{0, 0, 400, 100}));
  }
  void TearDown() override { m_page.DestroyWindow(); }
  // A custom-coloured control of the default 355 x 15 object (353 x 13 inside the border),
  // painted at `pos` of [lower, upper].
  std::unique_ptr<ui::DC> Paint(bool smooth, bool vertical, bool xp, int lower, int upper, int pos,
                                Rect rect = Rect{0, 0, 355, 15}) {
    m_control = std::make_unique<CKTProgressCtrl>(true);
    EXPECT_TRUE(m_control->Create(&m_page, rect, 4200, smooth, vertical, true, false));
    m_control->m_barColor = kBar;
    m_control->m_backgroundColor = kBack;
    m_control->m_xpStyle = xp ? 1 : 0;
    m_control->SetRange(lower, upper);
    m_control->SetPos(pos);
    const Rect bar = m_control->GetBarRect();
    auto dc = std::make_unique<ui::DC>(bar.Width(), bar.Height());
    m_control->PaintBar(*dc, bar.Width(), bar.Height());
    return dc;
  }
  // The columns (or rows) of a line that hold the bar colour, as runs "from-to".
  static std::string BarRuns(const ui::DC& dc, bool vertical, int at) {
    const lvx::base::Size size = dc.GetDeviceSize();
    const int n = vertical ? size.cy : size.cx;
    std::string runs;
    int start = -1;
    for (int i = 0; i <= n; ++i) {
      const bool bar = i < n && (dc.GetPixel(vertical ? lvx::base::Point{at, i} : lvx::base::Point{i, at}) & 0xFFFFFF) == kBar;
      if (bar && start < 0) start = i;
      if (!bar && start >= 0) {
        runs += std::to_string(start) + "-" + std::to_string(i - 1) + " ";
        start = -1;
      }
    }
    return runs;
  }
  static int RunCount(const std::string& runs) { return static_cast<int>(std::count(runs.begin(), runs.end(), ' ')); }

  ui::Window m_page;
  std::unique_ptr<CKTProgressCtrl> m_control;
};

TEST_F(ProgressPaint, SegmentedHorizontalBlocksAreEightWideWithTwoPixelGaps) {
  // 13 / 1.5 = 8-pixel blocks from x = 1; 50 % fills 176 pixels: 17 whole blocks.
  auto dc = Paint(false, false, false, 0, 100, 50);
  EXPECT_EQ(dc->GetDeviceSize(), (lvx::base::Size{353, 13}));
  const std::string runs = BarRuns(*dc, false, 6);
  EXPECT_EQ(RunCount(runs), 17);
  EXPECT_EQ(runs.substr(0, 16), "1-8 11-18 21-28 ");
  EXPECT_NE(runs.find("161-168 "), std::string::npos);
  EXPECT_EQ((dc->GetPixel({0, 6}) & 0xFFFFFF), kBack);
  EXPECT_EQ(BarRuns(*dc, false, 0), runs) << "blocks run the full height";
}

TEST_F(ProgressPaint, OnlyAFullBarFillsTheSpaceAfterTheLastBlock) {
  struct Case {
    int pos;
    bool xp;
    const char* tail;  // the last runs of row 6
  } cases[] = {
      // 353 / 10 = 35 blocks, the last at 341-348; at 100 % the space from 351 to 351 is filled.
      {100, false, "341-348 351-351 "},
      {99, false, "331-338 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    auto dc = Paint(false, false, c.xp, 0, 100, c.pos);
    const std::string runs = BarRuns(*dc, false, 6);
    ASSERT_GE(runs.size(), std::string(c.tail).size());
    EXPECT_EQ(runs.substr(runs.size() - std::string(c.tail).size()), c.tail);
  }
}

TEST_F(ProgressPaint, XpBlocksAreSixWideAndShadedAcrossTheBar) {
  auto dc = Paint(false, false, true, 0, 100, 50);
  // Rows 4 to 8 are the flat middle band (k = 13 / 2 - 2 = 4 rows of gradient on each side).
  const std::string middle = BarRuns(*dc, false, 6);
  EXPECT_EQ(middle.substr(0, 12), "1-6 9-14 17-");
  EXPECT_EQ(RunCount(middle), 176 / 8);
  for (int y : {4, 8}) EXPECT_EQ(BarRuns(*dc, false, y), middle) << y;
  for (int y : {0, 12}) {
    const COLORREF c = dc->GetPixel({1, y}) & 0xFFFFFF;
    EXPECT_NE(c, kBar) << y;
    EXPECT_NE(c, kBack) << y;
  }
}

TEST_F(ProgressPaint, SmoothBarsFillFromTheStartSide) {
  auto h = Paint(true, false, false, 0, 100, 50);
  EXPECT_EQ(BarRuns(*h, false, 6), "0-175 ");
  // Vertical: 100 pixels high, the bar grows upwards from the bottom.
  auto v = Paint(true, true, false, 0, 100, 25, Rect{0, 0, 15, 102});
  EXPECT_EQ(BarRuns(*v, true, 6), "75-99 ");
}

TEST_F(ProgressPaint, RangesKeepThirtyTwoBitsAndAnEmptyRangeDrawsAnEmptyBar) {
  auto wide = Paint(true, false, false, 0, 100000, 50000);
  EXPECT_EQ(m_control->GetUpper(), 100000);
  EXPECT_EQ(BarRuns(*wide, false, 6), "0-175 ");
  auto negative = Paint(true, false, false, -70000, -50000, -60000);
  EXPECT_EQ(BarRuns(*negative, false, 6), "0-175 ");
  for (bool smooth : {true, false}) {
    auto empty = Paint(smooth, false, false, 40, 40, 40);
    EXPECT_EQ(BarRuns(*empty, false, 6), "") << smooth;
  }
}

TEST_F(ProgressPaint, StepItWrapsPastTheUpperEnd) {
  Paint(true, false, false, 0, 100, 0);
  m_control->SetStep(10);
  for (int i = 0; i < 10; ++i) m_control->StepIt();
  EXPECT_EQ(m_control->GetPos(), 100);
  m_control->StepIt();
  EXPECT_EQ(m_control->GetPos(), 10);
}

TEST(Gradients, VisibleRowsTakeTheColourOfTheLastBandCoveringThem) {
  // 10 rows, 256 bands: row 0 is covered last by band 12 (band 13 starts at row 1), row 9 by
  // band 243 (the bands after it round to row 10 and are empty). Black to white: band i is grey i.
  ui::Application::Ensure();
  ui::DC dc(4, 10);
  DrawVerticalGradient(dc, Rect{0, 0, 4, 10}, RGB(0, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel({0, 0}) & 0xFFFFFF, RGB(12, 12, 12));
  EXPECT_EQ(dc.GetPixel({3, 9}) & 0xFFFFFF, RGB(243, 243, 243));
  ui::DC wide(300, 2);
  DrawHorizontalGradient(wide, Rect{0, 0, 300, 2}, RGB(255, 0, 0), RGB(0, 0, 255));
  // Over 300 columns every band shows: the first column is band 0, the last band 255.
  EXPECT_EQ(wide.GetPixel({0, 1}) & 0xFFFFFF, RGB(255, 0, 0));
  EXPECT_EQ(wide.GetPixel({299, 1}) & 0xFFFFFF, RGB(0, 0, 255));
}

}  // namespace
