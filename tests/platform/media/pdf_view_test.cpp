// PDF documents and the viewer over documents written here with QPdfWriter: three pages of one
// colour each (red and green 300 x 200 points, blue 200 x 300 points), read back for their pages,
// shown and navigated in the viewer (what its window shows), zoomed, laid out and printed. Files
// assembled object by object (tests/support/pdf_fixtures.h) give named destinations and the
// hostile shapes that must be refused in bounded time; the printed pages are read back with Qt PDF,
// a reader other than the one under test.
#include <unistd.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/media/pdf_view.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/qt/internal.h"
#include "platform/ui/shell/print.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/TestPaths.h"
#include "tests/support/pdf_fixtures.h"

namespace {

using lvx::media::PdfDocument;
using lvx::media::PdfError;
using lvx::media::PdfView;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);  // around the pages

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("lvx_pdf_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

struct Page {
  double width, height;
  COLORREF colour;
};
const Page kPages[] = {{300, 200, kRed}, {300, 200, kGreen}, {200, 300, kBlue}};

std::string WritePdf(const std::string& name) {
  uitest::App();
  const std::string path = TempPath(name);
  QPdfWriter writer(QString::fromStdString(path));
  writer.setResolution(72);  // painter units are points
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter* painter = nullptr;
  for (const Page& page : kPages) {
    writer.setPageSize(QPageSize(QSizeF(page.width, page.height), QPageSize::Point));
    if (painter == nullptr)
      painter = new QPainter(&writer);
    else
      writer.newPage();
    painter->fillRect(QRectF(0, 0, page.width, page.height),
                      QColor(GetRValue(page.colour), GetGValue(page.colour), GetBValue(page.colour)));
  }
  delete painter;
  return path;
}

std::string WriteBytes(const std::string& name, const std::string& bytes) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Printing scales the pictures of the pages smoothly: a colour may come back a step off.
bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= 4 && std::abs(GetGValue(a) - GetGValue(b)) <= 4 &&
         std::abs(GetBValue(a) - GetBValue(b)) <= 4;
}

COLORREF PixelOf(const lvx::image::Bitmap& b, int x, int y) {
  const std::uint32_t p = b.Pixel(x, y);
  return RGB(lvx::image::RedOf(p), lvx::image::GreenOf(p), lvx::image::BlueOf(p));
}

class PdfFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_pdf = WritePdf("three.pdf");
    const std::string good = ReadAll(s_pdf);
    // The same document cut in its middle: the page tree and the cross references are gone.
    s_damaged = WriteBytes("damaged.pdf", good.substr(0, good.size() / 2));
    s_text = WriteBytes("text.pdf", "This is no PDF document.\n");
  }
  static void TearDownTestSuite() {
    for (const std::string& p : {s_pdf, s_damaged, s_text}) std::remove(p.c_str());
  }
  static std::string s_pdf, s_damaged, s_text;
};
std::string PdfFiles::s_pdf, PdfFiles::s_damaged, PdfFiles::s_text;

TEST_F(PdfFiles, DocumentGivesItsPagesAndPictures) {
  ASSERT_TRUE(PdfDocument::IsAvailable());
  PdfDocument doc;
  ASSERT_TRUE(doc.Open(s_pdf));
  ASSERT_EQ(doc.GetPageCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    const lvx::media::PdfPageSize size = doc.GetPageSize(i + 1);
    EXPECT_DOUBLE_EQ(size.width, kPages[i].width);
    EXPECT_DOUBLE_EQ(size.height, kPages[i].height);
    // At 150 pixels per inch a page of w points is w x 150 / 72 pixels wide.
    const lvx::image::Bitmap picture = doc.RenderPage(i + 1, 150);
    EXPECT_EQ(picture.Width(), std::lround(kPages[i].width * 150 / 72));
    EXPECT_EQ(picture.Height(), std::lround(kPages[i].height * 150 / 72));
    EXPECT_EQ(PixelOf(picture, picture.Width() / 2, picture.Height() / 2), kPages[i].colour);
  }
  EXPECT_TRUE(doc.RenderPage(0, 72).IsEmpty());
  EXPECT_TRUE(doc.RenderPage(4, 72).IsEmpty());
  EXPECT_TRUE(doc.RenderPage(1, 0).IsEmpty());
  EXPECT_TRUE(doc.RenderPage(1, NAN).IsEmpty());
  // A resolution whose picture would take gigabytes gives none.
  EXPECT_TRUE(doc.RenderPage(1, 1e6).IsEmpty());
  EXPECT_EQ(doc.GetPageSize(9).width, 0);
}

