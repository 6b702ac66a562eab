// What the first paint of a project shows: page backgrounds (colour, gradient, tiled, stretched
// and actual-size pictures) of projects written to data files, the full-screen page offset and
// the objects over the background.

#include <functional>
#include <vector>

#include "platform/ui/paint/dc.h"
#include "tests/core/runtime_view_fixture.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/image_fixtures.h"
#include "objects/base/ObjectKinds.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

constexpr COLORREF kA = RGB(200, 10, 10), kB = RGB(10, 200, 10), kC = RGB(10, 10, 200), kD = RGB(240, 240, 0);

// A 24-bit BMP, rows stored bottom-up, from its pixels given top row first.
std::vector<std::uint8_t> Bmp24(int width, const std::vector<COLORREF>& pixels) {
  const int height = static_cast<int>(pixels.size()) / width;
  const int stride = (width * 3 + 3) / 4 * 4;
  ByteBuilder b;
  b.Raw("BM").U32(14 + 40 + stride * height).U32(0).U32(14 + 40);
  b.U32(40).I32(width).I32(height).U16(1).U16(24).U32(0).U32(stride * height).I32(3780).I32(3780).U32(0).U32(0);
  for (int row = height - 1; row >= 0; --row) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = pixels[static_cast<std::size_t>(row * width + x)];
      b.U8(GetBValue(c)).U8(GetGValue(c)).U8(GetRValue(c));
    }
    for (int pad = width * 3; pad < stride; ++pad) b.U8(0);
  }
  return b.Bytes();
}

struct Expect {
  int x, y;
  COLORREF colour;
};

class ViewPaint : public RuntimeWindowsTest {};

