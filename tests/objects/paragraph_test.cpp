// The Paragraph's layout and scroll bars: when bars show, wrapping, the thumb's size and place,
// paging, dragging and repeating through a host that holds the capture, every division
// guarded, and what both looks paint.

#include <gtest/gtest.h>

#include <fstream>

#include "objects/windowless/ParagraphObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/messages.h"
#include "platform/ui/windows/window.h"
#include "tests/objects/object_test_support.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/image_fixtures.h"

namespace lvx::test {
namespace {

using lvx::base::Point;
using lvx::base::Rect;

// A host that answers the capture notices the way the window that shows the page does.
struct CaptureHost : ObjectHostDouble {
  int part = -1;
  int captures = 0, releases = 0;
  std::uint64_t object = 0;  // whose notice came last
  std::intptr_t OnObjectNotice(IObjectContainer&, const ObjectNotice& notice) override {
    object = notice.objectId;
    switch (notice.code) {
      case ObjectNoticeCode::kScrollCapture:
        part = notice.value;
        ++captures;
        return 0;
      case ObjectNoticeCode::kScrollRelease:
        part = -1;
        ++releases;
        return 0;
      case ObjectNoticeCode::kScrollQuery:
        return part;
      default:
        return kNoNoticeAnswer;
    }
  }
};

std::string Lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "Line " + std::to_string(i) + "\n";
  return s;
}

class Paragraph : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    ASSERT_TRUE(window.CreateFrame("paragraph", 0, Rect{0, 0, 400, 300}));
  }
  void TearDown() override { window.DestroyWindow(); }
  void Paint(CLumivexParagraphObject& p) {
    dc = std::make_unique<ui::DC>(400, 300);
    p.Draw(nullptr, dc.get(), nullptr, 0);
  }
  COLORREF At(int x, int y) { return dc->GetPixel({x, y}) & 0xFFFFFF; }
  CaptureHost host;
  HostPage page{&host};
  ui::Window window;
  std::unique_ptr<ui::DC> dc;
  TempDir dir;
};

TEST_F(Paragraph, BarsShowByTheirModes) {
  CLumivexParagraphObject p;
  p.SetContainer(&page);
  p.m_scrollStyle = 0;
  p.SetRect(Rect{10, 10, 210, 110});
  struct Case {
    std::string text;
    int vertical, horizontal;
    bool v, h;
  } cases[] = {
      {"short", 0, 2, false, false},
      {Lines(30), 0, 2, true, false},
      {"", 0, 0, false, false},  // an empty text never gets an automatic bar
      {"", 1, 2, true, false},
      {std::string(300, 'w'), 2, 0, false, true},
      {Lines(30), 2, 2, false, false},
      {"x", 7, 7, true, true},  // other values show the bar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 10) + " " + std::to_string(c.vertical) + "/" + std::to_string(c.horizontal));
    p.m_text = c.text;
    p.m_scrollVertical = c.vertical;
    p.m_scrollHorizontal = c.horizontal;
    Paint(p);
    EXPECT_EQ(!p.GetVScrollBarRect().IsRectEmpty(), c.v);
    EXPECT_EQ(!p.GetHScrollBarRect().IsRectEmpty(), c.h);
  }
  // An empty text with an always-shown bar: bar, arrows and track, no thumb, arrows do nothing.
  p.m_text = "";
  p.m_scrollVertical = 1;
  p.m_scrollHorizontal = 2;
  Paint(p);
  EXPECT_FALSE(p.m_v.thumbShown);
  p.OnScrollBarLButtonDown(&window, 205, 15);
  EXPECT_EQ(p.m_v.pos, 0);
  EXPECT_EQ(host.captures, 0);
}

