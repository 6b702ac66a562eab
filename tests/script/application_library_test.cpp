// The "Application" library through the script engine: kept values over a private registry
// store (across engines and processes), the message-pumping wait, script files, the window
// actions and the redraw switch.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "classlib/services/KTRegistry.h"
#include "core/frame/MainFrame.h"
#include "core/document/ProjectData.h"
#include "platform/sys/registry_store.h"
#include "platform/ui/app/application.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/classlib/services/services_fixture.h"
#include "tests/script/script_cases.h"
#include "tests/support/ByteBuilder.h"

namespace {

using lvx::test::LuaResult;
using lvx::test::LuaTestEngine;
using lvx::test::ScriptCase;

// A wrong call: the error text with its location.
struct WrongCall {
  const char* script;
  const char* error;
};

void ExpectErrors(LuaTestEngine& lua, std::initializer_list<WrongCall> calls) {
  for (const WrongCall& c : calls)
    EXPECT_TRUE(lvx::test::RaisesExactly(lua, c.script, c.error, "Page1 -> On Show"));
}

class ApplicationValues : public lvx::servicetest::ServicesTest {};

TEST_F(ApplicationValues, SaveAndLoadUnderTheValueStoreKey) {
  ::setenv("LVX_APP_TEST_HOME", "/home/someone", 1);
  // An expandable text written by another program comes back expanded.
  lvx::sys::RegistryValue expand;
  expand.type = lvx::sys::kRegExpandSz;
  expand.data = lvx::test::ByteBuilder().Raw("%LVX_APP_TEST_HOME%\\docs").U8(0).Bytes();
  ASSERT_TRUE(lvx::sys::RegistryStore::Default().SetValue(2, "Software\\Corvanta\\Valstore\\Other", "Where", expand));

  LuaTestEngine lua;
  const ScriptCase cases[] = {
      {"Application.LoadValue('MyApp', 'Name')", "", 2801},
      {"Application.SaveValue('MyApp', 'Name', 'Joe')", "nil", 0},
      {"Application.LoadValue('MyApp', 'Name')", "Joe", 0},
      // Key and value names keep their case and match without regard to it.
      {"Application.LoadValue('MYAPP', 'name')", "Joe", 0},
      {"Application.LoadValue('MyApp', 'Other')", "", 2801},
      {"Application.SaveValue('MyApp', 'Name', 'Ann')", "nil", 0},
      {"Application.LoadValue('MyApp', 'Name')", "Ann", 0},
      {"Application.SaveValue(7, 8, 9.5)", "nil", 0},
      {"Application.LoadValue('7', '8')", "9.5", 0},
      {"Application.SaveValue('MyApp', 'Empty', '')", "nil", 0},
      {"Application.LoadValue('MyApp', 'Empty')", "", 0},
      {"Application.LoadValue('Other', 'Where')", "/home/someone\\docs", 0},
      // Names are data: nothing in them leaves the value store's key.
      {"Application.SaveValue('..\\\\..\\\\Evil', 'x', 'y')", "nil", 0},
      {"Application.LoadValue('..\\\\..\\\\Evil', 'x')", "y", 0},
  };
  lvx::test::RunScriptCases(lua, cases);

  // Stored as text (type 1) with its zero, under the key path of the store.
  auto stored = lvx::sys::RegistryStore::Default().GetValue(2, "Software\\Corvanta\\Valstore\\MyApp", "Name");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->type, 1u);
  EXPECT_EQ(stored->data, lvx::test::ByteBuilder().Raw("Ann").U8(0).Bytes());
  EXPECT_FALSE(lvx::sys::RegistryStore::Default().KeyExists(2, "Software\\Corvanta\\Evil"));
  EXPECT_FALSE(lvx::sys::RegistryStore::Default().KeyExists(2, "Software\\Evil"));
  EXPECT_FALSE(lvx::sys::RegistryStore::Default().KeyExists(2, "Evil"));

  ExpectErrors(lua, {
                        {"Application.LoadValue('a')", "Page1 -> On Show, Line 1: 2 arguments required."},
                        {"Application.LoadValue({}, 'a')", "Page1 -> On Show, Line 1: Argument 1 must be of type string."},
                        {"Application.SaveValue('a', 'b')", "Page1 -> On Show, Line 1: 3 arguments required."},
                        {"Application.SaveValue('a', 'b', true)",
                         "Page1 -> On Show, Line 1: Argument 3 must be of type string."},
                    });
}

