// The "File" library through the script engine: programs, shell verbs and file information.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/sys/files.h"
#include "platform/sys/registry_store.h"
#include "platform/sys/run_as.h"
#include "platform/sys/shell.h"
#include "tests/classlib/services/pe_builder.h"
#include "tests/classlib/services/services_fixture.h"
#include "tests/support/LuaTestEngine.h"

namespace {

using lvx::servicetest::TempTree;

// Programs are played by small shell scripts in the test's tree. They write down what they were
// given, and the tests read those notes back.
class FilePrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    lvx::sys::SetDefaultRegistryPath(m_tree / ".registry.sqlite");
    lua.Engine().SetGlobalString("dir", m_tree.Root());
  }
  void TearDown() override { lvx::sys::SetDefaultRegistryPath(""); }
  lvx::test::LuaResult Eval(const std::string& code) {
    auto r = lua.Eval(code + "\n");
    EXPECT_TRUE(r.ok) << r.error;
    return r;
  }
  int LastError() { return lua.Doc().GetLastErrorCode(); }
  // The mode bits are needed because the script is started as a program, not handed to a shell.
  // Scripts find their output folder through $0, so they work from any current folder.
  void Script(const std::string& rel, const std::string& body) {
    m_tree.Write(rel, "#!/bin/sh\n" + body);
    ::chmod((m_tree / rel).c_str(), 0755);
  }

  TempTree m_tree;
  lvx::test::LuaTestEngine lua;
};

}  // namespace

TEST_F(FilePrograms, RunPassesArgumentsWithBlanksAndQuotesIntact) {
  Script("bin/show args", "for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$(dirname \"$0\")/out.txt\"\nexit 255\n");
  // Quotes group words, a backslash before a quote makes it literal, and other backslashes stay,
  // even the one before a blank. $HOME arrives unexpanded, which shows that no shell reads the
  // line. Exit code 255 must come back as it is.
  auto r = Eval(R"(return File.Run(dir.."/bin/show args", '"two words" \\"quoted\\" C:\\path\\ $HOME', "", 1, true),
                        Application.GetLastError())");
  EXPECT_EQ(r[0], "255");
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(m_tree.Read("bin/out.txt"), "[two words][\"quoted\"][C:\\path\\][$HOME]");
  // This run empties out.txt at a moment nobody waits for, so the notes of the first run have to
  // be read before it.
  r = Eval(R"(return File.Run(dir.."/bin/show args"), Application.GetLastError())");
  EXPECT_EQ(r[0], "0");  // not waiting: 0 at once
  r = Eval(R"(return File.Run(dir.."/bin/none"), Application.GetLastError())");
  // A program that cannot start gives 0, just like one that was not waited for; only the code 1013
  // tells them apart.
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(r[1], "1013");
  // The working folder is used.
  Script("bin/pwd.sh", "pwd > \"$(dirname \"$0\")/pwd.txt\"\n");
  Eval(R"(File.Run(dir.."/bin/pwd.sh", "", dir.."/bin", 1, true))");
  // The newline that pwd prints is joined to the path by the same / operator.
  EXPECT_EQ(m_tree.Read("bin/pwd.txt"), m_tree / "bin\n");
}

TEST_F(FilePrograms, RunAsWithoutAToolFailsAndSaysWhy) {
  lvx::sys::SetRunAsTool("none");
  // The info table is filled in by the call, so the reason is available in addition to the general
  // code 1013. nil is accepted for the optional arguments.
  auto r = Eval(R"(local info = {}
    local code = File.RunAs("/bin/true", nil, nil, nil, true, "someone", "pw", nil, nil, {NewConsole = false}, info)
    return code, Application.GetLastError(), info.ErrorCode, info.ErrorMsg)");
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(r[1], "1013");
  EXPECT_EQ(r[2], "50");
  EXPECT_EQ(r[3], "The request is not supported.");
  // Through a sudo stand-in: the password arrives on standard input, never in the arguments.
  Script("sudo", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/argv.txt\"\nread pw\n[ \"$pw\" = 'pa ss' ] || exit 9\n"
                 "shift 7\nexec \"$@\"\n");
  // The script notes its arguments, reads the password as a line of standard input and exits with
  // 9 if it is wrong. It then drops seven leading arguments and runs the rest, so a change in the
  // number of options put before the command has to be matched there.
  lvx::sys::SetRunAsTool(m_tree / "sudo");
  r = Eval(R"(local info = {}
    local code = File.RunAs("/bin/sh", '-c "exit 4"', "", 1, true, "other", "pa ss", "", 0, nil, info)
    return code, Application.GetLastError(), info.ErrorCode)");
  // 4 is the exit code of the inner command, so it proves that the password matched and that the
  // command followed right after the seven options.
  EXPECT_EQ(r[0], "4");
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(r[2], "0");
  EXPECT_EQ(m_tree.Read("argv.txt").find("pa ss"), std::string::npos);
  lvx::sys::SetRunAsTool("");
}

