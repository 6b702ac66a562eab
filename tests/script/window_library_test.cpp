// The "Window" library: the program's own windows, and another program's window on an X11
// display (a private Xvfb with xmessage, when both are there).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/ui/app/application.h"
#include "platform/ui/windows/window.h"
#include "tests/classlib/services/services_fixture.h"
#include "tests/script/script_cases.h"

namespace {

using lvx::test::ScriptCase;

// A 4 x 4 24-bit BMP: the left half black (transparent), the right half white.
std::string MaskBmp() {
  // Each row is 4 pixels of 3 bytes, 12 in all and already a multiple of 4, so it needs no
  // padding. The rows are identical, so their order in the file does not matter.
  std::string pixels;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pixels += x < 2 ? std::string(3, '\0') : std::string(3, '\xff');
  // Builds the bytes from a list, lowest first, so zero bytes are kept instead of ending the
  // string.
  auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto le16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // The headers take 14 + 40 = 54 bytes, which is also where the pixels start. With 4 rows of 12
  // bytes the file is 54 + 48 = 102 bytes long.
  std::string bmp = "BM" + le32(54 + 48) + le32(0) + le32(54);
  bmp += le32(40) + le32(4) + le32(4) + le16(1) + le16(24) + le32(0) + le32(48) + le32(2835) + le32(2835) + le32(0) +
         le32(0);
  return bmp + pixels;
}

class WindowLibrary : public lvx::servicetest::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    ui::Application::Ensure();
    ASSERT_TRUE(m_window.CreateFrame("Lvx Own Window", 0, {100, 100, 500, 400}));
    m_window.ShowWindow(ui::Show::Show);
    ui::Application::Get()->PumpMessages();
    // The handle goes to Lua as text. The cases also use it as a table key, and Lua keeps the
    // string "5" and the number 5 apart, so the tables must be keyed by text as well.
    lua.Engine().SetGlobalString("h", std::to_string(m_window.GetHandle()));
    lua.Engine().SetGlobalString("dir", m_tree.Root());
    m_tree.Write("mask.bmp", MaskBmp());
    // Has the extension of a picture but not the content, which separates an unreadable file
    // (2006) from a missing one (1000).
    m_tree.Write("text.bmp", "not a picture");
  }
  void TearDown() override {
    m_window.DestroyWindow();
    ServicesTest::TearDown();
  }
  ui::Window m_window;
  lvx::test::LuaTestEngine lua;
};