TEST_F(ApplicationValues, AStoreThatCannotBeWrittenGivesTheCodes) {
  lvx::sys::SetDefaultRegistryPath("/dev/null/registry.sqlite");
  LuaTestEngine lua;
  const ScriptCase cases[] = {
      {"Application.SaveValue('MyApp', 'Name', 'Joe')", "nil", 2802},
      {"Application.LoadValue('MyApp', 'Name')", "", 2801},
  };
  lvx::test::RunScriptCases(lua, cases);
}

// Two runtimes save at once, each in a process of its own; a third, started afterwards, reads
// every value back.
TEST_F(ApplicationValues, TwoProcessesSavingAtOnceLoseNothingAndValuesSurviveARestart) {
  constexpr int kValues = 150;
  pid_t children[2] = {};
  for (int child = 0; child < 2; ++child) {
    children[child] = ::fork();
    ASSERT_GE(children[child], 0);
    if (children[child] == 0) {
      int failures = 0;
      {
        LuaTestEngine lua;
        const std::string script = "local bad = 0\nfor i = 1, " + std::to_string(kValues) +
                                   " do\n Application.SaveValue('Race', 'v" + std::to_string(child) +
                                   "_' .. i, 'value ' .. i)\n if Application.GetLastError() ~= 0 then bad = bad + 1 "
                                   "end\nend\nreturn bad";
        const LuaResult r = lua.Eval(script);
        failures = r.ok && r.size() == 1 ? std::atoi(r[0].c_str()) : 100;
      }
      ::_exit(failures > 100 ? 100 : failures);
    }
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  LuaTestEngine restarted;
  const LuaResult r = restarted.Eval("local found = 0\nfor c = 0, 1 do for i = 1, " + std::to_string(kValues) +
                                     " do\n if Application.LoadValue('Race', 'v' .. c .. '_' .. i) == 'value ' .. i "
                                     "then found = found + 1 end\nend end\nreturn found");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], std::to_string(2 * kValues));
}

// A window that counts its timer ticks and key presses, and whether the document slept during
// a tick.
class CountingWindow : public ui::Window {
 public:
  explicit CountingWindow(CRuntimeDoc& doc) : m_doc(doc) {}
  void OnTimer(ui::UINT) override {
    ++ticks;
    sleptDuringTick = sleptDuringTick || m_doc.IsSleeping();
  }
  void OnKeyDown(ui::UINT, ui::UINT, ui::UINT) override { ++keys; }
  int ticks = 0;
  int keys = 0;
  bool sleptDuringTick = false;

 private:
  CRuntimeDoc& m_doc;
};

// The clock the sleep is measured by, moved by the test.
struct ManualSteadyClock {
  std::chrono::steady_clock::time_point now{};
  std::chrono::milliseconds Elapsed(std::chrono::steady_clock::time_point from) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - from);
  }
};

TEST(ApplicationSleep, RunsMessagesDropsInputAndDoesNotSpin) {
  ui::Application::Ensure();
  LuaTestEngine lua;
  CountingWindow window(lua.Doc());
  ManualSteadyClock clock;
  const auto start = clock.now;
  // Each wait runs the window's messages; the sleep's clock moves by the time asked for once the
  // window's timer has ticked in it, so the sleep can only end with ticks inside every wait.
  struct Turn {
    long long at;  // milliseconds into the sleep
    int asked;
  };
  std::vector<Turn> turns;
  CScriptServices& services = lua.Engine().Services();
  services.steadyNow = [&] { return clock.now; };
  services.pause = [&](int ms) {
    ADD_FAILURE() << "paused instead of waiting for messages";
    clock.now += std::chrono::milliseconds(ms);
  };
  services.waitMessages = [&](int ms) {
    turns.push_back({clock.Elapsed(start).count(), ms});
    const int ticks = window.ticks;
    const bool waited = ui::Application::Get()->WaitMessagesNoInput(ms);
    if (window.ticks > ticks) clock.now += std::chrono::milliseconds(ms);
    return waited;
  };
  ASSERT_TRUE(window.CreateFrame("Sleep", ui::WS_Caption, {10, 10, 110, 110}));
  window.ShowWindow(ui::Show::Show);
  window.SetFocus();
  ui::Application::Get()->PumpMessages();
  ASSERT_TRUE(window.SetTimer(1, 10));
  ASSERT_TRUE(ui::input::Key(&window, WM_KEYDOWN, 'A', 0, false, true));

  const LuaResult r =
      lua.Eval("Application.SetLastError(5)\nApplication.Sleep(250.5)\nreturn Application.GetLastError()");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "0");
  // The end is the first whole millisecond past the duration.
  EXPECT_EQ(clock.Elapsed(start).count(), 251);
  EXPECT_TRUE(window.sleptDuringTick);
  EXPECT_GE(window.ticks, 3);  // one in each wait of at most 100 ms
  EXPECT_FALSE(lua.Doc().IsSleeping());
  // Waiting, not polling: every wait asks for the rest of the time, in turns of at most 100 ms.
  ASSERT_FALSE(turns.empty());
  for (const Turn& t : turns) EXPECT_EQ(t.asked, std::min<long long>(100, 251 - t.at)) << "at " << t.at;
  window.KillTimer(1);
  ui::Application::Get()->PumpMessages();
  EXPECT_EQ(window.keys, 0);

  ExpectErrors(lua, {{"Application.Sleep()", "Page1 -> On Show, Line 1: 1 arguments required."}});
  window.DestroyWindow();
}