TEST_F(Paragraph, ClassicLookPaintsArrowsTrackAndThumb) {
  CLumivexParagraphObject p;
  p.SetContainer(&page);
  p.m_scrollStyle = 0;
  p.m_bgStyle = 0;
  p.m_bgColor = RGB(255, 255, 0);
  p.m_text = Lines(40);
  p.SetRect(Rect{10, 10, 210, 110});
  Paint(p);
  ASSERT_EQ(p.GetTileSize(), 16);
  EXPECT_EQ(p.GetVScrollBarRect(), (Rect{194, 10, 210, 110}));
  // Up arrow box at (194, 10): face, black triangle tip at (x + 7, y + 6), row of 7 at y + 9.
  EXPECT_EQ(At(194 + 2, 10 + 2), ui::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(At(194 + 7, 10 + 6), RGB(0, 0, 0));
  EXPECT_EQ(At(194 + 6, 10 + 6), ui::GetSysColor(COLOR_BTNFACE));
  for (int x = 4; x < 11; ++x) EXPECT_EQ(At(194 + x, 10 + 9), RGB(0, 0, 0)) << x;
  // Down arrow at (194, 94): the row of 7 at y + 6, the tip at y + 9.
  EXPECT_EQ(At(194 + 4, 94 + 6), RGB(0, 0, 0));
  EXPECT_EQ(At(194 + 7, 94 + 9), RGB(0, 0, 0));
  // The thumb starts under the up arrow; the track below it is a checker.
  EXPECT_EQ(p.m_v.thumb.top, 26);
  EXPECT_EQ(At(194 + 5, 28), ui::GetSysColor(COLOR_BTNFACE));
  const int below = p.m_v.thumb.bottom + 2;
  ASSERT_LT(below, 93);
  EXPECT_NE(At(194 + 5, below), At(194 + 6, below));
  // The fill covers the text area but not the bar.
  EXPECT_EQ(At(12, 108), RGB(255, 255, 0));
}

TEST_F(Paragraph, SkinnedLookComesFromTheTiles) {
  // 19 tiles of 20 pixels, tile i filled with grey level 10 * i + 5.
  const int T = 20;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(19 * T) * T);
  for (int y = 0; y < T; ++y)
    for (int x = 0; x < 19 * T; ++x) {
      const int level = 10 * (x / T) + 5;
      pixels[static_cast<std::size_t>(y) * 19 * T + x] = 0xFF000000u | (level << 16) | (level << 8) | level;
    }
  host.pluginFolder = dir.Path();
  const auto png = lvx::image::testing::MakePngArgb(19 * T, T, pixels);
  std::ofstream(dir.Make("sb_Grey.png"), std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  CLumivexParagraphObject p;
  p.SetContainer(&page);
  p.m_skinFile = "Grey";
  p.m_text = Lines(40);
  p.SetRect(Rect{10, 10, 210, 160});
  Paint(p);
  ASSERT_TRUE(p.IsSkinLoaded());
  EXPECT_EQ(p.GetTileSize(), 20);
  auto level = [](int tile) { return RGB(10 * tile + 5, 10 * tile + 5, 10 * tile + 5); };
  EXPECT_EQ(At(195, 15), level(0));   // up arrow
  EXPECT_EQ(At(195, 155), level(2));  // down arrow
  const Rect th = p.m_v.thumb;
  EXPECT_EQ(At(195, th.top + 1), level(8));  // thumb top end
  EXPECT_EQ(At(195, th.bottom - 2), level(10));
  EXPECT_EQ(At(195, th.bottom + 3), level(16));  // track

  // Refused skins leave the classic look with 16-pixel bars: too tall, or not 19 tiles wide.
  for (auto [w, h] : {std::pair{19 * 50, 50}, std::pair{18 * 20, 20}}) {
    const auto bad = lvx::image::testing::MakePngArgb(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xFF000000));
    std::ofstream(dir.Make("sb_Bad.png"), std::ios::binary).write(reinterpret_cast<const char*>(bad.data()), bad.size());
    CLumivexParagraphObject q;
    q.SetContainer(&page);
    q.m_skinFile = "Bad";
    q.m_text = Lines(40);
    q.SetRect(Rect{10, 10, 210, 160});
    Paint(q);
    EXPECT_FALSE(q.IsSkinLoaded());
    EXPECT_EQ(q.GetTileSize(), 16);
    EXPECT_EQ(At(194 + 7, 16), RGB(0, 0, 0));  // the classic triangle
  }
}

TEST_F(Paragraph, PagingArrowsDragAndRepeat) {
  CLumivexParagraphObject p;
  p.SetContainer(&page);
  p.m_scrollStyle = 0;
  p.m_text = Lines(60);
  p.SetRect(Rect{0, 0, 200, 150});
  Paint(p);
  const int N = p.m_v.max, P = p.m_v.page;
  ASSERT_GT(N, P);
  ASSERT_GT(P, 1);
  // Down arrow: part 2, one line, pressed; the release ends the capture.
  p.OnScrollBarLButtonDown(&window, 190, 140);
  EXPECT_EQ(host.part, 2);
  EXPECT_EQ(host.object, p.GetObjectId());
  EXPECT_EQ(p.m_v.pos, 1);
  p.OnScrollBarLButtonUp(&window);
  EXPECT_EQ(host.part, -1);
  // The track below the thumb pages down by a page less one line.
  Paint(p);
  p.OnScrollBarLButtonDown(&window, 190, p.m_v.thumb.bottom + 2);
  EXPECT_EQ(host.part, 4);
  EXPECT_EQ(p.m_v.pos, 1 + P - 1);
  p.OnScrollBarLButtonUp(&window);
  // Above the thumb pages up.
  Paint(p);
  p.OnScrollBarLButtonDown(&window, 190, p.m_v.thumb.top - 2);
  EXPECT_EQ(host.part, 3);
  EXPECT_EQ(p.m_v.pos, 1);
  p.OnScrollBarLButtonUp(&window);
  // Dragging the thumb to the bottom gives N; the next layout clamps to N - P.
  Paint(p);
  const Rect thumb = p.m_v.thumb;
  p.OnScrollBarLButtonDown(&window, 190, thumb.top + 1);
  EXPECT_EQ(host.part, 0);
  p.OnScrollBarMouseMove(&window, 190, thumb.top + 1 + 1000);
  EXPECT_EQ(p.m_v.pos, N);
  p.OnScrollBarLButtonUp(&window);
  Paint(p);
  EXPECT_EQ(p.m_v.pos, N - P);
  // The wheel's lines stay in range.
  p.ScrollByLines(5);
  EXPECT_EQ(p.m_v.pos, N - P);
  p.ScrollByLines(-1000);
  EXPECT_EQ(p.m_v.pos, 0);
}

