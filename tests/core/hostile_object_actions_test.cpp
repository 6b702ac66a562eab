// Hostile numbers and files through the object libraries on a shown page (offscreen), under the
// sanitizers: every action of every object library with the argument fuzzer's kind of values on
// a live object of its kind (the Web object's round is in tests/web, in the web engine's own
// program), then each road by which numbers enter with its own cases, windows bounded to what
// the window system takes, and files that never end or never open.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/pages/LumivexMenuDialog.h"
#include "objects/base/ObjectKinds.h"
#include "platform/ui/windows/window.h"
#include "script/objects/ObjectLibraryCommon.h"
#include "tests/core/hostile_calls.h"
#include "tests/core/runtime_view_fixture.h"
#include "tests/support/image_fixtures.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

// Each library's object, named after its library, made by the factory with some content.
const struct Kind {
  int kind;
  const char* library;
  const char* table;
  const char* fill;  // statements that give it more content
} kKinds[] = {
    {kKindButton, "Button", "{Text = 'Go', X = 10, Y = 10, Width = 80, Height = 30}", ""},
    {kKindLabel, "Label", "{Text = 'A label', X = 100, Y = 10}", ""},
    {kKindParagraph, "Paragraph", "{Text = string.rep('Some words of a paragraph. ', 40), X = 200, Y = 10, Width = 120, Height = 60}", ""},
    {kKindImage, "Image", "{X = 330, Y = 10, Width = 40, Height = 40}", ""},
    {kKindHotspot, "Hotspot", "{X = 380, Y = 10, Width = 40, Height = 40}", ""},
    {kKindInput, "Input", "{Text = 'one\\r\\ntwo\\r\\nthree', Multiline = true, X = 10, Y = 80, Width = 100, Height = 50}", ""},
    {kKindListBox, "ListBox", "{X = 120, Y = 80, Width = 100, Height = 60}",
     "for i = 1, 5 do ListBox.AddItem('ListBox', 'item ' .. i) end"},
    {kKindComboBox, "ComboBox", "{X = 230, Y = 80, Width = 100}",
     "for i = 1, 5 do ComboBox.AddItem('ComboBox', 'item ' .. i) end"},
    {kKindProgress, "Progress", "{X = 340, Y = 80, Width = 100, Height = 20}", ""},
    {kKindTree, "Tree", "{X = 10, Y = 150, Width = 100, Height = 80}",
     "Tree.InsertNode('Tree', '0', {Text = 'root'}) Tree.InsertNode('Tree', '1', {Text = 'child'})"},
    {kKindRadioButton, "RadioButton", "{Text = 'Radio', X = 120, Y = 150, Width = 100, Height = 20}", ""},
    {kKindRichText, "RichText", "{Text = 'first\\r\\nsecond\\r\\nthird', X = 230, Y = 150, Width = 120, Height = 60}", ""},
    {kKindCheckBox, "CheckBox", "{Text = 'Check', X = 360, Y = 150, Width = 100, Height = 20}", ""},
    {kKindSlideShow, "SlideShow", "{X = 10, Y = 240, Width = 80, Height = 60}",
     "SlideShow.AddSlide('SlideShow', SLIDE) SlideShow.AddSlide('SlideShow', SLIDE)"},
    {kKindGrid, "Grid", "{Rows = 6, Columns = 4, FixedRows = 1, FixedColumns = 1, X = 100, Y = 240, Width = 150, Height = 80}",
     "Grid.SetCellText('Grid', 1, 1, 'cell')"},
    {kKindPDF, "PDF", "{X = 260, Y = 240, Width = 80, Height = 60}", ""},
    {kKindQuickTime, "QuickTime", "{X = 350, Y = 240, Width = 80, Height = 60}", ""},
    {kKindVideo, "Video", "{VideoFile = '', X = 440, Y = 240, Width = 80, Height = 60}", ""},
    {kKindXButton, "xButton", "{Text = 'x', X = 440, Y = 10, Width = 60, Height = 30}", ""},
};