TEST_F(FilePrograms, ShellVerbsAndTheDefaultViewer) {
  // Every argument is appended as a line of its own, so one file records all calls in order.
  Script("xdg-open", "printf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/opened.txt\"\n");
  lvx::sys::SetShellTool(lvx::sys::ShellTool::kOpen, m_tree / "xdg-open");
  m_tree.Write("doc.txt", "");
  Eval(R"(File.Open(dir.."/doc.txt"))");
  EXPECT_EQ(LastError(), 0);
  Eval(R"(File.OpenEmail("someone@example.org"))");
  EXPECT_EQ(LastError(), 0);
  Eval(R"(File.OpenURL("https://example.org/?q=1"))");
  EXPECT_EQ(LastError(), 0);
  Eval(R"(File.ExploreFolder(dir))");
  EXPECT_EQ(LastError(), 0);
  // The address gains "mailto:" while the web address passes unchanged. A target split into
  // several arguments would show up as extra lines.
  EXPECT_EQ(m_tree.Read("opened.txt"), m_tree / "doc.txt\nmailto:someone@example.org\nhttps://example.org/?q=1\n" +
                                           m_tree.Root() + "\n");
  Eval(R"(File.Open(dir.."/missing.txt"))");
  EXPECT_EQ(LastError(), 1000);
  // The file exists, so 1004 is a refusal of this address and not the 1000 of a missing file.
  Eval(R"(File.OpenURL("file://" .. dir .. "/xdg-open"))");
  EXPECT_EQ(LastError(), 1004);
  lvx::sys::SetShellTool(lvx::sys::ShellTool::kOpen, "");

  m_tree.Write("viewer.exe", "");
  // The lookup takes two steps: the extension's default value names the class Xyz, and the class
  // holds the open command. The answer is the program's path alone, without the quotes and the
  // "%1".
  lvx::sys::RegistryStore::Default().SetValue(lvx::sys::kClassesRoot, ".xyz", "", lvx::sys::MakeStringValue("Xyz"));
  lvx::sys::RegistryStore::Default().SetValue(lvx::sys::kClassesRoot, "Xyz\\shell\\open\\command", "",
                                              lvx::sys::MakeStringValue("\"" + m_tree / "viewer.exe\" \"%1\""));
  // The dot may be left out and blanks around the extension are ignored.
  for (const char* ext : {".xyz", "xyz", " .xyz "}) {
    auto r = Eval(std::string("return File.GetDefaultViewer('") + ext + "'), Application.GetLastError()");
    EXPECT_EQ(r[0], m_tree / "viewer.exe") << ext;
    EXPECT_EQ(r[1], "0");
  }
  // The extension has a class but the class has no open command, which gives an empty answer with
  // 1016.
  lvx::sys::RegistryStore::Default().SetValue(lvx::sys::kClassesRoot, ".nocmd", "", lvx::sys::MakeStringValue("N"));
  auto r = Eval(R"(return File.GetDefaultViewer("nocmd"), Application.GetLastError())");
  EXPECT_EQ(r[0], "");
  EXPECT_EQ(r[1], "1016");
}

TEST_F(FilePrograms, InformationAttributesChecksumAndVersion) {
  m_tree.Write("a.txt", "123456789");
  m_tree.Write("empty.txt", "");
  // Sizes come back as floats, hence "9.0" and "-1.0".
  auto r = Eval(R"(return File.DoesExist(dir), File.DoesExist(dir.."/none"), File.GetSize(dir.."/a.txt"),
                        File.GetSize(dir.."/none"), Application.GetLastError())");
  EXPECT_EQ(r[0], "true");
  EXPECT_EQ(r[1], "false");
  EXPECT_EQ(r[2], "9.0");
  EXPECT_EQ(r[3], "-1.0");
  EXPECT_EQ(r[4], "1000");
  // For a missing file the answer is 2^32 - 1, which a real checksum could also equal, so the
  // error code has to be checked as well.
  r = Eval(R"(return File.GetCRC(dir.."/a.txt"), File.GetCRC(dir.."/empty.txt"), File.GetCRC(dir.."/none"),
                     Application.GetLastError())");
  EXPECT_EQ(r[0], "3421780262");  // the standard check value of "123456789"
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(r[2], "4294967295");
  EXPECT_EQ(r[3], "1000");

  // 2524608000 seconds lie beyond 2147483647, the largest signed 32-bit value, so a time cut to 32
  // bits anywhere on the way would show a wrong year.
  lvx::sys::SetFileTimes(m_tree / "a.txt", 2524608000LL, 2524608000LL);  // in 2050
  ::setenv("TZ", "UTC", 1);
  // The zone was fixed to UTC just before, because in a zone behind it the local date would still
  // be in 2049.
  r = Eval(R"(local t = File.GetAttributes(dir.."/a.txt")
    return t.WriteDateISO, t.Normal, t.ReadOnly, t.Directory, t.WriteDate)");
  EXPECT_EQ(r[0], "2050-01-01T00:00:00");
  EXPECT_EQ(r[1], "true");
  EXPECT_EQ(r[2], "false");
  EXPECT_EQ(r[3], "false");
  EXPECT_NE(r[4].find("2050"), std::string::npos);
  ::unsetenv("TZ");
  Eval(R"(File.SetAttributes(dir.."/a.txt", {ReadOnly = true, Hidden = true}))");
  EXPECT_EQ(LastError(), 0);
  // The file is still found under its old name although it is now hidden, so the attribute does
  // not depend on a leading dot.
  r = Eval(R"(local t = File.GetAttributes(dir.."/a.txt") return t.ReadOnly, t.Hidden, t.Normal, t.System)");
  EXPECT_EQ(r[0] + r[1] + r[2] + r[3], "truetruefalsefalse");
  // Normal takes away both attributes set above.
  Eval(R"(File.SetAttributes(dir.."/a.txt", {Normal = true}))");
  r = Eval(R"(local t = File.GetAttributes(dir.."/a.txt") return t.ReadOnly, t.Hidden, t.Normal)");
  EXPECT_EQ(r[0] + r[1] + r[2], "falsefalsetrue");
  Eval(R"(File.SetAttributes(dir.."/none", {Normal = true}))");
  EXPECT_EQ(LastError(), 1000);

  lvx::petest::VersionSpec spec;
  // Only two strings are given. The version numbers below come from the spec's own defaults, and a
  // string that is absent, such as Comments, reads as empty rather than nil.
  spec.strings = {{"CompanyName", "Acme"}, {"ProductName", "Tool"}};
  auto image = lvx::petest::ProgramImage(lvx::petest::VersionInfo(spec));
  m_tree.Write("tool.exe", std::string(image.begin(), image.end()));
  r = Eval(R"(local v = File.GetVersionInfo(dir.."/tool.exe")
    return v.FileVersion, v.ProductVersion, v.CompanyName, v.ProductName, v.Comments, Application.GetLastError())");
  EXPECT_EQ(r[0], "1.2.3.4");
  EXPECT_EQ(r[1], "1.2.0.0");
  EXPECT_EQ(r[2], "Acme");
  EXPECT_EQ(r[3], "Tool");
  EXPECT_EQ(r[4], "");
  EXPECT_EQ(r[5], "0");
  r = Eval(R"(return File.GetVersionInfo(dir.."/a.txt"), Application.GetLastError())");
  EXPECT_EQ(r[0], "nil");
  EXPECT_EQ(r[1], "1030");

  // The result for the nil name exceeds 2147483647, so codes come back as unsigned numbers.
  // GetShortName answers the path itself for an existing file. The final 1000 comes from the last
  // GetShortName, the call made just before the code is read.
  r = Eval(R"(return File.SetPermissions(dir.."/a.txt", nil, 7), File.SetPermissions(dir.."/a.txt", "S-1-1-0", 1, 0x80000000, 0),
                     File.GetShortName(dir.."/a.txt"), File.GetShortName(dir.."/none"), Application.GetLastError())");
  EXPECT_EQ(r[0], "2147500035");
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(r[2], m_tree / "a.txt");
  EXPECT_EQ(r[3], "");
  EXPECT_EQ(r[4], "1000");
}
