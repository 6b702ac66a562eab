// "Page.Print" and "DialogEx.Print": the placement arithmetic, a page and a dialog printed into a
// PDF file and read back (the picture at the printer's scale, centred, or enlarged to fill the
// paper), and the jobs that cannot print.
#include <gtest/gtest.h>

#include <QImage>
#include <QPdfDocument>

#include <cmath>

#include "core/view/LVXPrint.h"
#include "objects/base/ObjectKinds.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/shell/print.h"
#include "tests/script/frame_run.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/ScriptCases.h"

using lvx::base::Rect;

namespace {

TEST(PrintPlacement, ScreenPixelsMapOntoThePrintableArea) {
  struct Case {
    int w, h;
    double sx, sy;
    int horz, vert;
    bool fit;
    CPrintPlacement expected;
  } cases[] = {
      // 790 x 545 at 96 dpi on 600 dpi: 4937 x 3406 fits and stays at its natural size.
      {790, 545, 6.25, 6.25, 6600, 5100, false, {4937, 3406, 831, 847, 1.0}},
      // Enlarged by the smaller ratio (6600 / 4937), applied to the sizes plus one: a pixel too
      // wide, whose offset truncates toward zero.
      {790, 545, 6.25, 6.25, 6600, 5100, true, {6601, 4554, 0, 273, 6600.0 / 4937}},
      // Too large for the paper: reduced whatever fit to page says.
      {2000, 500, 6.25, 6.25, 6600, 5100, false, {6600, 1650, 0, 1725, 0.528}},
      // An empty source: the zero divisor counts as 1.
      {0, 100, 6.25, 6.25, 6600, 5100, true, {1, 626, 3299, 2237, 1.0}},
      {10, 10, 1.0, 1.0, 11, 9, false, {9, 9, 1, 0, 0.9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " fit " << c.fit);
    const CPrintPlacement p = ComputePrintPlacement(c.w, c.h, c.sx, c.sy, c.horz, c.vert, c.fit);
    EXPECT_EQ(p.pw, c.expected.pw);
    EXPECT_EQ(p.ph, c.expected.ph);
    EXPECT_EQ(p.ox, c.expected.ox);
    EXPECT_EQ(p.oy, c.expected.oy);
    EXPECT_NEAR(p.scale, c.expected.scale, 1e-9);
  }
}

// A windowless object that fills its rectangle.
class FilledBox : public CLumivexBaseObject {
 public:
  FilledBox(const char* name, Rect r, COLORREF colour, int kind = kKindHotspot) : m_colour(colour) {
    m_kind = kind;
    SetName(name);
    SetRect(r);
  }
  ui::Window* GetControlWnd(bool) override { return nullptr; }
  void Draw(ui::Window*, ui::DC* dc, ui::ToolTip*, int) override { dc->FillSolidRect(GetRect(), m_colour); }

 private:
  COLORREF m_colour;
};

// A page red on its left half, blue on its right, after a web object that never got its window.
void RedBluePage(CProjectData& project) {
  CLumivexMenuPage& page = *project.m_pages[0];
  page.AddObject(std::make_unique<FilledBox>("NoWindow", Rect{0, 0, 10, 10}, RGB(0, 0, 0), kKindWeb));
  page.AddObject(std::make_unique<FilledBox>("Red", Rect{0, 0, 100, 100}, RGB(255, 0, 0)));
  page.AddObject(std::make_unique<FilledBox>("Blue", Rect{100, 0, 200, 100}, RGB(0, 0, 255)));
}

// A 200 x 100 dialog "Printed", red on its left half and blue on its right, that runs `onShow`
// when it is shown.
void AddRedBlueDialog(CProjectData& project, const std::string& onShow) {
  auto dialog = std::make_unique<CLumivexMenuDialog>();
  dialog->m_name = "Printed";
  dialog->SetStyle(1);
  dialog->m_width = 200;
  dialog->m_height = 100;
  dialog->AddObject(std::make_unique<FilledBox>("NoWindow", Rect{0, 0, 10, 10}, RGB(0, 0, 0), kKindWeb));
  dialog->AddObject(std::make_unique<FilledBox>("Red", Rect{0, 0, 100, 100}, RGB(255, 0, 0)));
  dialog->AddObject(std::make_unique<FilledBox>("Blue", Rect{100, 0, 200, 100}, RGB(0, 0, 255)));
  dialog->FindEvent("On Show")->SetScript(onShow);
  project.m_dialogs.push_back(std::move(dialog));
}

struct PrintedPage {
  QSizeF paperPoints;
  QImage image;  // rendered at kDpi
};
constexpr int kDpi = 96;

PrintedPage ReadBack(const std::string& path) {
  PrintedPage out;
  QPdfDocument pdf;
  if (pdf.load(QString::fromStdString(path)) != QPdfDocument::Error::None || pdf.pageCount() != 1) return out;
  out.paperPoints = pdf.pagePointSize(0);
  const QSize pixels(qRound(out.paperPoints.width() * kDpi / 72.0), qRound(out.paperPoints.height() * kDpi / 72.0));
  out.image = pdf.render(0, pixels).convertToFormat(QImage::Format_RGB32);
  return out;
}

// The bounding box of the pixels near a colour.
QRect Find(const QImage& image, QRgb colour) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40 &&
          std::abs(qBlue(p) - qBlue(colour)) < 40)
        box |= QRect(x, y, 1, 1);
    }
  return box;
}

