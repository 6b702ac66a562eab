// "PDF" on a shown page (offscreen), over documents written here with QPdfWriter (three pages)
// and a damaged copy, and files assembled object by object (named destinations, hostile shapes):
// every action through tables of Lua cases with its codes (missing object,
// no viewer yet, the viewer's refusals, wrong arguments), what the viewer then shows (page,
// zoom, layout, toolbar, frame), printing into a file, and objects made by "CreateObject".

#include <unistd.h>

#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "objects/base/ObjectKinds.h"
#include "objects/media/PDFObject.h"
#include "platform/media/pdf_view.h"
#include "platform/ui/shell/print.h"
#include "tests/core/runtime_view_fixture.h"
#include "tests/support/pdf_fixtures.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("lvx_pdflib_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

std::string WritePdf(const std::string& name, int pages) {
  ui::Application::Ensure();
  const std::string path = TempPath(name);
  QPdfWriter writer(QString::fromStdString(path));
  writer.setResolution(72);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setPageSize(QPageSize(QSizeF(300, 200), QPageSize::Point));
  QPainter painter(&writer);
  for (int i = 0; i < pages; ++i) {
    if (i > 0) writer.newPage();
    painter.fillRect(QRectF(0, 0, 300, 200), QColor(i == 0 ? 255 : 0, i == 1 ? 160 : 0, i == 2 ? 255 : 0));
  }
  painter.end();
  return path;
}

int PrintedPages(const std::string& path) {
  lvx::media::PdfDocument doc;
  return doc.Open(path) ? doc.GetPageCount() : -1;
}

