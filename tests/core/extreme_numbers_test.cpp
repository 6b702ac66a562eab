// Positions, sizes, lines and indexes at the limits of the script's numbers, on a real page
// (offscreen) whose objects have their windows: each call is clamped to int and worked out
// without overflow (the sanitizer build stops on one), the page is painted after each, and the
// objects end where the clamped numbers put them.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "objects/windowless/ButtonObject.h"
#include "objects/forms/CheckBoxObject.h"
#include "objects/forms/ComboBoxObject.h"
#include "objects/windowless/HotspotObject.h"
#include "objects/windowless/ImageObject.h"
#include "objects/forms/InputObject.h"
#include "objects/windowless/LabelObject.h"
#include "objects/forms/ListBoxObject.h"
#include "objects/windowless/ParagraphObject.h"
#include "objects/forms/ProgressObject.h"
#include "objects/forms/RadioButtonObject.h"
#include "objects/forms/xButtonObject.h"
#include "objects/media/PDFObject.h"
#include "tests/core/runtime_view_fixture.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

// Every object library with the common position and size actions; each has an object "O" of
// 100 x 50 at (10, 20) on the page. Labels size themselves to their text, and a combo box's
// height is its control's.
const struct Library {
  const char* name;
  bool ownWidth, ownHeight;
} kLibraries[] = {{"Button", false, false},      {"Label", true, true},      {"Paragraph", false, false},
                  {"Image", false, false},       {"Hotspot", false, false},  {"Input", false, false},
                  {"ListBox", false, false},     {"ComboBox", false, true},  {"Progress", false, false},
                  {"RadioButton", false, false}, {"CheckBox", false, false}, {"xButton", false, false},
                  {"PDF", false, false}};

template <class T>
void Add(CLumivexMenuPage& page) {
  auto o = std::make_unique<T>();
  o->SetName("O");
  o->SetRect(Rect{10, 20, 110, 70});
  page.AddObject(std::move(o));
}

class ExtremeNumbers : public RuntimeWindowsTest {
 public:
  void SetUp() override {
    RuntimeWindowsTest::SetUp();
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 400, 300);
    project->m_pages.push_back(MakePage("Page1"));
    CLumivexMenuPage& page = *project->m_pages[0];
    Add<CLumivexButtonObject>(page);
    Add<CLumivexTextObject>(page);
    Add<CLumivexParagraphObject>(page);
    Add<CLumivexImageObject>(page);
    Add<CLumivexHotspotObject>(page);
    Add<CLumivexEditFieldObject>(page);
    Add<CLumivexListBoxObject>(page);
    Add<CLumivexComboBoxObject>(page);
    Add<CLumivexProgressObject>(page);
    Add<CLumivexRadioButtonObject>(page);
    Add<CLumivexCheckBoxObject>(page);
    Add<CLumivexxButtonObject>(page);
    Add<CLumivexPDFObject>(page);
    Open(std::move(project));
    Start();
  }
  // Runs the statements, then paints the page and pumps what the paint posted.
  void RunAndPaint(const std::string& statements) {
    EXPECT_EQ(doc->RunScript(statements, "Test"), 0) << statements;
    frame->GetView()->RedrawNow();
    frame->RedrawNow();
    for (int i = 0; i < 3; ++i) ui::Application::Get()->PumpMessages();
  }
  // The values of a Lua expression list as tostring gives them, joined by spaces.
  std::string Values(const std::string& expressions) {
    const int status = doc->RunScript("local t = table.pack(" + expressions +
                                          ") local out = {} for i = 1, t.n do out[i] = tostring(t[i]) end "
                                          "values = table.concat(out, ' ')",
                                      "Test");
    return status == 0 ? Global("values") : "error";
  }
};