// The sheet of a 200 x 100 picture red on its left half and blue on its right: landscape
// letter, the picture centred at its natural size, or enlarged to the printable width.
void ExpectRedBlueSheet(const std::string& pdf, bool fills) {
  const PrintedPage printed = ReadBack(pdf);
  ASSERT_FALSE(printed.image.isNull());
  // Letter paper in landscape: 11 by 8.5 inches.
  EXPECT_NEAR(printed.paperPoints.width(), 792, 1);
  EXPECT_NEAR(printed.paperPoints.height(), 612, 1);
  const QRect red = Find(printed.image, qRgb(255, 0, 0));
  const QRect blue = Find(printed.image, qRgb(0, 0, 255));
  ASSERT_FALSE(red.isEmpty());
  ASSERT_FALSE(blue.isEmpty());
  // The page's two halves side by side, equally wide, as high as each other; the smoothed
  // edge between them grows with the enlargement.
  const int width = blue.right() + 1 - red.left();
  const double blur = 2.0 * width / 200 + 2;
  EXPECT_NEAR(blue.left(), red.right() + 1, blur);
  EXPECT_NEAR(red.width(), blue.width(), 2);
  EXPECT_NEAR(red.top(), blue.top(), 1);
  EXPECT_NEAR(red.height(), blue.height(), 1);
  EXPECT_NEAR(width, 2 * red.height(), 3);
  if (fills) {
    // Twice as wide as high, it fills the printable width: all but the margins.
    EXPECT_GT(width, printed.image.width() * 8 / 10);
  } else {
    // The natural size: 200 screen pixels at 96 per inch.
    EXPECT_NEAR(width, 200 * kDpi / 96, 3);
  }
  // Centred on the paper (the margins are even).
  EXPECT_NEAR(red.left() + width / 2.0, printed.image.width() / 2.0, 3);
  EXPECT_NEAR(red.top() + red.height() / 2.0, printed.image.height() / 2.0, 3);
}

class PagePrint : public ::testing::Test {
 protected:
  void SetUp() override { m_previous = ui::SetPrintToFile(m_pdf); }
  void TearDown() override {
    ui::SetPrintToFile(m_previous);
    ui::SetNoPrinterForTests(false);
  }
  lvx::test::TempDir m_dir;
  std::string m_pdf = m_dir.Make("page.pdf");
  std::string m_previous;
};

TEST_F(PagePrint, PageLandsOnLandscapeLetterAtThePrintersScale) {
  struct Case {
    const char* call;
    bool fills;  // enlarged to the printable width
  } cases[] = {
      {"Page.Print(false, false)", false},
      {"Page.Print(false)", true},
      // Without a display the print dialog cannot be shown: the default printer serves.
      {"Page.Print()", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    std::remove(m_pdf.c_str());
    lvx::test::FrameRun run(RedBluePage);
    ASSERT_TRUE(run.lua.Eval(c.call).ok);
    EXPECT_EQ(run.Eval("Application.GetLastError()"), "0");
    ExpectRedBlueSheet(m_pdf, c.fills);
  }
}

TEST_F(PagePrint, DialogLandsOnLandscapeLetterAtThePrintersScale) {
  struct Case {
    const char* call;
    bool fills;
  } cases[] = {
      {"DialogEx.Print(false, false)", false},
      {"DialogEx.Print(false)", true},
      {"DialogEx.Print()", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    std::remove(m_pdf.c_str());
    lvx::test::FrameRun run([&](CProjectData& project) {
      AddRedBlueDialog(project, std::string(c.call) + " code = Application.GetLastError() DialogEx.Close(0)");
    });
    ASSERT_TRUE(run.lua.Eval("shown = DialogEx.Show('Printed')").ok);
    EXPECT_EQ(run.Eval("shown"), "0");
    EXPECT_EQ(run.Eval("code"), "0");
    ExpectRedBlueSheet(m_pdf, c.fills);
  }
}

TEST_F(PagePrint, JobsThatCannotPrintAreReported) {
  struct Case {
    const char* call;
    bool noPrinter;
    const char* code;
  } cases[] = {
      {"Page.Print(false)", true, "9999"},
      {"Page.Print(true, false)", true, "9999"},
      {"Page.Print(false)", false, "0"},
      {"DialogEx.Print(false)", true, "9999"},
      {"DialogEx.Print(true, false)", true, "9999"},
      {"DialogEx.Print(false)", false, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // The dialog prints itself when shown; the page is printed by the test's own call.
    lvx::test::FrameRun run([&](CProjectData& project) {
      RedBluePage(project);
      AddRedBlueDialog(project, std::string(c.call) + " code = Application.GetLastError() DialogEx.Close(0)");
    });
    ui::SetPrintToFile(c.noPrinter ? "" : m_pdf);
    ui::SetNoPrinterForTests(c.noPrinter);
    const bool onDialog = std::string(c.call).rfind("DialogEx.", 0) == 0;
    ASSERT_TRUE(run.lua.Eval(onDialog ? "DialogEx.Show('Printed')" : c.call).ok);
    EXPECT_EQ(run.Eval(onDialog ? "code" : "Application.GetLastError()"), c.code);
  }
}

TEST_F(PagePrint, ArgumentsMustBeBooleans) {
  lvx::test::FrameRun run;
  EXPECT_TRUE(lvx::test::Raises(run.lua, "Page.Print(1)", "Argument 1 must be of type boolean."));
}

}  // namespace