TEST_F(WindowLibrary, OwnWindows) {
  char exe[4096] = {};
  // readlink adds no terminator; the zeroed buffer and the byte held back provide it. The path is
  // the expected process name, as the window belongs to this very program.
  ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  // The cases run in order on one window and build on each other: the size is read again after the
  // move, and the hidden window is missing from the default list but present with `false`. The `or
  // {}` covers an enumeration that returns nil. A handle that names no window gives 2000.
  const ScriptCase cases[] = {
      {"Window.GetPos()", "nil", 2000},
      {"Window.GetSize(999999)", "nil", 2000},
      {"Window.Hide(999999)", "nil", 2000},
      {"Window.SetText(999999, 'x')", "nil", 2000},
      {"Window.SetMask(999999, '')", "nil", 2000},
      {"Window.Close(999999)", "nil", 2000},
      {"Window.SetSize(h, 300, 200)", "nil", 0},
      {"Window.GetSize(h).Width", "300", 0},
      {"Window.GetSize(h).Height", "200", 0},
      {"Window.SetPos(h, 50, 60)", "nil", 0},
      {"Window.GetPos(h).X", "50", 0},
      {"Window.GetPos(h).Y", "60", 0},
      {"Window.GetSize(h).Width", "300", 0},
      {"Window.SetText(h, 'Renamed')", "nil", 0},
      {"Window.EnumerateTitles()[h]", "Renamed", 0},
      {"Window.EnumerateProcesses(false)[h]", exe, 0},
      {"Window.Hide(h)", "nil", 0},
      {"Window.Hide(h)", "nil", 0},
      {"(Window.EnumerateTitles() or {})[h]", "nil", 0},
      {"Window.EnumerateTitles(false)[h]", "Renamed", 0},
      {"Window.Show(h)", "nil", 0},
      {"Window.EnumerateTitles(nil)[h]", "Renamed", 0},
      {"Window.Minimize(h)", "nil", 0},
      {"Window.Maximize(h)", "nil", 0},
      {"Window.Restore(h)", "nil", 0},
      {"Window.SetOrder(h, -1)", "nil", 0},
      {"Window.SetOrder(h, 1)", "nil", 0},
      {"Window.Close(h, 2)", "nil", 0},
      {"Window.SetMask(h, dir..'/none.bmp')", "nil", 1000},
      {"Window.SetMask(h, dir..'/text.bmp')", "nil", 2006},
      {"Window.SetMask(h, dir..'/mask.bmp', false)", "nil", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
  EXPECT_TRUE(m_window.IsWindow());  // mode 2 leaves it open
  // Set by order -1, and neither order 1 nor the calls after it take it away.
  EXPECT_TRUE(m_window.IsTopmost());
  // Comes from the last mask case; the two before it failed.
  EXPECT_TRUE(m_window.HasWindowRgn());
  // An empty path removes the mask, and order -2 ends the topmost state.
  const ScriptCase more[] = {{"Window.SetMask(h, '')", "nil", 0}, {"Window.SetOrder(h, -2)", "nil", 0}};
  lvx::test::RunScriptCases(lua, more);
  EXPECT_FALSE(m_window.HasWindowRgn());
  EXPECT_FALSE(m_window.IsTopmost());
  // Missing or wrongly typed arguments raise a Lua error instead of setting a code, so the chunk
  // itself fails.
  EXPECT_FALSE(lua.Eval("Window.SetText(h)").ok);
  EXPECT_FALSE(lua.Eval("Window.SetMask(h)").ok);
  EXPECT_FALSE(lua.Eval("Window.EnumerateTitles('yes')").ok);
}

// A frame with a caption: the setters move and size the rectangle the getters report (the outer
// one, decorations included), and a move keeps the size, however often it is repeated.
TEST_F(WindowLibrary, SettersTakeTheRectangleTheGettersReport) {
  // The fixture's window is created without a caption or border, so the outer and client
  // rectangles need this second frame to differ.
  ui::Window framed;
  ASSERT_TRUE(framed.CreateFrame("Lvx Framed", ui::WS_Caption | ui::WS_Border, {100, 100, 420, 340}));
  framed.ShowWindow(ui::Show::Show);
  ui::Application::Get()->PumpMessages();
  lua.Engine().SetGlobalString("f", std::to_string(framed.GetHandle()));
  // The same position is set twice on purpose: if the setter and getter meant different
  // rectangles, the window would drift or change size with each call.
  const ScriptCase cases[] = {
      {"Window.SetSize(f, 640, 480)", "nil", 0},
      {"Window.GetSize(f).Width .. 'x' .. Window.GetSize(f).Height", "640x480", 0},
      {"Window.SetPos(f, 30, 40)", "nil", 0},
      {"Window.GetPos(f).X .. ',' .. Window.GetPos(f).Y", "30,40", 0},
      {"Window.SetPos(f, 30, 40)", "nil", 0},
      {"Window.GetSize(f).Width .. 'x' .. Window.GetSize(f).Height", "640x480", 0},
      {"Window.SetSize(f, 300, 200)", "nil", 0},
      {"Window.GetPos(f).X .. ',' .. Window.GetPos(f).Y", "30,40", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
  // The client area is what the decorations leave of the outer rectangle.
  const lvx::base::Size frame = framed.GetNonClientSize();
  // The last size set was 300 x 200, measured outside the decorations.
  EXPECT_EQ(framed.GetClientRect().Width(), 300 - frame.cx);
  EXPECT_EQ(framed.GetClientRect().Height(), 200 - frame.cy);
  framed.DestroyWindow();
}

// Another program's window on a private X display.
TEST_F(WindowLibrary, OtherProgramsOnX11) {
  if (::access("/usr/bin/Xvfb", X_OK) != 0 || ::access("/usr/bin/xmessage", X_OK) != 0) GTEST_SKIP() << "no Xvfb";
  // Picks a display from :70 to :89 by process id, so that runs side by side seldom meet: id 12345
  // gives :75.
  const std::string display = ":" + std::to_string(70 + ::getpid() % 20);
  pid_t xvfb = ::fork();
  // The child becomes the server. If that fails, _exit ends it at once, without running the test
  // program's exit handlers a second time.
  if (xvfb == 0) {
    ::execl("/usr/bin/Xvfb", "Xvfb", display.c_str(), "-nolisten", "tcp", "-screen", "0", "800x600x24",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // For ":75" the socket is /tmp/.X11-unix/X75. Its appearance shows that the server is up, and
  // the client must not start before that. The wait ends after 1200 x 50 ms, about a minute.
  const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
  for (int i = 0; i < 1200 && ::access(socket.c_str(), F_OK) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  pid_t client = ::fork();
  // DISPLAY is changed in the child only. The title is what the search below looks for, and the
  // geometry gives the width of 200 that the first case expects.
  if (client == 0) {
    ::setenv("DISPLAY", display.c_str(), 1);
    ::execl("/usr/bin/xmessage", "xmessage", "-title", "Lvx Foreign", "-geometry", "200x100+10+20", "hello",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const char* old = std::getenv("DISPLAY");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string oldDisplay = old ? old : "";
  ::setenv("DISPLAY", display.c_str(), 1);
  std::string handle;
  // The window shows up some time after the fork, so the list is polled until the title appears or
  // the tries run out.
  for (int i = 0; i < 1200 && handle.empty(); ++i) {
    auto r = lua.Eval("for k, v in pairs(Window.EnumerateTitles() or {}) do if v == 'Lvx Foreign' then return k end end");
    if (r.ok && !r.values.empty() && r[0] != "nil") handle = r[0];
    else std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Without a handle the cases are skipped, but the clean-up below still runs and the failure is
  // reported at the end.
  if (!handle.empty()) {
    lua.Engine().SetGlobalString("x", handle);
    // Here SetMask gets a valid picture, so 2007 comes from the window belonging to another
    // program and not from the file.
    const ScriptCase cases[] = {
        {"Window.GetSize(x).Width", "200", 0},
        {"Window.SetPos(x, 30, 40)", "nil", 0},
        {"Window.GetPos(x).X", "30", 0},
        {"Window.SetSize(x, 250, 120)", "nil", 0},
        {"Window.GetSize(x).Height", "120", 0},
        {"Window.SetText(x, 'Retitled')", "nil", 0},
        {"Window.EnumerateTitles()[x]", "Retitled", 0},
        {"Window.Hide(x)", "nil", 0},
        {"(Window.EnumerateTitles() or {})[x]", "nil", 0},
        {"Window.EnumerateTitles(false)[x]", "Retitled", 0},
        {"Window.Show(x)", "nil", 0},
        {"Window.SetOrder(x, 0)", "nil", 0},
        {"Window.SetMask(x, dir..'/mask.bmp')", "nil", 2007},
        {"Window.Close(x, 2)", "nil", 0},
    };
    lvx::test::RunScriptCases(lua, cases);
  }
  // An unset and an empty DISPLAY look the same here, and both end up unset.
  if (oldDisplay.empty()) ::unsetenv("DISPLAY");
  else ::setenv("DISPLAY", oldDisplay.c_str(), 1);
  lua.Eval("Window.EnumerateTitles()");  // lets the layer drop the private display
  ::kill(client, SIGKILL);
  ::waitpid(client, nullptr, 0);
  ::kill(xvfb, SIGTERM);
  ::waitpid(xvfb, nullptr, 0);
  // Checked last, so that both child processes are ended and reaped whatever the outcome.
  EXPECT_FALSE(handle.empty()) << "the foreign window was not listed";
}

}  // namespace
