// A page's background drawn into an off-screen picture: the colour without custom settings,
// the 256-band gradient, and pictures tiled, stretched to the container and at actual size,
// each compared pixel by pixel with values worked out here.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "core/pages/LumivexMenuDialog.h"
#include "core/pages/LumivexMenuPage.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/image_fixtures.h"

using lvx::base::Point;
using lvx::base::Rect;

namespace {

constexpr COLORREF kOutside = RGB(7, 77, 177);  // what the picture holds before the page draws
constexpr COLORREF kBackground = RGB(1, 2, 3);

// A 24-bit bottom-up BMP of w x h, assembled from the file and info header layouts.
void WriteBmp(const std::string& path, int w, int h, const std::function<COLORREF(int, int)>& colour) {
  const int stride = (w * 3 + 3) & ~3;
  std::vector<std::uint8_t> b;
  auto u16 = [&](unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  b.push_back('B');
  b.push_back('M');
  u32(54 + stride * h);
  u32(0);
  u32(54);
  u32(40);
  u32(w);
  u32(h);
  u16(1);
  u16(24);
  u32(0);
  u32(stride * h);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const COLORREF c = colour(x, y);
      b.push_back(GetBValue(c));
      b.push_back(GetGValue(c));
      b.push_back(GetRValue(c));
    }
    for (int pad = w * 3; pad < stride; ++pad) b.push_back(0);
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

COLORREF At(const ui::DC& dc, int x, int y) { return dc.GetPixel({x, y}) & 0xFFFFFF; }

class PageBackground : public ::testing::Test {
 protected:
  void SetUp() override { ui::Application::Ensure(); }

  // A picture of size w x h pre-filled with kOutside.
  static std::unique_ptr<ui::DC> Surface(int w, int h) {
    auto dc = std::make_unique<ui::DC>(w, h);
    dc->FillSolidRect({0, 0, w, h}, kOutside);
    return dc;
  }
  static void UsePicture(CLumivexMenuPage& page, const std::string& path, int stretch) {
    page.m_useCustomSettings = true;
    page.m_backgroundType = CLumivexMenuPage::kImage;
    page.m_imageStretchMode = stretch;
    page.m_imageFile = path;
    page.m_backgroundColor = kBackground;
  }

  lvx::test::TempDir m_dir;
};

TEST_F(PageBackground, WithoutCustomSettingsTheButtonFaceColourFillsWhateverTheType) {
  const std::string picture = m_dir.Make("bg.bmp");
  WriteBmp(picture, 4, 4, [](int, int) { return RGB(255, 0, 0); });
  for (int type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    CLumivexMenuPage page;
    page.m_backgroundType = type;
    page.m_imageFile = picture;
    page.m_backgroundColor = RGB(9, 9, 9);
    auto dc = Surface(30, 30);
    page.DrawBackground(*dc, {5, 5, 25, 25}, {0, 0});
    EXPECT_EQ(At(*dc, 5, 5), ui::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(At(*dc, 24, 24), ui::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(At(*dc, 25, 25), kOutside);  // right and bottom edges excluded
    EXPECT_EQ(At(*dc, 4, 4), kOutside);
  }
}

TEST_F(PageBackground, GradientRunsFromTheBackgroundColourDownToTheGradientColourIn256Bands) {
  struct Case {
    COLORREF top, bottom;
    int height;
  } cases[] = {
      {0xFFFFFF, 0xFF0000, 256},  // the defaults: white at the top, blue at the bottom
      {RGB(10, 200, 30), RGB(250, 0, 131), 256},
      {RGB(10, 200, 30), RGB(250, 0, 131), 512},  // two rows a band
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    CLumivexMenuPage page;
    page.m_useCustomSettings = true;
    page.m_backgroundType = CLumivexMenuPage::kGradient;
    page.m_backgroundColor = c.top;
    page.m_gradientColor = c.bottom;
    auto dc = Surface(12, c.height + 20);
    const Rect rect{1, 10, 11, 10 + c.height};
    page.DrawBackground(*dc, rect, {0, 0});
    auto channel = [](int from, int to, int band) {
      return from + static_cast<int>(std::lround((to - from) * band / 255.0));
    };
    for (int y = 0; y < c.height; ++y) {
      const int band = y * 256 / c.height;
      const COLORREF expected = RGB(channel(GetRValue(c.top), GetRValue(c.bottom), band),
                                    channel(GetGValue(c.top), GetGValue(c.bottom), band),
                                    channel(GetBValue(c.top), GetBValue(c.bottom), band));
      ASSERT_EQ(At(*dc, 1, 10 + y), expected) << "row " << y;
      ASSERT_EQ(At(*dc, 10, 10 + y), expected) << "row " << y;
    }
    EXPECT_EQ(At(*dc, 1, 10), c.top);
    EXPECT_EQ(At(*dc, 1, 9 + c.height), c.bottom);
    EXPECT_EQ(At(*dc, 1, 9), kOutside);
    EXPECT_EQ(At(*dc, 1, 10 + c.height), kOutside);
    EXPECT_EQ(At(*dc, 11, 20), kOutside);
  }
}

TEST_F(PageBackground, TiledPictureRepeatsFromTheRectangleCornerAndIsCutAtItsEdge) {
  const std::string picture = m_dir.Make("tile.bmp");
  auto tile = [](int x, int y) { return RGB(x * 2, y * 2, x < 50 ? 0 : 200); };
  WriteBmp(picture, 100, 100, tile);
  struct Case {
    Rect rect;
  } cases[] = {{{0, 0, 250, 100}}, {{20, 10, 120, 110}}, {{0, 0, 250, 230}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rect.right);
    CLumivexMenuPage page;
    UsePicture(page, picture, CLumivexMenuPage::kTiled);
    auto dc = Surface(270, 250);
    page.DrawBackground(*dc, c.rect, {0, 0});
    ASSERT_TRUE(page.IsBackgroundPrepared());
    for (int y = c.rect.top; y < c.rect.bottom; y += 7)
      for (int x = c.rect.left; x < c.rect.right; x += 7)
        ASSERT_EQ(At(*dc, x, y), tile((x - c.rect.left) % 100, (y - c.rect.top) % 100)) << x << "," << y;
    EXPECT_EQ(At(*dc, c.rect.right - 1, c.rect.bottom - 1),
              tile((c.rect.Width() - 1) % 100, (c.rect.Height() - 1) % 100));
    EXPECT_EQ(At(*dc, c.rect.right, c.rect.top), kOutside);  // the last tile is cut
    EXPECT_EQ(At(*dc, c.rect.left, c.rect.bottom), kOutside);
  }
}

TEST_F(PageBackground, TilesOnlyWhatTheClipBoxShows) {
  const std::string picture = m_dir.Make("tile.bmp");
  WriteBmp(picture, 10, 10, [](int x, int) { return RGB(200, x * 20, 0); });
  CLumivexMenuPage page;
  UsePicture(page, picture, CLumivexMenuPage::kTiled);
  auto dc = Surface(60, 20);
  dc->IntersectClipRect({25, 0, 35, 20});
  page.DrawBackground(*dc, {0, 0, 60, 20}, {0, 0});
  EXPECT_EQ(At(*dc, 27, 5), RGB(200, 140, 0));
  EXPECT_EQ(At(*dc, 24, 5), kOutside);
  EXPECT_EQ(At(*dc, 35, 5), kOutside);
}

TEST_F(PageBackground, StretchedPictureFillsTheContainerSize) {
  const std::string picture = m_dir.Make("halves.bmp");
  WriteBmp(picture, 10, 5, [](int x, int) { return x < 5 ? RGB(255, 0, 0) : RGB(0, 255, 0); });

  CLumivexMenuPage page;
  UsePicture(page, picture, CLumivexMenuPage::kStretched);
  page.SetViewPageSize({40, 20});
  auto dc = Surface(50, 30);
  page.DrawBackground(*dc, {0, 0, 40, 20}, {0, 0});
  EXPECT_EQ(At(*dc, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(At(*dc, 15, 18), RGB(255, 0, 0));
  EXPECT_EQ(At(*dc, 25, 1), RGB(0, 255, 0));
  EXPECT_EQ(At(*dc, 39, 19), RGB(0, 255, 0));
  EXPECT_EQ(At(*dc, 40, 19), kOutside);

  // A new page size: the picture is prepared again for it once the view says so.
  page.SetViewPageSize({20, 10});
  page.DrawBackground(*dc, {0, 0, 40, 20}, {0, 0});
  EXPECT_EQ(At(*dc, 39, 19), RGB(0, 255, 0));  // still the old preparation
  page.InvalidateBackground();
  page.DrawBackground(*dc, {0, 0, 40, 20}, {0, 0});
  EXPECT_EQ(At(*dc, 17, 8), RGB(0, 255, 0));
  EXPECT_EQ(At(*dc, 30, 5), kBackground);
  EXPECT_EQ(At(*dc, 5, 15), kBackground);

  // A dialog stretches to its own size, and a new size prepares the picture again.
  CLumivexMenuDialog dialog;
  UsePicture(dialog, picture, CLumivexMenuPage::kStretched);
  dialog.SetSize({30, 10});
  auto dlg = Surface(40, 20);
  dialog.DrawBackground(*dlg, {0, 0, 40, 20}, {0, 0});
  EXPECT_EQ(At(*dlg, 28, 8), RGB(0, 255, 0));
  EXPECT_EQ(At(*dlg, 35, 5), kBackground);
  dialog.SetSize({40, 20});
  EXPECT_FALSE(dialog.IsBackgroundPrepared());
  dialog.DrawBackground(*dlg, {0, 0, 40, 20}, {0, 0});
  EXPECT_EQ(At(*dlg, 38, 18), RGB(0, 255, 0));
}

TEST_F(PageBackground, ActualSizePictureSitsAtTheTopLeftClippedToTheRectangle) {
  const std::string picture = m_dir.Make("small.bmp");
  auto colour = [](int x, int y) { return RGB(20 * x + 5, 40 * y + 5, 99); };
  WriteBmp(picture, 10, 5, colour);
  struct Case {
    Rect rect;
    Point origin;
    bool drawn;
  } cases[] = {
      // The view passes its page offset, which is where its page rectangle starts.
      {{5, 5, 35, 25}, {5, 5}, true},
      {{3, 2, 9, 5}, {3, 2}, true},         // smaller than the picture: cut at the rectangle
      {{5, 5, 35, 25}, {100, 100}, false},  // the picture placed at the page origin is out of view
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rect.left * 100 + c.origin.x);
    CLumivexMenuPage page;
    UsePicture(page, picture, CLumivexMenuPage::kActualSize);
    auto dc = Surface(40, 30);
    page.DrawBackground(*dc, c.rect, c.origin);
    for (int y = c.rect.top; y < c.rect.bottom; ++y)
      for (int x = c.rect.left; x < c.rect.right; ++x) {
        const int px = x - c.rect.left, py = y - c.rect.top;
        const COLORREF expected = c.drawn && px < 10 && py < 5 ? colour(px, py) : kBackground;
        ASSERT_EQ(At(*dc, x, y), expected) << x << "," << y;
      }
    EXPECT_EQ(At(*dc, c.rect.right, c.rect.top), kOutside);
    EXPECT_EQ(At(*dc, c.rect.left, c.rect.bottom), kOutside);
  }
}

TEST_F(PageBackground, PictureAlphaIsKeptAndBlendsOverTheColour) {
  const std::string picture = m_dir.Make("alpha.png");
  lvx::image::testing::PngSpec spec;
  spec.colorType = 6;  // alpha 255 - 40 x
  const auto png = lvx::image::testing::MakePng(spec);
  std::ofstream(picture, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  CLumivexMenuPage page;
  UsePicture(page, picture, CLumivexMenuPage::kActualSize);
  page.m_backgroundColor = RGB(0, 0, 0);
  auto dc = Surface(8, 8);
  page.DrawBackground(*dc, {0, 0, 8, 8}, {0, 0});
  for (int x = 0; x < spec.width; ++x) {
    const auto p = lvx::image::testing::Pattern(x, 1);
    const int alpha = 255 - 40 * x;
    const COLORREF got = At(*dc, x, 1);
    EXPECT_NEAR(GetRValue(got), p.r * alpha / 255, 2) << x;
    EXPECT_NEAR(GetGValue(got), p.g * alpha / 255, 2) << x;
  }
  EXPECT_EQ(At(*dc, 6, 6), RGB(0, 0, 0));
}

TEST_F(PageBackground, UnreadablePictureLeavesTheColourAndIsTriedAgain) {
  CLumivexMenuPage page;
  UsePicture(page, m_dir.Path() + "/missing.png", CLumivexMenuPage::kTiled);
  auto dc = Surface(20, 20);
  page.DrawBackground(*dc, {0, 0, 20, 20}, {0, 0});
  EXPECT_EQ(At(*dc, 10, 10), kBackground);
  EXPECT_FALSE(page.IsBackgroundPrepared());
  // The file appears: the next draw loads it.
  WriteBmp(page.m_imageFile, 2, 2, [](int, int) { return RGB(0, 0, 250); });
  page.DrawBackground(*dc, {0, 0, 20, 20}, {0, 0});
  EXPECT_TRUE(page.IsBackgroundPrepared());
  EXPECT_EQ(At(*dc, 10, 10), RGB(0, 0, 250));
}

// Prepared pictures stay under the cache's budget: the least recently drawn page gives its
// picture up and prepares it again at its next draw, showing the same pixels.
TEST_F(PageBackground, PreparedPicturesStayUnderTheBudgetAndComeBackUnchanged) {
  CBackgroundCache& cache = CBackgroundCache::Shared();
  const std::size_t savedBudget = cache.GetBudget();
  const std::size_t onePicture = 40 * 30 * 4;
  cache.SetBudget(3 * onePicture);  // three pictures of 40x30
  std::vector<std::unique_ptr<CLumivexMenuPage>> pages;
  auto colourOf = [](int page) { return [page](int x, int y) { return RGB(page * 40, x * 5, y * 7); }; };
  for (int i = 0; i < 6; ++i) {
    const std::string picture = m_dir.Make("page" + std::to_string(i) + ".bmp");
    WriteBmp(picture, 40, 30, colourOf(i));
    pages.push_back(std::make_unique<CLumivexMenuPage>());
    pages.back()->SetViewPageSize({40, 30});
    UsePicture(*pages.back(), picture, CLumivexMenuPage::kStretched);
  }
  auto draw = [&](int i) {
    auto dc = Surface(40, 30);
    pages[i]->DrawBackground(*dc, {0, 0, 40, 30}, {0, 0});
    for (int y = 0; y < 30; y += 5)
      for (int x = 0; x < 40; x += 5) ASSERT_EQ(At(*dc, x, y), colourOf(i)(x, y)) << i << ": " << x << "," << y;
  };
  const std::size_t heldBefore = cache.GetBytesHeld();
  for (int i = 0; i < 6; ++i) {
    draw(i);
    EXPECT_LE(cache.GetBytesHeld() - heldBefore, 3 * onePicture);
  }
  // The three drawn last are kept; the first three were given up.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pages[i]->IsBackgroundPrepared(), i >= 3) << i;
  // Drawing page 3 again makes it the most recent, so page 4 is the next to go.
  draw(3);
  draw(0);
  EXPECT_TRUE(pages[0]->IsBackgroundPrepared());
  EXPECT_TRUE(pages[3]->IsBackgroundPrepared());
  EXPECT_FALSE(pages[4]->IsBackgroundPrepared());
  EXPECT_TRUE(pages[5]->IsBackgroundPrepared());
  // A page that goes away leaves the cache; a smaller budget drops at once, but never the last.
  pages[5].reset();
  EXPECT_EQ(cache.GetBytesHeld() - heldBefore, 2 * onePicture);
  cache.SetBudget(1);
  EXPECT_TRUE(pages[0]->IsBackgroundPrepared());
  EXPECT_FALSE(pages[3]->IsBackgroundPrepared());
  draw(3);
  pages.clear();
  cache.SetBudget(savedBudget);
}

}  // namespace