// Without the window layer (or when it cannot wait) the sleep pauses; a wait that ends early,
// because a message came, is followed by another until the clock has passed the duration.
TEST(ApplicationSleep, EndsPastItsDurationOnItsClock) {
  enum WaitKind { kNoWindowLayer, kRefuses, kEndsAfterSevenMs };
  struct Case {
    const char* sleep;
    WaitKind wait;
    long long ends;  // milliseconds on the clock
    std::vector<int> pauses;
  };
  const Case cases[] = {
      {"Application.Sleep(0)", kNoWindowLayer, 1, {1}},
      {"Application.Sleep('20')", kNoWindowLayer, 21, {21}},
      {"Application.Sleep(0/0)", kNoWindowLayer, 1, {1}},  // not a number: no wait, and never one without end
      {"Application.Sleep(-5)", kNoWindowLayer, 0, {}},
      {"Application.Sleep(250.5)", kNoWindowLayer, 251, {100, 100, 51}},
      {"Application.Sleep(20)", kRefuses, 21, {21}},
      {"Application.Sleep(20)", kEndsAfterSevenMs, 21, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sleep);
    LuaTestEngine lua;
    ManualSteadyClock clock;
    const auto start = clock.now;
    std::vector<int> pauses;
    CScriptServices& services = lua.Engine().Services();
    services.steadyNow = [&] { return clock.now; };
    services.pause = [&](int ms) {
      pauses.push_back(ms);
      clock.now += std::chrono::milliseconds(ms);
    };
    if (c.wait == kRefuses) services.waitMessages = [](int) { return false; };
    if (c.wait == kEndsAfterSevenMs)
      services.waitMessages = [&](int ms) {
        clock.now += std::chrono::milliseconds(std::min(ms, 7));
        return true;
      };
    const LuaResult r = lua.Eval(std::string(c.sleep) + "\nreturn Application.GetLastError()");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0], "0");
    EXPECT_EQ(clock.Elapsed(start).count(), c.ends);
    EXPECT_EQ(pauses, c.pauses);
  }
}

// A duration that is not a finite number waits as no number does: it ends at once. The wait's
// slices come to the test, which ends a wait that goes on past 50 of them as a script error.
TEST(ApplicationSleep, DurationsThatAreNotFiniteDoNotWaitForever) {
  LuaTestEngine lua;
  lua_State* L = lua.Engine().GetState();
  int slices = 0;
  lua.Engine().Services().waitMessages = [&slices, L](int milliseconds) {
    if (++slices > 50) luaL_error(L, "the wait goes on");
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return true;
  };
  for (const char* duration : {"0/0", "math.huge", "-math.huge", "-(0/0)"}) {
    SCOPED_TRACE(duration);
    slices = 0;
    const LuaResult r = lua.Eval(std::string("Application.SetLastError(5) Application.Sleep(") + duration +
                                 ") return Application.GetLastError()");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0], "0");
    EXPECT_FALSE(lua.Doc().IsSleeping());
  }
}