TEST_F(ExtremeNumbers, PositionsAndSizesOfEveryObjectKindStopAtTheLimits) {
  // Each case starts from (10, 20) and 100 x 50; p and s are the position and size afterwards.
  // A move keeps the size and stops where the far edge reaches the limit; a size stops there.
  const std::string maxInt = std::to_string(INT_MAX), minInt = std::to_string(INT_MIN);
  const struct Case {
    const char* statements;  // LIB stands for the library
    const char* readX;
    std::string x;
    const char* readY;
    std::string y;
    bool sets;  // the size is set: kinds that size themselves are not checked there
  } cases[] = {
      {"LIB.SetPos('O', math.maxinteger, math.maxinteger)", "p.X + s.Width", maxInt, "p.Y + s.Height", maxInt,
       false},
      {"LIB.SetPos('O', math.mininteger, -1e308)", "p.X", minInt, "p.Y", minInt, false},
      {"LIB.SetPos('O', 1e308, 0) LIB.SetPos('O', -5, 0)", "p.X", "-5", "p.Y", "0", false},
      {"LIB.SetPos('O', math.mininteger, 0) LIB.SetSize('O', math.maxinteger, math.maxinteger)",
       "p.X + s.Width", "-1", "p.Y + s.Height", maxInt, true},
      {"LIB.SetSize('O', math.maxinteger, 1e308)", "p.X + s.Width", maxInt, "p.Y + s.Height", maxInt, true},
      {"LIB.SetPos('O', math.maxinteger, 0) LIB.SetProperties('O', {X = math.mininteger, Y = "
       "math.maxinteger})",
       "p.X", minInt, "p.Y + s.Height", maxInt, false},
      {"LIB.SetPos('O', 1e308, 1e308) LIB.SetProperties('O', {Width = math.maxinteger, Height = "
       "math.maxinteger})",
       "p.X + s.Width", maxInt, "p.Y + s.Height", maxInt, true},
      {"LIB.SetProperties('O', {X = 1e308, Y = -1e308})", "p.X + s.Width", maxInt, "p.Y", minInt, false},
  };
  for (const Library& lib : kLibraries) {
    for (const Case& c : cases) {
      std::string statements =
          std::string("LIB.SetSize('O', 100, 50) LIB.SetPos('O', 10, 20) ") + c.statements;
      for (size_t at = 0; (at = statements.find("LIB", at)) != std::string::npos;)
        statements.replace(at, 3, lib.name);
      SCOPED_TRACE(statements);
      RunAndPaint(statements);
      const std::string read = std::string("(function() local p, s = ") + lib.name + ".GetPos('O'), " +
                               lib.name + ".GetSize('O') return ";
      if (!(c.sets && lib.ownWidth)) {
        EXPECT_EQ(Values(read + c.readX + " end)()"), c.x);
      }
      if (!(c.sets && lib.ownHeight)) {
        EXPECT_EQ(Values(read + c.readY + " end)()"), c.y);
      }
    }
  }
}

TEST_F(ExtremeNumbers, TextPositionsLinesAndIndexesStopAtTheLimits) {
  RunAndPaint(
      "Input.SetText('O', 'one\\r\\ntwo\\r\\nthree') ComboBox.AddItem('O', 'zero') ComboBox.AddItem('O', "
      "'one')");
  const struct Case {
    const char* statements;
    const char* read;
    const char* result;
  } cases[] = {
      {"Input.SetSelection('O', -1e308, 1)", "Application.GetLastError()", "0"},
      {"Input.SetSelection('O', math.mininteger, math.maxinteger)", "Application.GetLastError()", "0"},
      {"Input.ScrollToLine('O', math.mininteger)", "Application.GetLastError()", "0"},
      {"Input.ScrollLines('O', 2) Input.ScrollLines('O', math.maxinteger)", "Application.GetLastError()",
       "0"},
      {"Input.ScrollLines('O', math.mininteger)", "Application.GetLastError()", "0"},
      {"Input.ScrollToLine('O', math.maxinteger)", "Application.GetLastError()", "0"},
      // The search starts at the first item however far before it the start is.
      {"", "ComboBox.FindItem('O', -1e308, 0, 'one')", "2"},
      {"", "ComboBox.FindItem('O', math.mininteger, 0, 'one')", "2"},
      {"", "ComboBox.FindItem('O', math.maxinteger, 0, 'one')", "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    RunAndPaint(c.statements);
    EXPECT_EQ(Values(c.read), c.result) << c.read;
  }
  EXPECT_EQ(Values("Input.GetText('O')"), "one\r\ntwo\r\nthree");
}

TEST_F(ExtremeNumbers, TheMainWindowMovesAndSizesWithinTheLimits) {
  const char* const kOrdinary =
      "Window.SetPos(Application.GetWndHandle(), 0, 0) Window.SetSize(Application.GetWndHandle(), 300, 200)";
  const char* const kSize =
      "Window.GetSize(Application.GetWndHandle()).Width, Window.GetSize(Application.GetWndHandle()).Height";
  RunAndPaint(kOrdinary);
  const std::string ordinary = Values(kSize);
  for (const char* statements : {
           "Window.SetPos(Application.GetWndHandle(), math.maxinteger, 0)",
           "Window.SetPos(Application.GetWndHandle(), math.mininteger, -1e308)",
           "Window.SetSize(Application.GetWndHandle(), math.maxinteger, 10)",
           "Window.SetPos(Application.GetWndHandle(), math.maxinteger, math.maxinteger) "
           "Window.SetSize(Application.GetWndHandle(), math.maxinteger, math.maxinteger)",
       }) {
    SCOPED_TRACE(statements);
    RunAndPaint(statements);
    EXPECT_EQ(Values("Application.GetLastError()"), "0");
  }
  // The window is whole again afterwards.
  RunAndPaint(kOrdinary);
  EXPECT_EQ(Values(kSize), ordinary);
}

}  // namespace
}  // namespace lvx::test