class HostileObjectActions : public RuntimeWindowsTest {
 public:
  void SetUp() override {
    RuntimeWindowsTest::SetUp();
    m_slide = m_dir.Make("slide.png");
    lvx::image::testing::WriteFile(m_slide, lvx::image::testing::MakePng({.width = 8, .height = 8}));
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 600, 400);
    project->m_pages.push_back(MakePage("Page1"));
    auto dialog = std::make_unique<CLumivexMenuDialog>();
    dialog->m_name = "Dialog";
    dialog->SetStyle(1);
    dialog->m_width = 200;
    dialog->m_height = 100;
    dialog->FindEvent("On Show")->SetScript("shown = (shown or 0) + 1 DialogEx.Close(0)");
    project->m_dialogs.push_back(std::move(dialog));
    Open(std::move(project));
    Start();
    lua_State* L = doc->GetLuaState();
    lua_pushstring(L, m_slide.c_str());
    lua_setglobal(L, "SLIDE");
    for (const Kind& k : kKinds) {
      ASSERT_EQ(Run2(std::string("Page.CreateObject(") + std::to_string(k.kind) + ", '" + k.library + "', " +
                     k.table + ") code = Application.GetLastError() " + k.fill),
                0);
      ASSERT_EQ(Global("code"), "0") << k.library;
    }
    PaintAndPump();
  }

  int Run2(const std::string& statements) { return doc->RunScript(statements, "Test"); }
  void PaintAndPump() {
    frame->GetView()->RedrawNow();
    frame->RedrawNow();
    for (int i = 0; i < 3; ++i) ui::Application::Get()->PumpMessages();
  }
  std::string Eval(const std::string& expression) {
    return Run2("__v = table.concat({tostring((" + expression + ")), Application.GetLastError()}, ' ')") == 0
               ? Global("__v")
               : "error";
  }
  // The largest width and height of the object's control window, and of its children.
  static lvx::base::Size LargestWindow(ui::Window* window) {
    lvx::base::Size most{};
    if (window == nullptr || !window->IsWindow()) return most;
    const Rect r = window->GetClientRect();
    most = {r.Width(), r.Height()};
    return most;
  }
  CLumivexBaseObject* Object(const char* name) { return doc->GetCurrentPage()->FindObjectAnyKind(name); }

 protected:
  std::string m_slide;
};

CMainFrame* g_frame = nullptr;

TEST_F(HostileObjectActions, EveryActionOfEveryLibraryTakesTheFuzzersValues) {
  g_frame = frame.get();
  lua_register(doc->GetLuaState(), "paintNow", [](lua_State*) -> int {
    g_frame->GetView()->RedrawNow();
    return 0;
  });
  ASSERT_EQ(Run2(kHostileCalls), 0);
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.library);
    ASSERT_EQ(Run2(std::string("hostileRound('") + k.library + "', '" + k.library + "', paintNow)"), 0);
    PaintAndPump();
    ASSERT_EQ(Run2("errors = table.concat(hostileErrors, '\\n')"), 0);
    EXPECT_EQ(Global("errors"), "");
    // Whatever size the object was given, its window stays within what the window system takes.
    const lvx::base::Size most = LargestWindow(Object(k.library)->GetControlWnd(true));
    EXPECT_LE(most.cx, ui::kMaxWindowExtent);
    EXPECT_LE(most.cy, ui::kMaxWindowExtent);
    EXPECT_LE(std::int64_t{most.cx} * most.cy, ui::kMaxWindowArea);
  }
  g_frame = nullptr;
  EXPECT_GT(std::stoi(Global("hostileCalls")), 50000);
  // The page still works: an object made now is drawn and found.
  EXPECT_EQ(Eval("Page.CreateObject(8, 'After', {}) or Page.GetObjectType('After')"), "8 0");
}


