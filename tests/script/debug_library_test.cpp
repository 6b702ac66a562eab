// The "Debug" library and the Debug window with its log file: text printed while hidden, the
// window's Close button, the log's mode, links at the log's path, read-only and missing
// folders, and the last-error code that no Debug action touches.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/frame/DebugWindow.h"
#include "core/frame/MainFrame.h"
#include "core/document/ProjectData.h"
#include "platform/ui/app/application.h"
#include "tests/classlib/services/services_fixture.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ScriptCases.h"

namespace {

using lvx::test::LuaResult;
using lvx::test::LuaTestEngine;

TEST(DebugLibrary, WithoutAMainWindow) {
  LuaTestEngine lua;
  struct Case {
    const char* script;  // returns one value
    const char* result;
  } cases[] = {
      {"Debug.SetTraceMode(0); return Debug.GetTraceMode()", "true"},  // 0 is true in Lua
      {"Debug.SetTraceMode(nil); return Debug.GetTraceMode()", "false"},
      {"Debug.SetTraceMode(); return Debug.GetTraceMode()", "true"},
      {"Debug.SetTraceMode(false); return Debug.GetTraceMode()", "false"},
      {"return Debug.GetEventContext()", "Page1 -> Button1 -> On Click"},
      {"return Debug.GetSyntaxErrorString('Bad thing.')", "On Click, Line 1: Bad thing."},
      {"return Debug.GetSyntaxErrorString(12)", "On Click, Line 1: 12"},
      {"\nreturn Debug.GetSyntaxErrorString({})", "On Click, Line 2: Unknown error."},
      {"return Debug.SendToFile('')", "0"},
      {"return Debug.SendToFile('/tmp/never/written.txt')", "0"},  // no main window: nothing
      {"Debug.ShowWindow(false); Debug.Clear(); return 1", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    lua.Eval("Application.SetLastError(77)");
    const LuaResult r = lua.Eval(c.script, "Page1 -> Button1 -> On Click");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0], c.result);
    const LuaResult code = lua.Eval("return Application.GetLastError()");
    EXPECT_EQ(code[0], "77");
  }
  // Outside every event the location is unknown.
  const LuaResult outside = lua.Eval("return Debug.GetSyntaxErrorString()", "");
  ASSERT_TRUE(outside.ok) << outside.error;
  EXPECT_EQ(outside[0].rfind("Unknown", 0), 0u) << outside[0];
  EXPECT_EQ(outside[0].substr(outside[0].size() - 14), "Unknown error.");

  // Printed text goes as it is, without line breaks added; other values print nothing.
  lua.ClearOutput();
  ASSERT_TRUE(lua.Eval("Debug.Print('a'); Debug.Print(2); Debug.Print({}); Debug.Print(); Debug.Print('b\\r\\n')").ok);
  EXPECT_EQ(lua.debugText(), "a2b\r\n");

  EXPECT_TRUE(lvx::test::RaisesExactly(
      lua, "Debug.SendToFile()", "Page1 -> On Show, Line 1: 1 arguments required.", "Page1 -> On Show"));
}