class PDFLibrary : public RuntimeWindowsTest {
 protected:
  static void SetUpTestSuite() {
    s_pdf = WritePdf("three.pdf", 3);
    s_other = WritePdf("other.pdf", 2);
    std::ifstream in(s_pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    s_damaged = TempPath("damaged.pdf");
    std::ofstream(s_damaged, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  static void TearDownTestSuite() {
    for (const std::string& p : {s_pdf, s_other, s_damaged}) std::remove(p.c_str());
  }

  // The page is stored in a data file and read back as the runtime reads projects.
  void OpenPage() {
    ProjectWriter writer;
    SetPageSize(writer.m_info, 400, 300);
    auto page = MakePage("Page1");
    auto shown = std::make_unique<CLumivexPDFObject>();
    shown->SetName("Doc");
    shown->SetRect(Rect{10, 10, 310, 230});
    int ignored = 0;
    shown->LoadFile(s_pdf, ignored, false);
    page->AddObject(std::move(shown));
    auto hidden = std::make_unique<CLumivexPDFObject>();
    hidden->SetName("Hidden");
    hidden->SetVisible(false);
    page->AddObject(std::move(hidden));
    writer.m_pages.push_back(std::move(page));
    OpenFile(writer);
    Start();
    lua_State* L = doc->GetLuaState();
    for (const auto& [name, value] :
         {std::pair{"PDFFILE", s_pdf}, {"OTHER", s_other}, {"DAMAGED", s_damaged}}) {
      lua_pushstring(L, value.c_str());
      lua_setglobal(L, name);
    }
    ASSERT_TRUE(PumpUntil([&] { return Viewer("Doc") != nullptr && Viewer("Doc")->HasDocument(); }));
  }

  CLumivexPDFObject* Object(const char* name) {
    return dynamic_cast<CLumivexPDFObject*>(doc->GetCurrentPage()->FindObject(name, kKindPDF));
  }
  CPdfViewerCtrl* Viewer(const char* name) {
    CLumivexPDFObject* o = Object(name);
    return o ? o->GetViewer() : nullptr;
  }

  // The expression's value (as tostring gives it) and the last error after it.
  std::string Eval(const std::string& expression) {
    Run("__v = tostring((" + expression + ")) __c = Application.GetLastError()");
    return Global("__v") + " " + Global("__c");
  }
  // The error an action raises.
  std::string Raised(const std::string& call) {
    Run("local ok, e = pcall(function() " + call + " end) __e = ok and 'no error' or tostring(e)");
    return Global("__e");
  }

  struct Case {
    const char* expression;
    const char* result;
    int code;
    // What the viewer of "Doc" comes to show afterwards; none to check.
    std::function<bool(CPdfViewerCtrl&)> shows = {};
  };
  void RunCases(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
      SCOPED_TRACE(c->expression);
      EXPECT_EQ(Eval(c->expression), std::string(c->result) + " " + std::to_string(c->code));
      // The viewer follows a move at the page's next paint.
      if (c->shows) {
        EXPECT_TRUE(PumpUntil([&] { return Viewer("Doc") != nullptr && c->shows(*Viewer("Doc")); }));
      }
    }
  }
  template <std::size_t N>
  void RunCases(const Case (&cases)[N]) {
    RunCases(cases, cases + N);
  }

  static std::string s_pdf, s_other, s_damaged;
};
std::string PDFLibrary::s_pdf, PDFLibrary::s_other, PDFLibrary::s_damaged;

TEST_F(PDFLibrary, ActionsWithoutAnObjectOrAViewer) {
  OpenPage();
  EXPECT_EQ(Viewer("Hidden"), nullptr);  // a hidden object makes no viewer
  const std::string other = s_other;
  const Case cases[] = {
      {"PDF.GetFile('Nope')", "", 1100},
      {"PDF.LoadFile('Nope', PDFFILE)", "nil", 1100},
      {"PDF.GoToPage('Nope', 1)", "nil", 1100},
      {"PDF.Navigate('Nope', 1)", "nil", 1100},
      {"PDF.Print('Nope', 1, -1, true)", "nil", 1100},
      {"PDF.GetProperties('Nope')", "nil", 1100},
      {"PDF.SetProperties('Nope', {})", "nil", 1100},
      {"PDF.GetFile('Doc2')", "", 1100},
      {"PDF.GoToPage('Hidden', 2)", "nil", 8000},
      {"PDF.Navigate('Hidden', 0)", "nil", 8000},
      {"PDF.Navigate('Hidden', 7)", "nil", 8000},
      {"PDF.SetZoomScroll('Hidden', 100, 0, 0)", "nil", 8000},
      {"PDF.SetNamedDest('Hidden', 'x')", "nil", 8000},
      {"PDF.PrintWithDialog('Hidden')", "nil", 8000},
      {"PDF.Print('Hidden', 1, -1, true)", "nil", 8000},
      {"PDF.GetProperties('Hidden').WindowHandle", "0", 0},
      // Kept for the viewer to come.
      {"PDF.LoadFile('Hidden', OTHER)", "nil", 8000},
      {"PDF.GetFile('Hidden') == OTHER", "true", 0},
      {"PDF.LoadFile('Hidden', OTHER)", "nil", 0},  // already the object's document
      {"PDF.LoadFile('Hidden', 'no/such.pdf')", "nil", 1000},
      {"PDF.LoadFile('Hidden', '')", "nil", 1000},
      {"PDF.GetFile('Hidden') == OTHER", "true", 0},
      {"PDF.SetProperties('Hidden', {View = 'ActualSize'})", "nil", 8000},
      {"PDF.SetProperties('Hidden', {Layout = 'OneColumn'})", "nil", 8000},
      {"PDF.SetProperties('Hidden', {X = 5, Width = -3, ViewOffset = '12'})", "nil", 8000},
      // The keys are looked up raw: no metamethod of the table runs while they apply.
      {"(function() touched = false PDF.SetProperties('Hidden', setmetatable({}, {__index = function() touched = true "
       "return 'x' end})) return touched end)()",
       "false", 0},
      {"PDF.GetProperties('Hidden').View", "ActualSize", 0},
      {"PDF.GetProperties('Hidden').ViewOffset", "12", 0},
      {"PDF.GetProperties('Hidden').Layout", "OneColumn", 0},
      {"PDF.GetProperties('Hidden').X", "5", 0},
      {"PDF.GetProperties('Hidden').Width", "400", 0},
  };
  RunCases(cases);

  // Shown, the object makes its viewer with what was stored.
  EXPECT_EQ(Eval("PDF.SetVisible('Hidden', true)"), "nil 0");
  ASSERT_TRUE(PumpUntil([&] { return Viewer("Hidden") != nullptr && Viewer("Hidden")->HasDocument(); }));
  EXPECT_EQ(Viewer("Hidden")->GetPageCount(), 2);
  EXPECT_EQ(Viewer("Hidden")->GetLayoutMode(), "OneColumn");
  EXPECT_DOUBLE_EQ(Viewer("Hidden")->GetZoom(), 100);
  EXPECT_EQ(Eval("PDF.GetProperties('Hidden').WindowHandle ~= 0"), "true 0");

  // Wrong calls raise.
  const struct {
    const char* call;
    const char* error;
  } wrong[] = {
      {"PDF.LoadFile('Doc')", "2 arguments required."},
      {"PDF.LoadFile('Doc', {})", "Argument 2 must be of type string."},
      {"PDF.LoadFile({}, PDFFILE)", "Argument 1 must be of type string."},
      {"PDF.SetNamedDest('Doc', nil)", "Argument 2 must be of type string."},
      {"PDF.SetZoomScroll('Doc', 100, 0)", "4 arguments required."},
      {"PDF.Print('Doc', 1, 2)", "4 arguments required."},
      {"PDF.Print('Doc', 1, 2, 'yes')", "Argument 4 must be of type boolean."},
      {"PDF.SetProperties('Doc', 5)", "Argument 2 must be of type table."},
      {"PDF.GetProperties()", "1 arguments required."},
  };
  for (const auto& w : wrong) {
    SCOPED_TRACE(w.call);
    EXPECT_NE(Raised(w.call).find(w.error), std::string::npos) << Raised(w.call);
  }
}

TEST_F(PDFLibrary, TheViewerShowsAndNavigates) {
  OpenPage();
  CPdfViewerCtrl* viewer = Viewer("Doc");
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->GetPageCount(), 3);
  EXPECT_EQ(viewer->GetCurrentPage(), 1);
  // One pixel inside the frame the page shows around it.
  EXPECT_EQ(viewer->GetRectInParent(), (Rect{11, 11, 309, 229}));
  EXPECT_EQ(viewer->GetViewMode(), "FitH");
  auto onPage = [](int page) { return [page](CPdfViewerCtrl& v) { return v.GetCurrentPage() == page; }; };
  const Case cases[] = {
      {"PDF.GoToPage('Doc', 3)", "nil", 0, onPage(3)},
      {"PDF.GoToPage('Doc', 9)", "nil", 0, onPage(3)},  // outside the document: nothing
      {"PDF.Navigate('Doc', 0)", "nil", 0, onPage(1)},
      {"PDF.Navigate('Doc', 2)", "nil", 0, onPage(2)},
      {"PDF.Navigate('Doc', 1)", "nil", 0, onPage(3)},
      // Back in the places the jumps left: before "last" the viewer was on page 2.
      {"PDF.Navigate('Doc', 5)", "nil", 0, onPage(2)},
      {"PDF.Navigate('Doc', 4)", "nil", 0, onPage(3)},
      {"PDF.Navigate('Doc', 3)", "nil", 0, onPage(2)},
      {"PDF.Navigate('Doc', 7)", "nil", 0, onPage(2)},
      {"PDF.Navigate('Doc', -1)", "nil", 0, onPage(2)},
      // The document the object shows is not loaded again: the page stays.
      {"PDF.LoadFile('Doc', PDFFILE)", "nil", 0, onPage(2)},
      {"PDF.SetZoomScroll('Doc', 150.7, 0, 0)", "nil", 0, [](CPdfViewerCtrl& v) { return v.GetZoom() == 150; }},
      {"PDF.SetZoomScroll('Doc', 0, 0, 0)", "nil", 1115},
      {"PDF.SetNamedDest('Doc', 'chapter')", "nil", 1115},
      {"PDF.SetProperties('Doc', {View = 'ActualSize'})", "nil", 0,
       [](CPdfViewerCtrl& v) { return v.GetZoom() == 100; }},
      // Another letter case is a view name, which the viewer does not know.
      {"PDF.SetProperties('Doc', {View = 'actualsize'})", "nil", 1115},
      {"PDF.SetProperties('Doc', {View = 'FitV'})", "nil", 0,
       [](CPdfViewerCtrl& v) { return v.GetViewMode() == "FitV"; }},
      // The stored view is sent again with the new offset.
      {"PDF.SetProperties('Doc', {ViewOffset = 20})", "nil", 0,
       [](CPdfViewerCtrl& v) { return v.GetViewMode() == "FitV"; }},
      {"PDF.SetProperties('Doc', {Layout = 'OneColumn', Page = 'thumbs'})", "nil", 0,
       [](CPdfViewerCtrl& v) { return v.GetLayoutMode() == "OneColumn" && v.GetPageMode() == "thumbs"; }},
      {"PDF.SetProperties('Doc', {Layout = 'Sideways'})", "nil", 1115,
       [](CPdfViewerCtrl& v) { return v.GetLayoutMode() == "OneColumn"; }},
      {"PDF.GetProperties('Doc').Layout", "Sideways", 0},
      {"PDF.SetProperties('Doc', {Layout = 'Sideways'})", "nil", 0},  // the stored value: nothing sent
      {"PDF.SetProperties('Doc', {ShowToolbar = false, ShowScrollbars = false})", "nil", 0,
       [](CPdfViewerCtrl& v) { return !v.IsToolbarShown() && !v.AreScrollbarsShown(); }},
      {"PDF.GetProperties('Doc').ShowToolbar", "false", 0},
      // A damaged document: the viewer refuses it and the object stays as it was, the refused
      // file answering the same code every time.
      {"PDF.LoadFile('Doc', DAMAGED)", "nil", 1115, [](CPdfViewerCtrl& v) { return v.GetPageCount() == 3; }},
      {"PDF.GetFile('Doc') == PDFFILE", "true", 0},
      {"PDF.LoadFile('Doc', DAMAGED)", "nil", 1115, [](CPdfViewerCtrl& v) { return v.GetPageCount() == 3; }},
      {"PDF.GetFile('Doc') == PDFFILE", "true", 0},
      {"PDF.LoadFile('Doc', PDFFILE)", "nil", 0, [](CPdfViewerCtrl& v) { return v.GetPageCount() == 3; }},
      // A later success does not hide an earlier failure.
      {"PDF.SetProperties('Doc', {File = DAMAGED, Visible = true})", "nil", 1115},
      {"PDF.SetProperties('Doc', {File = OTHER, Visible = true})", "nil", 0,
       [](CPdfViewerCtrl& v) { return v.GetPageCount() == 2; }},
      {"PDF.GetProperties('Doc').File == OTHER", "true", 0},
      {"PDF.IsVisible('Doc')", "true", 0},
      // The common actions move, size, hide and disable the viewer.
      {"PDF.SetPos('Doc', 30, 40)", "nil", 0,
       [](CPdfViewerCtrl& v) {
         return v.GetRectInParent() == Rect{31, 41, 329, 259};
       }},
      {"PDF.GetPos('Doc').Y", "40", 0},
      {"PDF.SetSize('Doc', 200, 100)", "nil", 0,
       [](CPdfViewerCtrl& v) {
         return v.GetRectInParent() == Rect{31, 41, 229, 139};
       }},
      {"PDF.GetSize('Doc').Width", "200", 0},
      {"PDF.SetEnabled('Doc', false)", "nil", 0, [](CPdfViewerCtrl& v) { return !v.IsWindowEnabled(); }},
      {"PDF.IsEnabled('Doc')", "false", 0},
      {"PDF.SetEnabled('Doc')", "nil", 0, [](CPdfViewerCtrl& v) { return v.IsWindowEnabled(); }},
      {"PDF.SetVisible('Doc', false)", "nil", 0, [](CPdfViewerCtrl& v) { return !v.IsWindowVisible(); }},
      {"PDF.SetVisible('Doc', true)", "nil", 0, [](CPdfViewerCtrl& v) { return v.IsWindowVisible(); }},
      {"PDF.SetProperties('Doc', {X = 10, Y = 10, Width = 300, Height = 220})", "nil", 0,
       [](CPdfViewerCtrl& v) {
         return v.GetRectInParent() == Rect{11, 11, 309, 229};
       }},
  };
  RunCases(cases);

  // The frame: without it the viewer is made anew over the whole rectangle.
  const std::string handle = Eval("PDF.GetProperties('Doc').WindowHandle");
  EXPECT_EQ(Eval("PDF.SetProperties('Doc', {ShowBorder = false})"), "nil 0");
  ASSERT_NE(Viewer("Doc"), nullptr);
  EXPECT_EQ(Viewer("Doc")->GetRectInParent(), (Rect{10, 10, 310, 230}));
  EXPECT_NE(Eval("PDF.GetProperties('Doc').WindowHandle"), handle);
  EXPECT_EQ(Viewer("Doc")->GetPageCount(), 2);  // the stored document again
  EXPECT_EQ(Eval("PDF.SetProperties('Doc', {ShowBorder = true, X = 20, Height = 100})"), "nil 0");
  ASSERT_NE(Viewer("Doc"), nullptr);
  EXPECT_EQ(Viewer("Doc")->GetRectInParent(), (Rect{21, 11, 319, 109}));
}

TEST_F(PDFLibrary, PrintsIntoAFile) {
  OpenPage();
  const std::string out = TempPath("printed.pdf");
  const std::string previous = ui::SetPrintToFile(out);
  const struct {
    const char* call;
    int pages;
  } cases[] = {
      {"PDF.Print('Doc', 1, -1, true)", 3},
      {"PDF.Print('Doc', 7, -1, false)", 3},  // the first page does not count with -1
      {"PDF.Print('Doc', 2, 3, false)", 2},
      {"PDF.PrintWithDialog('Doc')", 3},  // no display: the default printer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    std::remove(out.c_str());
    EXPECT_EQ(Eval(c.call), "nil 0");
    EXPECT_EQ(PrintedPages(out), c.pages);
  }
  std::remove(out.c_str());
  ui::SetPrintToFile(previous);
}

TEST_F(PDFLibrary, CreateObjectKeepsTheSettingsForItsViewer) {
  OpenPage();
  const Case cases[] = {
      {"Page.CreateObject(18, 'Made', {File = OTHER, View = 'Fit', ViewOffset = 3, Layout = 'TwoPageLeft', "
       "ShowBorder = false, ShowToolbar = false, X = 20, Y = 30, Width = 200, Height = 150})",
       "nil", 0},
      {"PDF.GetProperties('Made').View", "Fit", 0},
      {"PDF.GetProperties('Made').File == OTHER", "true", 0},
      {"Page.CreateObject(18, 'Hidden2', {Visible = false, File = 'no/such.pdf'})", "nil", 0},
      {"PDF.GetFile('Hidden2')", "no/such.pdf", 0},
      {"Page.CreateObject(18, 'Bad', 7)", "nil", 0},
  };
  RunCases(cases, cases + 5);
  EXPECT_NE(Raised(cases[5].expression).find("Argument 3 must be of type table."), std::string::npos);
  ASSERT_TRUE(PumpUntil([&] { return Viewer("Made") != nullptr && Viewer("Made")->HasDocument(); }));
  CPdfViewerCtrl* made = Viewer("Made");
  EXPECT_EQ(made->GetRectInParent(), (Rect{20, 30, 220, 180}));
  EXPECT_EQ(made->GetViewMode(), "Fit");
  EXPECT_EQ(made->GetLayoutMode(), "TwoPageLeft");
  EXPECT_FALSE(made->IsToolbarShown());
  EXPECT_EQ(made->GetPageCount(), 2);
  EXPECT_EQ(Viewer("Hidden2"), nullptr);
}

// Files that would keep a reader busy or show pages that are not there: "LoadFile" answers 1115
// and the viewer keeps its document; an object made over one finishes its first draw, with an
// empty viewer.
TEST_F(PDFLibrary, HostileDocumentsAnswer1115AndEveryDrawEnds) {
  OpenPage();
  lua_State* L = doc->GetLuaState();
  std::vector<std::string> files;
  for (const PdfSample& sample : HostilePdfs()) {
    SCOPED_TRACE(sample.name);
    files.push_back(TempPath(sample.name));
    std::ofstream(files.back(), std::ios::binary) << sample.bytes;
    lua_pushstring(L, files.back().c_str());
    lua_setglobal(L, "HOSTILE");
    const std::string made = "Made" + std::to_string(files.size());
    const std::string create =
        "Page.CreateObject(18, '" + made + "', {File = HOSTILE, X = 320, Y = 240, Width = 70, Height = 50})";
    const Case cases[] = {
        {"PDF.LoadFile('Doc', HOSTILE)", "nil", 1115, [](CPdfViewerCtrl& v) { return v.GetPageCount() == 3; }},
        {"PDF.LoadFile('Doc', PDFFILE)", "nil", 0, [](CPdfViewerCtrl& v) { return v.GetPageCount() == 3; }},
        {create.c_str(), "nil", 0},
    };
    RunCases(cases);
    ASSERT_TRUE(PumpUntil([&] { return Viewer(made.c_str()) != nullptr; }));
    EXPECT_FALSE(Viewer(made.c_str())->HasDocument());
    EXPECT_EQ(Eval("PDF.Navigate('" + made + "', 1)"), "nil 0");  // the window answers
    EXPECT_EQ(Eval("PDF.SetProperties('" + made + "', {Visible = false})"), "nil 0");
  }
  for (const std::string& f : files) std::remove(f.c_str());
}

// Named destinations of the document take the viewer to their page; other names answer 1115.
TEST_F(PDFLibrary, NamedDestinations) {
  OpenPage();
  const std::string named = TempPath("named.pdf");
  std::ofstream(named, std::ios::binary) << NamedDestinationsPdf(3);
  lua_pushstring(doc->GetLuaState(), named.c_str());
  lua_setglobal(doc->GetLuaState(), "NAMED");
  auto onPage = [](int page) { return [page](CPdfViewerCtrl& v) { return v.GetCurrentPage() == page; }; };
  const Case cases[] = {
      {"PDF.LoadFile('Doc', NAMED)", "nil", 0, onPage(1)},
      {"PDF.SetNamedDest('Doc', 'Page3')", "nil", 0, onPage(3)},
      {"PDF.SetNamedDest('Doc', 'Chapter')", "nil", 1115, onPage(3)},
      {"PDF.SetNamedDest('Doc', 'Page2')", "nil", 0, onPage(2)},
      {"PDF.Navigate('Doc', 5)", "nil", 0, onPage(3)},
  };
  RunCases(cases);
  std::remove(named.c_str());
}

}  // namespace
}  // namespace lvx::test