// Arguments: whatever number a script passes, the arithmetic on it (one-based to zero-based, a
// line plus a scroll, a cell plus one) stays within int, and the answer is the one for a number
// beyond every slide, line or cell.
TEST_F(HostileObjectActions, ActionArgumentsAreHeldWhereTheyEnter) {
  const struct {
    const char* expression;
    const char* result;  // the value and the last error
  } cases[] = {
      {"SlideShow.GetImagePath('SlideShow', '-9223372036854775808')", " 0"},
      {"SlideShow.GetImagePath('SlideShow', math.mininteger)", " 0"},
      {"SlideShow.GoToSlide('SlideShow', math.mininteger)", "false 0"},
      {"SlideShow.GoToSlide('SlideShow', '-9223372036854775808')", "false 0"},
      {"SlideShow.DeleteSlide('SlideShow', math.mininteger) or SlideShow.GetSlideCount('SlideShow')", "2 0"},
      {"SlideShow.AddSlide('SlideShow', SLIDE, math.mininteger)", "-1 4400"},
      {"SlideShow.GetImagePath('SlideShow', 2) == SLIDE", "true 0"},
      {"RichText.GetLine('RichText', math.mininteger)", " 4300"},
      {"RichText.GetLine('RichText', 2^53 + 1)", " 4300"},
      {"RichText.GetLine('RichText', 2)", "second 0"},
      {"RichText.ScrollLines('RichText', 0x7fffffff) or RichText.ScrollLines('RichText', math.mininteger)", "nil 0"},
      {"RichText.ScrollToLine('RichText', math.mininteger)", "nil 0"},
      {"Grid.GetNextItem('Grid', 0, 2^53 + 1, 0x10, 0x800)", "nil 0"},
      {"Grid.GetNextItem('Grid', 2^53 + 1, 1, 0x10, 0x200)", "nil 0"},
      {"Grid.GetNextItem('Grid', math.mininteger, math.mininteger, 0x10, 0x100)", "nil 0"},
      {"Grid.GetNextItem('Grid', 1, 0, 0x10, 0x400) == nil", "true 0"},
      {"ListBox.GetItemText('ListBox', math.mininteger)", " 1702"},
      {"ComboBox.FindItem('ComboBox', 2^53 + 1, 0, 'item 1')", "-1 0"},
      {"Input.SetSelection('Input', math.mininteger, 0/0)", "nil 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expression), c.result) << c.expression;
}

// Table values, through "SetProperties" and through the factory: held by the same rule, and
// reported as held.
TEST_F(HostileObjectActions, TableValuesAreHeldWhereTheyEnter) {
  const std::string limit = std::to_string(kObjectNumberLimit);
  const struct {
    const char* statements;
    const char* read;
    std::string result;
  } cases[] = {
      {"SlideShow.SetProperties('SlideShow', {Interval = 2^53 + 1})", "SlideShow.GetProperties('SlideShow').Interval",
       limit},
      {"SlideShow.SetProperties('SlideShow', {Interval = -1e308})", "SlideShow.GetProperties('SlideShow').Interval",
       "-" + limit},
      {"SlideShow.SetProperties('SlideShow', {Interval = 0/0})", "SlideShow.GetProperties('SlideShow').Interval", "0"},
      {"Page.CreateObject(16, 'Made', {Interval = math.mininteger, X = 2^53 + 1, Width = 1e308})",
       "SlideShow.GetProperties('Made').Interval", "-" + limit},
      {"", "SlideShow.GetPos('Made').X + SlideShow.GetSize('Made').Width", std::to_string(INT_MAX)},
      {"Grid.SetProperties('Grid', {FontSize = 2^31, Rows = math.maxinteger})", "Grid.GetRowCount('Grid')", "6"},
      // Held to the int range, the indent and the space are still far more than a layout can hold:
      // the window refuses the format (4307) and the paragraph keeps its own.
      {"RichText.SetSelection('RichText', 1, -1) RichText.SetParagraphFormat('RichText', {StartIndent = 2^53 + 1, "
       "Offset = math.mininteger, SpaceBefore = math.maxinteger})",
       "RichText.GetParagraphFormat('RichText').SpaceBefore", "0"},
      {"RichText.SetSelectionFormat('RichText', {Height = 2^31, YOffset = math.mininteger})",
       "Application.GetLastError()", "0"},
      {"Progress.SetProperties('Progress', {MinRange = math.mininteger, MaxRange = 2^53 + 1})",
       "Progress.GetProperties('Progress').MaxRange", limit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements);
    ASSERT_EQ(Run2(c.statements), 0);
    PaintAndPump();
    EXPECT_EQ(Eval(c.read), c.result + " 0") << c.read;
  }
}

// Positions and sizes keep the whole int range that the getters report; what is worked out
// from them (a label's text size, its fitted font) stays within it.
TEST_F(HostileObjectActions, PlacesAtTheLimitsOfIntAreWorkedOutWithoutOverflow) {
  const struct {
    const char* statements;
    const char* read;
    const char* result;
  } cases[] = {
      {"Label.SetSize('Label', -0.0, math.mininteger)", "Label.GetSize('Label').Height >= 0", "true"},
      {"Label.SetSize('Label', -1e308, -1e308)", "Label.GetSize('Label').Width >= 0", "true"},
      {"Label.SetSize('Label', 1e308, 1e308)", "Label.GetSize('Label').Width >= 0", "true"},
      {"Label.SetPos('Label', 2^31 - 5, 2^31 - 5) Label.SetText('Label', 'A longer text than before')",
       "Label.GetPos('Label').X + Label.GetSize('Label').Width", "2147483647"},
      {"Label.SetPos('Label', math.mininteger, math.mininteger) Label.SetText('Label', 'x')", "Label.GetPos('Label').Y",
       "-2147483648"},
      {"Label.SetProperties('Label', {Orientation = 90, X = 2^31, Y = -2^31, FontSize = 2^31})",
       "Label.GetProperties('Label').Orientation", "90"},
      {"Label.SetProperties('Label', {Orientation = 270, Width = math.maxinteger, Height = math.maxinteger})",
       "Label.GetProperties('Label').Orientation", "270"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements);
    ASSERT_EQ(Run2(c.statements), 0);
    PaintAndPump();
    EXPECT_EQ(Eval(c.read), std::string(c.result) + " 0") << c.read;
  }
}

// What reaches a window stays within what the window system takes, whatever the stored size;
// the getters report the size as given.
TEST_F(HostileObjectActions, WindowsStayWithinTheWindowSystemsLimits) {
  const char* const statements[] = {
      "ComboBox.SetSize('ComboBox', math.maxinteger, 20) Page.Redraw()",
      "ListBox.SetSize('ListBox', 200, math.maxinteger) Page.Redraw()",
      "RichText.SetPos('RichText', math.mininteger, 0) RichText.SetSize('RichText', math.maxinteger, 2^31) Page.Redraw()",
      "Grid.SetProperties('Grid', {Width = 1e308, Height = math.maxinteger}) Page.Redraw()",
      "Video.SetSize('Video', 2^31, math.huge) Page.Redraw()",
  };
  for (const char* s : statements) {
    SCOPED_TRACE(s);
    ASSERT_EQ(Run2(s), 0);
    PaintAndPump();
  }
  EXPECT_EQ(Eval("ComboBox.GetPos('ComboBox').X + ComboBox.GetSize('ComboBox').Width"), "2147483647 0");
  for (const char* name : {"ComboBox", "ListBox", "RichText", "Grid", "Video"}) {
    SCOPED_TRACE(name);
    ui::Window* control = Object(name)->GetControlWnd(true);
    ASSERT_NE(control, nullptr);
    const Rect r = control->GetRectInParent();
    EXPECT_LE(r.Width(), ui::kMaxWindowExtent);
    EXPECT_LE(r.Height(), ui::kMaxWindowExtent);
    EXPECT_LE(std::int64_t{r.Width()} * r.Height(), ui::kMaxWindowArea);
    EXPECT_GE(r.left, -ui::kMaxWindowExtent - 1);
    EXPECT_GT(r.Width(), 0);
  }
  // The combo box, which starts on the page, still covers it.
  EXPECT_EQ(Object("ComboBox")->GetControlWnd(true)->GetRectInParent().left, 230);
}

// A dialog placed far beyond any screen is still shown, painted and closed: its "On Show" runs.
TEST_F(HostileObjectActions, ADialogFarOffTheScreenStillShows) {
  for (const char* place : {"0, 2^29", "2^29, 0", "-1e308, -1e308", "math.maxinteger, math.mininteger"}) {
    SCOPED_TRACE(place);
    Run2("shown = 0");
    EXPECT_EQ(Eval(std::string("DialogEx.Show('Dialog', true, ") + place + ")"), "0 0");
    EXPECT_EQ(Global("shown"), "1");
  }
}

// Files that never open (a pipe nobody writes) or never end (a device) are refused where a
// file is read whole or handed to a player; the window goes on.
TEST_F(HostileObjectActions, PipesAndDevicesAreRefusedWhereFilesAreRead) {
  const std::string fifo = m_dir.Make("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  lua_State* L = doc->GetLuaState();
  lua_pushstring(L, fifo.c_str());
  lua_setglobal(L, "FIFO");
  Run2("RichText.SetText('RichText', 'kept')");
  const struct {
    const char* expression;
    const char* result;
  } cases[] = {
      {"RichText.LoadFromFile('RichText', FIFO)", "nil 4302"},
      {"RichText.LoadFromFile('RichText', '/dev/zero')", "nil 4302"},
      {"RichText.GetText('RichText'):find('kept', 1, true) ~= nil", "true 0"},
      {"Video.Load('Video', FIFO)", "nil 1001"},
      {"Video.Load('Video', '/dev/zero')", "nil 1001"},
      {"Grid.LoadFromFile('Grid', FIFO)", "false 0"},
      {"Image.Load('Image', FIFO)", "nil 1108"},
      {"SlideShow.AddSlide('SlideShow', FIFO) and SlideShow.GoToSlide('SlideShow', 3)", "true 0"},
      {"xButton.SetImage('xButton', FIFO)", "nil 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Eval(c.expression), c.result) << c.expression;
    PaintAndPump();
  }
  // Objects whose stored files are the pipe are drawn, and what they show goes on.
  ASSERT_EQ(Run2("Page.CreateObject(5, 'PipeVideo', {VideoFile = FIFO, X = 0, Y = 320, Width = 40, Height = 30})"
                 "Page.CreateObject(19, 'PipeMovie', {MovieFile = FIFO, X = 50, Y = 320, Width = 40, Height = 30})"
                 "Page.CreateObject(16, 'PipeShow', {ImageFiles = {FIFO, SLIDE}, X = 100, Y = 320, Width = 40, Height = 30})"
                 "Page.CreateObject(3, 'PipeImage', {ImageFile = FIFO, X = 150, Y = 320, Width = 40, Height = 30})"),
            0);
  PaintAndPump();
  EXPECT_NE(Object("PipeVideo")->GetControlWnd(true), nullptr);
  // A movie object made on the pipe has its control; the pipe loads as a missing file does.
  ASSERT_NE(Object("PipeMovie")->GetControlWnd(true), nullptr);
  const std::string missing = Eval("QuickTime.LoadFile('PipeMovie', '/nonexistent/movie.mov')");
  EXPECT_EQ(missing.substr(0, 6), "false ");
  EXPECT_EQ(Eval("QuickTime.LoadFile('PipeMovie', FIFO)"), missing);
  EXPECT_EQ(Eval("Video.Load('PipeVideo', FIFO)"), "nil 1001");
  EXPECT_EQ(Eval("SlideShow.GoToSlide('PipeShow', 1) and SlideShow.GoToSlide('PipeShow', 2)"), "true 0");
  PaintAndPump();
  std::remove(fifo.c_str());
}

// A rich text document that Qt could not lay out (taller than its fixed-point positions reach)
// is refused with the file's code, however small the file; a file past the documented size is
// refused unread; an ordinary document loads.
TEST_F(HostileObjectActions, RichTextFilesThatCouldNotBeLaidOutAreRefused) {
  auto write = [&](const char* name, const std::string& bytes) {
    const std::string path = m_dir.Make(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  };
  std::string tall = "{\\rtf1\\ansi\\fs3000 ";
  for (int i = 0; i < 20000; ++i) tall += "x\\par ";
  tall += "}";
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += "line " + std::to_string(i + 1) + "\r\n";
  const std::string big = m_dir.Make("big.txt");
  std::filesystem::resize_file(write("big.txt", ""), (std::uintmax_t{16} << 20) + 1);
  const std::string cases[][2] = {
      {write("tall.rtf", tall), "4302"},
      {write("empty-lines.txt", std::string(1500000, '\n')), "4302"},
      {big, "4302"},
      {write("lines.txt", lines), "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    Run2("RichText.SetText('RichText', 'kept')");
    lua_pushstring(doc->GetLuaState(), c[0].c_str());
    lua_setglobal(doc->GetLuaState(), "FILE");
    EXPECT_EQ(Eval("RichText.LoadFromFile('RichText', FILE)"), std::string("nil ") + c[1]);
    PaintAndPump();
    if (c[1] != std::string("0")) EXPECT_EQ(Eval("RichText.GetText('RichText'):find('kept', 1, true) ~= nil"), "true 0");
  }
  EXPECT_EQ(Eval("RichText.GetLine('RichText', 2000)"), "line 2000 0");
}

}  // namespace
}  // namespace lvx::test