class ApplicationScripts : public lvx::servicetest::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    m_tree.Write("ok.lua", "ran = (ran or 0) + 1");
    m_tree.Write("fails.lua", "ran = 'before'; error('inside')");
    m_tree.Write("ends.lua", "ran = 'ended'; Application.ExitScript(); ran = 'after'");
    m_tree.Write("syntax.lua", "this is not lua");
    m_tree.Write("Proj/Scripts/shared.lua", "ran = 'shared'");
    m_tree.Write("mod.lua", "loaded = (loaded or 0) + 1; return true");
    m_tree.Write("badmod.lua", "error('module failed')");
    lua.Doc().SetExecutableFolder(m_tree.Root() + "/");
    lua.Doc().SetDataFolderName("Proj");
    lua.Engine().SetGlobalString("dir", m_tree.Root());
  }
  LuaTestEngine lua;
};

TEST_F(ApplicationScripts, RunScriptFileAndLoadScript) {
  // Each case runs on a fresh "ran" and module search path; "loaded" counts module runs.
  struct Case {
    const char* script;
    const char* ran;
    int code;
  } cases[] = {
      {"Application.RunScriptFile(dir .. '/ok.lua')", "1", 0},
      {"Application.RunScriptFile('ok.lua')", "1", 0},  // below the executable's folder
      {"Application.RunScriptFile('shared.lua')", "shared", 0},  // the data folder's Scripts
      {"Application.RunScriptFile(dir .. '/none.lua')", "nil", 1000},
      {"Application.RunScriptFile(dir .. '/fails.lua')", "before", 2901},
      {"Application.RunScriptFile(dir .. '/ends.lua')", "ended", 2901},
      {"Application.RunScriptFile(dir .. '/syntax.lua')", "nil", 2901},
      {"dofile = nil; Application.RunScriptFile(dir .. '/ok.lua')", "nil", 2900},
      {"Application.LoadScript(dir .. '/none.lua')", "nil", 1000},
      // "require" cannot load the name with its extension; the name without it loads.
      {"package.path = '?.lua'; Application.LoadScript(dir .. '/mod.lua'); ran = loaded", "1", 0},
      {"package.path = '?.lua'; Application.LoadScript(dir .. '/badmod.lua')", "nil", 2901},
      {"require = nil; Application.LoadScript(dir .. '/mod.lua')", "nil", 2900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    lua.Eval("ran = nil; loaded = nil; package.loaded[dir .. '/mod'] = nil; dofile = _G.savedDofile or dofile; "
             "_G.savedDofile = dofile; require = _G.savedRequire or require; _G.savedRequire = require");
    const LuaResult r = lua.Eval(std::string(c.script) + "\nreturn tostring(ran), Application.GetLastError()");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0], c.ran);
    EXPECT_EQ(r[1], std::to_string(c.code));
  }
  EXPECT_TRUE(lua.errors().empty());
  ExpectErrors(lua, {
                        {"Application.RunScriptFile()", "Page1 -> On Show, Line 1: 1 arguments required."},
                        {"Application.LoadScript({})", "Page1 -> On Show, Line 1: Argument 1 must be of type string."},
                    });
}

