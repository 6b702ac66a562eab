// The "Service" library against a stand-in for systemd's D-Bus interface on a private bus.
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sys/services.h"
#include "tests/classlib/services/services_fixture.h"
#include "tests/script/net_servers.h"
#include "tests/script/script_cases.h"

namespace {

using lvx::test::ScriptCase;

using Child = lvx::nettest::LineChild;

class ServiceLibrary : public lvx::servicetest::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    m_tree.Write("units/.keep", "");
    ::setenv("LUMIVEX_SYSTEMD_UNIT_DIR", (m_tree / "units").c_str(), 1);
    // --print-address=1 makes the daemon write its address to standard output, where Line() picks
    // it up. Line() is asked for it several times below, so it must keep returning that same first
    // line.
    m_bus = std::make_unique<Child>(std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"});
    ASSERT_FALSE(m_bus->Line().empty()) << "dbus-daemon did not start";
    m_double = std::make_unique<Child>(std::vector<std::string>{
        lvx::nettest::Python(), std::string(LVX_TEST_DATA_DIR) + "/services/systemd_double.py", m_bus->Line(),
        m_tree / "units"});
    ASSERT_EQ(m_double->Line(), "READY");
    lvx::sys::SetServiceBusAddress(m_bus->Line());
  }
  void TearDown() override {
    lvx::sys::SetServiceBusAddress("");
    ::unsetenv("LUMIVEX_SYSTEMD_UNIT_DIR");
    m_double.reset();
    m_bus.reset();
    ServicesTest::TearDown();
  }
  std::string Calls() { return m_tree.Read("units/calls.log"); }
  std::unique_ptr<Child> m_bus, m_double;
  lvx::test::LuaTestEngine lua;
};

TEST_F(ServiceLibrary, QueryAndControl) {
  // Run in order against one set of services, so each state follows from the lines above it: 4 is
  // running, 1 stopped, 3 stopping, 7 paused and 0 not found. Names match in any case, and the
  // second argument gives the unit's name in place of the display name.
  const ScriptCase cases[] = {
      {R"(Service.Query("Alpha Service"))", "4", 0},
      {R"(Service.Query("", "ALPHA"))", "4", 0},
      {R"(Service.Query("alpha service", nil))", "4", 0},
      {R"(Service.Query("Nothing Such"))", "0", 0},
      {R"(Service.Query("Beta Service"))", "1", 0},
      {R"(Service.Start("Alpha Service"))", "nil", 0},  // running: nothing to do
      {R"(Service.Start("Beta Service"))", "nil", 0},
      {R"(Service.Query("Beta Service"))", "4", 0},
      {R"(Service.Stop("", "beta"))", "nil", 0},
      {R"(Service.Query("Beta Service"))", "1", 0},
      {R"(Service.Stop("Beta Service"))", "nil", 0},  // stopped: nothing to do
      // A unit cannot take start arguments: such a start fails instead of dropping them.
      {R"(Service.Start("Beta Service", nil, {"-x", "-y"}))", "nil", 6006},
      {R"(Service.Query("Beta Service"))", "1", 0},
      {R"(Service.Pause("Alpha Service"))", "nil", 0},
      {R"(Service.Query("Alpha Service"))", "7", 0},
      {R"(Service.Pause("Alpha Service"))", "nil", 0},
      {R"(Service.Continue("Alpha Service"))", "nil", 0},
      {R"(Service.Query("Alpha Service"))", "4", 0},
      {R"(Service.Continue("Alpha Service"))", "nil", 0},
      {R"(Service.Stop("Nothing Such"))", "nil", 6003},
      {R"(Service.Start("Nothing Such"))", "nil", 6003},
      {R"(Service.Pause("Nothing Such"))", "nil", 6003},
      {R"(Service.Continue("Nothing Such"))", "nil", 6003},
      {R"(Service.Delete("Nothing Such"))", "nil", 0},
      {R"(Service.Start("Locked Service"))", "nil", 6006},
      // A service that takes time to stop: 6005 without a wait; then, waited for, 0 even when
      // the script spells the name in another case.
      {R"(Service.Stop("Slow Stopper"))", "nil", 6005},
      {R"(Service.Query("Slow Stopper"))", "3", 0},
      {R"(Service.Stop("slow STOPPER", nil, 10))", "nil", 0},
      {R"(Service.Query("Slow Stopper"))", "1", 0},
  };
  lvx::test::RunScriptCases(lua, cases);
  const std::string calls = Calls();
  // The codes cannot show that starting a running service did nothing, as 0 is the answer either
  // way. The log can: no StartUnit for alpha, and no second FreezeUnit straight after the first.
  EXPECT_EQ(calls.find("StartUnit alpha.service"), std::string::npos) << calls;
  EXPECT_NE(calls.find("StartUnit beta.service"), std::string::npos) << calls;
  EXPECT_EQ(calls.find("FreezeUnit alpha.service\nFreezeUnit"), std::string::npos) << calls;
  EXPECT_FALSE(lua.Eval("Service.Query()").ok);
  EXPECT_FALSE(lua.Eval("Service.Start('Beta Service', nil, 'x')").ok);
}