// A project shown in a main frame, so that the Debug window exists.
class DebugWindowTest : public lvx::servicetest::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    ui::Application::Ensure();
    auto project = std::make_unique<CProjectData>();
    project->m_info.m_pageWidth = 200;
    project->m_info.m_pageHeight = 100;
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "Page1";
    project->m_pages.push_back(std::move(page));
    ASSERT_TRUE(lua.Doc().OpenProject(std::move(project)));
    frame = std::make_unique<CMainFrame>(lua.Doc());
    ASSERT_TRUE(frame->Create());
    frame->ShowWindow(ui::Show::Show);
    ui::Application::Get()->PumpMessages();
    lua.Engine().SetGlobalString("dir", m_tree.Root());
  }
  void TearDown() override {
    if (frame->IsWindow()) frame->DestroyWindow();
    frame.reset();
    ServicesTest::TearDown();
  }
  void Run(const std::string& script) {
    const LuaResult r = lua.Eval(script);
    ASSERT_TRUE(r.ok) << script << ": " << r.error;
  }
  std::string Eval1(const std::string& script) {
    const LuaResult r = lua.Eval(script);
    EXPECT_TRUE(r.ok) << script << ": " << r.error;
    return r.ok && r.size() > 0 ? r[0] : std::string("<none>");
  }
  CDebugWndDlg& Window() { return *frame->GetDebugWindow(); }
  static unsigned Mode(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFFu;
  }

  LuaTestEngine lua;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(DebugWindowTest, PrintShowHideAndClear) {
  ASSERT_NE(frame->GetDebugWindow(), nullptr);
  ASSERT_TRUE(Window().IsWindow());
  EXPECT_FALSE(Window().IsWindowVisible());  // made hidden
  EXPECT_EQ(Window().GetWindowText(), "Debug");

  // Printed while hidden: kept, two prints on one line.
  Run("Debug.Print('one'); Debug.Print('two\\r\\n'); Debug.Print(3)");
  EXPECT_EQ(Window().GetHeldText(), "onetwo\r\n3");
  EXPECT_EQ(Window().GetText(), "onetwo\r\n3");
  EXPECT_EQ(lua.debugText(), "");  // the window took it

  Run("Debug.ShowWindow('no')");  // not a boolean: shows
  EXPECT_TRUE(Window().IsWindowVisible());
  Run("Debug.ShowWindow(false)");
  EXPECT_FALSE(Window().IsWindowVisible());
  Run("Debug.ShowWindow()");
  EXPECT_TRUE(Window().IsWindowVisible());
  // The Close button hides; showing again shows the same text.
  Window().ClickButton();
  EXPECT_FALSE(Window().IsWindowVisible());
  EXPECT_TRUE(Window().IsWindow());
  Run("Debug.ShowWindow(true)");
  EXPECT_EQ(Window().GetText(), "onetwo\r\n3");

  // The trace prints there too.
  Run("Debug.SetTraceMode(true)\nlocal x = 1\nDebug.SetTraceMode(false)");
  EXPECT_NE(Window().GetHeldText().find("[2]: local x = 1"), std::string::npos) << Window().GetHeldText();

  Run("Debug.Clear()");
  EXPECT_EQ(Window().GetHeldText(), "");
  EXPECT_EQ(Window().GetText(), "");
}

TEST_F(DebugWindowTest, TheLogFile) {
  const std::string log = m_tree / "logs/deeper/debug.txt";
  // A missing folder is made; the new file is private to its owner.
  EXPECT_EQ(Eval1("return Debug.SendToFile(dir .. '/logs/deeper/debug.txt')"), "0");
  EXPECT_EQ(Mode(log), 0600u);
  Run("Debug.Print('first\\r\\n')");
  EXPECT_EQ(m_tree.Read("logs/deeper/debug.txt"), "first\r\n");
  Run("Debug.Clear(); Debug.Print('second')");
  EXPECT_EQ(m_tree.Read("logs/deeper/debug.txt"), "first\r\nsecond");  // the log keeps what it has

  // Overwrite empties it at once; false keeps it and appends.
  EXPECT_EQ(Eval1("return Debug.SendToFile(dir .. '/logs/deeper/debug.txt', false)"), "0");
  Run("Debug.Print('+')");
  EXPECT_EQ(m_tree.Read("logs/deeper/debug.txt"), "first\r\nsecond+");
  EXPECT_EQ(Eval1("return Debug.SendToFile(dir .. '/logs/deeper/debug.txt', true)"), "0");
  EXPECT_EQ(m_tree.Read("logs/deeper/debug.txt"), "");
  Run("Debug.Print('third')");
  EXPECT_EQ(m_tree.Read("logs/deeper/debug.txt"), "third");

  // An empty name stops the echo.
  EXPECT_EQ(Eval1("return Debug.SendToFile('')"), "0");
  Run("Debug.Print('not logged')");
  EXPECT_EQ(m_tree.Read("logs/deeper/debug.txt"), "third");
  EXPECT_EQ(Window().GetHeldText(), "second+thirdnot logged");

  // A read-only log becomes writable and receives the echo; an existing file keeps its mode.
  m_tree.Write("ro.txt", "old ");
  ASSERT_EQ(::chmod((m_tree / "ro.txt").c_str(), 0444), 0);
  EXPECT_EQ(Eval1("return Debug.SendToFile(dir .. '/ro.txt', false)"), "0");
  Run("Debug.Print('new')");
  EXPECT_EQ(m_tree.Read("ro.txt"), "old new");
  EXPECT_EQ(Mode(m_tree / "ro.txt"), 0644u);

  EXPECT_TRUE(lvx::test::RaisesExactly(lua, "Debug.SendToFile('x', 'no')",
                                       "Page1 -> On Show, Line 1: Argument 2 must be of type boolean.",
                                       "Page1 -> On Show"));
}