// Modules as the opened project finds them: by a full path (folders with dots included), in the
// data folder's Scripts folder, each run once however often it is loaded; never from the
// working folder.
TEST_F(ApplicationScripts, LoadScriptRunsModulesByFullPathAndFromTheScriptsFolderOnce) {
  m_tree.Write("lib.v2/full.lua", "LOADED = (LOADED or 0) + 1");
  m_tree.Write("Proj/Scripts/inscripts.lua", "SCRIPTS = (SCRIPTS or 0) + 1");
  m_tree.Write("Proj/Scripts/plain", "PLAIN = (PLAIN or 0) + 1");
  m_tree.Write("broken.lua", "BROKEN = (BROKEN or 0) + 1; error('broken')");
  m_tree.Write("work/here.lua", "HERE = 1");
  auto project = std::make_unique<CProjectData>();
  project->m_header.m_dataFolderName = "Proj";
  project->m_pages.push_back(std::make_unique<CLumivexMenuPage>());
  ASSERT_TRUE(lua.Doc().OpenProject(std::move(project)));
  const std::string previous = std::filesystem::current_path();
  std::filesystem::current_path(m_tree / "work");

  struct Case {
    const char* script;
    const char* counters;  // LOADED, SCRIPTS, PLAIN, BROKEN, HERE afterwards
    int code;
  } cases[] = {
      {"Application.LoadScript(dir .. '/lib.v2/full.lua')", "1 nil nil nil nil", 0},
      {"Application.LoadScript(dir .. '/lib.v2/full.lua')", "1 nil nil nil nil", 0},  // require's cache
      {"Application.LoadScript('inscripts.lua')", "1 1 nil nil nil", 0},
      {"Application.LoadScript('inscripts.lua')", "1 1 nil nil nil", 0},
      {"Application.LoadScript('plain')", "1 1 1 nil nil", 0},
      {"require('inscripts')", "1 2 1 nil nil", 0},  // a relative name, under its own key
      {"Application.LoadScript(dir .. '/broken.lua')", "1 2 1 1 nil", 2901},
      {"Application.LoadScript('here.lua')", "1 2 1 1 nil", 1000},
      {"pcall(require, 'here')", "1 2 1 1 nil", 0},
      {"pcall(require, './here')", "1 2 1 1 nil", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const LuaResult r =
        lua.Eval("Application.SetLastError(0)\n" + std::string(c.script) +
                 "\nreturn tostring(LOADED) .. ' ' .. tostring(SCRIPTS) .. ' ' .. tostring(PLAIN) .. ' ' "
                 ".. tostring(BROKEN) .. ' ' .. tostring(HERE), Application.GetLastError()");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0], c.counters);
    EXPECT_EQ(r[1], std::to_string(c.code));
  }
  const LuaResult path = lua.Eval("return package.path");
  ASSERT_TRUE(path.ok);
  for (const std::string& entry : {std::string(";./"), std::string(";?")})
    EXPECT_EQ((";" + path[0]).find(entry), std::string::npos) << path[0];
  std::filesystem::current_path(previous);
  EXPECT_TRUE(lua.errors().empty());
}

TEST(ApplicationExitScript, EndsTheScriptQuietlyAndKeepsTheLastError) {
  LuaTestEngine lua;
  EXPECT_EQ(lua.Run("x = 1; Application.SetLastError(7); Application.ExitScript(); x = 2"), 0);
  const LuaResult r = lua.Eval("return x, Application.GetLastError()");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r[0], "1");
  EXPECT_EQ(r[1], "7");
  EXPECT_TRUE(lua.errors().empty());
  EXPECT_EQ(lua.debugText(), "");
}

TEST(ApplicationWindow, WithoutAMainWindow) {
  LuaTestEngine lua;
  const ScriptCase cases[] = {
      {"Application.GetWndHandle()", "-1", 2803},
      {"Application.Minimize()", "nil", 0},
      {"Application.Restore()", "nil", 0},
      {"Application.SetRedraw(false)", "nil", 0},
      {"Application.SetRedraw()", "nil", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
  EXPECT_TRUE(lua.Doc().IsRedrawEnabled());
  const LuaResult off = lua.Eval("Application.SetRedraw(false)");
  ASSERT_TRUE(off.ok);
  EXPECT_FALSE(lua.Doc().IsRedrawEnabled());
  ExpectErrors(
      lua, {{"Application.SetRedraw('no')", "Page1 -> On Show, Line 1: Argument 1 must be of type boolean."},
            // A nil passed is an argument given, not the default.
            {"Application.SetRedraw(nil)", "Page1 -> On Show, Line 1: Argument 1 must be of type boolean."}});
  EXPECT_FALSE(lua.Doc().IsRedrawEnabled());
}

TEST(ApplicationWindow, WithTheMainWindow) {
  ui::Application::Ensure();
  LuaTestEngine lua;
  auto project = std::make_unique<CProjectData>();
  project->m_info.m_pageWidth = 200;
  project->m_info.m_pageHeight = 100;
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = "Page1";
  project->m_pages.push_back(std::move(page));
  ASSERT_TRUE(lua.Doc().OpenProject(std::move(project)));
  CMainFrame frame(lua.Doc());
  ASSERT_TRUE(frame.Create());
  frame.ShowWindow(ui::Show::Show);
  ui::Application::Get()->PumpMessages();
  const std::string handle = std::to_string(static_cast<std::int32_t>(frame.GetHandle()));
  const ScriptCase cases[] = {
      {"Application.GetWndHandle()", handle.c_str(), 0},
      {"Application.SetRedraw(false)", "nil", 0},
      {"Application.SetRedraw(true)", "nil", 0},
      {"Application.Minimize()", "nil", 0},
      {"Application.Restore()", "nil", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
  EXPECT_TRUE(lua.Doc().IsRedrawEnabled());
  frame.DestroyWindow();
}

}  // namespace