TEST_F(ServiceLibrary, CreateAndDelete) {
  // "a/b" is stored as a_b, since a slash cannot be part of a file name. The later cases need "My
  // Svc" to exist: the second Create finds its display name taken and answers 0 without writing
  // "other".
  const ScriptCase cases[] = {
      {R"(Service.Create('/usr/bin/my prog --x "a b" 100%', "My Svc", "a/b", 0, false, 2, 1, "", 0, {"alpha"}, "",
                         "s3cret"))",
       "nil", 0},
      {R"(Service.Query("My Svc"))", "1", 0},
      {R"(Service.Query("", "a_b"))", "1", 0},
      // An existing display name: nothing is created or changed.
      {R"(Service.Create("/bin/other", "My Svc", "other"))", "nil", 0},
      {R"(Service.Query("", "other"))", "0", 0},
      {R"(Service.Create("/bin/drv", "Driver", "drv", 2))", "nil", 6015},
      {R"(Service.Create("/bin/x", "Bad Name", "bad name!"))", "nil", 6014},
      {R"(Service.Create("/bin/x", "Runs As", "runsas", 0, false, 3, 1, "", 0, nil, "DOMAIN\\svcuser", "pw"))", "nil",
       0},
      {R"(Service.Delete("My Svc"))", "nil", 0},
      {R"(Service.Query("My Svc"))", "0", 0},
      {R"(Service.Delete("Alpha Service"))", "nil", 6008},  // not one of ours
  };
  lvx::test::RunScriptCases(lua, cases);
  EXPECT_FALSE(m_tree.Exists("units/a_b.service"));
  EXPECT_FALSE(m_tree.Exists("units/other.service"));
  const std::string runsAs = m_tree.Read("units/runsas.service");
  // The domain is cut from DOMAIN\svcuser and only the user name is written; the password is left
  // out of the file.
  EXPECT_NE(runsAs.find("User=svcuser\n"), std::string::npos) << runsAs;
  EXPECT_EQ(runsAs.find("pw"), std::string::npos) << runsAs;
  EXPECT_NE(Calls().find("EnableUnitFiles a_b.service"), std::string::npos);
  // The quote gets a backslash, and % and $ are doubled because systemd expands both in a command
  // line.
  EXPECT_EQ(lvx::sys::QuoteUnitArgument("a b\"c%$"), "\"a b\\\"c%%$$\"");
}

TEST_F(ServiceLibrary, UnitFileAndNoBus) {
  auto r = lua.Eval(R"(Service.Create('/usr/bin/my prog --x "a b" 100%', "My Svc", "a\\b", 0, false, 3, 1, "", 0,
                                      {"alpha", "net.target"}, "LocalSystem", "s3cret")
                       return Application.GetLastError())");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "0");
  const std::string unit = m_tree.Read("units/a_b.service");
  // The command is split at spaces outside quotes and each part quoted again, so "a b" stays one
  // argument while the unquoted path breaks in two. A dependency without a suffix becomes
  // alpha.service, and net.target keeps its own. Each gets Requires and After, because in systemd
  // Requires alone sets no order. LocalSystem adds no User line.
  EXPECT_EQ(unit,
            "[Unit]\nDescription=My Svc\nRequires=alpha.service\nAfter=alpha.service\nRequires=net.target\n"
            "After=net.target\n\n[Service]\nType=simple\nExecStart=\"/usr/bin/my\" \"prog\" \"--x\" \"a b\" \"100%%\"\n");
  lvx::sys::SetServiceBusAddress("unix:path=/nonexistent/bus");
  const ScriptCase cases[] = {
      {R"(Service.Query("Alpha Service"))", "-1", 6001},
      {R"(Service.Start("Alpha Service"))", "nil", 6001},
      {R"(Service.Create("/bin/x", "X"))", "nil", 6001},
  };
  lvx::test::RunScriptCases(lua, cases);
}

}  // namespace
