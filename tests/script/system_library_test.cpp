// The "System" library: facts, dates and times with an injected clock and zone, processes,
// restart, restore points, component and font registration.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "classlib/services/KTRegistry.h"
#include "platform/sys/power.h"
#include "platform/sys/system_facts.h"
#include "platform/ui/app/application.h"
#include "platform/ui/shell/prompt.h"
#include "script/system/SystemLibrary.h"
#include "tests/classlib/services/services_fixture.h"
#include "tests/script/script_cases.h"

namespace {

using lvx::test::ScriptCase;

// Keeps an environment variable for the test and puts it back afterwards.
class ScopedEnv {
 public:
  // Sets the variable, or removes it when value is null, and calls tzset so that later local-time
  // conversions use a changed TZ.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    // The old text is copied before the change, because setenv and unsetenv may invalidate the
    // pointer that getenv returned.
    if (const char* old = std::getenv(name)) m_old = old, m_had = true;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
    ::tzset();
  }
  // Puts the old value back, or unsets the variable if it did not exist. Nested instances for one
  // name unwind in reverse order, so an inner zone gives way to the outer one at the end of its
  // block.
  ~ScopedEnv() {
    if (m_had) ::setenv(m_name.c_str(), m_old.c_str(), 1);
    else ::unsetenv(m_name.c_str());
    ::tzset();
  }

 private:
  std::string m_name, m_old;
  // Tells a variable that was set to an empty string from one that was not set at all; m_old is
  // empty in both cases.
  bool m_had = false;
};

// Fixture for the tests that run script expressions. GoogleTest builds a new object for each test,
// so script globals carry over between the cases of one test but not from one test to the next.
class SystemLibrary : public lvx::servicetest::ServicesTest {
 protected:
  // The clock and the reboot requester are set through free functions and outlast the fixture
  // object. They are cleared here because the reboot lambdas refer to locals of the test body,
  // which are gone by now.
  void TearDown() override {
    lvx::sys::SetClock(nullptr);
    lvx::sys::SetRebootRequester(nullptr);
    ServicesTest::TearDown();
  }
  // Freezes the clock at a Unix time in seconds. The value is captured by copy, and a further call
  // replaces the earlier clock.
  void SetNow(std::int64_t seconds) {
    lvx::sys::SetClock([seconds] { return seconds; });
  }
  lvx::test::LuaTestEngine lua;
};

TEST_F(SystemLibrary, DatesAndTimesWithInjectedClockAndZone) {
  ScopedEnv tz("TZ", "UTC0");
  SetNow(1709647509);  // Tuesday 5 March 2024, 14:05:09 UTC
  // Each case holds an expression, its expected result as text and the expected error code. A
  // format outside the range, on either side, gives empty text with 1814 for dates and 1815 for
  // times, while a fraction is cut off: 2.9 acts as format 2.
  const ScriptCase utc[] = {
      {"System.GetDate(0)", "03/05/2024", 0}, {"System.GetDate(1)", "05/03/2024", 0},
      {"System.GetDate(2)", "2024-03-05", 0}, {"System.GetDate(3)", "2460375", 0},
      {"System.GetDate(4)", "03", 0},         {"System.GetDate(5)", "05", 0},
      {"System.GetDate(6)", "2024", 0},       {"System.GetDate(7)", "3", 0},
      {"System.GetDate(8)", "", 1814},        {"System.GetDate(-1)", "", 1814},
      {"System.GetDate(2.9)", "2024-03-05", 0}, {"System.GetTime(0)", "14:05:09", 0},
      {"System.GetTime(1)", "2:05:09 PM", 0}, {"System.GetTime(2)", "09", 0},
      {"System.GetTime(3)", "05", 0},         {"System.GetTime(4)", "14", 0},
      {"System.GetTime(5)", "", 1815},        {"System.GetTime(-1)", "", 1815},
  };
  lvx::test::RunScriptCases(lua, utc);
  {
    // Five hours west: still the 5th, in the morning.
    ScopedEnv west("TZ", "EST5");
    const ScriptCase est[] = {{"System.GetTime(0)", "09:05:09", 0}, {"System.GetTime(1)", "9:05:09 AM", 0}};
    lvx::test::RunScriptCases(lua, est);
    SetNow(1709647509 - 15 * 3600);  // 23:05:09 UTC on the 4th is 18:05 there
    // Date and day number follow the local day. Five hours west of UTC this moment is 18:05 on the
    // 4th, hence 2460374, one less than for the 5th.
    const ScriptCase prev[] = {{"System.GetDate(2)", "2024-03-04", 0}, {"System.GetDate(3)", "2460374", 0}};
    lvx::test::RunScriptCases(lua, prev);
  }
  // The inner zone has ended, so these times are read as UTC again. Half past midnight and noon
  // are the two places where a 12-hour clock must show 12 instead of 0.
  SetNow(1709598600);  // 00:30:00
  const ScriptCase halfPast[] = {{"System.GetTime(1)", "12:30:00 AM", 0}};
  lvx::test::RunScriptCases(lua, halfPast);
  SetNow(1709640000);  // noon
  const ScriptCase noon[] = {{"System.GetTime(1)", "12:00:00 PM", 0}};
  lvx::test::RunScriptCases(lua, noon);
  SetNow(1709640000 + 86400);
  const ScriptCase next[] = {{"System.GetDate(3)", "2460376", 0}};
  lvx::test::RunScriptCases(lua, next);
  // A missing argument makes the script call itself fail, unlike an unknown format, which returns
  // empty text and sets a code.
  EXPECT_FALSE(lua.Eval("System.GetDate()").ok);
  EXPECT_EQ(JulianDayNumber(2000, 1, 1), 2451545);
}

