// The "MSI" library: no installer exists here, so every installer action checks its arguments
// and answers 4200; the installer folder's own files are used where an action needs only them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "classlib/services/KTRegistry.h"
#include "script/system/MSILibrary.h"
#include "tests/classlib/services/services_fixture.h"
#include "tests/script/script_cases.h"

namespace {

using lvx::test::ScriptCase;

// Joins the services fixture, whose temporary tree and registry the msiexec test fills, with a
// script engine. Each test gets a fresh pair.
class MsiLibrary : public lvx::servicetest::ServicesTest {
 protected:
  lvx::test::LuaTestEngine lua;
};

TEST_F(MsiLibrary, InstallerActionsAnswerTheMissingInstaller) {
  // The failure value depends on the action: false, nil, 0 or an empty string, each with 4200. Two
  // rows differ: GetMSIVersion gives nil without an error, and RunMsiexec gives 0 with 1013.
  // Several rows pass nil for an argument that may be omitted, to show that it is accepted there.
  const ScriptCase cases[] = {
      {R"(MSI.InstallProduct("p.msi", "A=1"))", "false", 4200},
      {R"(MSI.ReinstallProduct("{P}", 0x1F))", "false", 4200},
      {R"(MSI.ConfigureProduct("{P}", 1, 3))", "false", 4200},
      {R"(MSI.ConfigureProductEx("{P}", 1, 3))", "false", 4200},
      {R"(MSI.ConfigureProductEx("{P}", 1, 3, nil))", "false", 4200},
      {R"(MSI.ConfigureFeature("{P}", "F", 3))", "false", 4200},
      {R"(MSI.ReinstallFeature("{P}", "F", 1))", "false", 4200},
      {R"(MSI.InstallMissingComponent("{P}", "{C}", 3))", "false", 4200},
      {R"(MSI.InstallMissingFile("{P}", "a.dll"))", "false", 4200},
      {R"(MSI.ApplyPatch("p.msp", "p.msi", 0))", "false", 4200},
      {R"(MSI.VerifyPackage("p.msi"))", "false", 4200},
      {R"(MSI.CloseHandle(5))", "false", 4200},
      {R"(MSI.EnableLog(1, nil, true, true))", "false", 4200},
      {R"(MSI.EnableLog(1, "log.txt"))", "false", 4200},
      {R"(MSI.SetInternalUI(2))", "nil", 4200},
      {R"(MSI.SetInternalUI(2, nil))", "nil", 4200},
      {R"(MSI.QueryProductState("{P}"))", "0", 4200},
      {R"(MSI.QueryFeatureState("{P}", "F"))", "nil", 4200},
      {R"(MSI.GetProductInfo("{P}", "VersionString"))", "nil", 4200},
      {R"(MSI.GetProductProperty(1, "ProductName"))", "nil", 4200},
      {R"(MSI.GetPatchInfo("{X}", "LocalPackage"))", "nil", 4200},
      {R"(MSI.GetComponentPath("{P}", "{C}"))", "nil", 4200},
      {R"(MSI.LocateComponent("{C}"))", "nil", 4200},
      {R"(MSI.GetProductCode("{C}"))", "", 4200},
      {R"(MSI.GetFeatureUsage("{P}", "F"))", "nil", 4200},
      {R"(MSI.GetFeatureInfo(1, "F", 0))", "nil", 4200},
      {R"(MSI.GetUserInfo("{P}"))", "nil", 4200},
      {R"(MSI.GetShortcutTarget("a.lnk"))", "nil", 4200},
      {R"(MSI.GetFileVersion("a.dll"))", "nil", 4200},
      {R"(MSI.OpenProduct("{P}"))", "nil", 4200},
      {R"(MSI.OpenPackage("p.msi"))", "nil", 4200},
      {R"(MSI.EnumProducts())", "nil", 4200},
      {R"(MSI.EnumRelatedProducts("{U}"))", "nil", 4200},
      {R"(MSI.EnumFeatures("{P}"))", "nil", 4200},
      {R"(MSI.EnumComponents())", "nil", 4200},
      {R"(MSI.EnumClients("{C}"))", "nil", 4200},
      {R"(MSI.EnumPatches("{P}"))", "nil", 4200},
      {R"(MSI.GetMSIVersion())", "nil", 0},
      {R"(MSI.RunMsiexec("/i x.msi"))", "0", 1013},
  };
  lvx::test::RunScriptCases(lua, cases);
  // Bad arguments raise even though no installer exists, so they are checked before 4200 is
  // answered. RunMsiexec is strict about nil: its second argument may be left out but not given as
  // nil.
  for (const char* call : {"MSI.InstallProduct(\"p.msi\")", "MSI.ReinstallProduct(\"{P}\", \"x\")",
                           "MSI.EnableLog(1)", "MSI.EnableLog(1, nil, 1)", "MSI.SetInternalUI(2, \"w\")",
                           "MSI.ConfigureProductEx(\"{P}\", 1, 3, 5 > 4)", "MSI.RunMsiexec(\"x\", nil)"}) {
    EXPECT_FALSE(lua.Eval(call).ok) << call;
  }
}

TEST_F(MsiLibrary, MsiexecOfTheInstallerFolder) {
  m_tree.Write("inst/msi.dll", "not a program image");
  // Exits with 7 only when it receives /i and then a b.msi as one argument without its quotes,
  // which proves how the command line is split. Anything else exits with 1.
  m_tree.Write("inst/msiexec.exe", "#!/bin/sh\n[ \"$1\" = \"/i\" ] && [ \"$2\" = \"a b.msi\" ] && exit 7\nexit 1\n");
  ::chmod((m_tree / "inst/msiexec.exe").c_str(), 0755);
  // Must come before the cases, since this value leads the library to the folder. The path is
  // stored with a trailing backslash although the files were written with forward slashes.
  CKTRegistry().SetValue(3, "Software\\Microsoft\\Windows\\CurrentVersion\\Installer", "InstallerLocation",
                         m_tree / "inst\\", 1);
  // With true, or with the argument left out, the program's own exit code 7 comes back. With false
  // the result is 0 although the script exits with 1 for /x, so that code is not reported.
  const ScriptCase cases[] = {
      {R"(MSI.RunMsiexec('/i "a b.msi"'))", "7", 0},
      {R"(MSI.RunMsiexec('/i "a b.msi"', true))", "7", 0},
      {R"(MSI.RunMsiexec('/x', false))", "0", 0},
      {R"(MSI.GetMSIVersion())", "nil", 0},  // a file without a version resource
  };
  lvx::test::RunScriptCases(lua, cases);
}

TEST(MsiErrors, MappingTable) {
  const struct {
    // 64 bits wide so that 0x80004005, which is 2147500037 and too large for a signed 32-bit
    // integer, stays positive.
    std::int64_t code;
    int result;
  } cases[] = {{0, 0},        {2, 1000},    {5, 1004},    {6, 4259},    {13, 4257},   {14, 4262},   {87, 4253},
               {112, 1825},   {234, 4254},  {1006, 4256}, {1601, 4217}, {1602, 4203}, {1612, 4213}, {1613, 4218},
               {1614, 4214},  {1616, 4216}, {1618, 4219}, {1623, 4224}, {1624, 4235}, {1625, 4225}, {1634, 4234},
               {1635, 4236},  {1651, 4252}, {3010, 4255}, {4260, 4260}, {4261, 4261}, {0x80004005, 4258},
               // Failures the table does not name are failures, never success.
               {1617, 4258},  {1652, 4258}, {1, 4258},    {-1, 4258}};
  // Only 0 maps to 0 in this table. Even 3010, which Windows uses for success with a restart
  // needed, becomes an error, 4255. The codes 4260 and 4261 pass through unchanged, and unnamed
  // ones such as 1617 and -1 fall to 4258.
  for (const auto& c : cases) EXPECT_EQ(MsiErrorToScriptError(c.code), c.result) << c.code;
}

}  // namespace
