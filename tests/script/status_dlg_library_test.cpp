// "StatusDlg" actions on the document's real (offscreen) status window, and the long
// operations reaching it through the library's table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/frame/StatusWindowService.h"
#include "platform/ui/app/application.h"
#include "script/system/ZipProgress.h"
#include "tests/script/script_cases.h"
#include "tests/support/ProjectWriter.h"

namespace {

using lvx::test::ScriptCase;

// Exercises the Lua calls for the status window on the engine's own document, and a file copy that
// reports through that window. The window comes into being with the first call that needs it, may
// exist while hidden, and is gone after Hide, so the tables of the first test follow that life
// cycle in order. Dlg fetches the native window for checks on what the scripts cannot read, such
// as captions and visible parts. The second test shows the window, copies a file and then sets the
// cancel flag to stop another copy.
class StatusDlgLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
  }
  // Asks the service anew on each use, because the window is null before it is made and again
  // after Hide. Do not keep the pointer across a script call.
  CKTLUAStatusDlg* Dlg() { return lua.Doc().GetLibraryServices().status->GetStatusDlg(); }

  lvx::test::LuaTestEngine lua;
};

TEST_F(StatusDlgLibrary, ActionsResultsAndCodes) {
  // Without a window the two queries report 1407, whereas GetAutoSize and Hide succeed. None of
  // the four may create one, which the null check below confirms.
  const ScriptCase before[] = {
      {"StatusDlg.IsCancelled()", "false", 1407},  // creates nothing
      {"StatusDlg.GetMeterPos()", "-1", 1407},
      {"StatusDlg.GetAutoSize()", "true", 0},
      {"StatusDlg.Hide()", "nil", 0},
  };
  lvx::test::RunScriptCases(lua, before);
  EXPECT_EQ(Dlg(), nullptr);

  // The upper bound 100000 keeps its low 16 bits, 100000 - 65536 = 34464, and the position 50000
  // is then limited to that bound.
  const ScriptCase hidden[] = {
      {"StatusDlg.SetMessage('Copying')", "nil", 0},  // made, hidden
      {"StatusDlg.IsCancelled()", "false", 0},
      {"StatusDlg.SetMeterRange(0, 100000)", "nil", 0},  // bounds keep their low 16 bits
      {"StatusDlg.SetMeterPos(50000)", "nil", 0},
      {"StatusDlg.GetMeterPos()", "34464", 0},
      {"StatusDlg.SetAutoSize(true)", "nil", 0},
      {"StatusDlg.GetAutoSize()", "true", 0},
      {"StatusDlg.SetCancelled(true)", "nil", 0},
      {"StatusDlg.IsCancelled()", "true", 0},
  };
  lvx::test::RunScriptCases(lua, hidden);
  ASSERT_NE(Dlg(), nullptr);
  // Existing and showing are separate states: SetMessage made the window, but Show has not run
  // yet.
  EXPECT_FALSE(Dlg()->IsWindowVisible());
  EXPECT_FALSE(IsStatusDlgShowing(lua.L()));

  const ScriptCase shown[] = {
      {"StatusDlg.Show(10)", "nil", 0},  // "Show" without its second argument clears a cancel
      {"StatusDlg.IsCancelled()", "false", 0},
      {"StatusDlg.SetTitle('Copying files')", "nil", 0},
      {"StatusDlg.SetStatusText('To: /tmp')", "nil", 0},
      {"StatusDlg.ShowCancelButton(true, 'Stop')", "nil", 0},
      {"StatusDlg.ShowProgressMeter(false)", "nil", 0},
  };
  lvx::test::RunScriptCases(lua, shown);
  EXPECT_TRUE(Dlg()->IsWindowVisible());
  EXPECT_TRUE(IsStatusDlgShowing(lua.L()));
  // The 10 given to Show is stored as 16, so the script's number and the stored style must not be
  // compared directly.
  EXPECT_EQ(Dlg()->m_iconStyle, 16);
  EXPECT_EQ(Dlg()->GetWindowText(), "Copying files");
  EXPECT_EQ(Dlg()->GetPartText(CKTLUAStatusDlg::kStatusText), "To: /tmp");
  EXPECT_EQ(Dlg()->GetPartText(CKTLUAStatusDlg::kCancel), "Stop");
  EXPECT_FALSE(Dlg()->IsPartShown(CKTLUAStatusDlg::kMeter));

  // The cancel flag was false after the previous table, so the true read here comes from the
  // second argument of Show.
  const ScriptCase after[] = {
      {"StatusDlg.Show(200, true)", "nil", 0},  // out of range: no icon
      {"StatusDlg.IsCancelled()", "true", 0},     {"StatusDlg.Hide()", "nil", 0},
      {"StatusDlg.IsCancelled()", "false", 1407}, {"StatusDlg.GetMeterPos()", "-1", 1407},
  };
  lvx::test::RunScriptCases(lua, after);
  EXPECT_EQ(Dlg(), nullptr);
  EXPECT_FALSE(IsStatusDlgShowing(lua.L()));

  // Wrong calls raise.
  for (const char* call : {"StatusDlg.SetMessage()", "StatusDlg.SetMeterRange(1)",
                           "StatusDlg.SetAutoSize('yes')", "StatusDlg.Show(0, 'no')"}) {
    // The pcall turns the raised error into a first result of false, so r.ok still tells whether
    // the chunk itself compiled and ran.
    const auto r = lua.Eval(std::string("return pcall(function() ") + call + " end)");
    ASSERT_TRUE(r.ok) << call;
    EXPECT_EQ(r[0], "false") << call;
  }
}

TEST_F(StatusDlgLibrary, LongOperationsReportThroughTheWindowWhileAScriptShowsIt) {
  lvx::test::TempDir dir;
  std::ofstream(dir.Make("src/a.txt")) << std::string(20000, 'a');
  std::filesystem::create_directories(dir.Path() + "/dst");
  lua.Engine().SetGlobalString("dir", dir.Path());
  auto r = lua.Eval(
      R"(_tblNotificationMessages = {MSG_COPYING = "Copying", MSG_TO_CAP = "To", MSG_FROM_CAP = "From"}
    StatusDlg.Show()
    File.Copy(dir .. "/src/a.txt", dir .. "/dst/")
    return Application.GetLastError(), StatusDlg.GetMeterPos())");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(r[1], "100");
  ASSERT_NE(Dlg(), nullptr);
  EXPECT_EQ(Dlg()->GetWindowText(), "Copying");
  EXPECT_EQ(Dlg()->GetPartText(CKTLUAStatusDlg::kStatusText), "To: " + dir.Path() + "/dst/a.txt");

  // Cancel, pressed while the window shows, stops the next operation.
  lua.Eval("StatusDlg.ShowCancelButton(true)");
  // Sets the member that a press would set; the window is still there from the earlier script,
  // since nothing has hidden it.
  Dlg()->m_cancelled = true;
  r = lua.Eval(R"(File.Copy(dir .. "/src/a.txt", dir .. "/dst/b.txt") return Application.GetLastError())");
  EXPECT_EQ(r[0], "1027");
  // The copy must stop before it creates its target, not just report the code.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/dst/b.txt"));
}

}  // namespace