TEST_F(SystemLibrary, IdentityUserAndMachineFacts) {
  // German in Germany has language id 0x0407: the low ten bits give primary 7 and the bits above
  // them give secondary 1.
  ScopedEnv lc("LC_ALL", "de_DE.UTF-8");
  // The expected SID ends in the effective user id, as root's ends in 0. The comparison further
  // down therefore needs USER, when set, to name the account the test runs under.
  std::string ownSid = "S-1-22-1-" + std::to_string(::geteuid());
  // Order matters here: UserSIDError reports on the latest GetUserSID call, so it reads 1332 after
  // the unknown account and goes back to 0 after the lookup of root. The unknown account itself
  // leaves the ordinary error code at 0.
  const ScriptCase cases[] = {
      {"System.GetOSName()", "Windows 10", 0},
      {"System.GetOSVersionInfo().MajorVersion", "10", 0},
      {"math.type(System.GetOSVersionInfo().ServicePackMajor)", "integer", 0},
      {"type(System.GetOSVersionInfo().BuildNumber)", "string", 0},
      {"System.GetOSVersionInfo().BuildNumber", "19045", 0},
      {"System.GetOSVersionInfo().PlatformId", "2", 0},
      {"System.GetOSVersionInfo().ProductType", "1", 0},
      {"System.GetOSVersionInfo().TabletPCEdition", "false", 0},
      {"System.GetOSProductInfo()", "48", 0},
      {"System.GetDefaultLangID().Primary", "7", 0},
      {"System.GetDefaultLangID().Secondary", "1", 0},
      {"System.GetUserSID(os.getenv('USER') or 'root') ~= nil", "true", 0},
      {"System.GetUserSID('lvx_no_such_account')", "", 0},
      {"System.UserSIDError", "1332", 0},
      {"System.GetUserSID('root')", "S-1-22-1-0", 0},
      {"System.UserSIDError", "0", 0},
      {"System.Is64BitOS()", lvx::sys::Is64BitSystem() ? "true" : "false", 0},
      {"math.type(System.GetMemoryInfo().TotalRAM)", "float", 0},
      {"System.GetMemoryInfo().TotalRAM > 0", "true", 0},
      {"System.GetMemoryInfo().TotalRAM % 1", "0.0", 0},
      {"System.GetMemoryInfo().MemoryLoad <= 100", "true", 0},
      {"System.GetLANInfo().Host == System.GetLANInfo().Host:upper()", "true", 0},
      {"#System.GetLANInfo().Host <= 15", "true", 0},
      {"type(System.GetLANInfo().NIC)", "string", 0},
      {"type(System.GetUserInfo().IsAdmin)", "boolean", 0},
      {"System.GetUserInfo().RegOwner", "", 0},
      {"math.type(System.GetDisplayInfo().Width)", "integer", 0},
      {"System.GetDisplayInfo().ColorDepth > 0", "true", 0},
      {"System.IsKeyDown(0x41)", "false", 0},
      {"math.type(System.GetMousePosition(false).X)", "integer", 0},
      {"System.GetMousePosition(true, 987654).Y == System.GetMousePosition(false).Y", "true", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
  EXPECT_EQ(lua.Eval("return System.GetUserSID('" + std::string(::getenv("USER") ? ::getenv("USER") : "root") + "')")[0],
            ::getenv("USER") ? ownSid : "S-1-22-1-0");
  EXPECT_FALSE(lua.Eval("System.GetMousePosition(nil)").ok);
  // Written after the table has run, since a case there expects an empty RegOwner while this
  // registry value is absent.
  CKTRegistry().SetValue(3, "Software\\Microsoft\\Windows NT\\CurrentVersion", "RegisteredOwner", "Ada", 1);
  EXPECT_EQ(lua.Eval("return System.GetUserInfo().RegOwner")[0], "Ada");
  {
    ScopedEnv unknown("LC_ALL", "xx_YY.UTF-8");
    const ScriptCase none[] = {{"System.GetDefaultLangID()", "nil", 1816}};
    lvx::test::RunScriptCases(lua, none);
  }
}

// These rules are plain functions of their arguments, so the test needs neither the fixture nor a
// script engine.
TEST(SystemRules, NamesLanguagesMemoryAndRegistrationResults) {
  // Version 10.0 is told apart by build and product: 19045 and 22631 with product 1 are Windows 10
  // and 11, while 22000 with product 3 keeps the name of the nearest lower server build, 20348.
  // Unknown combinations such as 6.4, 10.1 or platform 3 give an empty name.
  const struct {
    int platform, major, minor, build, product;
    const char* name;
  } names[] = {
      {1, 4, 0, 950, 1, "Windows 95"},        {1, 4, 10, 1998, 1, "Windows 98"},   {1, 4, 90, 3000, 1, "Windows ME"},
      {2, 4, 0, 1381, 1, "Windows NT 4"},     {2, 5, 0, 2195, 1, "Windows 2000"},  {2, 5, 2, 3790, 1, "Windows XP"},
      {2, 5, 2, 3790, 3, "Windows Server 2003"}, {2, 6, 1, 7601, 1, "Windows 7"}, {2, 6, 3, 9600, 2, "Windows Server 2012 R2"},
      {2, 6, 4, 9800, 1, ""},                 {2, 10, 0, 19045, 1, "Windows 10"},  {2, 10, 0, 14393, 3, "Windows Server 2016"},
      {2, 10, 0, 17763, 3, "Windows Server 2019"}, {2, 10, 0, 20348, 3, "Windows Server 2022"},
      {2, 10, 0, 22631, 1, "Windows 11"},     {2, 10, 0, 22000, 3, "Windows Server 2022"},
      {2, 10, 0, 26100, 3, "Windows Server 2025"}, {2, 10, 1, 19045, 1, ""},     {2, 11, 0, 1, 1, ""},
      {3, 10, 0, 19045, 1, ""},
  };
  for (const auto& n : names)
    EXPECT_EQ(WindowsNameOf(n.platform, n.major, n.minor, n.build, n.product), n.name) << n.major << "." << n.minor;
  EXPECT_EQ(lvx::sys::LanguageIdOfLocale("C"), 0x0409);
  EXPECT_EQ(lvx::sys::LanguageIdOfLocale("en_GB.UTF-8"), 0x0809);
  // A known language still yields an id here, the one used for French in France, whereas an
  // unknown language yields 0.
  EXPECT_EQ(lvx::sys::LanguageIdOfLocale("fr_LU"), 0x040C);
  EXPECT_EQ(lvx::sys::LanguageIdOfLocale("xx_YY"), 0);
  // 2047.9 MB of RAM reads 2047 whole megabytes; the page file is RAM and swap.
  auto m = lvx::sys::ParseMemoryFacts("MemTotal: 2097049 kB\nMemFree: 10 kB\nMemAvailable: 1048576 kB\n"
                                      "SwapTotal: 1048576 kB\nSwapFree: 524288 kB\n",
                                      UINT64_MAX);
  EXPECT_EQ(m.totalRam >> 20, 2047u);
  // Available memory comes from MemAvailable; the 10 kB of MemFree would read as 0 megabytes.
  EXPECT_EQ(m.availableRam >> 20, 1024u);
  // 2097049 + 1048576 = 3145625 kB, which is 3071.9 MB and is cut to 3071. The available figure
  // adds up the same way: 1048576 + 524288 kB is exactly 1536 MB.
  EXPECT_EQ(m.totalPageFile >> 20, 3071u);
  EXPECT_EQ(m.availablePageFile >> 20, 1536u);
  EXPECT_EQ(m.totalVirtual >> 20, 2048u);
  // Used memory is 2097049 - 1048576 = 1048473 kB, or 49.998 percent. The load is cut off, not
  // rounded, otherwise it would read 50.
  EXPECT_EQ(m.memoryLoad, 49);
  // Results are written unsigned and cast to a signed 32-bit value, so those with the top bit set
  // turn negative and count as failures. 1 is not negative and maps to 0 like plain success. The
  // last row shows the general codes, which differ between registering and unregistering.
  const struct {
    std::uint32_t result;
    int reg, unreg;
  } codes[] = {{0, 0, 0},           {1, 0, 0},           {0x80040200u, 1818, 1820}, {0x80040201u, 1819, 1821},
               {0x8007000Eu, 1041, 1041}, {0x80004005u, 1804, 1822}};
  for (const auto& c : codes) {
    EXPECT_EQ(SelfRegistrationResultCode(static_cast<std::int32_t>(c.result), false), c.reg);
    EXPECT_EQ(SelfRegistrationResultCode(static_cast<std::int32_t>(c.result), true), c.unreg);
  }
}

TEST_F(SystemLibrary, ProcessesAndRestart) {
  // A child that lives until it is killed, or until this side closes its gate.
  int gate[2];
  // The pipe is made before the fork so that both processes hold its ends. The child has to close
  // its own copy of the write end, or its read would not see end of file when the parent closes
  // the other.
  ASSERT_EQ(::pipe(gate), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(gate[1]);
    char c;
    // Blocks until the parent closes the gate, when read returns 0. An interrupted read is
    // repeated; _exit then leaves without running the test program's exit handlers or flushing its
    // copied buffers.
    while (::read(gate[0], &c, 1) < 0 && errno == EINTR) {
    }
    ::_exit(0);
  }
  ::close(gate[0]);
  lua.Engine().SetGlobalString("own", std::to_string(::getpid()));
  lua.Engine().SetGlobalString("child", std::to_string(child));
  char self[4096] = {};
  // readlink adds no terminating zero, so one byte of the zero-filled buffer is held back for it.
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  // The child must be listed before it is terminated. Process id 2147483000 lies above the highest
  // id Linux hands out, so that call has no target and returns false without an error code.
  const ScriptCase cases[] = {
      {"System.EnumerateProcesses()[tonumber(own)]", self, 0},
      {"System.EnumerateProcesses()[tonumber(child)] ~= nil", "true", 0},
      {"System.TerminateProcess(tonumber(child))", "true", 0},
      {"System.TerminateProcess(2147483000)", "false", 0},
      {"System.IsSystemRestoreAvailable()", "false", 0},
      // Without a restore service nothing is created: a failure, not a success.
      {"System.SetRestorePoint(100, 0, 0, 'Before install')", "-1", 1829},
      {"System.RemoveRestorePoint(7)", "nil", 1829},
  };
  lvx::test::RunScriptCases(lua, cases);
  ::close(gate[1]);  // a child the termination missed ends by itself, with code 0
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Death by SIGKILL proves that TerminateProcess did the work; a child released by the closed
  // gate would have exited normally.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  // A refused restart asks Retry or Cancel with the notification texts.
  int requests = 0, prompts = 0;
  std::string caption;
  // Refuses twice and accepts the third request. Each refusal brings one prompt answered with
  // Retry, which makes three requests and two prompts.
  lvx::sys::SetRebootRequester([&] { return ++requests >= 3; });
  {
    ui::ScopedPromptAnswer retry([&](const ui::PromptRequest& r) {
      ++prompts;
      caption = r.caption;
      // The low four bits of a message box type hold its button set; the mask drops icon and other
      // flags.
      EXPECT_EQ(r.type & 0xF, MB_RETRYCANCEL);
      return IDRETRY;
    });
    lua.Eval("_tblNotificationMessages = _tblNotificationMessages or {}; _tblNotificationMessages.MSG_REBOOT_FAILED = 'No restart'");
    const ScriptCase accepted[] = {{"System.Reboot()", "nil", 0}};
    lvx::test::RunScriptCases(lua, accepted);
  }
  EXPECT_EQ(requests, 3);
  EXPECT_EQ(prompts, 2);
  EXPECT_EQ(caption, "No restart");
  // This requester refuses every time, so only the Cancel answer ends the retries, and the call
  // reports 1801.
  lvx::sys::SetRebootRequester([&] { return false; });
  {
    ui::ScopedPromptAnswer cancel([](const ui::PromptRequest&) { return IDCANCEL; });
    const ScriptCase refused[] = {{"System.Reboot()", "nil", 1801}};
    lvx::test::RunScriptCases(lua, refused);
  }
}

TEST_F(SystemLibrary, ComponentAndFontRegistration) {
  ui::Application::Ensure();
  // Sends the per-user font folder into the test tree, so that registering a font does not touch
  // the real user's fonts.
  ScopedEnv data("XDG_DATA_HOME", (m_tree / "data").c_str());
  // Both files exist but hold plain text, which separates the codes for unusable content, 1802,
  // 1805 and 1809, from 1000 for a missing file.
  m_tree.Write("notalib.dll", "text");
  m_tree.Write("notafont.ttf", "text");
  lua.Engine().SetGlobalString("dir", m_tree.Root());
  const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  const std::string copied = m_tree / "data/fonts/DejaVuSans-Bold.ttf";
  lua.Engine().SetGlobalString("font", font);
  // The font cases build on each other. With false as third argument an empty name is accepted,
  // and a second unregistration gives 1811. Without it a name is required, the file is copied, its
  // new path is stored in the registry under that name, and a second unregistration gives 1812.
  const ScriptCase cases[] = {
      {"System.RegisterActiveX(dir..'/none.dll')", "nil", 1000},
      {"System.RegisterActiveX(dir..'/notalib.dll')", "nil", 1802},
      {"System.UnregisterActiveX(dir..'/notalib.dll')", "nil", 1802},
      {"System.RegisterTypeLib(dir..'/none.tlb')", "nil", 1000},
      {"System.RegisterTypeLib(dir..'/notalib.dll')", "nil", 1805},
      {"System.RegisterFont(dir..'/none.ttf', 'X')", "nil", 1000},
      {"System.RegisterFont(font, '')", "nil", 1807},
      {"System.RegisterFont(font, '', false)", "nil", 0},
      {"System.UnregisterFont(font, '', false)", "nil", 0},
      {"System.UnregisterFont(font, '', false)", "nil", 1811},
      {"System.RegisterFont(dir..'/notafont.ttf', 'X', false)", "nil", 1809},
      {"System.RegisterFont(font, 'Lvx Test Bold')", "nil", 0},
      {"Registry.GetValue(3, 'Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\Fonts', 'Lvx Test Bold')",
       copied.c_str(), 0},
      {"System.UnregisterFont(font, 'Lvx Test Bold')", "nil", 0},
      {"System.UnregisterFont(font, 'Lvx Test Bold')", "nil", 1812},
  };
  lvx::test::RunScriptCases(lua, cases);
  // Unregistering must also delete the copy, not just the registry value.
  EXPECT_FALSE(m_tree.Exists("data/fonts/DejaVuSans-Bold.ttf"));
  // An explicit nil as third argument is an argument error, although leaving the argument out is
  // allowed.
  EXPECT_FALSE(lua.Eval("System.RegisterFont(font, 'X', nil)").ok);
  // A real library without the entry point: 1803.
  const ScriptCase noEntry[] = {{"System.RegisterActiveX('/lib/x86_64-linux-gnu/libz.so.1')", "nil", 1803}};
  // Runs only where this library is present and readable, because its path depends on the
  // distribution and processor type.
  if (::access("/lib/x86_64-linux-gnu/libz.so.1", R_OK) == 0) lvx::test::RunScriptCases(lua, noEntry);
}

}  // namespace