TEST_F(Paragraph, DivisionsAreGuardedAndPagingGoesTheRightWay) {
  // Bars shown in boxes smaller than their arrows, a text area smaller than one line, and a
  // text narrower than one horizontal step: nothing divides by zero, nothing moves backwards.
  for (Rect r : {Rect{0, 0, 20, 20}, Rect{0, 0, 40, 33}, Rect{0, 0, 5, 5}, Rect{0, 0, 200, 36}}) {
    SCOPED_TRACE(r.Height());
    CLumivexParagraphObject p;
    p.SetContainer(&page);
    p.m_scrollStyle = 0;
    p.m_scrollVertical = 1;
    p.m_scrollHorizontal = 1;
    p.m_text = Lines(10);
    p.SetRect(r);
    Paint(p);
    const int before = p.m_v.pos;
    // Page down in the track (if any), drag the thumb, repeat: positions stay in range.
    p.OnScrollBarLButtonDown(&window, r.right - 2, r.bottom - 17);
    EXPECT_GE(p.m_v.pos, before);
    p.OnScrollBarMouseMove(&window, r.right - 2, r.bottom + 50);
    p.OnScrollRepeat(&window);
    EXPECT_GE(p.m_v.pos, 0);
    EXPECT_LE(p.m_v.pos, std::max(p.m_v.max, 0));
    EXPECT_GE(p.m_h.pos, 0);
    p.OnScrollBarLButtonUp(&window);
    Paint(p);
  }
  // A page of one line (P = 1) still pages one line forward: a page less one line would not move.
  CLumivexParagraphObject p;
  p.SetContainer(&page);
  p.m_scrollStyle = 0;
  p.m_font.m_height = -60;
  p.m_text = Lines(30);
  p.SetRect(Rect{0, 0, 150, 100});
  Paint(p);
  ASSERT_EQ(p.m_v.page, 1);
  ASSERT_LT(p.m_v.thumb.bottom, 60);
  p.OnScrollBarLButtonDown(&window, 140, 70);
  EXPECT_EQ(host.part, 4);
  EXPECT_EQ(p.m_v.pos, 1);
  p.OnScrollBarLButtonUp(&window);
}

TEST_F(Paragraph, WrapsWithinTheTextAreaAndScrollsTheText) {
  const COLORREF ink = RGB(0, 0, 200);
  CLumivexParagraphObject p;
  p.SetContainer(&page);
  p.m_scrollStyle = 0;
  p.m_colorNormal = ink;
  p.m_text = CLumivexParagraphObject::kDefaultText;
  p.SetRect(Rect{20, 20, 220, 120});
  Paint(p);
  ASSERT_FALSE(p.GetVScrollBarRect().IsRectEmpty());
  EXPECT_TRUE(p.GetHScrollBarRect().IsRectEmpty());
  // Wrapped: no ink right of the text area (box less 4 and the bar) or outside the box.
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      if (At(x, y) == ink) {
        ASSERT_GE(x, 24);
        ASSERT_LT(x, 220 - 16 - 4);
        ASSERT_GE(y, 24);
        ASSERT_LT(y, 116);
      }
  // Scrolling by a line changes what the text area shows.
  auto snapshot = [&] {
    std::vector<COLORREF> s;
    for (int y = 24; y < 116; ++y)
      for (int x = 24; x < 200; ++x) s.push_back(At(x, y));
    return s;
  };
  const auto first = snapshot();
  p.ScrollByLines(1);
  Paint(p);
  EXPECT_EQ(p.m_v.pos, 1);
  EXPECT_NE(snapshot(), first);
  // The hit test leaves the bar out.
  EXPECT_TRUE(p.HitTest({200, 50}));
  EXPECT_FALSE(p.HitTest({210, 50}));
}

}  // namespace
}  // namespace lvx::test