TEST_F(ViewPaint, FirstPaintShowsThePageBackground) {
  struct Case {
    const char* name;
    std::function<void(CLumivexMenuPage&, const std::string& picture)> setUp;
    std::vector<Expect> expect;
  };
  const COLORREF face = ui::GetSysColor(COLOR_BTNFACE);
  const Case cases[] = {
      {"solid colour",
       [](CLumivexMenuPage& p, const std::string&) { p.m_backgroundColor = RGB(10, 20, 30); },
       {{0, 0, RGB(10, 20, 30)}, {199, 99, RGB(10, 20, 30)}, {100, 50, RGB(10, 20, 30)}}},
      {"without custom settings the button face",
       [](CLumivexMenuPage& p, const std::string&) {
         p.m_useCustomSettings = false;
         p.m_backgroundColor = RGB(10, 20, 30);
       },
       {{0, 0, face}, {199, 99, face}}},
      // 256 bands from black to white over 100 rows: row 0 shows band 1 (band 0 has no row of
      // its own), row 99 band 254 (band 255 starts below the last row).
      {"gradient",
       [](CLumivexMenuPage& p, const std::string&) {
         p.m_backgroundType = CLumivexMenuPage::kGradient;
         p.m_backgroundColor = RGB(0, 0, 0);
         p.m_gradientColor = RGB(255, 255, 255);
       },
       {{0, 0, RGB(1, 1, 1)}, {199, 0, RGB(1, 1, 1)}, {100, 99, RGB(254, 254, 254)}}},
      // A 2 x 2 picture A B / C D repeated from the page's corner.
      {"tiled picture",
       [](CLumivexMenuPage& p, const std::string& picture) {
         p.m_backgroundType = CLumivexMenuPage::kImage;
         p.m_imageStretchMode = CLumivexMenuPage::kTiled;
         p.m_imageFile = picture;
       },
       {{0, 0, kA}, {1, 0, kB}, {0, 1, kC}, {1, 1, kD}, {2, 0, kA}, {3, 3, kD}, {198, 98, kA}, {199, 99, kD}}},
      // Stretched over 200 x 100: each source pixel covers a 100 x 50 quarter.
      {"stretched picture",
       [](CLumivexMenuPage& p, const std::string& picture) {
         p.m_backgroundType = CLumivexMenuPage::kImage;
         p.m_imageStretchMode = CLumivexMenuPage::kStretched;
         p.m_imageFile = picture;
       },
       {{5, 5, kA}, {194, 5, kB}, {5, 94, kC}, {194, 94, kD}, {40, 20, kA}, {160, 80, kD}}},
      // At its own size in the corner, the page colour around it.
      {"picture at actual size",
       [](CLumivexMenuPage& p, const std::string& picture) {
         p.m_backgroundType = CLumivexMenuPage::kImage;
         p.m_imageStretchMode = CLumivexMenuPage::kActualSize;
         p.m_imageFile = picture;
         p.m_backgroundColor = RGB(9, 9, 9);
       },
       {{0, 0, kA}, {1, 1, kD}, {2, 0, RGB(9, 9, 9)}, {199, 99, RGB(9, 9, 9)}}},
  };
  const std::string picture = m_dir.Make("Images/back.bmp");
  lvx::image::testing::WriteFile(picture, Bmp24(2, {kA, kB, kC, kD}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectWriter writer;
    SetPageSize(writer.m_info, 200, 100);
    auto page = MakePage("Page1");
    c.setUp(*page, picture);
    writer.m_pages.push_back(std::move(page));
    OpenFile(writer);
    Start();
    Grab grab(*frame->GetView());
    for (const Expect& e : c.expect)
      EXPECT_EQ(grab.At(e.x, e.y), e.colour) << "at " << e.x << "," << e.y;
    TearDown();
  }
}

TEST_F(ViewPaint, FullScreenPageIsCentredOnTheWindowColour) {
  const Rect screen = ui::Window::GetScreenRect();
  struct Case {
    int width, height;
    lvx::base::Point offset;
  };
  const Case cases[] = {
      {200, 100, {(screen.Width() - 200) / 2, (screen.Height() - 100) / 2}},
      // On a screen smaller than the page the page starts at the corner.
      {screen.Width() + 300, screen.Height() + 300, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ProjectWriter writer;
    SetPageSize(writer.m_info, c.width, c.height);
    writer.m_info.m_windowStyle = CLumivexProjectInfo::kStyleFullScreen;
    writer.m_info.m_windowBackgroundColor = RGB(0, 0, 90);
    auto page = MakePage("Page1");
    page->m_backgroundColor = RGB(90, 0, 0);
    writer.m_pages.push_back(std::move(page));
    OpenFile(writer);
    Start();
    CRuntimeView& view = *frame->GetView();
    EXPECT_EQ(view.GetPageOffset(), c.offset);
    EXPECT_EQ(view.GetClientRect().GetSize(), screen.GetSize());
    Grab grab(view);
    EXPECT_EQ(grab.At(c.offset.x, c.offset.y), RGB(90, 0, 0));
    if (c.offset.x > 0) {
      EXPECT_EQ(grab.At(c.offset.x - 1, c.offset.y), RGB(0, 0, 90));
      EXPECT_EQ(grab.At(c.offset.x + c.width, c.offset.y + c.height), RGB(0, 0, 90));
      EXPECT_EQ(grab.At(c.offset.x + c.width - 1, c.offset.y + c.height - 1), RGB(90, 0, 0));
    }
    TearDown();
  }
}

// Objects lie over the background in list order; with the redraw switch off only the
// background shows.
TEST_F(ViewPaint, ObjectsPaintOverTheBackgroundUnlessRedrawIsOff) {
  for (bool redraw : {true, false}) {
    SCOPED_TRACE(redraw);
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 200, 100);
    project->m_pages.push_back(MakePage("Page1"));
    CLumivexMenuPage& page = *project->m_pages[0];
    page.m_backgroundColor = RGB(255, 0, 0);
    page.AddObject(std::make_unique<PaintedBox>("Low", Rect{10, 10, 60, 60}, RGB(0, 0, 255)));
    page.AddObject(std::make_unique<PaintedBox>("High", Rect{40, 40, 90, 90}, RGB(0, 255, 0)));
    // A windowed kind: painted in the second pass.
    page.AddObject(std::make_unique<PaintedBox>("Input", Rect{150, 10, 160, 20}, RGB(1, 2, 3), kKindInput));
    Open(std::move(project));
    doc->SetRedrawEnabled(redraw);
    Start();
    Grab grab(*frame->GetView());
    EXPECT_EQ(grab.At(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(grab.At(20, 20), redraw ? RGB(0, 0, 255) : RGB(255, 0, 0));
    EXPECT_EQ(grab.At(50, 50), redraw ? RGB(0, 255, 0) : RGB(255, 0, 0));
    EXPECT_EQ(grab.At(155, 15), redraw ? RGB(1, 2, 3) : RGB(255, 0, 0));
    TearDown();
  }
}

}  // namespace
}  // namespace lvx::test