TEST_F(PdfFiles, DocumentsThatCannotBeReadSayWhy) {
  const std::string folder = TempPath("folder");
  std::filesystem::create_directory(folder);
  const std::string fifo = TempPath("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* what;
    std::string path;
    PdfError error;
  } cases[] = {
      {"missing", TempPath("missing.pdf"), PdfError::kNotFound},
      {"no path", "", PdfError::kNotFound},
      {"a folder", folder, PdfError::kNotFound},
      {"a pipe nobody writes", fifo, PdfError::kNotFound},
      {"cut in its middle", s_damaged, PdfError::kDamaged},
      {"plain text", s_text, PdfError::kDamaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PdfDocument doc;
    EXPECT_FALSE(doc.Open(c.path));
    EXPECT_EQ(doc.GetError(), c.error);
    EXPECT_EQ(doc.GetPageCount(), 0);
  }
  // A document that failed holds nothing of the one before.
  PdfDocument doc;
  ASSERT_TRUE(doc.Open(s_pdf));
  EXPECT_FALSE(doc.Open(s_damaged));
  EXPECT_EQ(doc.GetPageCount(), 0);
  std::filesystem::remove(folder);
  std::remove(fifo.c_str());
}

// A page tree that lists itself, a page count of 2^31, an object stream inside itself and cross
// references cut short: each is refused as damaged (the libraries' 1115) and leaves no pages; the
// valid documents assembled beside them open and draw.
TEST_F(PdfFiles, HostileShapesAreRefusedAndValidOnesOpen) {
  for (const lvx::test::PdfSample& sample : lvx::test::PdfLoadSeeds()) {
    SCOPED_TRACE(sample.name);
    const std::string path = WriteBytes(sample.name, sample.bytes);
    PdfDocument doc;
    EXPECT_EQ(doc.Open(path), sample.readable);
    if (sample.readable) {
      EXPECT_GE(doc.GetPageCount(), 1);
      EXPECT_FALSE(doc.RenderPage(1, 36).IsEmpty());
    } else {
      EXPECT_EQ(doc.GetError(), PdfError::kDamaged);
      EXPECT_EQ(doc.GetPageCount(), 0);
    }
    std::remove(path.c_str());
  }
}

// The fuzz target's seeds are the samples above; LUMIVEX_WRITE_SEEDS=1 rewrites them.
TEST(PdfLoadSeeds, AreCurrent) {
  std::string folder = LVX_TEST_DATA_DIR;  // ".../tests/data"
  folder = folder.substr(0, folder.rfind('/')) + "/fuzz/corpus/pdf_load/";
  const bool write = std::getenv("LUMIVEX_WRITE_SEEDS") != nullptr;
  for (const lvx::test::PdfSample& sample : lvx::test::PdfLoadSeeds()) {
    SCOPED_TRACE(sample.name);
    if (write) std::ofstream(folder + sample.name, std::ios::binary) << sample.bytes;
    EXPECT_EQ(ReadAll(folder + sample.name), sample.bytes) << "run with LUMIVEX_WRITE_SEEDS=1 to refresh the seed";
  }
}

// A load that keeps the reader busy is given up at the deadline: the answer is "damaged" while the
// reader still waits, and the next load works once it may go on.
TEST_F(PdfFiles, ALoadPastTheDeadlineIsGivenUp) {
  ASSERT_TRUE(PdfDocument::IsAvailable());
  PdfDocument::SetLoadsForTests(50, true);
  PdfDocument doc;
  EXPECT_FALSE(doc.Open(s_pdf));
  EXPECT_EQ(doc.GetError(), PdfError::kDamaged);
  EXPECT_EQ(doc.GetPageCount(), 0);
  PdfDocument::SetLoadsForTests(1500, false);
  ASSERT_TRUE(doc.Open(s_pdf));
  EXPECT_EQ(doc.GetPageCount(), 3);
}

// A load given up at its deadline stops at its next check once it may go on, and frees what it
// read on its own thread; the process may end while such a load runs without racing the PDF
// library's own teardown.
TEST_F(PdfFiles, AGivenUpLoadEndsAndExitWaitsForIt) {
  ASSERT_TRUE(PdfDocument::IsAvailable());
  const auto noneRunning = [] {
    const auto end = std::chrono::steady_clock::now() + lvx::test::kPatience;
    while (PdfDocument::LoadsRunningForTests() != 0) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  };
  ASSERT_TRUE(noneRunning());
  PdfDocument::SetLoadsForTests(50, true);
  {
    PdfDocument doc;
    EXPECT_FALSE(doc.Open(s_pdf));
  }
  EXPECT_EQ(PdfDocument::LoadsRunningForTests(), 1);
  PdfDocument::SetLoadsForTests(1500, false);
  EXPECT_TRUE(noneRunning());

  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        PdfDocument::SetLoadsForTests(50, true);
        PdfDocument doc;
        if (doc.Open(s_pdf)) std::_Exit(3);
        // Released as the process ends: the given-up load and the exit meet.
        PdfDocument::SetLoadsForTests(0, false);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// A frame with the viewer over its client area, without its toolbar unless asked.
class ViewerFixture : public PdfFiles {
 protected:
  class Viewer : public PdfView {
   public:
    std::vector<bool> tabs;  // backward or not, in order

   protected:
    void OnTabOut(bool backward) override { tabs.push_back(backward); }
  };

  void SetUp() override {
    uitest::App();
    ASSERT_TRUE(m_frame.CreateFrame("pdf", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, kWidth, kHeight}));
    lvx::media::PdfViewStyle style;
    style.showToolbar = false;
    ASSERT_TRUE(m_view.Create(&m_frame, ui::Rect{0, 0, kWidth, kHeight}, 7000, style));
    lvx::test::Settle();
  }

  COLORREF At(int x, int y) {
    lvx::test::Settle();
    ui::DC grab(kWidth, kHeight);
    EXPECT_TRUE(m_frame.PrintWindow(grab));
    return grab.GetPixel({x, y});
  }

  static constexpr int kWidth = 400;
  static constexpr int kHeight = 320;
  ui::Window m_frame;
  Viewer m_view;
};

TEST_F(ViewerFixture, ShowsTheDocumentAndTurnsItsPages) {
  EXPECT_FALSE(m_view.HasDocument());
  EXPECT_EQ(m_view.GetCurrentPage(), 0);
  ASSERT_TRUE(m_view.LoadFile(s_pdf));
  EXPECT_EQ(m_view.GetPageCount(), 3);
  EXPECT_EQ(m_view.GetSrc(), s_pdf);
  // The stored defaults: one page at a time, as wide as the window.
  EXPECT_EQ(m_view.GetLayoutMode(), "SinglePage");
  EXPECT_EQ(m_view.GetPageMode(), "none");
  EXPECT_EQ(m_view.GetViewMode(), "FitH");

  const struct {
    const char* what;
    std::function<bool()> step;
    int page;
  } steps[] = {
      {"opened", [] { return true; }, 1},
      {"next", [&] { return m_view.GotoNextPage(); }, 2},
      {"last", [&] { return m_view.GotoLastPage(); }, 3},
      {"next past the last", [&] { return m_view.GotoNextPage(); }, 3},
      {"previous", [&] { return m_view.GotoPreviousPage(); }, 2},
      {"first", [&] { return m_view.GotoFirstPage(); }, 1},
      {"previous before the first", [&] { return m_view.GotoPreviousPage(); }, 1},
      {"page 3", [&] { return m_view.SetCurrentPage(3); }, 3},
      {"page 0 changes nothing", [&] { return m_view.SetCurrentPage(0); }, 3},
      {"page 4 changes nothing", [&] { return m_view.SetCurrentPage(4); }, 3},
      {"back where the jump came from", [&] { return m_view.GoBackwardStack(); }, 1},
      {"forward again", [&] { return m_view.GoForwardStack(); }, 3},
      {"forward with nothing ahead", [&] { return m_view.GoForwardStack(); }, 3},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_TRUE(s.step());
    EXPECT_EQ(m_view.GetCurrentPage(), s.page);
    // The page's own colour a little inside its top-left corner.
    EXPECT_EQ(At(30, 30), kPages[s.page - 1].colour);
  }
}

TEST_F(ViewerFixture, ViewsAndZoom) {
  ASSERT_TRUE(m_view.LoadFile(s_pdf));
  // As wide as the window: the page reaches close to its left edge.
  EXPECT_EQ(At(12, 30), kRed);
  EXPECT_EQ(At(3, 30), kGrey);
  // Half the size: the page stands in the middle with grey on both sides.
  ASSERT_TRUE(m_view.SetZoom(50));
  EXPECT_DOUBLE_EQ(m_view.GetZoom(), 50);
  EXPECT_EQ(m_view.GetViewMode(), "FitH");  // the stored view stays until a view is set
  EXPECT_EQ(At(40, 30), kGrey);
  EXPECT_EQ(At(kWidth / 2, 30), kRed);
  EXPECT_FALSE(m_view.SetZoom(0));
  EXPECT_FALSE(m_view.SetZoom(-5));
  EXPECT_FALSE(m_view.SetZoom(NAN));
  EXPECT_DOUBLE_EQ(m_view.GetZoom(), 50);

  // The upright blue page: the whole page shows with "Fit", its width fills the window with
  // "FitH", and the offset of "FitH" is where the window starts down the page.
  ASSERT_TRUE(m_view.SetCurrentPage(3));
  ASSERT_TRUE(m_view.SetViewScroll("Fit", 0));
  EXPECT_EQ(At(20, 100), kGrey);
  EXPECT_EQ(At(kWidth / 2, 100), kBlue);
  ASSERT_TRUE(m_view.SetViewScroll("FitH", 60));
  EXPECT_EQ(At(20, 100), kBlue);
  EXPECT_NEAR(m_view.GetScrollPoint().y, 60, 1);
  EXPECT_EQ(m_view.GetViewMode(), "FitH");
  EXPECT_FALSE(m_view.SetViewScroll("fith", 0));  // names are matched exactly
  EXPECT_FALSE(m_view.SetViewScroll("ActualSize", 0));
  EXPECT_EQ(m_view.GetViewMode(), "FitH");

  // Zoom and a point of the page at the window's top-left.
  ASSERT_TRUE(m_view.SetZoomScroll(200, 50, 40));
  EXPECT_DOUBLE_EQ(m_view.GetZoom(), 200);
  EXPECT_NEAR(m_view.GetScrollPoint().x, 50, 1);
  EXPECT_NEAR(m_view.GetScrollPoint().y, 40, 1);
  EXPECT_EQ(m_view.GetCurrentPage(), 3);
  EXPECT_FALSE(m_view.SetZoomScroll(100, INFINITY, 0));
}

TEST_F(ViewerFixture, LayoutsAndPageModes) {
  ASSERT_TRUE(m_view.LoadFile(s_pdf));
  struct Case {
    const char* layout;
    int page;              // shown before the check
    COLORREF left, right;  // the left and right quarter of the window near its top
  };
  const Case cases[] = {
      {"TwoColumnLeft", 1, kRed, kGreen}, {"TwoPageLeft", 2, kRed, kGreen},
      {"TwoPageRight", 1, kGrey, kRed},  // the first page stands alone, as a right-hand page
      {"TwoPageRight", 2, kGreen, kBlue}, {"SinglePage", 2, kGreen, kGreen},
      {"DontCare", 1, kRed, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " at page " + std::to_string(c.page));
    ASSERT_TRUE(m_view.SetLayoutMode(c.layout));
    ASSERT_TRUE(m_view.SetCurrentPage(c.page));
    EXPECT_EQ(m_view.GetLayoutMode(), c.layout);
    EXPECT_EQ(At(kWidth / 4, 20), c.left);
    EXPECT_EQ(At(kWidth * 3 / 4, 20), c.right);
  }
  // One column: the pages lie one under the other, and scrolling down reaches the next one.
  ASSERT_TRUE(m_view.SetLayoutMode("OneColumn"));
  ASSERT_TRUE(m_view.SetCurrentPage(2));
  EXPECT_EQ(m_view.GetCurrentPage(), 2);
  EXPECT_EQ(At(kWidth / 2, 30), kGreen);
  EXPECT_FALSE(m_view.SetLayoutMode("Bogus"));
  EXPECT_EQ(m_view.GetLayoutMode(), "OneColumn");

  // The side panel takes the left of the window in the outline and picture modes.
  for (const char* mode : {"bookmarks", "thumbs", "none"}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(m_view.SetPageMode(mode));
    EXPECT_EQ(m_view.GetPageMode(), mode);
    const bool panel = std::string(mode) != "none";
    EXPECT_EQ(At(4, kHeight / 2) != kGrey, panel);
  }
  EXPECT_FALSE(m_view.SetPageMode("fullscreen"));
  EXPECT_EQ(m_view.GetPageMode(), "none");
}

TEST_F(ViewerFixture, ToolbarScrollBarsAndTab) {
  ASSERT_TRUE(m_view.LoadFile(s_pdf));
  EXPECT_FALSE(m_view.IsToolbarShown());
  EXPECT_EQ(At(kWidth / 2, 12), kRed);
  // The toolbar takes the top of the window and pushes the pages down.
  ASSERT_TRUE(m_view.SetShowToolbar(true));
  EXPECT_TRUE(m_view.IsToolbarShown());
  EXPECT_NE(At(kWidth / 2, 12), kRed);
  ASSERT_TRUE(m_view.SetShowToolbar(false));
  EXPECT_EQ(At(kWidth / 2, 12), kRed);

  // A zoomed page wider than the window gets a scroll bar at the bottom, unless they are off.
  ASSERT_TRUE(m_view.SetZoom(300));
  EXPECT_NE(At(kWidth / 2, kHeight - 3), kRed);
  ASSERT_TRUE(m_view.SetShowScrollbars(false));
  EXPECT_FALSE(m_view.AreScrollbarsShown());
  EXPECT_EQ(At(kWidth / 2, kHeight - 3), kRed);

  // Tab and Shift+Tab in the viewer leave it through the owner.
  QWidget* viewer = ui::detail::WidgetOf(&m_view)->focusProxy();
  ASSERT_NE(viewer, nullptr);
  QWidget* pages = viewer->focusProxy();
  ASSERT_NE(pages, nullptr);
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
  QCoreApplication::sendEvent(pages, &tab);
  QCoreApplication::sendEvent(pages, &backtab);
  EXPECT_EQ(m_view.tabs, (std::vector<bool>{false, true}));
}

TEST_F(ViewerFixture, DamagedDocumentsAndUnloading) {
  ASSERT_TRUE(m_view.LoadFile(s_pdf));
  ASSERT_TRUE(m_view.SetCurrentPage(2));
  // Loading a damaged file fails and the viewer keeps what it showed.
  EXPECT_FALSE(m_view.LoadFile(s_damaged));
  EXPECT_EQ(m_view.GetError(), PdfError::kDamaged);
  EXPECT_EQ(m_view.GetPageCount(), 3);
  EXPECT_EQ(m_view.GetCurrentPage(), 2);
  EXPECT_EQ(m_view.GetSrc(), s_pdf);
  EXPECT_EQ(At(30, 30), kGreen);
  // As the source it fails too, and the viewer is empty.
  EXPECT_FALSE(m_view.SetSrc(s_damaged));
  EXPECT_EQ(m_view.GetPageCount(), 0);
  EXPECT_EQ(m_view.GetSrc(), "");
  EXPECT_EQ(At(30, 30), kGrey);
  // Navigation and views on an empty viewer do nothing and succeed.
  EXPECT_TRUE(m_view.GotoNextPage());
  EXPECT_TRUE(m_view.SetViewScroll("Fit", 0));
  EXPECT_EQ(m_view.GetCurrentPage(), 0);
  ASSERT_TRUE(m_view.SetSrc(s_pdf));
  EXPECT_EQ(m_view.GetCurrentPage(), 1);
  ASSERT_TRUE(m_view.SetSrc(""));
  EXPECT_FALSE(m_view.HasDocument());
  // A document without named destinations refuses every name.
  ASSERT_TRUE(m_view.SetSrc(s_pdf));
  EXPECT_FALSE(m_view.SetNamedDest("Chapter1"));
}

TEST_F(ViewerFixture, PrintsPagesThroughThePrintJob) {
  const std::string out = TempPath("printed.pdf");
  const std::string previous = ui::SetPrintToFile(out);
  EXPECT_FALSE(m_view.PrintAllPages(true));  // nothing to print yet
  ASSERT_TRUE(m_view.LoadFile(s_pdf));

  const auto printed = [&] {
    std::vector<COLORREF> colours;
    QPdfDocument doc;
    if (doc.load(QString::fromStdString(out)) != QPdfDocument::Error::None) return colours;
    for (int i = 0; i < doc.pageCount(); ++i) {
      const QImage image = doc.render(i, QSize(264, 204));
      colours.push_back(
          RGB(qRed(image.pixel(132, 102)), qGreen(image.pixel(132, 102)), qBlue(image.pixel(132, 102))));
    }
    return colours;
  };
  struct Case {
    const char* what;
    std::function<bool()> print;
    std::vector<COLORREF> pages;
  };
  const Case cases[] = {
      {"pages 2 to 3", [&] { return m_view.PrintPageRange(2, 3, true); }, {kGreen, kBlue}},
      {"all pages", [&] { return m_view.PrintAllPages(false); }, {kRed, kGreen, kBlue}},
      {"a range past the end", [&] { return m_view.PrintPageRange(3, 9, true); }, {kBlue}},
      {"the dialog without a display prints all",
       [&] { return m_view.PrintWithDialog(); },
       {kRed, kGreen, kBlue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(out.c_str());
    ASSERT_TRUE(c.print());
    const std::vector<COLORREF> pages = printed();
    ASSERT_EQ(pages.size(), c.pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_TRUE(Near(pages[i], c.pages[i])) << i;
  }
  EXPECT_FALSE(m_view.PrintPageRange(3, 2, true));
  ui::SetPrintToFile(previous);
  ui::SetNoPrinterForTests(true);
  EXPECT_FALSE(m_view.PrintAllPages(true));
  ui::SetNoPrinterForTests(false);
  std::remove(out.c_str());
}

// The source set after a refused load (what the objects do) answers at once with the same error
// instead of waiting for the reader again; a later load of the file reads it anew.
TEST_F(ViewerFixture, TheSourceAfterARefusedLoadDoesNotWaitAgain) {
  ASSERT_TRUE(m_view.LoadFile(s_pdf));
  PdfDocument::SetLoadsForTests(50, true);
  EXPECT_FALSE(m_view.LoadFile(s_pdf));
  EXPECT_EQ(m_view.GetError(), PdfError::kDamaged);
  EXPECT_EQ(m_view.GetPageCount(), 3);  // kept
  PdfDocument::SetLoadsForTests(1500, false);
  // Loads may go on now, but the source that follows the refusal is refused without one.
  EXPECT_FALSE(m_view.SetSrc(s_pdf));
  EXPECT_EQ(m_view.GetError(), PdfError::kDamaged);
  EXPECT_FALSE(m_view.HasDocument());
  ASSERT_TRUE(m_view.SetSrc(s_pdf));
  EXPECT_EQ(m_view.GetPageCount(), 3);
}

// A page is drawn once for a size: shown, painted again, laid out anew at the size it has (the
// same view or zoom again, a scroll) it comes from the viewer's pictures; only a new size draws.
TEST_F(ViewerFixture, APageIsDrawnOnceForEachSize) {
  ASSERT_TRUE(m_view.LoadFile(s_pdf));
  const int before = PdfView::PagesDrawnForTests();
  EXPECT_EQ(At(30, 30), kPages[0].colour);
  EXPECT_EQ(PdfView::PagesDrawnForTests() - before, 1) << "shown";
  const struct {
    const char* what;
    std::function<bool()> step;
    int drawn;  // pages drawn by the step and the paint after it
  } steps[] = {
      {"painted again", [] { return true; }, 0},
      {"the same view again", [&] { return m_view.SetViewScroll("FitH", 0); }, 0},
      {"zoomed to 50 %", [&] { return m_view.SetZoomScroll(50, 0, 0); }, 1},
      {"zoomed to 50 % again", [&] { return m_view.SetZoomScroll(50, 0, 0); }, 0},
      {"scrolled at 50 %", [&] { return m_view.SetZoomScroll(50, 10, 20); }, 0},
      {"back to the width", [&] { return m_view.SetViewScroll("FitH", 0); }, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    const int drawn = PdfView::PagesDrawnForTests();
    ASSERT_TRUE(s.step());
    At(30, 30);
    EXPECT_EQ(PdfView::PagesDrawnForTests() - drawn, s.drawn);
  }
}

TEST_F(ViewerFixture, HostileShapesLeaveTheViewerAsTheCallsSay) {
  ASSERT_TRUE(m_view.LoadFile(s_pdf));
  for (const lvx::test::PdfSample& sample : lvx::test::HostilePdfs()) {
    SCOPED_TRACE(sample.name);
    const std::string path = WriteBytes(sample.name, sample.bytes);
    EXPECT_FALSE(m_view.LoadFile(path));
    EXPECT_EQ(m_view.GetError(), PdfError::kDamaged);
    EXPECT_EQ(m_view.GetPageCount(), 3);
    EXPECT_FALSE(m_view.SetSrc(path));
    EXPECT_FALSE(m_view.HasDocument());
    EXPECT_EQ(At(30, 30), kGrey);
    ASSERT_TRUE(m_view.SetSrc(s_pdf));
    std::remove(path.c_str());
  }
}

// Named destinations take the viewer to their page and place, as a jump kept in the history.
TEST_F(ViewerFixture, NamedDestinations) {
  const std::string path = WriteBytes("named.pdf", lvx::test::NamedDestinationsPdf(3));
  ASSERT_TRUE(m_view.LoadFile(path));
  ASSERT_TRUE(m_view.SetZoom(300));  // taller than the window: the place can be scrolled to
  const struct {
    const char* name;
    bool found;
    int page;  // shown afterwards
  } cases[] = {
      {"Page2", true, 2}, {"Page3", true, 3}, {"page1", false, 3}, {"", false, 3}, {"Page9", false, 3}, {"Page1", true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(m_view.SetNamedDest(c.name), c.found);
    EXPECT_EQ(m_view.GetCurrentPage(), c.page);
    // 50 points below the page's top.
    if (c.found) EXPECT_NEAR(m_view.GetScrollPoint().y, 50, 1);
  }
  ASSERT_TRUE(m_view.GoBackwardStack());
  EXPECT_EQ(m_view.GetCurrentPage(), 3);
  std::remove(path.c_str());
}

// A page fitted to the width and taller than the window gets the scroll bar down its side only:
// the fit leaves the bar its width, so none comes across the bottom (the window's last rows show
// the page), whatever the page's proportions.
TEST_F(ViewerFixture, AFittedWidthBringsNoScrollBarAcross) {
  const struct {
    double width, height;
  } pages[] = {{420, 400}, {300, 500}, {612, 792}, {595, 842}, {200, 300}};
  for (const auto& page : pages) {
    SCOPED_TRACE(std::to_string(page.width) + " x " + std::to_string(page.height));
    const std::string path = WriteBytes("tall.pdf", lvx::test::SolidPdf(page.width, page.height, 0, 0, 1));
    ASSERT_TRUE(m_view.SetSrc(path));
    ASSERT_TRUE(m_view.SetViewScroll("FitH", 0));
    EXPECT_EQ(At(kWidth / 2, kHeight - 2), kBlue);
    EXPECT_EQ(At(12, 30), kBlue);  // as wide as the window
    std::remove(path.c_str());
  }
}

}  // namespace