TEST_F(DebugWindowTest, ALinkAtTheLogPathIsRefusedAndNotWrittenThrough) {
  m_tree.Write("target.txt", "keep me");
  ASSERT_EQ(::symlink((m_tree / "target.txt").c_str(), (m_tree / "link.txt").c_str()), 0);
  ASSERT_EQ(::symlink((m_tree / "absent.txt").c_str(), (m_tree / "dangling.txt").c_str()), 0);
  for (const char* name : {"link.txt", "dangling.txt"}) {
    SCOPED_TRACE(name);
    for (const char* overwrite : {"true", "false"}) {
      EXPECT_EQ(Eval1(std::string("return Debug.SendToFile(dir .. '/") + name + "', " + overwrite + ")"), "5");
      Run("Debug.Print('through the link')");
    }
  }
  EXPECT_EQ(m_tree.Read("target.txt"), "keep me");
  EXPECT_FALSE(m_tree.Exists("absent.txt"));
  // A folder is no log either.
  EXPECT_EQ(Eval1("return Debug.SendToFile(dir)"), "5");
}

TEST_F(DebugWindowTest, ScriptErrorsStillReachTheErrorBox) {
  EXPECT_NE(lua.Run("error('boom')", "Page1 -> On Show"), 0);
  ASSERT_EQ(lua.errors().size(), 1u);
  EXPECT_NE(lua.errors()[0].find("boom"), std::string::npos);
  // With the error box off the report goes to the Debug window.
  lua.Engine().SetGlobalBoolean("_DisableRuntimeErrorDialog", true);
  EXPECT_NE(lua.Run("error('quiet')", "Page1 -> On Show"), 0);
  EXPECT_EQ(lua.errors().size(), 1u);
  EXPECT_NE(Window().GetHeldText().find("quiet"), std::string::npos);
}

TEST_F(DebugWindowTest, ResizingKeepsTheButtonAtTheBottom) {
  Window().ShowWindow(ui::Show::Show);
  ui::Application::Get()->PumpMessages();
  const lvx::base::Rect button = Window().GetButtonRect();
  const lvx::base::Rect text = Window().GetTextRect();
  const int margin = Window().GetClientRect().bottom - button.bottom;
  Window().SetClientSize(600, 500);
  ui::Application::Get()->PumpMessages();
  const lvx::base::Rect movedButton = Window().GetButtonRect();
  const lvx::base::Rect movedText = Window().GetTextRect();
  EXPECT_EQ(movedButton.bottom, 500 - margin);
  EXPECT_EQ(movedButton.bottom - movedButton.top, button.bottom - button.top);
  EXPECT_EQ(movedButton.left, button.left);
  EXPECT_EQ(movedText.left, text.left);
  EXPECT_EQ(movedText.top, text.top);
  EXPECT_EQ(movedText.right, 600 - margin);
  EXPECT_EQ(movedText.bottom - text.bottom, movedButton.bottom - button.bottom);
}

}  // namespace
